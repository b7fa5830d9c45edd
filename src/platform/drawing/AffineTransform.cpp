// The mapping operations of AffineTransform.
#include "platform/drawing/AffineTransform.h"

#include "platform/drawing/BezierPath.h"

namespace platform {

bool AffineTransform::invert()
{
    bool ok = false;
    const QTransform inv = t_.inverted(&ok);
    if (ok)
        t_ = inv;
    return ok;
}

AffineTransform AffineTransform::inverted(bool* invertible) const
{
    AffineTransform copy = *this;
    const bool ok = copy.invert();
    if (invertible)
        *invertible = ok;
    return copy;
}

Point AffineTransform::transformPoint(Point p) const
{
    return Point(t_.map(p.toQPointF()));
}

Size AffineTransform::transformSize(Size s) const
{
    return { t_.m11() * s.width + t_.m21() * s.height, t_.m12() * s.width + t_.m22() * s.height };
}

Rect AffineTransform::transformRect(const Rect& r) const
{
    return Rect(t_.mapRect(r.standardized().toQRectF()));
}

BezierPath AffineTransform::transformPath(const BezierPath& path) const
{
    BezierPath out = path;
    out.transformUsingAffineTransform(*this);
    return out;
}

} // namespace platform
