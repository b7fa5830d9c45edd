// The vertical mirror of a path inside a rectangle.
#include "graph/render/PLPathFlip.h"

#include "platform/drawing/AffineTransform.h"

platform::BezierPath flipCodinateOfPath(const platform::BezierPath& path, const platform::Rect& inRect)
{
    const platform::AffineTransform mirror(1.0, 0.0, 0.0, -1.0, 0.0, 2.0 * inRect.y() + inRect.height());
    return mirror.transformPath(path);
}
