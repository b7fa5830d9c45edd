// Painting a graph from its caches, in its fixed order: background, grid, bars, area
// series, axes with their labels, the other series, and on screen the handles.
#include "graph/graph/PLGraphObject.h"

#include "graph/render/PLDrawingTextBuffer.h"

#include "platform/drawing/DrawingContext.h"

namespace {

// Calibrated greys of the grid: solid lines and filled cells, and broken lines.
const platform::Color kLightGridGrey = platform::Color::calibratedRGB(0.9, 0.9, 0.9);
const platform::Color kDarkGridGrey = platform::Color::calibratedRGB(0.6, 0.6, 0.6);
constexpr double kGridLineWidthFactor = 0.67;
constexpr double kSeriesClipMargin = 1.0;

} // namespace

void PLGraphObject::drawObjectInRect(platform::DrawingContext& ctx, const platform::Rect&, bool isSelect)
{
    const bool turned = isRotated();
    const platform::Rect plot(fX0_, fY0_, fXspan_, fYspan_);
    const platform::Rect seriesClip = plot.insetBy(-kSeriesClipMargin, -kSeriesClipMargin);
    const platform::Color background = fBackGroundColor().value_or(platform::Color::whiteColor());

    ctx.saveGraphicsState();
    if (turned)
        ctx.concat(fXform());
    ctx.clipToRect(fObjectRect());
    if (fBackGroundColor()) {
        ctx.setFillColor(background);
        ctx.fillRect(plot);
    }

    if (fGridPath_ && !fGridPath_->isEmpty() && fAxis_ >= PLAxisStyle::kFrameWithGrid) {
        if (fAxis_ == PLAxisStyle::kFrameWithFilledGrid) {
            ctx.setFillColor(kLightGridGrey);
            ctx.fillPath(*fGridPath_);
        } else {
            platform::BezierPath grid = *fGridPath_;
            grid.setLineWidth(fLineWidth_ * kGridLineWidthFactor);
            if (fBrokenGrid_) {
                grid.setLineDash({ 2.0, 2.0 }, 0.0);
                ctx.setStrokeColor(kDarkGridGrey);
            } else {
                grid.setLineDash(std::vector<double>(), 0.0);
                ctx.setStrokeColor(kLightGridGrey);
            }
            ctx.strokePath(grid);
        }
    }

    for (const std::shared_ptr<PLPBlock>& p : fPBlocks_)
        p->drawPBlockDataForBarInRect(ctx, seriesClip, background);
    for (const std::shared_ptr<PLPBlock>& p : fPBlocks_)
        if (p->fPlaneAppearance())
            p->drawPBlockDataInRect(ctx, seriesClip, fObjectRect(), background, turned);

    if (fGraphPath_ && !fGraphPath_->isEmpty()) {
        platform::BezierPath axes = *fGraphPath_;
        axes.setLineCapStyle(platform::BezierPath::LineCap::Square);
        axes.setLineWidth(fLineWidth_);
        ctx.setStrokeColor(fColorAxis_.value_or(platform::Color::blackColor()));
        ctx.strokePath(axes);
        if (turned)
            ctx.concat(fXform().inverted());
        drawAxisLabel(ctx);
        if (turned)
            ctx.concat(fXform());
    }

    for (const std::shared_ptr<PLPBlock>& p : fPBlocks_)
        if (!p->fPlaneAppearance())
            p->drawPBlockDataInRect(ctx, seriesClip, fObjectRect(), background, turned);
    ctx.restoreGraphicsState();

    if (ctx.isDrawingToScreen())
        drawSelectionHandles(ctx, isSelect);
}

void PLGraphObject::drawSelectionHandles(platform::DrawingContext& ctx, bool isSelect) const
{
    drawHandles(ctx, isSelect, true, isRotated());
}

std::shared_ptr<PLObject> PLGraphObject::drawingCopy() const
{
    std::shared_ptr<PLGraphObject> copy(new PLGraphObject(*this));
    for (std::shared_ptr<PLPBlock>& block : copy->fPBlocks_) {
        if (block)
            block = block->drawingCopy();
    }
    return copy;
}

void PLGraphObject::prepareDrawingOnThisThread()
{
    fTextBuff_.remake();
    for (const std::shared_ptr<PLPBlock>& block : fPBlocks_) {
        if (block)
            block->prepareDrawingOnThisThread();
    }
}
