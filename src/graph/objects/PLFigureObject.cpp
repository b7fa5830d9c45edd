// Figures: their outline paths, drawing, capabilities and keyed archive.
#include "graph/objects/PLFigureObject.h"

#include "graph/objects/PLObjectBounds.h"
#include "platform/archive/DrawingArchive.h"
#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"
#include "platform/drawing/DrawingContext.h"

#include <algorithm>
#include <cmath>

using platform::BezierPath;
using platform::Point;
using platform::Rect;

void PLLineType::applyToPath(BezierPath& path, qint64 lineType)
{
    if (lineType == kDashed)
        path.setLineDash(kDash, 2, 0.0);
    else
        path.setLineDash(nullptr, 0, 0.0);
}

double PLLineType::boundedLineWidth(double width)
{
    if (!std::isfinite(width) || width < 0.0)
        return 0.0;
    return std::min(width, kMaxLineWidth);
}

namespace {

Rect atLeastMinimumSize(const Rect& frame, const platform::Size& minimum)
{
    return Rect(frame.x(), frame.y(), std::max(frame.width(), minimum.width),
        std::max(frame.height(), minimum.height));
}

} // namespace

PLFigureObject::PLFigureObject(qint64 sign, qint64 objectId, qint64 motherId, qint64 option, qint64 service,
    std::optional<platform::Color> bGColor, const Rect& frame, qint64 type, double lineWidth,
    std::optional<platform::Color> color, qint64 lineType, qint64 roundRect)
    : PLRotatableObject(sign, objectId, motherId, option, service, std::move(bGColor), frame)
    , fTypeOfFigure_(type)
    , fLineWidth_(PLLineType::boundedLineWidth(lineWidth))
    , fColorOfFigure_(std::move(color))
    , fLineType_(lineType)
    , fRoundRect_(roundRect)
{
    setFObjectRect(atLeastMinimumSize(frame, minSizeForResizing()));
}

PLFigureObject::PLFigureObject(platform::KeyedUnarchiver& coder)
    : PLRotatableObject(coder)
    , fTypeOfFigure_(coder.decodeInt64ForKey(kTypeOfFigureKey))
    , fLineWidth_(PLLineType::boundedLineWidth(coder.decodeDoubleForKey(kLineWidthOfFigureKey)))
    , fColorOfFigure_(platform::decodeColorForKey(coder, kColorOfFigureKey))
{
    setFObjectRect(PLBoundedObjectFrame(fObjectRect()));
    if (coder.containsValueForKey(kLineTypeKey)) {
        fLineType_ = coder.decodeInt64ForKey(kLineTypeKey);
        fRoundRect_ = coder.decodeInt64ForKey(kRoundRectKey);
    }
}

QString PLFigureObject::className() const
{
    return QStringLiteral("PLFigureObject");
}

void PLFigureObject::encodeWithCoder(platform::KeyedArchiver& coder) const
{
    PLRotatableObject::encodeWithCoder(coder);
    coder.encodeInt64(fTypeOfFigure_, kTypeOfFigureKey);
    coder.encodeDouble(fLineWidth_, kLineWidthOfFigureKey);
    platform::encodeColor(coder, fColorOfFigure_, kColorOfFigureKey);
    coder.encodeInt64(fLineType_, kLineTypeKey);
    coder.encodeInt64(fRoundRect_, kRoundRectKey);
}

double PLFigureObject::cornerRadiusOfRoundRect(qint64 roundRect)
{
    switch (roundRect) {
    case 0:
        return 0.0;
    case 1:
        return 5.0;
    case 2:
        return 8.0;
    default:
        return 11.0;
    }
}

BezierPath PLFigureObject::pathOfFigure(const Rect& rect, qint64 type, qint64 roundRect)
{
    if (type == PLFigureType::kRectangle) {
        const double radius = cornerRadiusOfRoundRect(roundRect);
        return radius > 0.0 ? BezierPath::pathWithRoundedRect(rect, radius, radius)
                            : BezierPath::pathWithRect(rect);
    }
    if (type == PLFigureType::kOval)
        return BezierPath::pathWithOvalInRect(rect);
    BezierPath diamond;
    diamond.moveTo(Point(rect.midX(), rect.maxY()));
    diamond.lineTo(Point(rect.maxX(), rect.midY()));
    diamond.lineTo(Point(rect.midX(), rect.y()));
    diamond.lineTo(Point(rect.x(), rect.midY()));
    diamond.closePath();
    diamond.setLineJoinStyle(BezierPath::LineJoin::Round);
    return diamond;
}

void PLFigureObject::drawTempObjectInRect(platform::DrawingContext& ctx, const Rect& rect, qint64 byTool,
    qint64 lineType, qint64 roundRect, double lineWidth)
{
    qint64 type = PLFigureType::kDiamond;
    if (byTool == PLFigureTool::kRectangle)
        type = PLFigureType::kRectangle;
    else if (byTool == PLFigureTool::kOval)
        type = PLFigureType::kOval;
    BezierPath path = pathOfFigure(rect, type, roundRect);
    path.setLineWidth(PLLineType::boundedLineWidth(lineWidth));
    PLLineType::applyToPath(path, lineType);
    ctx.strokePath(path);
}

BezierPath PLFigureObject::createPathOfNormPosition() const
{
    return pathOfFigure(fObjectRect(), fTypeOfFigure_, fRoundRect_);
}

void PLFigureObject::drawObjectInRect(platform::DrawingContext& ctx, const Rect&, bool isSelect)
{
    ctx.saveGraphicsState();
    ctx.clipToRect(drawingBounds());
    BezierPath path = createPathOfNormPosition();
    if (isRotated())
        ctx.concat(fXform());
    if (fBackGroundColor()) {
        ctx.setFillColor(*fBackGroundColor());
        ctx.fillPath(path);
    }
    if (fColorOfFigure_) {
        path.setLineWidth(fLineWidth_);
        PLLineType::applyToPath(path, fLineType_);
        ctx.setStrokeColor(*fColorOfFigure_);
        ctx.strokePath(path);
    }
    ctx.restoreGraphicsState();
    if (ctx.isDrawingToScreen())
        drawSelectionHandles(ctx, isSelect);
}

void PLFigureObject::drawSelectionHandles(platform::DrawingContext& ctx, bool isSelect) const
{
    drawHandles(ctx, isSelect, true, isRotated());
}

bool PLFigureObject::foreColorAvailable() const
{
    return true;
}
bool PLFigureObject::lineWidthAvailable() const
{
    return true;
}
bool PLFigureObject::lineTypeAvailable() const
{
    return true;
}
bool PLFigureObject::roundRectAvailable() const
{
    return fTypeOfFigure_ == PLFigureType::kRectangle;
}
bool PLFigureObject::bgkColorAvailable() const
{
    return true;
}

void PLFigureObject::setForeColor(const platform::Color& color)
{
    fColorOfFigure_ = color;
}

platform::Color PLFigureObject::currentForeColor() const
{
    return fColorOfFigure_.value_or(platform::Color::blackColor());
}
