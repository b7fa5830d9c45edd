// What the canvas editor asks of the view that shows its document: redisplay, and the end
// of in-place text editing, whose editor is a widget. The canvas view answers it; tests
// answer it with a recorder, so every edit of the canvas runs without windows.
#pragma once

#include "graph/objects/PLObject.h"

class PLCanvasHost : public PLDisplayTarget {
public:
    // Marks the whole canvas for redisplay.
    virtual void setNeedsDisplay() = 0;
    // The drawing of `object` changed, or may have: what the view keeps of it is stale.
    // Its area is marked for redisplay apart.
    virtual void objectDrawingChanged(const PLObject&) { }
    // Ends in-place text editing; answers whether a text was being edited.
    virtual bool closeTextEditing() = 0;
};
