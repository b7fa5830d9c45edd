// Mark shapes the drawing tests place many times: a circle, a filled triangle and an open
// cross of radius r around a point; and a series' symbols as moved copies of one shape.
#pragma once

#include "platform/drawing/BezierPath.h"
#include "platform/drawing/Geometry.h"
#include "platform/drawing/MovedPaths.h"

#include <cmath>
#include <limits>

namespace markshapes {

inline platform::BezierPath circleAt(platform::Point p, double r)
{
    return platform::BezierPath::pathWithOvalInRect(platform::Rect(p.x - r, p.y - r, 2 * r, 2 * r));
}

inline platform::BezierPath triangleAt(platform::Point p, double r)
{
    platform::BezierPath t;
    t.moveTo({ p.x, p.y - r });
    t.lineTo({ p.x + r, p.y + r });
    t.lineTo({ p.x - r, p.y + r });
    t.closePath();
    return t;
}

inline platform::BezierPath crossAt(platform::Point p, double r)
{
    platform::BezierPath c;
    c.moveTo({ p.x - r, p.y - r });
    c.lineTo({ p.x + r, p.y + r });
    c.moveTo({ p.x - r, p.y + r });
    c.lineTo({ p.x + r, p.y - r });
    return c;
}

// A series' symbols: a circle moved to each point of a crowded wave, with paths of
// another shape, empty paths and moves to places that are not numbers or lie far off
// among them.
inline platform::MovedPaths movedMarks()
{
    using platform::Point;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    platform::MovedPaths moved(circleAt({ 0, 0 }, 3));
    moved.append(triangleAt({ 60, 80 }, 5));
    for (int i = 0; i < 300; ++i) {
        const double x = 20.0 + 260.0 * i / 300;
        moved.appendMoved(
            { i % 3 == 0 ? std::floor(x / 3) * 3 : x + 0.37 * i, 100.0 + 60.0 * std::sin(i * 0.37) });
        if (i % 50 == 7)
            moved.appendEmpty();
    }
    for (const Point odd :
        { Point(nan, 50), Point(50, inf), Point(1e300, 50), Point(-1e8, 20), Point(150, 100) })
        moved.appendMoved(odd);
    moved.append(triangleAt({ 100, 120 }, 4));
    return moved;
}

} // namespace markshapes
