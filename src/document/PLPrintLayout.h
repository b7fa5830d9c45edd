// Where the objects of a document fall on a printed page: the rectangle of the visible
// objects, widened a little, placed at the top left of the printable area and shrunk
// only as far as it must be to fit both ways.
#pragma once

#include "platform/drawing/Geometry.h"
#include "graph/objects/PLObject.h"

struct PLPrintLayout {
    // Printing widens each object by this many points, so thin outer lines are not cut.
    static constexpr double kPrintMargin = 2.0;

    // The view the page is drawn through: its frame is the printable area.
    platform::Rect frame;
    // Above 1 the drawing shrinks by that factor.
    double scale = 1.0;
    // The canvas point drawn at the printable area's top left.
    platform::Point offset;

    // The union of the display rectangles of the visible objects, each outset by
    // `margin`; the zero rectangle when there is none.
    static platform::Rect rectForVisibleObjects(const PLObjectArray& objects, double margin);
    static PLPrintLayout forObjects(const PLObjectArray& objects, const platform::Size& printableSize);
};
