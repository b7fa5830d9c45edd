// Bounds on the geometry of decoded canvas objects: archives are outside input, and a
// coordinate far beyond any page is damage that would only feed text layout, hit tests and
// rasterizing with meaningless magnitudes, so it is brought within these bounds when read.
#pragma once

#include "platform/drawing/Geometry.h"

#include <algorithm>

// Points from the page origin; far larger than any drawing area.
inline constexpr double kPLMaxCanvasCoordinate = 1.0e6;

inline double PLBoundedCanvasCoordinate(double v)
{
    return std::clamp(v, -kPLMaxCanvasCoordinate, kPLMaxCanvasCoordinate);
}

// A frame whose origin and size lie within the bounds (sizes are not made positive: a
// line's frame may be flat).
inline platform::Rect PLBoundedObjectFrame(const platform::Rect& r)
{
    return platform::Rect(PLBoundedCanvasCoordinate(r.x()), PLBoundedCanvasCoordinate(r.y()),
        PLBoundedCanvasCoordinate(r.width()), PLBoundedCanvasCoordinate(r.height()));
}
