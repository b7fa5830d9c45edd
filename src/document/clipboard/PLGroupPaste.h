// Pasted or duplicated objects made at home in a document: new identifiers, children
// re-pointed to the graph that came with them, and children that came without their graph
// turned into free objects the user can edit.
#pragma once

#include "graph/objects/PLObject.h"
#include "graph/objects/PLObjectIdPool.h"
#include "platform/drawing/Geometry.h"

class PLGroupPaste {
public:
    // Rewrites `objects` (fresh copies, in drawing order) in place: each takes the next
    // identifier of `ids` and moves by `offset`; a child whose graph is among the objects
    // takes that graph's new identifier, whatever identifiers the objects carried before;
    // any other child becomes free (owning graph -1, role 0, index 0, a text editable).
    static void makeObjectsAtHome(PLObjectArray& objects, PLObjectIdPool& ids, const platform::Point& offset);
};
