// Cost of a whole graph: building the caches (axes, labels, series geometry) of a graph
// of 1,000,000 points drawn as a line and of 100,000 points drawn as symbols, and drawing
// each into a PDF and into an image, with the process's peak memory.
#include "PLBenchMain.h"
#include "graph/graph/PLGraphObject.h"

#include "platform/drawing/DrawingContext.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cmath>

namespace {

const platform::Size kPage(640, 480);
const platform::Rect kFrame(70, 40, 520, 380);

class BenchDefaults final : public PLGraphDefaults {
public:
    int prefsIntForKey(const QString&) const override { return 0; }
    bool prefsBoolForKey(const QString&) const override { return false; }
};

double peakMegabytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// A graph with one series of n points on a noisy sine, lines or symbols, with scales
// fitting the data. Its caches are not built yet.
std::unique_ptr<PLGraphObject> makeGraph(qint64 n, bool symbols)
{
    static const BenchDefaults defaults;
    auto series = PLPBlock::initWithXyDataCapacity(n);
    QVector<platform::Point> points;
    points.reserve(n);
    for (qint64 i = 0; i < n; ++i) {
        const double x = 100.0 * double(i) / double(n);
        points.append({ x, 50.0 + 40.0 * std::sin(x * 0.7) + 5.0 * std::sin(double(i) * 1.3) });
    }
    series->setFXyDataArray(points);
    series->setFNSample(n);
    series->setFFlg(true);
    series->setFSymbol(symbols ? 2 : 0);
    series->setFSymbolSize(1);
    series->setFLine(symbols ? 0 : 1);
    series->setFColorSymbol(3);
    series->setFColorLine(3);

    PLScaleDictionary dic;
    dic.scaleX = PLScaleType::kLinear;
    dic.xMin = 0;
    dic.xMax = 100;
    dic.xDiv = 10;
    dic.scaleY = PLScaleType::kLinear;
    dic.yMin = 0;
    dic.yMax = 100;
    dic.yDiv = 5;
    auto g = std::make_unique<PLGraphObject>(0, 1, -1, 0, platform::Color::whiteColor(), kFrame,
        platform::Font("Helvetica", 11), platform::Color::blackColor(), 1.0, dic, PLSourceArray {}, false,
        defaults);
    g->setPBlocks({ series });
    g->applyScale(dic, true);
    g->setFAxis(PLAxisStyle::kFrameWithGrid);
    return g;
}

void build(PLGraphObject& g)
{
    g.setFGraphPath(g.createGraphPathWithPlotting(true));
}

void BM_BuildGraph(benchmark::State& state)
{
    auto g = makeGraph(state.range(0), state.range(1) != 0);
    for (auto _ : state)
        build(*g);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["peak_MB"] = peakMegabytes();
}

void BM_DrawGraphPdf(benchmark::State& state)
{
    auto g = makeGraph(state.range(0), state.range(1) != 0);
    build(*g);
    qint64 bytes = 0;
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        {
            QPdfWriter writer(&buffer);
            platform::DrawingContext::preparePdfWriter(writer, kPage);
            QPainter painter(&writer);
            platform::DrawingContext ctx(painter, false);
            g->drawObjectInRect(ctx, {}, false);
        }
        bytes = buffer.size();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["pdf_MB"] = double(bytes) / 1e6;
    state.counters["peak_MB"] = peakMegabytes();
}

void BM_DrawGraphImage(benchmark::State& state)
{
    auto g = makeGraph(state.range(0), state.range(1) != 0);
    build(*g);
    const double scale = state.range(2) != 0 ? double(state.range(2)) : 1.0;
    QImage image = platform::DrawingContext::makeImage(kPage, scale, Qt::white);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.scale(scale, scale);
        platform::DrawingContext ctx(painter, false);
        ctx.setShouldAntialias(true);
        g->drawObjectInRect(ctx, {}, false);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["peak_MB"] = peakMegabytes();
}

// Arguments: point count, symbols (1) or a line (0).
BENCHMARK(BM_BuildGraph)->Args({ 1000000, 0 })->Args({ 100000, 1 })->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawGraphPdf)->Args({ 1000000, 0 })->Args({ 100000, 1 })->Unit(benchmark::kMillisecond);
// Image arguments add the pixels per point.
BENCHMARK(BM_DrawGraphImage)
    ->Args({ 1000000, 0, 1 })
    ->Args({ 100000, 1, 1 })
    ->Args({ 100000, 1, 2 })
    ->Unit(benchmark::kMillisecond);

} // namespace

PL_BENCH_MAIN(QGuiApplication)
