// The rectangles around groups of objects that copying, dragging, exporting, printing,
// plot fitting and the exported-size display share, and the anchor of a pasted group.
#pragma once

#include "platform/drawing/Geometry.h"
#include "graph/objects/PLObject.h"

class PLObjectRects {
public:
    // The preference margin in points (15 without preferences), kept within 0 to 1000 so
    // a hand-edited value cannot turn rectangles inside out.
    static double exportMargin();
    // The margin printing uses in place of the preference.
    static constexpr double kPrintMargin = 2.0;

    // The union of the displayed rectangles of every object that is not hidden, each
    // outset by the preference margin (`includeMargin`) or by 2 points; the zero
    // rectangle when every object is hidden.
    static platform::Rect rectForAllObjectsIncludeMargin(const PLObjectArray& objects, bool includeMargin);
    // The union of the displayed rectangles of the selected objects, each outset by the
    // preference margin or not at all; the zero rectangle when nothing is selected.
    static platform::Rect rectForSelectedObjectsWithMargin(const PLObjectArray& objects, bool withMargin);
    // The selection's rectangle with the margin, or all visible objects' when nothing is
    // selected.
    static platform::Size sizeFromOneOfTheTwoRoutine(const PLObjectArray& objects);
    // The centre (or the top-left corner) of the union of the objects' displayed
    // rectangles, whatever their state; a side shorter than 1 point is widened by 1 point
    // each way so that flat lines count.
    static platform::Point pointForSpecifiedObjects(const PLObjectArray& objects, bool isCenter);
};
