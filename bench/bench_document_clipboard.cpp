// Copying a graph of 100,000 points: the time of the clipboard item, of reading every
// flavour from it, and of each flavour alone (own archive, PDF, TIFF), with their sizes.
#include "PLBenchGraph.h"
#include "PLBenchMain.h"
#include "document/clipboard/PLObjectRects.h"
#include "document/clipboard/PLObjectsPasteboardCodec.h"
#include "document/clipboard/PLPasteboardContents.h"
#include "document/clipboard/PLPasteboardTypes.h"
#include "document/export/PLObjectExporter.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <map>
#include <string>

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

// The copy itself: the pictures are drawn only when a reader asks for them.
void BM_CopyItem(benchmark::State& state)
{
    const PLObjectArray objects = selection();
    for (auto _ : state)
        benchmark::DoNotOptimize(PLPasteboardContents::dataForObjects(objects));
}

// A copy whose every flavour is read, as by a program that takes them all.
void BM_CopyAllFlavours(benchmark::State& state)
{
    const PLObjectArray objects = selection();
    std::map<std::string, double> kilobytes;
    for (auto _ : state) {
        const PLPasteboardContents::Written written = PLPasteboardContents::dataForObjects(objects);
        for (const QString& format : written.data->formats())
            kilobytes[(format + QStringLiteral("_KB")).toStdString()]
                = double(written.data->data(format).size()) / 1e3;
    }
    for (const auto& [name, kb] : kilobytes)
        state.counters[name] = kb;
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

BENCHMARK(BM_CopyItem)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyAllFlavours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyOwnArchive)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PasteOwnArchive)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyTiff)->Unit(benchmark::kMillisecond);

} // namespace

PL_BENCH_MAIN(QGuiApplication)
