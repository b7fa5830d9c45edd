// Copying a graph of 100,000 points: the time of the whole clipboard item and of each of
// its flavours (own archive, PDF, TIFF), with each flavour's size.
#include "PLBenchGraph.h"
#include "PLObjectExporter.h"
#include "PLObjectRects.h"
#include "PLObjectsPasteboardCodec.h"
#include "PLPasteboardContents.h"
#include "PLPasteboardTypes.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

constexpr qint64 kPoints = 100000;

PLObjectArray selection()
{
    static const PLObjectArray objects = [] {
        auto g = benchgraph::makeGraph(kPoints, platform::Rect(70, 40, 520, 380));
        g->setFSelectState(PLSelectState::kSelected);
        return PLObjectArray { g };
    }();
    return objects;
}

void BM_CopyAllFlavours(benchmark::State& state)
{
    const PLObjectArray objects = selection();
    PLPasteboardContents::Written written;
    for (auto _ : state)
        written = PLPasteboardContents::dataForObjects(objects);
    for (const QString& format : written.data->formats())
        state.counters[(format + QStringLiteral("_KB")).toStdString()]
            = double(written.data->data(format).size()) / 1e3;
}

void BM_CopyOwnArchive(benchmark::State& state)
{
    const PLObjectArray objects = selection();
    qsizetype bytes = 0;
    for (auto _ : state)
        bytes = PLObjectsPasteboardCodec::archivedData(objects).size();
    state.counters["KB"] = double(bytes) / 1e3;
}

void BM_PasteOwnArchive(benchmark::State& state)
{
    const QByteArray data = PLObjectsPasteboardCodec::archivedData(selection());
    for (auto _ : state)
        benchmark::DoNotOptimize(PLObjectsPasteboardCodec::objectsFromData(data));
}

void BM_CopyPdf(benchmark::State& state)
{
    const PLObjectArray objects = selection();
    const platform::Rect r = PLObjectRects::rectForSelectedObjectsWithMargin(objects, true);
    qsizetype bytes = 0;
    for (auto _ : state)
        bytes = PLObjectExporter::pdfData(objects, r, PLObjectExporter::Background::None).size();
    state.counters["KB"] = double(bytes) / 1e3;
}

void BM_CopyTiff(benchmark::State& state)
{
    const PLObjectArray objects = selection();
    const platform::Rect r = PLObjectRects::rectForSelectedObjectsWithMargin(objects, true);
    qsizetype bytes = 0;
    for (auto _ : state)
        bytes = PLObjectExporter::tiffData(objects, r).size();
    state.counters["KB"] = double(bytes) / 1e3;
}

BENCHMARK(BM_CopyAllFlavours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyOwnArchive)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PasteOwnArchive)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyTiff)->Unit(benchmark::kMillisecond);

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
