// The graph as an object the user edits on the canvas: its minimum size, hit test, pivot,
// capability answers and attributes, its plot rectangle as its children see it, and the
// queries the child anchors are built on.
#include "PLGraphObject.h"

using platform::Point;
using platform::Rect;
using platform::Size;

namespace {

// The smallest plot rectangle a resize leaves.
constexpr double kMinPlotSize = 75.0;

} // namespace

Size PLGraphObject::minSizeForResizing() const
{
    const Rect& f = fObjectRect();
    return Size(f.width() - fXspan_ + kMinPlotSize, f.height() - fYspan_ + kMinPlotSize);
}

bool PLGraphObject::hitRealObject(const Point& point) const
{
    if (!isRotated())
        return PLObject::hitRealObject(point);
    return useXFormWithRect(fObjectRect()).containsPoint(point);
}

void PLGraphObject::rotatingOffsetPoint(Point& point, double& vOffset) const
{
    point = Point(fX0_, fY0_);
    vOffset = fYspan_;
}

bool PLGraphObject::rotationAvailable() const
{
    return false;
}
bool PLGraphObject::foreColorAvailable() const
{
    return true;
}
bool PLGraphObject::fontChageAvailable() const
{
    return true;
}
bool PLGraphObject::lineWidthAvailable() const
{
    return true;
}
bool PLGraphObject::bgkColorAvailable() const
{
    return true;
}

platform::Color PLGraphObject::currentForeColor() const
{
    return fColorAxis_.value_or(platform::Color::blackColor());
}

platform::Font PLGraphObject::currentFont() const
{
    return fGraphFont_.value_or(platform::Font());
}

Rect PLGraphObject::graphContentRect() const
{
    return Rect(fX0_, fY0_, fXspan_, fYspan_);
}

Rect PLGraphObject::originAndSizeOfGraphRect() const
{
    const Rect plot = graphContentRect();
    if (!isRotated())
        return plot;
    const Point o = fXform().transformPoint(plot.origin);
    const Size s = fXform().transformSize(plot.size);
    return Rect(o.x + s.width, o.y, -s.width, s.height);
}

qint64 PLGraphObject::calcXAxisPosition() const
{
    if (fSpX_.isLog() || fAxis_ > PLAxisStyle::kCrossing)
        return 0;
    const double min = fSpX_.dei;
    const double max = fSpX_.dea;
    if (max < 0.0)
        return 1;
    if (min > 0.0)
        return 0;
    if (max == 0.0)
        return 1;
    if (min == 0.0)
        return 0;
    if (min < 0.0 && max > 0.0)
        return 2;
    return 0;
}

qint64 PLGraphObject::xOrYmaxIndexOfPBlock(
    const PLPBlock& pBlock, double xAxisMax, double xAxisMin, double yAxisMax, double yAxisMin, bool isX)
{
    qint64 found = -1;
    double best = 0.0;
    const QVector<Point>& points = pBlock.fXyDataArray();
    for (qsizetype i = 0; i < points.size(); ++i) {
        const Point& p = points[i];
        if (!(p.x >= xAxisMin && p.x <= xAxisMax && p.y >= yAxisMin && p.y <= yAxisMax))
            continue;
        const double v = isX ? p.x : p.y;
        if (found < 0 || v > best) {
            found = qint64(i);
            best = v;
        }
    }
    return found;
}
