// Cost of the series' per-point geometry: building, painting and archiving 10,000 small
// symbol paths (a circle with its own stroke state each), as a large series does.
#include "platform/archive/DrawingArchive.h"
#include "platform/drawing/DrawingContext.h"

#include <QPainter>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kSymbols = 10000;

std::vector<platform::BezierPath> makeSymbols()
{
    std::vector<platform::BezierPath> paths;
    paths.reserve(kSymbols);
    for (int i = 0; i < kSymbols; ++i) {
        const double x = (i % 100) * 5.0, y = (i / 100) * 5.0;
        platform::BezierPath p = platform::BezierPath::pathWithOvalInRect(platform::Rect(x - 2, y - 2, 4, 4));
        p.setLineJoinStyle(platform::BezierPath::LineJoin::Round);
        paths.push_back(std::move(p));
    }
    return paths;
}

void BM_BuildSymbols(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(makeSymbols());
    state.SetItemsProcessed(state.iterations() * kSymbols);
}
BENCHMARK(BM_BuildSymbols)->Unit(benchmark::kMillisecond);

void BM_FillAndStrokeSymbols(benchmark::State& state)
{
    const std::vector<platform::BezierPath> paths = makeSymbols();
    QImage image = platform::DrawingContext::makeImage({ 500, 500 }, 1.0, Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    platform::DrawingContext ctx(painter, false);
    ctx.setFillColor(platform::Color::whiteColor());
    ctx.setStrokeColor(platform::Color::blackColor());
    for (auto _ : state) {
        for (const platform::BezierPath& p : paths) {
            p.fill(ctx);
            p.stroke(ctx);
        }
    }
    state.SetItemsProcessed(state.iterations() * kSymbols);
}
BENCHMARK(BM_FillAndStrokeSymbols)->Unit(benchmark::kMillisecond);

void BM_ArchiveSymbolsRoundTrip(benchmark::State& state)
{
    const std::vector<platform::BezierPath> paths = makeSymbols();
    for (auto _ : state) {
        int decoded = 0;
        for (const platform::BezierPath& p : paths)
            decoded += platform::pathFromCbor(platform::toCbor(p)).has_value();
        benchmark::DoNotOptimize(decoded);
    }
    state.SetItemsProcessed(state.iterations() * kSymbols);
}
BENCHMARK(BM_ArchiveSymbolsRoundTrip)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
