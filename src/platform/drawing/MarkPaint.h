// One paint of a mark drawn many times (a series' symbol): its path filled, or stroked
// with the path's own width or a given one, in a colour. A mark is its paints in order.
#pragma once

#include "platform/drawing/Color.h"

namespace platform {

struct MarkPaint {
    enum class Kind { Fill, Stroke };
    Kind kind = Kind::Fill;
    Color color;
    // The stroke width in points; negative: the path's own.
    double lineWidth = -1.0;
};

} // namespace platform
