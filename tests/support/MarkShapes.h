// Mark shapes the drawing tests place many times: a circle, a filled triangle and an open
// cross of radius r around a point.
#pragma once

#include "platform/drawing/BezierPath.h"
#include "platform/drawing/Geometry.h"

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

} // namespace markshapes
