// Sample drawing of the symbol-and-line list and palette.
#include "document/widgets/panels/PLSymbolLinePainting.h"

#include "platform/drawing/DrawingContext.h"
#include "graph/series/PLPBlock.h"
#include "graph/render/PLPathFlip.h"

#include <array>

namespace {

platform::BezierPath withWidth(platform::BezierPath path, double width)
{
    path.setLineWidth(width);
    return path;
}

bool isFilledSymbol(qint64 symbol)
{
    return symbol == 2 || symbol == 4 || symbol == 6 || (symbol >= 14 && symbol <= 23) || symbol == 43
        || symbol < 0;
}

} // namespace

void PLSymbolLinePainting::drawSymbol(platform::DrawingContext& ctx, const platform::BezierPath& path,
    qint64 symbol, const platform::Color& color, const platform::Rect& cell)
{
    if (symbol == 0) {
        ctx.setColor(platform::Color::blackColor());
        ctx.fillPath(withWidth(flipCodinateOfPath(path, cell), 1.6));
        return;
    }
    ctx.setColor(color);
    if (isFilledSymbol(symbol))
        ctx.fillPath(withWidth(path, 1.6));
    else if (symbol == 41 || symbol == 42 || symbol == 44)
        ctx.strokePath(withWidth(path, 1.2));
    else
        ctx.strokePath(withWidth(path, 1.6));
}

void PLSymbolLinePainting::drawLine(platform::DrawingContext& ctx, const platform::BezierPath& path,
    qint64 absLine, const platform::Color& color, const platform::Rect& cell)
{
    if (absLine == 0) {
        ctx.setColor(platform::Color::blackColor());
        ctx.fillPath(flipCodinateOfPath(path, cell));
        return;
    }
    double penSize = 1.0;
    std::array<double, 6> dash {};
    qint64 count = 0;
    double offset = 0.0;
    PLPBlock::fLineConstOfLine(absLine, penSize, dash, count, offset);
    platform::BezierPath stroked = withWidth(path, penSize);
    if (count >= 2)
        stroked.setLineDash(dash.data(), int(count), 0.0);
    ctx.setColor(color);
    // Thin sample lines stay crisp without antialiasing.
    ctx.setShouldAntialias(false);
    ctx.strokePath(stroked);
    ctx.setShouldAntialias(true);
}

void PLSymbolLinePainting::drawErrorBars(platform::DrawingContext& ctx, const platform::BezierPath& path,
    qint64 type, const platform::Color& color, const platform::Color& noneColor, const platform::Rect& cell)
{
    const platform::BezierPath sample = withWidth(path, 1.0);
    if (type == 0) {
        ctx.setColor(noneColor);
        ctx.fillPath(flipCodinateOfPath(sample, cell));
        return;
    }
    ctx.setColor(color);
    if (type == 3)
        ctx.fillPath(sample);
    else
        ctx.strokePath(sample);
}

void PLSymbolLinePainting::frameSelection(platform::DrawingContext& ctx, const platform::Rect& rect)
{
    ctx.saveGraphicsState();
    ctx.setColor(platform::Color::knobColor());
    platform::BezierPath frame = platform::BezierPath::pathWithRect(rect);
    frame.setLineWidth(2.0);
    ctx.strokePath(frame);
    ctx.restoreGraphicsState();
}
