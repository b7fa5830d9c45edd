// Lines: corners, end marks and their angles, drawing, handles, hit test, straightening
// and keyed archive.
#include "graph/objects/PLLineObject.h"

#include "graph/objects/PLFigureObject.h"
#include "graph/objects/PLObjectBounds.h"
#include "platform/archive/DrawingArchive.h"
#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"
#include "platform/drawing/DrawingContext.h"

#include <cmath>

using platform::AffineTransform;
using platform::BezierPath;
using platform::Point;
using platform::Rect;

namespace {

constexpr double kExtraDrawingMargin = 2.0;
constexpr double kHitSlack = 2.0;
constexpr qint64 kLastCorner = 3;

bool isTopCorner(qint64 corner)
{
    return corner == 1 || corner == 2;
}
bool isLeftCorner(qint64 corner)
{
    return corner == 0 || corner == 1;
}
// A line from the top-left or the bottom-right corner runs down as it runs right.
bool descendsToTheRight(qint64 startCorner)
{
    return startCorner == 1 || startCorner == 3;
}

BezierPath arrowHeadAt(const Point& tip, double angle)
{
    BezierPath head;
    head.moveTo(Point(-5.0, 0.0));
    head.lineTo(Point(-5.0, 3.0));
    head.lineTo(Point(0.0, 0.0));
    head.lineTo(Point(-5.0, -3.0));
    head.closePath();
    AffineTransform t;
    t.translate(tip.x, tip.y);
    t.rotateByDegrees(-angle);
    head.transformUsingAffineTransform(t);
    return head;
}

Rect dotAround(const Point& p)
{
    return Rect(p.x - 2.0, p.y - 2.0, 4.0, 4.0);
}

} // namespace

PLLineObject::PLLineObject(qint64 sign, qint64 objectId, qint64 motherId, qint64 option, qint64 service,
    std::optional<platform::Color> bGColor, const Rect& frame, const Point& startPt, double lineWidth,
    qint64 arrowOnLine, qint64 arrowType, std::optional<platform::Color> color, qint64 lineType)
    : PLObject(sign, objectId, motherId, option, service, std::move(bGColor), frame)
    , fStartPos_(startPositionForStartPoint(startPt, frame))
    , fLineWidth_(PLLineType::boundedLineWidth(lineWidth))
    , fArrowOnLine_(arrowOnLine)
    , fArrowType_(arrowType)
    , fColorOfLine_(std::move(color))
    , fLineType_(lineType)
{
}

PLLineObject::PLLineObject(platform::KeyedUnarchiver& coder)
    : PLObject(coder)
    , fLineWidth_(PLLineType::boundedLineWidth(coder.decodeDoubleForKey(kLineWidthOfLineKey)))
    , fArrowOnLine_(coder.decodeInt64ForKey(kArrowOnLineKey))
    , fArrowType_(coder.decodeInt64ForKey(kArrowTypeKey))
    , fColorOfLine_(platform::decodeColorForKey(coder, kColorOfLineKey))
{
    setFObjectRect(PLBoundedObjectFrame(fObjectRect()));
    setFStartPos(coder.decodeInt64ForKey(kStartPosKey));
    if (coder.containsValueForKey(kLineTypeKey))
        fLineType_ = coder.decodeInt64ForKey(kLineTypeKey);
}

QString PLLineObject::className() const
{
    return QStringLiteral("PLLineObject");
}

void PLLineObject::encodeWithCoder(platform::KeyedArchiver& coder) const
{
    PLObject::encodeWithCoder(coder);
    coder.encodeInt64(fStartPos_, kStartPosKey);
    coder.encodeDouble(fLineWidth_, kLineWidthOfLineKey);
    coder.encodeInt64(fArrowOnLine_, kArrowOnLineKey);
    coder.encodeInt64(fArrowType_, kArrowTypeKey);
    platform::encodeColor(coder, fColorOfLine_, kColorOfLineKey);
    coder.encodeInt64(fLineType_, kLineTypeKey);
}

qint64 PLLineObject::startPositionForStartPoint(const Point& point, const Rect& inRect)
{
    if (point == Point(inRect.x(), inRect.maxY()))
        return 0;
    if (point == Point(inRect.x(), inRect.y()))
        return 1;
    if (point == Point(inRect.maxX(), inRect.y()))
        return 2;
    return kLastCorner;
}

void PLLineObject::drawTempObjectFromPt(
    platform::DrawingContext& ctx, const Point& fromPt, const Point& toPt, qint64 lineType, double lineWidth)
{
    BezierPath path;
    path.moveTo(fromPt);
    path.lineTo(toPt);
    path.setLineWidth(PLLineType::boundedLineWidth(lineWidth));
    PLLineType::applyToPath(path, lineType);
    ctx.strokePath(path);
}

Point PLLineObject::cornerPoint(qint64 corner) const
{
    const Rect& f = fObjectRect();
    switch (corner) {
    case 0:
        return Point(f.x(), f.maxY());
    case 1:
        return Point(f.x(), f.y());
    case 2:
        return Point(f.maxX(), f.y());
    default:
        return Point(f.maxX(), f.maxY());
    }
}

void PLLineObject::drawPointsOfStart(Point& start, Point& andEnd) const
{
    start = cornerPoint(fStartPos_);
    andEnd = cornerPoint((fStartPos_ + 2) % 4);
}

BezierPath PLLineObject::createPathOfNormPosition() const
{
    Point start;
    Point end;
    drawPointsOfStart(start, end);
    BezierPath path;
    path.moveTo(start);
    path.lineTo(end);
    return path;
}

BezierPath PLLineObject::calcArrowPathOfNormPosition() const
{
    Point start;
    Point end;
    drawPointsOfStart(start, end);
    if (fArrowType_ == PLArrowType::kArrowHead)
        return calcArrowPathOfArrowAtStart(start, end);
    return calcArrowPathOfRoundAtStart(start, end);
}

BezierPath PLLineObject::calcArrowPathOfArrowAtStart(const Point& start, const Point& andEnd) const
{
    double angleB = 0.0;
    double angleA = 0.0;
    calcXFormAngleB(angleB, angleA);
    BezierPath path = arrowHeadAt(andEnd, angleB);
    if (fArrowOnLine_ == PLArrowOnLine::kAtBothEnds)
        path.appendPath(arrowHeadAt(start, angleA));
    return path;
}

BezierPath PLLineObject::calcArrowPathOfRoundAtStart(const Point& start, const Point& andEnd) const
{
    BezierPath path = BezierPath::pathWithOvalInRect(dotAround(andEnd));
    if (fArrowOnLine_ == PLArrowOnLine::kAtBothEnds)
        path.appendOvalInRect(dotAround(start));
    return path;
}

void PLLineObject::calcXFormAngleB(double& angleB, double& angleA) const
{
    const Rect& f = fObjectRect();
    float a = 0.0f;
    if (f.width() != 0.0) {
        // Single precision and this value of pi, so marks point exactly as they always did.
        a = std::atan(static_cast<float>(f.height() / f.width())) * (180.0f / 3.14159f);
    } else {
        a = f.height() > 0.0 ? 90.0f : -90.0f;
    }
    const double deg = static_cast<double>(a);
    switch (fStartPos_) {
    case 0:
        angleB = deg;
        angleA = deg - 180.0;
        break;
    case 1:
        angleB = -deg;
        angleA = 180.0 - deg;
        break;
    case 2:
        angleB = deg - 180.0;
        angleA = deg;
        break;
    default:
        angleB = 180.0 - deg;
        angleA = -deg;
        break;
    }
}

Point PLLineObject::newEndPositionForStraighteningVertically(bool vertically) const
{
    const Rect& f = fObjectRect();
    const double length = std::sqrt(f.width() * f.width() + f.height() * f.height());
    const Point s = cornerPoint(fStartPos_);
    if (vertically)
        return Point(s.x, isTopCorner(fStartPos_) ? s.y + length : s.y - length);
    return Point(isLeftCorner(fStartPos_) ? s.x + length : s.x - length, s.y);
}

void PLLineObject::changeEndPosition(const Point& p)
{
    const Rect& f = fObjectRect();
    const double x = f.x();
    const double y = f.y();
    const double w = f.width();
    const double h = f.height();
    switch (fStartPos_) {
    case 0:
        setFObjectRect(Rect(x, p.y, p.x - x, (y + h) - p.y));
        break;
    case 1:
        setFObjectRect(Rect(x, y, p.x - x, p.y - y));
        break;
    case 2:
        setFObjectRect(Rect(p.x, y, (x + w) - p.x, p.y - y));
        break;
    default:
        setFObjectRect(Rect(p.x, p.y, (x + w) - p.x, (y + h) - p.y));
        break;
    }
}

Point PLLineObject::currentEndPosition() const
{
    return cornerPoint((fStartPos_ + 2) % 4);
}

void PLLineObject::drawObjectInRect(platform::DrawingContext& ctx, const Rect&, bool isSelect)
{
    ctx.saveGraphicsState();
    ctx.clipToRect(drawingBounds());
    if (fColorOfLine_) {
        ctx.setColor(*fColorOfLine_);
        BezierPath line = createPathOfNormPosition();
        line.setLineWidth(fLineWidth_);
        PLLineType::applyToPath(line, fLineType_);
        ctx.strokePath(line);
        if (fArrowOnLine_ != PLArrowOnLine::kNone) {
            BezierPath marks = calcArrowPathOfNormPosition();
            marks.setLineWidth(fLineWidth_);
            ctx.strokePath(marks);
            ctx.fillPath(marks);
        }
    }
    ctx.restoreGraphicsState();
    if (ctx.isDrawingToScreen())
        drawSelectionHandles(ctx, isSelect);
}

void PLLineObject::drawSelectionHandles(platform::DrawingContext& ctx, bool isSelect) const
{
    drawHandles(ctx, isSelect, true, false);
}

Rect PLLineObject::drawingBounds() const
{
    return PLObject::drawingBounds().insetBy(-kExtraDrawingMargin, -kExtraDrawingMargin);
}

void PLLineObject::calcHandleRects(PLHandleRects& handleRects) const
{
    PLHandleRects all {};
    PLObject::calcHandleRects(all);
    handleRects.fill(Rect());
    const auto start = static_cast<std::size_t>(fStartPos_);
    const auto end = static_cast<std::size_t>((fStartPos_ + 2) % 4);
    handleRects[start] = all[start];
    handleRects[end] = all[end];
}

bool PLLineObject::hitRealObject(const Point& p) const
{
    const Rect& f = fObjectRect();
    const double t = fLineWidth_ * 0.5 + kHitSlack;
    const double x = f.x();
    const double y = f.y();
    const double w = f.width();
    const double h = f.height();
    if (w == 0.0)
        return std::abs(p.x - x) <= t;
    if (w >= h) {
        const double s = h / w;
        const double lineY = descendsToTheRight(fStartPos_) ? y + s * (p.x - x) : (y + h) - s * (p.x - x);
        return std::abs(p.y - lineY) <= t;
    }
    const double s = w / h;
    const double lineX = descendsToTheRight(fStartPos_) ? x + s * (p.y - y) : (x + w) - s * (p.y - y);
    return std::abs(p.x - lineX) <= t;
}

int PLLineObject::flipHandle(int handle, bool horizontal)
{
    const int flipped = PLObject::flipHandle(handle, horizontal);
    setFStartPos(PLObject::flipHandle(static_cast<int>(fStartPos_), horizontal));
    return flipped;
}

Point PLLineObject::targetPointWhenResizingGraph() const
{
    if (fArrowOnLine_ == PLArrowOnLine::kAtBothEnds)
        return fObjectRect().origin;
    return currentEndPosition();
}

bool PLLineObject::foreColorAvailable() const
{
    return true;
}
bool PLLineObject::resizeAvailableInCaseOfHitHandle(int) const
{
    return true;
}
bool PLLineObject::lineWidthAvailable() const
{
    return true;
}
bool PLLineObject::lineTypeAvailable() const
{
    return true;
}
bool PLLineObject::arrowAvailable() const
{
    return true;
}
bool PLLineObject::bgkColorAvailable() const
{
    return false;
}

void PLLineObject::setFLineWidth(double width)
{
    fLineWidth_ = PLLineType::boundedLineWidth(width);
}

void PLLineObject::setForeColor(const platform::Color& color)
{
    fColorOfLine_ = color;
}

platform::Color PLLineObject::currentForeColor() const
{
    return fColorOfLine_.value_or(platform::Color::blackColor());
}
