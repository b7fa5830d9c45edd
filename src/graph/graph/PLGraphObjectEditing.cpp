// The graph as an object the user edits on the canvas: its minimum size, hit test, pivot,
// capability answers and attributes, moving and resizing with everything it has built,
// its plot rectangle as its children see it, and the anchors at which the canvas places
// its child texts, exponent parts and legend entries.
#include "graph/graph/PLGraphObject.h"

#include "graph/axes/PLAxisLabelMaker.h"
#include "graph/graph/PLMultiGraph.h"
#include "graph/series/PLPlotLayout.h"
#include "graph/series/PLPlotMapping.h"
#include "graph/series/PLRegressionCurve.h"

#include "platform/drawing/AffineTransform.h"
#include "platform/runtime/Parallel.h"

#include <algorithm>
#include <cmath>
#include <vector>

using platform::Point;
using platform::Rect;
using platform::Size;

namespace {

// The smallest plot rectangle a resize leaves.
constexpr double kMinPlotSize = 75.0;
// Anchor geometry in points and shares of the plot size.
constexpr double kLegendStep = 16.0;
constexpr double kTitleGap = 3.0;
constexpr double kChildOffset = 5.0; // exponent parts and titles beside the axis share points
constexpr double kRotatedTitleOffset = 35.0;
constexpr double kOneThirdShare = 0.333;
constexpr double kTwoThirdsShare = 0.667;
constexpr double kNearShare = 0.02;
constexpr double kFarShare = 0.04;

void shiftNumber(QVariantMap& map, const QString& key, double by)
{
    const auto it = map.find(key);
    if (it != map.end())
        *it = it->toDouble() + by;
}

// Canvas x of an X value already in units of 10^exp; bars add their offset on a linear
// axis only.
double viewXOfScaled(const PLPlotMapping& m, double xv)
{
    if (m.scaleX == PLScaleType::kLog)
        return (std::log(xv) - std::log(m.xdei)) / m.xClogspn * m.xs + m.x0;
    return (xv - m.xdei) / m.xClogspn * m.xs + m.x0 + m.xOffset;
}

// The axes can show the value pair (in units of 10^exp) at a finite canvas point.
bool mappable(const PLPlotMapping& m, double xv, double yv)
{
    if (m.scaleX == PLScaleType::kLog && !(xv > 0.0))
        return false;
    if (m.scaleY == PLScaleType::kLog && !(yv > 0.0))
        return false;
    return std::isfinite(viewXOfScaled(m, xv)) && std::isfinite(m.viewYOfScaled(yv));
}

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
    struct Best {
        qint64 index = -1;
        double value = 0.0;
    };
    const QVector<Point>& points = pBlock.fXyDataArray();
    const auto search = [&](qsizetype from, qsizetype to) {
        Best best;
        for (qsizetype i = from; i < to; ++i) {
            const Point& p = points[i];
            if (!(p.x >= xAxisMin && p.x <= xAxisMax && p.y >= yAxisMin && p.y <= yAxisMax))
                continue;
            const double v = isX ? p.x : p.y;
            if (best.index < 0 || v > best.value)
                best = { qint64(i), v };
        }
        return best;
    };
    // A long series is searched in pieces side by side; taking the pieces' bests in order,
    // a later one only when larger, keeps the first of equal values as one pass does.
    constexpr qsizetype kPiecePoints = qsizetype(1) << 16;
    const qsizetype size = points.size();
    const std::size_t pieces = size < 4 * kPiecePoints
        ? 1
        : std::size_t(std::min<qsizetype>(platform::pieceThreads(), size / kPiecePoints));
    if (pieces == 1)
        return search(0, size).index;
    std::vector<Best> bests(pieces);
    platform::runPieces(pieces, [&](std::size_t k) {
        bests[k] = search(
            qsizetype(std::size_t(size) * k / pieces), qsizetype(std::size_t(size) * (k + 1) / pieces));
    });
    Best best;
    for (const Best& b : bests)
        if (b.index >= 0 && (best.index < 0 || b.value > best.value))
            best = b;
    return best.index;
}

// --- Moving ------------------------------------------------------------------------------

void PLGraphObject::moveBy(const Point& offset)
{
    PLRotatableObject::moveBy(offset);
    fX0_ += offset.x;
    fY0_ += offset.y;
    calcXYOrigin();

    platform::AffineTransform t;
    t.translate(offset.x, offset.y);
    if (fGridPath_ && !fGridPath_->isEmpty())
        fGridPath_ = t.transformPath(*fGridPath_);
    if (fGraphPath_ && !fGraphPath_->isEmpty())
        fGraphPath_ = t.transformPath(*fGraphPath_);
    // The labels move with the axes whether or not an axis path is cached, so that the
    // two never part.
    for (QVariantMap& label : fAxisLabelDicContainer_) {
        shiftNumber(label, PLAxisLabelKey::kPositionX, offset.x);
        shiftNumber(label, PLAxisLabelKey::kPositionY, offset.y);
    }

    // Series drawing their texts as symbols are laid out anew at the new place; the others
    // only move what they have built.
    createPlotDataOnlyIsAll(false);
    const PLPlotGeometry geometry = plotGeometry();
    for (const std::shared_ptr<PLPBlock>& p : fPBlocks_)
        if (!PLPlotLayout::drawsTextsAsSymbols(*p, geometry))
            p->adaptForTransMatrix(t);

    if (isRotated())
        changeAngle(fAngleByDeg());
}

// --- Child anchors -------------------------------------------------------------------------

Point PLGraphObject::properChildPointOfPBlock(const PLPBlock& pBlock, qint64 child)
{
    // A series that is not shown gets no children; the zero point says so (it is not
    // turned with the graph, which would give it a place).
    if (!pBlock.fFlg())
        return Point();
    PLMultiGraph multiGraph(this);
    multiGraph.replaceInstanceValuesForPBlock(&pBlock);
    // The mapping the series itself is laid out with, so that the child stands at its
    // curve in every sub-graph, double-Y or not.
    const PLPlotMapping m = plotMappingOfPBlock(pBlock);
    const scaleParameters& spX = fSpX_;
    const scaleParameters& spY = pBlock.fYScaleType() == 0 ? fSpY_ : fSpY2_;
    const bool coefficients = child == PLOptionCode::kRegressionCoefficients;

    double vx = spX.dea;
    double vy = spY.dea;
    const qint64 i = xOrYmaxIndexOfPBlock(
        pBlock, spX.dea * m.xexp, spX.dei * m.xexp, spY.dea * m.yexp, spY.dei * m.yexp, coefficients);
    if (i >= 0) {
        const Point p = pBlock.fXyDataArray()[qsizetype(i)];
        double y = coefficients ? PLRegressionCurve::regressYpAtXp(pBlock, p.x) : p.y;
        if (m.arrayForPiled && m.scaleY != PLScaleType::kLog && i < m.arrayForPiled->size()) {
            const Point base = (*m.arrayForPiled)[qsizetype(i)];
            y += p.y >= 0.0 ? base.x : base.y;
        }
        // A value the axes cannot show (a fitted value at or below zero on a logarithmic
        // axis, or no number at all) leaves the child at the corner of the axis maxima.
        if (mappable(m, p.x / m.xexp, y / m.yexp)) {
            vx = p.x / m.xexp;
            vy = y / m.yexp;
        }
    }
    Point anchor(viewXOfScaled(m, vx), m.viewYOfScaled(vy));
    if (isRotated())
        anchor = fXform().transformPoint(anchor);

    const double h = m.ys;
    if (coefficients) {
        anchor.x += kNearShare * fXspan_;
        anchor.y += kNearShare * h;
    } else {
        anchor.x -= kNearShare * fXspan_;
        anchor.y += m.arrayForPiled ? kFarShare * h : -kNearShare * h;
    }
    return anchor;
}

Point PLGraphObject::properOthersPointOfChild(
    qint64& child, qint64 serviceCode, qint64& xAxisPos, bool& rotateLeft)
{
    PLMultiGraph multiGraph(this);
    multiGraph.setFCurrentGraphNo(serviceCode);
    multiGraph.replaceInstanceValuesForCurrentGraph();
    if (!settleSubGraphRole(
            multiGraph, serviceCode, child, PLOptionCode::kYAxisTitle, PLOptionCode::kY2AxisTitle))
        return Point();
    const Rect c = graphContentRect();
    const Rect f = fObjectRect();
    const bool turned = isRotated();
    Point anchor;
    bool left = false;
    if (child == PLOptionCode::kTitle) {
        if (!turned) {
            anchor = Point(c.x() + c.width() * 0.5, c.y() - kTitleGap);
        } else {
            anchor = Point(f.x() - kRotatedTitleOffset - kTitleGap, f.y() + f.height() * 0.5);
            left = true;
        }
    } else if (!axisChildAnchor(child, PLOptionCode::kXAxisTitle, PLOptionCode::kYAxisTitle,
                   PLOptionCode::kY2AxisTitle, 1.0, xAxisPos, anchor, left)) {
        return Point();
    }
    if (turned) {
        anchor = fXform().transformPoint(anchor);
        left = !left;
    }
    rotateLeft = left;
    return anchor;
}

Point PLGraphObject::properExpPartPointOfChild(
    qint64& child, qint64 serviceCode, qint64& xAxisPos, bool& rotateLeft)
{
    PLMultiGraph multiGraph(this);
    multiGraph.setFCurrentGraphNo(serviceCode);
    multiGraph.replaceInstanceValuesForCurrentGraph();
    if (!settleSubGraphRole(
            multiGraph, serviceCode, child, PLOptionCode::kExpPartY, PLOptionCode::kExpPartY2))
        return Point();
    Point anchor;
    bool left = false;
    if (!axisChildAnchor(child, PLOptionCode::kExpPartX, PLOptionCode::kExpPartY, PLOptionCode::kExpPartY2,
            -1.0, xAxisPos, anchor, left))
        return Point();
    if (isRotated()) {
        anchor = fXform().transformPoint(anchor);
        left = !left;
    }
    rotateLeft = left;
    return anchor;
}

bool PLGraphObject::axisChildAnchor(qint64 child, qint64 xRole, qint64 yRole, qint64 y2Role, double side,
    qint64& xAxisPos, Point& anchor, bool& rotateLeft) const
{
    const Rect c = graphContentRect();
    const Rect f = fObjectRect();
    if (child == xRole) {
        // Titles stand right of the one-third point, exponent parts left of it (mirrored
        // on a turned graph).
        anchor = isRotated()
            ? Point(c.x() + c.width() * kTwoThirdsShare - side * kChildOffset, f.maxY() + kTitleGap)
            : Point(c.x() + c.width() * kOneThirdShare + side * kChildOffset, f.maxY() + kTitleGap);
        rotateLeft = false;
        return true;
    }
    if (child != yRole && child != y2Role)
        return false;
    const qint64 p = calcXAxisPosition();
    xAxisPos = p;
    const bool onLeft = child == yRole ? p != 1 : p == 1;
    const double x = onLeft ? f.x() - kTitleGap : f.maxX() + kTitleGap;
    // Titles stand above the two-thirds point, exponent parts below it.
    anchor = Point(x, c.y() + 2.0 * c.height() / 3.0 - side * kChildOffset);
    rotateLeft = true;
    return true;
}

bool PLGraphObject::settleSubGraphRole(
    const PLMultiGraph& multiGraph, qint64 serviceCode, qint64& child, qint64 yRole, qint64 y2Role) const
{
    if (fMultiGraphMode_ <= PLMultiGraphMode::kOff)
        return true;
    // A sub-graph the graph no longer has (fewer series since the child was made) gives
    // no place rather than one below the plot.
    if (serviceCode < 0 || serviceCode >= multiGraph.fNGraph())
        return false;
    if (multiGraph.fNGraph() < 2)
        return true;
    if (child == yRole && multiGraph.fY1Count() == 0)
        return false;
    if (child == y2Role) {
        if (multiGraph.fY2Count() == 0)
            return false;
        if (multiGraph.fY1Count() == 0)
            child = yRole;
    }
    return true;
}

Point PLGraphObject::propRegendPointAtIndex(qint64 index)
{
    const std::shared_ptr<PLPBlock> p = pBlockAtIndex(index);
    if (!p)
        return Point();
    PLMultiGraph multiGraph(this);
    const qint64 position = multiGraph.replaceInstanceValuesForPBlock(p.get());
    const double j = double(multiGraph.fNGraph() <= 1 ? index : position);
    if (!isRotated())
        return Point(fX0_ + kLegendStep, fY0_ + kLegendStep + kLegendStep * j);
    return fXform().transformPoint(Point(fX0_ + kLegendStep + kLegendStep * j, fY0_ + fYspan_ * 0.5));
}

// --- Resizing and attributes ----------------------------------------------------------------

int PLGraphObject::resizeByMovingHandle(int handle, const Point& point)
{
    const Rect old = fObjectRect();
    const double left = fX0_ - old.x();
    const double top = fY0_ - old.y();
    const int n = PLRotatableObject::resizeByMovingHandle(handle, point);
    const Rect now = fObjectRect();
    const double x0 = now.x() + left;
    const double y0 = now.y() + top;
    const double width = fXspan_ + (now.width() - old.width());
    const double height = fYspan_ + (now.height() - old.height());

    // The map of the old plot rectangle onto the new one; a plot without extent (an odd
    // archive) is only moved.
    platform::AffineTransform t;
    t.translate(x0, y0);
    t.scale(fXspan_ > 0.0 ? width / fXspan_ : 1.0, fYspan_ > 0.0 ? height / fYspan_ : 1.0);
    t.translate(-fX0_, -fY0_);
    fX0_ = x0;
    fY0_ = y0;
    fXspan_ = width;
    fYspan_ = height;
    // Mapped before the axes are rebuilt, because that rebuild lays out the series drawing
    // texts as symbols anew, which must not be mapped a second time.
    for (const std::shared_ptr<PLPBlock>& p : fPBlocks_)
        p->adaptForTransMatrix(t);
    setFGraphPath(createGraphPathWithPlotting(false));
    return n;
}

void PLGraphObject::setForeColor(const platform::Color& color)
{
    fColorAxis_ = color;
    setFGraphPath(createGraphPathWithPlotting(false));
}

void PLGraphObject::setCurrentFont(const std::optional<platform::Font>& font)
{
    if (!font)
        return;
    fGraphFont_ = font;
    setFGraphPath(createGraphPathWithPlotting(false));
}
