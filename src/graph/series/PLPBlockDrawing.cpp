// The two drawing passes a graph runs over each series, painting only the geometry stored
// in the series: the bar pass (under everything) and the series pass (lines, areas, error
// bars, symbols and per-point texts).
#include "graph/series/PLPBlock.h"

#include "graph/render/PLColorTable.h"
#include "graph/render/PLDrawingTextBuffer.h"
#include "platform/drawing/DrawingContext.h"

namespace {

platform::Color colorAtIndex(qint64 index)
{
    return PLColorTable::rgbColorAtIndex(index);
}

// Strokes a stored path with the width a pass gives it; the series keeps its archived
// paths unchanged, and a path that has that width already is not copied.
void strokeWithWidth(platform::DrawingContext& context, const platform::BezierPath& path, double width)
{
    if (path.lineWidth() == width) {
        context.strokePath(path);
        return;
    }
    platform::BezierPath copy = path;
    copy.setLineWidth(width);
    context.strokePath(copy);
}

// The discs of an error bar without the segment that joins them. Filling makes a segment
// vanish on screen, but PDF rasterizers paint zero-area fills as hairlines.
platform::BezierPath withoutBareSegments(const platform::BezierPath& path)
{
    using Type = platform::BezierPath::ElementType;
    platform::BezierPath kept;
    kept.copyStrokeStateFrom(path);
    const auto& elements = path.elements();
    std::size_t start = 0;
    while (start < elements.size()) {
        std::size_t end = start + 1;
        while (end < elements.size() && elements[end].type != Type::MoveTo)
            ++end;
        const bool bareSegment = end - start == 2 && elements[start + 1].type == Type::LineTo;
        if (!bareSegment) {
            for (std::size_t i = start; i < end; ++i) {
                const auto& e = elements[i];
                switch (e.type) {
                case Type::MoveTo:
                    kept.moveTo(e.points[0]);
                    break;
                case Type::LineTo:
                    kept.lineTo(e.points[0]);
                    break;
                case Type::CurveTo:
                    kept.curveTo(e.points[2], e.points[0], e.points[1]);
                    break;
                case Type::ClosePath:
                    kept.closePath();
                    break;
                }
            }
        }
        start = end;
    }
    return kept;
}

class GraphicsStateGuard {
public:
    explicit GraphicsStateGuard(platform::DrawingContext& context)
        : context_(context)
    {
        context_.saveGraphicsState();
    }
    ~GraphicsStateGuard() { context_.restoreGraphicsState(); }
    GraphicsStateGuard(const GraphicsStateGuard&) = delete;
    GraphicsStateGuard& operator=(const GraphicsStateGuard&) = delete;

private:
    platform::DrawingContext& context_;
};

} // namespace

void PLPBlock::drawPBlockDataForBarInRect(platform::DrawingContext& context, const platform::Rect& rect,
    const platform::Color& backGroundColor) const
{
    const GraphicsStateGuard guard(context);
    context.clipToRect(rect);
    if (fSymbolArray_.empty() || !PLSymbolCode::isBar(fSymbol_))
        return;
    const platform::Color color = colorAtIndex(fColorSymbol_);
    context.setColor(color);
    const platform::MovedPaths& paths = fSymbolArray_.paths();
    platform::BezierPath scratch;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const platform::BezierPath* path = &paths.pathAt(i, scratch);
        switch (fSymbol_) {
        case PLSymbolCode::kSolidBar:
            context.fillPath(*path);
            context.setStrokeColor(platform::Color::darkGrayColor());
            strokeWithWidth(context, *path, 1.2);
            context.setStrokeColor(color);
            break;
        case PLSymbolCode::kStickBar:
            strokeWithWidth(context, *path, 1.4);
            break;
        default: // open and hatched bars
            context.setFillColor(backGroundColor);
            context.fillPath(*path);
            strokeWithWidth(context, *path, 1.2);
            break;
        }
    }
}

void PLPBlock::drawPBlockDataInRect(platform::DrawingContext& context, const platform::Rect& rect,
    const platform::Rect& objectRect, const platform::Color& backGroundColor, bool rotate) const
{
    const double strokeWidth = PLSymbolSizeCode::metrics(fSymbolSize_).strokeWidth;
    {
        const GraphicsStateGuard guard(context);
        context.clipToRect(rect);
        if (!fLinePath_.isEmpty()) {
            context.setColor(colorAtIndex(fColorLine_));
            qint64 n = PLLineCode::absoluteCode(fLine_);
            if (fPlaneAppearance_) {
                context.fillPath(fLinePath_);
                // The outline of an area is always solid and thin, whatever the line code.
                n = 1;
            }
            double penSize = 1.0;
            std::array<double, 6> dash {};
            qint64 count = 0;
            double phase = 0.0;
            fLineConstOfLine(n, penSize, dash, count, phase);
            platform::BezierPath line = fLinePath_;
            line.setLineJoinStyle(platform::BezierPath::LineJoin::Round);
            line.setLineWidth(penSize);
            if (count >= 2)
                line.setLineDash(dash.data(), int(count), 0.0);
            context.strokePath(line);
        }
    }
    {
        // Error bars may stand beside the plot area but not above or below it.
        const GraphicsStateGuard guard(context);
        context.clipToRect(platform::Rect(objectRect.x(), rect.y(), objectRect.width(), rect.height()));
        if (!fEBarsPathArray_.empty() && PLErrorBarsType::isDrawn(fErrorBarsType_)) {
            context.setColor(colorAtIndex(fColorErrorBars_));
            for (const platform::BezierPath& path : fEBarsPathArray_) {
                if (fErrorBarsType_ == PLErrorBarsType::kDiscs)
                    context.fillPath(withoutBareSegments(path));
                else
                    strokeWithWidth(context, path, strokeWidth);
            }
        }
    }
    const GraphicsStateGuard guard(context);
    context.clipToRect(objectRect);
    if (fSymbolArray_.empty())
        return;
    if (fSymbol_ >= PLSymbolCode::kOpenCircle && fSymbol_ <= PLSymbolCode::kDigitLast) {
        using Kind = platform::MarkPaint::Kind;
        const platform::Color color = colorAtIndex(fColorSymbol_);
        const bool solid = fSymbol_ == PLSymbolCode::kSolidCircle || fSymbol_ == PLSymbolCode::kSolidTriangle
            || fSymbol_ == PLSymbolCode::kSolidSquare;
        std::vector<platform::MarkPaint> paints;
        if (solid) {
            paints = { { Kind::Fill, color } };
        } else if (PLSymbolCode::isDigit(fSymbol_)) {
            // A digit is outlined in the background first, so it stands out of lines.
            paints = { { Kind::Stroke, backGroundColor, strokeWidth }, { Kind::Fill, color } };
        } else {
            if (needFillPaintOnBack(fSymbol_))
                paints.push_back({ Kind::Fill, backGroundColor });
            paints.push_back({ Kind::Stroke, color, strokeWidth });
        }
        context.drawMarks(fSymbolArray_.paths(), paints);
        return;
    }
    if (!PLSymbolCode::isPointText(fSymbol_) || !fTextBuff_)
        return;
    for (const PLPointTextEntry& text : fSymbolArray_.texts()) {
        const PLPointTextEntry* entry = &text;
        const double x = entry->positionX;
        const double y = entry->positionY;
        const double width = entry->labelStrWidth;
        const double ascent = entry->labelAscent;
        const GraphicsStateGuard entryGuard(context);
        if (rotate) {
            // The text's centre is its data point.
            const double cx = x + width / 2.0;
            const double cy = y - ascent / 2.0;
            platform::AffineTransform turn;
            turn.translate(cx, cy);
            turn.rotateByDegrees(-90.0);
            turn.translate(-cx, -cy);
            context.concat(turn);
        }
        context.setFillColor(backGroundColor);
        context.fillRect(platform::Rect(x, y - ascent, width, ascent));
        // The first glyph's baseline origin falls on (x, y).
        fTextBuff_->setTextStorage(entry->labelAttString);
        fTextBuff_->drawGlyphsForGlyphRangeAtPoint(context,
            platform::Point(x - entry->labelXOffset.value_or(0.0), y - entry->labelYOffset.value_or(0.0)));
    }
}

std::shared_ptr<PLPBlock> PLPBlock::drawingCopy() const
{
    std::shared_ptr<PLPBlock> copy(new PLPBlock(*this));
    copy->archivedNext_.reset();
    return copy;
}
