// Size and speed of a document holding a graph of 100,000 symbols: the bytes a point
// takes in the saved file, the time to write it and the time to read it back.
#include "PLBenchGraph.h"
#include "PLBenchMain.h"
#include "document/PloriaDoc.h"
#include "graph/objects/PLObjectConversion.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

constexpr qint64 kPoints = 100000;

QByteArray savedDocument()
{
    static const QByteArray bytes = [] {
        PloriaDoc doc;
        doc.setFVersion(kPLCurrentDocumentVersion);
        doc.setFObjectArray({ benchgraph::makeGraph(kPoints, platform::Rect(60, 40, 480, 320)) });
        doc.setDrawArea(platform::Size(600, 400));
        QByteArray data;
        doc.dataOfType(PloriaDoc::PLDocumentTypeIdentifier, data);
        return data;
    }();
    return bytes;
}

void BM_SaveGraphDocument(benchmark::State& state)
{
    PloriaDoc doc;
    doc.setFVersion(kPLCurrentDocumentVersion);
    doc.setFObjectArray({ benchgraph::makeGraph(kPoints, platform::Rect(60, 40, 480, 320)) });
    doc.setDrawArea(platform::Size(600, 400));
    qint64 size = 0;
    for (auto _ : state) {
        QByteArray data;
        doc.dataOfType(PloriaDoc::PLDocumentTypeIdentifier, data);
        size = data.size();
    }
    state.counters["bytes_per_point"] = double(size) / double(kPoints);
}
BENCHMARK(BM_SaveGraphDocument)->Unit(benchmark::kMillisecond);

void BM_OpenGraphDocument(benchmark::State& state)
{
    const QByteArray data = savedDocument();
    for (auto _ : state) {
        PloriaDoc doc;
        if (doc.readFromData(data, PloriaDoc::PLDocumentTypeIdentifier) != 0) {
            state.SkipWithError("the document did not open");
            break;
        }
        doc.windowControllerDidLoadNib();
        benchmark::DoNotOptimize(doc.fObjectArray().size());
    }
    state.counters["bytes_per_point"] = double(data.size()) / double(kPoints);
}
BENCHMARK(BM_OpenGraphDocument)->Unit(benchmark::kMillisecond);

} // namespace

PL_BENCH_MAIN(QGuiApplication)
