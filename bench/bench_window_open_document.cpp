// Opening large documents as the program opens them: the document controller reads the
// file under the opening progress monitor, makes the document's window, installs its
// objects and shows it; timed until the window has been painted once. Documents: 100,000
// figures, one text object of four million characters, and a graph of a million points.
// Counters: the longest time the event loop went without turning (a timer's largest gap,
// the first paint included), and the longest the opening went without polling its
// progress monitor (from the start of the read to the installed window; what the monitor
// cannot make turn).
// With PLORIA_BENCH_DOCUMENTS naming a folder, the documents are also saved there, for
// opening them in the program itself.
#include "PLBenchGraph.h"
#include "PLBenchLoopGaps.h"
#include "app/widgets/worksheet/PLWorkSheetProgress.h"
#include "document/PloriaDoc.h"
#include "document/widgets/PLDocumentWindow.h"
#include "document/widgets/PLGraphView.h"
#include "graph/graph/PLGraphObject.h"
#include "graph/objects/PLFigureObject.h"
#include "graph/objects/PLTextObject.h"
#include "platform/document/DocumentController.h"
#include "platform/runtime/Alerts.h"
#include "shared/PLScopedPrefs.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace {

// The opening monitor, timing the steps between its polls.
class TimingMonitor : public PLWorkSheetProgress {
public:
    TimingMonitor(QWidget* parent, double& longest)
        : PLWorkSheetProgress(parent)
        , longest_(longest)
    {
    }
    bool progress(double fraction) override
    {
        step();
        return PLWorkSheetProgress::progress(fraction);
    }
    bool poll() override
    {
        step();
        return PLWorkSheetProgress::poll();
    }
    void scopeBegan() override
    {
        if (depth_++ == 0)
            since_.start();
        PLWorkSheetProgress::scopeBegan();
    }
    void scopeEnded() override
    {
        if (--depth_ == 0)
            step();
        PLWorkSheetProgress::scopeEnded();
    }

private:
    void step()
    {
        longest_ = std::max(longest_, double(since_.nsecsElapsed()) / 1e6);
        since_.restart();
    }
    double& longest_;
    QElapsedTimer since_;
    int depth_ = 0;
};

PLObjectArray figures(qint64 count)
{
    PLObjectArray objects;
    objects.reserve(std::size_t(count));
    for (qint64 i = 0; i < count; ++i) {
        const platform::Rect frame(double(i % 500), double((i / 500) % 700), 12, 8);
        objects.push_back(std::make_shared<PLFigureObject>(PLSign::kFigure, i + 1, -1, 0, 0,
            platform::Color::calibratedRGB(double(i % 7) / 7.0, 0.3, 0.6), frame, 0, 1.0,
            platform::Color::blackColor(), 0, 0));
    }
    return objects;
}

PLObjectArray longText(qint64 characters)
{
    const QString text = QStringLiteral("words of a long text ").repeated(characters / 21);
    return { std::make_shared<PLTextObject>(PLSign::kText, 1, -1, 0, 0, std::nullopt,
        platform::Rect(40, 40, 500, 600), text, platform::Font("Helvetica", 12),
        platform::Color::blackColor(), true, false) };
}

QString saved(const QString& folder, const QString& name, const PLObjectArray& objects)
{
    PloriaDoc doc;
    doc.setFObjectArray(objects);
    const QString path = QDir(folder).filePath(name);
    if (doc.saveDocumentAs(path, PloriaDoc::PLDocumentTypeIdentifier) != 0)
        qFatal("could not write the benchmark document %s", qPrintable(name));
    return path;
}

// The documents, made once.
const QStringList& documents()
{
    static QTemporaryDir dir;
    static const QStringList paths = [] {
        const QString keep = qEnvironmentVariable("PLORIA_BENCH_DOCUMENTS");
        const QString folder = keep.isEmpty() ? dir.path() : keep;
        QDir().mkpath(folder);
        return QStringList { saved(folder, QStringLiteral("figures-100k.plox"), figures(100000)),
            saved(folder, QStringLiteral("text-4m.plox"), longText(4000000)),
            saved(folder, QStringLiteral("graph-1m.plox"),
                { benchgraph::makeGraph(1000000, platform::Rect(30, 30, 380, 300)) }) };
    }();
    return paths;
}

void BM_OpenDocumentToPaintedWindow(benchmark::State& state)
{
    const QString path = documents().at(int(state.range(0)));
    PLScopedPrefs prefs;
    platform::ScopedScriptedAlerts alerts;
    platform::DocumentController controller;
    controller.addDocumentType(
        { PloriaDoc::PLDocumentTypeIdentifier, { PloriaDoc::kFileExtension }, {}, QStringLiteral("Ploria") });
    controller.setDocumentFactory([] { return std::make_unique<PloriaDoc>(); });
    QWidget main;
    double longestStep = 0;
    controller.setOpeningProgress(
        [&main, &longestStep] { return std::make_unique<TimingMonitor>(&main, longestStep); });
    controller.setWindowFactory(
        [](platform::Document& document) { return PLDocumentWindow::makeWindowController(document); });
    double longestGap = 0;
    for (auto _ : state) {
        PLBenchLoopGaps gaps;
        gaps.start();
        platform::Document* document = controller.openDocumentWithContentsOfURL(path);
        if (!document) {
            state.SkipWithError("the document did not open");
            break;
        }
        auto* window = dynamic_cast<PLDocumentWindow*>(document->windowController());
        if (window)
            window->graphView().grab();
        QApplication::processEvents();
        state.PauseTiming();
        longestGap = std::max(longestGap, gaps.longestMs());
        gaps.stop();
        controller.closeDocument(*document);
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["longest_block_ms"] = longestGap;
    state.counters["longest_unpolled_ms"] = longestStep;
}

BENCHMARK(BM_OpenDocumentToPaintedWindow)
    ->ArgName("document")
    ->DenseRange(0, 2)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    documents();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
