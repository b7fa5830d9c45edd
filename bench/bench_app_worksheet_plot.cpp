// From pressing Plot to the painted canvas, for a data source of 1,000 to 1,000,000 rows:
// the worksheet's scale checks, decision and hand-over, the new graph built from the
// plot notification with its children, and one paint of the canvas into an image. Peak
// resident memory is reported as a counter; the sizes run smallest first, so each
// figure is the peak up to that size.
#include "PLBenchCanvas.h"
#include "PLBenchMain.h"
#include "PLBenchView.h"
#include "app/worksheet/PLWorkSheetController.h"
#include "app/worksheet/PLWorkSheetView.h"
#include "document/PloriaDoc.h"
#include "document/building/PLBuildingCanvas.h"
#include "document/building/PLGraphBuilder.h"
#include "graph/offscreen/PLRenderingView.h"
#include "language/datasource/PLDataSource.h"
#include "platform/runtime/Alerts.h"
#include "platform/runtime/NotificationCenter.h"
#include "shared/PLScopedPrefs.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <sys/resource.h>

#include <cmath>

namespace {

QString dataText(qint64 rows)
{
    QString text;
    text.reserve(rows * 24);
    for (qint64 i = 0; i < rows; ++i) {
        const double x = double(i) / double(rows) * 100.0;
        text
            += QString::number(x, 'g', 8) + u' ' + QString::number(std::sin(x) * 50.0 + 50.0, 'g', 8) + u'\n';
    }
    return text;
}

double peakResidentMegabytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void BM_PlotToPaintedCanvas(benchmark::State& state)
{
    const qint64 rows = state.range(0);
    PLScopedPrefs prefs;
    platform::ScopedScriptedAlerts alerts;
    PloriaDoc doc;
    doc.presetParamRec();
    doc.setDrawArea({ 574, 542 });
    benchview::WindowlessView view;
    PLWorkSheetController controller(&view);
    benchcanvas::QuietCanvas canvas(doc);
    PLGraphBuilder builder(canvas);
    const int token = 0;
    platform::NotificationCenter::defaultCenter().addObserver(&token, PLPlotExecutionNotification, nullptr,
        [&builder](const platform::Notification& note) { builder.makeObjects(note); });
    controller.setMainWindow(&doc);

    auto source = doc.sourceArray().at(0);
    source->setFDataBlockStrWithTerm(dataText(rows));
    source->setFDataStatus(1);
    bool useFread = false;
    if (source->textToDoubleUseFread(useFread, true) != 0) {
        state.SkipWithError("the data text did not parse");
        return;
    }
    source->setFSyntaxStatus(1);
    source->createIdentificationIfNeededOfIndex(0);
    controller.doAutoScale(PLWSSender::AutoScaleButton);

    QImage image(574, 542, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        controller.doPlot();
        image.fill(Qt::white);
        QPainter painter(&image);
        PLRenderingView(platform::Rect(0, 0, 574, 542), 1.0, platform::Point(), doc.fObjectArray())
            .drawInPainter(painter);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    platform::NotificationCenter::defaultCenter().removeObserver(&token);
    state.counters["objects"] = double(doc.fObjectArray().size());
    state.counters["peak_MB"] = peakResidentMegabytes();
    state.SetItemsProcessed(state.iterations() * rows);
}

BENCHMARK(BM_PlotToPaintedCanvas)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

PL_BENCH_MAIN(QGuiApplication)
