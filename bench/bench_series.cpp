// Cost of a large plotted series: building the geometry of 10,000 points with the shape
// builders, running the series drawing pass over it, and archiving a graph's list of
// series through the chain and reading it back.
#include "PLBenchMain.h"
#include "graph/series/PLPBlock.h"
#include "platform/archive/DrawingArchive.h"
#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"
#include "platform/drawing/DrawingContext.h"

#include <QGuiApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

constexpr int kPoints = 10000;
const platform::Rect kPlot(0, 0, 500, 500);

std::shared_ptr<PLPBlock> makeSeries(qint64 symbol, qint64 size)
{
    auto s = PLPBlock::initWithXyDataCapacity(kPoints);
    s->setFSymbol(symbol);
    s->setFSymbolSize(size);
    s->setFLine(6);
    s->setFErrorBarsType(1);
    quint32 glyph = 0;
    platform::Point offset;
    platform::Font font;
    const platform::Rect r = s->fPointRectOfSymbol(symbol, glyph, offset, font);
    std::vector<PLSymbolElement> symbols;
    std::vector<platform::BezierPath> errorBars;
    symbols.reserve(kPoints);
    errorBars.reserve(kPoints);
    platform::BezierPath line;
    platform::Point previous;
    for (int i = 0; i < kPoints; ++i) {
        const platform::Point p((i % 100) * 5.0, (i / 100) * 5.0);
        if (i == 0)
            line.moveTo(p);
        else
            s->createFLineOnPath(line, previous, p, 6, kPlot, false);
        platform::BezierPath symbolPath;
        s->createFPointOnPath(symbolPath, p, symbol, r, glyph, offset, font, kPlot, false);
        symbols.emplace_back(std::move(symbolPath));
        platform::BezierPath bar;
        s->createErrorBarsOnPath(bar, p, { p.x, p.y - 3 }, { p.x, p.y + 3 }, 1, kPlot);
        errorBars.push_back(std::move(bar));
        previous = p;
    }
    s->setFSymbolArray(std::move(symbols));
    s->setFEBarsPathArray(std::move(errorBars));
    s->setFLinePath(line);
    return s;
}

void BM_BuildOpenCircles(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(makeSeries(1, 0));
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_BuildOpenCircles)->Unit(benchmark::kMillisecond);

void BM_DrawSeriesPass(benchmark::State& state)
{
    const auto series = makeSeries(1, state.range(0));
    QImage image = platform::DrawingContext::makeImage({ 500, 500 }, 1.0, Qt::white);
    QPainter painter(&image);
    platform::DrawingContext context(painter, false);
    for (auto _ : state)
        series->drawPBlockDataInRect(context, kPlot, kPlot, platform::Color::whiteColor(), false);
    state.SetItemsProcessed(state.iterations() * kPoints);
}
// Size 0 strokes with the stored width; size 1 strokes every path at 1.6.
BENCHMARK(BM_DrawSeriesPass)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ArchiveChainRoundTrip(benchmark::State& state)
{
    platform::registerDrawingValueCodecs();
    const std::vector<std::shared_ptr<PLPBlock>> list { makeSeries(5, 0), makeSeries(7, 0) };
    for (auto _ : state) {
        platform::KeyedArchiver coder;
        PLPBlock::encodeChain(coder, list, QStringLiteral("sTopPBlock"));
        platform::KeyedUnarchiver reader(coder.encodedData());
        benchmark::DoNotOptimize(PLPBlock::decodeChain(reader, QStringLiteral("sTopPBlock")));
    }
    state.SetItemsProcessed(state.iterations() * kPoints * 2);
}
BENCHMARK(BM_ArchiveChainRoundTrip)->Unit(benchmark::kMillisecond);

void BM_ArchiveChainEncode(benchmark::State& state)
{
    platform::registerDrawingValueCodecs();
    const std::vector<std::shared_ptr<PLPBlock>> list { makeSeries(5, 0), makeSeries(7, 0) };
    for (auto _ : state) {
        platform::KeyedArchiver coder;
        PLPBlock::encodeChain(coder, list, QStringLiteral("sTopPBlock"));
        benchmark::DoNotOptimize(coder.encodedData());
    }
    state.SetItemsProcessed(state.iterations() * kPoints * 2);
}
BENCHMARK(BM_ArchiveChainEncode)->Unit(benchmark::kMillisecond);

} // namespace

PL_BENCH_MAIN(QGuiApplication)
