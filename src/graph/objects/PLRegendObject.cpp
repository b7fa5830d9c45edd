// Legend entries: their sample paths, the painting of bar, line and symbol in that order,
// moving with the paths, and the keyed archive.
#include "graph/objects/PLRegendObject.h"

#include "graph/objects/PLObjectBounds.h"
#include "graph/render/PLColorTable.h"
#include "graph/series/PLPBlock.h"
#include "graph/series/PLPBlockCodes.h"
#include "platform/archive/DrawingArchive.h"
#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"
#include "platform/drawing/AffineTransform.h"
#include "platform/drawing/DrawingContext.h"

#include <array>

using platform::BezierPath;
using platform::Point;
using platform::Rect;

namespace {

constexpr double kBarStrokeWidth = 1.2;

BezierPath withLineWidth(const BezierPath& path, double width)
{
    BezierPath copy = path;
    copy.setLineWidth(width);
    return copy;
}

} // namespace

PLRegendObject::PLRegendObject(qint64 sign, qint64 objectId, qint64 motherId, qint64 option, qint64 service,
    std::optional<platform::Color> bGColor, const Rect& frame, qint64 symbol, qint64 line, qint64 colorSymbol,
    qint64 colorLine, qint64 symbolSize)
    : PLObject(sign, objectId, motherId, option, service, std::move(bGColor), frame)
    , fSymbol_(symbol)
    , fLine_(line)
    , fColorSymbol_(colorSymbol)
    , fColorLine_(colorLine)
    , fSymbolSize_(symbolSize)
{
    setFObjectRect(Rect(frame.x(), frame.y(), kWidth, kHeight));
    createSamplePaths();
}

PLRegendObject::PLRegendObject(platform::KeyedUnarchiver& coder)
    : PLObject(coder)
    , fSymbol_(coder.decodeInt64ForKey(kSymbolKey))
    , fLine_(coder.decodeInt64ForKey(kLineKey))
    , fColorSymbol_(coder.decodeInt64ForKey(kColorSymbolKey))
    , fColorLine_(coder.decodeInt64ForKey(kColorLineKey))
    , fSymbolSize_(coder.decodeInt64ForKey(kSymbolSizeKey))
    , fSymbolPath_(platform::decodeBezierPathForKey(coder, kSymbolPathKey))
    , fLinePath_(platform::decodeBezierPathForKey(coder, kLinePathKey))
{
    // The box has one size whatever the archive says.
    const Rect f = PLBoundedObjectFrame(fObjectRect());
    setFObjectRect(Rect(f.x(), f.y(), kWidth, kHeight));
}

QString PLRegendObject::className() const
{
    return QStringLiteral("PLRegendObject");
}

void PLRegendObject::encodeWithCoder(platform::KeyedArchiver& coder) const
{
    PLObject::encodeWithCoder(coder);
    coder.encodeInt64(fSymbol_, kSymbolKey);
    coder.encodeInt64(fLine_, kLineKey);
    coder.encodeInt64(fColorSymbol_, kColorSymbolKey);
    coder.encodeInt64(fColorLine_, kColorLineKey);
    coder.encodeInt64(fSymbolSize_, kSymbolSizeKey);
    platform::encodeBezierPath(coder, fSymbolPath_, kSymbolPathKey);
    platform::encodeBezierPath(coder, fLinePath_, kLinePathKey);
}

void PLRegendObject::createSamplePaths()
{
    const Rect& target = fObjectRect();
    fSymbolPath_.reset();
    fLinePath_.reset();
    if (fSymbol_ != PLSymbolCode::kNone)
        fSymbolPath_ = PLPBlock::createSingleSymbolPathOfType(fSymbol_, fSymbolSize_, target);
    if (fLine_ != PLLineCode::kNone)
        fLinePath_ = PLPBlock::createSingleLinePathOfType(fLine_, target);
}

void PLRegendObject::translatePaths(double dx, double dy)
{
    platform::AffineTransform t;
    t.translate(dx, dy);
    if (fSymbolPath_)
        fSymbolPath_->transformUsingAffineTransform(t);
    if (fLinePath_)
        fLinePath_->transformUsingAffineTransform(t);
}

void PLRegendObject::convertObjectsToV1_3ones(const PLDrawAreaProvider& doc)
{
    PLObject::convertObjectsToV1_3ones(doc);
    createSamplePaths();
}

void PLRegendObject::moveBy(const Point& offset)
{
    PLObject::moveBy(offset);
    translatePaths(offset.x, offset.y);
}

void PLRegendObject::drawBar(platform::DrawingContext& ctx) const
{
    if (!fSymbolPath_ || !PLSymbolCode::isBar(fSymbol_))
        return;
    ctx.setColor(PLColorTable::rgbColorAtIndex(fColorSymbol_));
    switch (fSymbol_) {
    case PLSymbolCode::kStickBar:
        ctx.strokePath(withLineWidth(*fSymbolPath_, kBarStrokeWidth));
        break;
    case PLSymbolCode::kSolidBar:
        ctx.fillPath(*fSymbolPath_);
        break;
    default: // open and hatched bars
        if (fBackGroundColor()) {
            ctx.setFillColor(*fBackGroundColor());
            ctx.fillPath(*fSymbolPath_);
        }
        ctx.strokePath(withLineWidth(*fSymbolPath_, kBarStrokeWidth));
        break;
    }
}

void PLRegendObject::drawLine(platform::DrawingContext& ctx) const
{
    if (!fLinePath_)
        return;
    ctx.setColor(PLColorTable::rgbColorAtIndex(fColorLine_));
    double penSize = 1.0;
    std::array<double, 6> dash {};
    qint64 count = 0;
    double phase = 0.0;
    PLPBlock::fLineConstOfLine(fLine_, penSize, dash, count, phase);
    BezierPath line = withLineWidth(*fLinePath_, penSize);
    if (count >= 2)
        line.setLineDash(dash.data(), static_cast<int>(count), 0.0);
    ctx.strokePath(line);
}

void PLRegendObject::drawPointSymbol(platform::DrawingContext& ctx) const
{
    const bool pointSymbol = (fSymbol_ >= PLSymbolCode::kOpenCircle && fSymbol_ <= PLSymbolCode::kDigitLast)
        || PLSymbolCode::isPointText(fSymbol_);
    if (!fSymbolPath_ || !pointSymbol)
        return;
    ctx.setColor(PLColorTable::rgbColorAtIndex(fColorSymbol_));
    const bool open = PLPBlock::needFillPaintOnBack(fSymbol_);
    const bool glyph = PLSymbolCode::isDigit(fSymbol_) || PLSymbolCode::isPointText(fSymbol_);
    // Without a background colour the parts painted in it are left out.
    const std::optional<platform::Color>& back = fBackGroundColor();
    if (open && back)
        ctx.setFillColor(*back);
    else if (!open && glyph && back)
        ctx.setStrokeColor(*back);
    const BezierPath path
        = withLineWidth(*fSymbolPath_, fSymbolSize_ == PLSymbolSizeCode::kMedium ? 1.6 : 1.0);
    if (fSymbol_ == PLSymbolCode::kSolidCircle || fSymbol_ == PLSymbolCode::kSolidTriangle
        || fSymbol_ == PLSymbolCode::kSolidSquare) {
        ctx.fillPath(path);
    } else if (glyph) {
        if (back)
            ctx.strokePath(path);
        ctx.fillPath(path);
    } else {
        if (open && back)
            ctx.fillPath(path);
        ctx.strokePath(path);
    }
}

void PLRegendObject::drawObjectInRect(platform::DrawingContext& ctx, const Rect& rect, bool isSelect)
{
    ctx.saveGraphicsState();
    ctx.clipToRect(drawingBounds());
    PLObject::drawObjectInRect(ctx, rect, isSelect);
    drawBar(ctx);
    drawLine(ctx);
    drawPointSymbol(ctx);
    ctx.restoreGraphicsState();
    if (ctx.isDrawingToScreen())
        drawSelectionHandles(ctx, isSelect);
}

void PLRegendObject::drawSelectionHandles(platform::DrawingContext& ctx, bool isSelect) const
{
    drawHandles(ctx, isSelect, false, false);
}

bool PLRegendObject::resizeAvailableInCaseOfHitHandle(int) const
{
    return false;
}

bool PLRegendObject::bgkColorAvailable() const
{
    return true;
}
