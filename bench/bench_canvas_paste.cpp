// Pasting many objects of the own clipboard type into a canvas on screen: 100,000 figures
// and 6,000 graphs (52 MB: the archive's item limit holds about 8,000), each paste timed from
// reading the clipboard item to the painted canvas, beside the reading of the archive
// alone. A paste must stay linear in what it adds.
#include "PLBenchGraph.h"
#include "PLBenchMain.h"
#include "document/PloriaDoc.h"
#include "document/clipboard/PLObjectsPasteboardCodec.h"
#include "document/clipboard/PLPasteboardTypes.h"
#include "document/widgets/PLGraphView.h"
#include "graph/objects/PLFigureObject.h"

#include <QApplication>
#include <QMimeData>

#include <benchmark/benchmark.h>

namespace {

// Objects spread in a grid over a page of 1000 x 800 points.
platform::Rect cell(qint64 i, qint64 count, double size)
{
    const qint64 columns = 400;
    const qint64 rows = (count + columns - 1) / columns;
    return platform::Rect(
        double(i % columns) * 2.4, double(i / columns) * (760.0 / double(rows)), size, size);
}

QByteArray figures(qint64 count)
{
    PLObjectArray objects;
    objects.reserve(std::size_t(count));
    for (qint64 i = 0; i < count; ++i)
        objects.push_back(std::make_shared<PLFigureObject>(PLSign::kFigure, i, -1, 0, 0, std::nullopt,
            cell(i, count, 6.0), qint32(i % 3), 1.0, platform::Color::blackColor(), 0, 0));
    return PLObjectsPasteboardCodec::archivedData(objects);
}

QByteArray graphs(qint64 count)
{
    PLObjectArray objects;
    objects.reserve(std::size_t(count));
    for (qint64 i = 0; i < count; ++i) {
        // Small graphs, as a page of thumbnails of plots would hold: no series, no paths.
        auto graph = benchgraph::makeGraph(0, cell(i, count, 40.0));
        graph->setPBlocks({});
        graph->setFGraphPath(platform::BezierPath());
        graph->setFObjectId(i);
        objects.push_back(graph);
    }
    return PLObjectsPasteboardCodec::archivedData(objects);
}

void pasteInto(benchmark::State& state, const QByteArray& archive, qint64 count)
{
    QMimeData data;
    data.setData(PLObjectsPasteboardType, archive);
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<PloriaDoc>();
        auto view = std::make_unique<PLGraphView>(*doc);
        view->setViewFrameSize({ 1000, 800 });
        view->show();
        QApplication::processEvents();
        state.ResumeTiming();

        const bool pasted = view->editor().readObjectsFromPasteboard(&data, platform::Point(500, 400), true);
        view->repaint();
        QApplication::processEvents();

        state.PauseTiming();
        const bool whole = qint64(doc->fObjectArray().size()) == count;
        view.reset();
        doc.reset();
        state.ResumeTiming();
        if (!pasted || !whole) {
            state.SkipWithError("not every object was pasted");
            break;
        }
    }
    state.counters["objects"] = double(count);
    state.counters["bytes"] = double(archive.size());
}

void BM_PasteFigures(benchmark::State& state)
{
    static const QByteArray archive = figures(state.range(0));
    pasteInto(state, archive, state.range(0));
}

void BM_PasteGraphs(benchmark::State& state)
{
    static const QByteArray archive = graphs(state.range(0));
    pasteInto(state, archive, state.range(0));
}

// The share of reading the archive alone.
void BM_DecodeFigures(benchmark::State& state)
{
    static const QByteArray archive = figures(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(PLObjectsPasteboardCodec::objectsFromData(archive));
}

BENCHMARK(BM_DecodeFigures)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PasteFigures)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PasteGraphs)->Arg(6000)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

PL_BENCH_MAIN(QApplication)
