// Cost of scatter labels: making the labels of 20,000 points (one series of 20,000 points,
// of which the first 10,000 are labelled, and two series of 10,000) on a canvas without
// labels, and re-making them all on a canvas that holds them already, as a renewal does.
#include "PLBenchCanvas.h"
#include "PLBenchMain.h"
#include "document/building/PLBuildingCanvas.h"
#include "document/building/PLChildArrayEditor.h"
#include "document/building/PLGraphBuilder.h"
#include "document/building/PLPointLabels.h"

#include "document/PloriaDoc.h"
#include "graph/axes/PLScaleDictionary.h"
#include "graph/graph/PLGraphObject.h"
#include "language/datasource/PLDataSource.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

double peakMegabytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

std::shared_ptr<PLDataSource> scatterSource(qint64 points, int slot)
{
    QString text = QStringLiteral("SCATTER STR:0 X:1 Y:2\n");
    for (qint64 i = 0; i < points; ++i)
        text += QStringLiteral("p%1 %2 %3\n")
                    .arg(i)
                    .arg(double(i % 1000) / 100.0)
                    .arg(double((i * 37) % 1000) / 100.0);
    auto s = std::make_shared<PLDataSource>();
    s->setFDataBlockStrWithTerm(text);
    bool useFread = false;
    s->setFSyntaxStatus(s->textToDoubleUseFread(useFread, true) == 0 ? 1 : 2);
    s->setFIdentification(QStringLiteral("S%1").arg(slot));
    s->setFRevisedCount(1);
    return s;
}

// A document whose graph holds `series` scatter series of `points` points each, with
// per-point texts shown as canvas objects; no labels yet.
struct Scene {
    Scene(qint64 points, qint64 series)
        : canvas(document)
    {
        document.presetParamRec();
        document.setDrawArea(platform::Size(574, 542));
        PLDocSourceArray sources = document.sourceArray();
        for (qint64 k = 0; k < series; ++k)
            sources[std::size_t(k)] = scatterSource(points, int(k));
        document.setSourceArray(sources);
        PLScaleDictionary d;
        d.scaleX = 1;
        d.xMin = 0.0;
        d.xMax = 10.0;
        d.xDiv = 5;
        d.scaleY = 1;
        d.yMin = 0.0;
        d.yMax = 10.0;
        d.yDiv = 5;
        d.nGraph = 1;
        PLGraphBuilder(canvas).makeObjects({ PLPlotExecutionNotification, &document, d.toVariantMap() });
        graph = std::static_pointer_cast<PLGraphObject>(document.fObjectArray().front());
        graph->setFShowPTextAs(2);
    }
    void displayAll()
    {
        PLChildArrayEditor editor(document);
        PLPointLabels labels(editor, canvas);
        for (qint64 i = 0; i < graph->numOfPBlocks(); ++i)
            labels.displayTextObjectOfScatterLabelOfTarget(*graph, i);
    }

    PloriaDoc document;
    benchcanvas::QuietCanvas canvas;
    std::shared_ptr<PLGraphObject> graph;
};

void BM_ScatterLabelsFirstBuild(benchmark::State& state)
{
    Scene scene(state.range(0), state.range(1));
    for (auto _ : state) {
        state.PauseTiming();
        scene.document.setFObjectArray({ scene.graph });
        state.ResumeTiming();
        scene.displayAll();
    }
    state.counters["labels"] = double(scene.document.fObjectArray().size() - 1);
    state.counters["peak_MB"] = peakMegabytes();
}

void BM_ScatterLabelsRemake(benchmark::State& state)
{
    Scene scene(state.range(0), state.range(1));
    scene.displayAll();
    for (auto _ : state)
        scene.displayAll();
    state.counters["labels"] = double(scene.document.fObjectArray().size() - 1);
    state.counters["peak_MB"] = peakMegabytes();
}

BENCHMARK(BM_ScatterLabelsFirstBuild)->Args({ 20000, 1 })->Args({ 10000, 2 })->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScatterLabelsRemake)->Args({ 20000, 1 })->Args({ 10000, 2 })->Unit(benchmark::kMillisecond);

} // namespace

PL_BENCH_MAIN(QGuiApplication)
