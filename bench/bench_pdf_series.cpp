// PDF output of a graph with one long series: a damped sine of 1,000,000 points drawn as
// a line, and 100,000 points drawn as filled circles, on a page that takes series (our own
// content) and on a plain one (everything written by Qt), with the file size.
#include "PLBenchGraph.h"
#include "PLBenchMain.h"

#include "platform/drawing/DrawingContext.h"
#include "platform/drawing/pdf/PdfPageWriter.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

const platform::Size kPage(640, 480);
const platform::Rect kFrame(70, 40, 520, 380);

// Arguments: point count, circles (1) or a line (0), our own series content (1) or Qt's (0).
void BM_GraphToPdf(benchmark::State& state)
{
    const auto g = benchgraph::makeGraph(state.range(0), kFrame,
        state.range(1) != 0 ? benchgraph::Look::NoisyCircles : benchgraph::Look::DampedLine);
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

PL_BENCH_MAIN(QGuiApplication)
