// PDF output of a graph with one long series: a damped sine of 1,000,000 points drawn as
// a line, and 100,000 points drawn as filled circles, on a page that takes series (our own
// content) and on a plain one (everything written by Qt), with the file size.
#include "PLGraphObject.h"

#include "DrawingContext.h"
#include "PdfPageWriter.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

const platform::Size kPage(640, 480);
const platform::Rect kFrame(70, 40, 520, 380);

class BenchDefaults final : public PLGraphDefaults {
public:
    int prefsIntForKey(const QString&) const override { return 0; }
    bool prefsBoolForKey(const QString&) const override { return false; }
};

// One series of n points, its caches built: a damped sine as a line, or a noisy sine as
// solid circles.
std::unique_ptr<PLGraphObject> makeGraph(qint64 n, bool circles)
{
    static const BenchDefaults defaults;
    auto series = PLPBlock::initWithXyDataCapacity(n);
    QVector<platform::Point> points;
    points.reserve(n);
    for (qint64 i = 0; i < n; ++i) {
        const double x = 100.0 * double(i) / double(n);
        const double y = circles ? 50.0 + 40.0 * std::sin(x * 0.7) + 5.0 * std::sin(double(i) * 1.3)
                                 : 50.0 + 45.0 * std::exp(-x / 40.0) * std::sin(x * 1.3);
        points.append({ x, y });
    }
    series->setFXyDataArray(points);
    series->setFNSample(n);
    series->setFFlg(true);
    series->setFSymbol(circles ? 2 : 0);
    series->setFSymbolSize(1);
    series->setFLine(circles ? 0 : 1);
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
    g->setFGraphPath(g->createGraphPathWithPlotting(true));
    return g;
}

// Arguments: point count, circles (1) or a line (0), our own series content (1) or Qt's (0).
void BM_GraphToPdf(benchmark::State& state)
{
    const auto g = makeGraph(state.range(0), state.range(1) != 0);
    const auto series = state.range(2) != 0 ? platform::PdfPageWriter::Series::Compact
                                            : platform::PdfPageWriter::Series::Plain;
    qint64 bytes = 0;
    for (auto _ : state) {
        platform::PdfPageWriter page(kPage, series);
        {
            QPainter painter(&page.writer());
            platform::DrawingContext ctx(painter, false);
            g->drawObjectInRect(ctx, {}, false);
        }
        bytes = page.finish().size();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["pdf_MB"] = double(bytes) / 1e6;
}

BENCHMARK(BM_GraphToPdf)
    ->Args({ 1000000, 0, 1 })
    ->Args({ 1000000, 0, 0 })
    ->Args({ 100000, 1, 1 })
    ->Args({ 100000, 1, 0 })
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
