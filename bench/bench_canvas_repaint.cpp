// The repaint of a document window whose page holds a graph of a million points, after an
// edit that leaves the graph as it is or only moves it: selecting a small figure lying on
// the graph, moving that figure by the arrow key, scrolling, resizing the window, and
// moving the graph itself by the arrow key. Timed: the edit and the paint it causes (one
// turn of the event loop), after one edit there and back. Counters: the longest the event
// loop went without a turn from the edit until the canvas has drawn everything it owes
// (pictures made on a worker included), and that whole time. With PLORIA_BENCH_SHOTS
// naming a folder, the window is saved there before and after the timed edits.
#include "PLBenchGraph.h"
#include "PLBenchLoopGaps.h"
#include "PLBenchMain.h"
#include "document/PloriaDoc.h"
#include "document/widgets/PLDocumentWindow.h"
#include "document/widgets/PLGraphView.h"
#include "graph/objects/PLFigureObject.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

constexpr qint64 kPoints = 1000000;
const platform::Rect kGraphFrame(30, 30, 520, 400);
const platform::Rect kFigureFrame(200, 200, 30, 20);

enum Edit { kSelectFigure, kMoveFigure, kScroll, kResizeWindow, kMoveGraph };

struct Page {
    PloriaDoc doc;
    PLDocumentWindow* window = nullptr;
    std::shared_ptr<PLGraphObject> graph;
    PLObjectRef figure;

    Page()
    {
        graph = benchgraph::makeGraph(kPoints, kGraphFrame);
        figure = std::make_shared<PLFigureObject>(PLSign::kFigure, 1, -1, 0, 0,
            platform::Color::calibratedRGB(1, 0, 0), kFigureFrame, 0, 1.0, platform::Color::blackColor(), 0,
            0);
        doc.setFObjectArray({ graph, figure });
        doc.setWindowController(std::make_unique<PLDocumentWindow>(doc));
        doc.windowControllerDidLoadNib();
        window = dynamic_cast<PLDocumentWindow*>(doc.windowController());
        // Smaller than the page, so the window scrolls.
        window->resize(500, 400);
        window->show();
        settle();
    }
    PLGraphView& canvas() const { return window->graphView(); }

    void click(const QPointF& at)
    {
        for (const QEvent::Type type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease }) {
            QMouseEvent event(type, at, canvas().mapToGlobal(at), Qt::LeftButton,
                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(&canvas(), &event);
        }
    }
    void key(int key)
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::KeypadModifier);
        QApplication::sendEvent(&canvas(), &event);
    }
    // Turns the loop until the canvas owes nothing, pictures being made included.
    void settle() const
    {
        QApplication::processEvents();
        while (canvas().picturesPending()) {
            QThread::msleep(1);
            QApplication::processEvents();
        }
    }
    // With PLORIA_BENCH_SHOTS naming a folder, the window is saved there as `name`.
    void shoot(const QString& name) const
    {
        const QString folder = qEnvironmentVariable("PLORIA_BENCH_SHOTS");
        if (!folder.isEmpty())
            window->grab().save(QDir(folder).filePath(name));
    }

    void edit(Edit kind, int step)
    {
        const bool forth = step % 2 == 0;
        switch (kind) {
        case kSelectFigure:
            // On the figure, then on the graph's empty corner of the page, which deselects.
            click(forth ? kFigureFrame.toQRectF().center() : QPointF(5, 5));
            break;
        case kMoveFigure:
        case kMoveGraph:
            key(forth ? Qt::Key_Right : Qt::Key_Left);
            break;
        case kScroll: {
            QScrollBar* bar = window->scrollView().verticalScrollBar();
            bar->setValue(forth ? bar->value() + 40 : bar->value() - 40);
            break;
        }
        case kResizeWindow:
            window->resize(forth ? 540 : 500, forth ? 430 : 400);
            break;
        }
    }
};

void BM_RepaintAfterEdit(benchmark::State& state)
{
    const auto kind = Edit(state.range(0));
    Page page;
    if (kind == kMoveFigure)
        page.click(kFigureFrame.toQRectF().center());
    if (kind == kMoveGraph)
        page.click(QPointF(kGraphFrame.x() + 60, kGraphFrame.y() + 20));
    page.settle();
    // Once there and back first: what the canvas learns of the page on its first repaints
    // is not what an edit costs.
    int step = 0;
    for (int warm = 0; warm < 2; ++warm) {
        page.edit(kind, step++);
        page.settle();
    }
    page.shoot(QStringLiteral("repaint-edit%1-before.png").arg(int(kind)));
    double longestGap = 0;
    double settled = 0;
    for (auto _ : state) {
        PLBenchLoopGaps gaps;
        gaps.start();
        QElapsedTimer clock;
        clock.start();
        page.edit(kind, step++);
        QApplication::processEvents();
        state.PauseTiming();
        page.settle();
        settled = std::max(settled, double(clock.nsecsElapsed()) / 1e6);
        longestGap = std::max(longestGap, gaps.longestMs());
        gaps.stop();
        state.ResumeTiming();
    }
    page.shoot(QStringLiteral("repaint-edit%1-after.png").arg(int(kind)));
    state.counters["longest_gap_ms"] = longestGap;
    state.counters["settled_ms"] = settled;
}

BENCHMARK(BM_RepaintAfterEdit)
    ->ArgName("edit")
    ->DenseRange(kSelectFigure, kMoveGraph)
    ->Iterations(8)
    ->Unit(benchmark::kMillisecond);

} // namespace

PL_BENCH_MAIN(QApplication)
