// Dragging a graph of 100,000 points across the canvas: the time of one move event with
// the repaint it causes, when the moving graph is drawn from the picture made at the
// drag's start, against moving it with the arrow key, which draws it anew each time.
#include "PLBenchGraph.h"
#include "PLBenchMain.h"
#include "document/PloriaDoc.h"
#include "document/widgets/PLGraphView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

namespace {

constexpr qint64 kPoints = 100000;

struct Canvas {
    PloriaDoc doc;
    PLGraphView view { doc };
    std::shared_ptr<PLGraphObject> graph;

    Canvas()
    {
        view.setViewFrameSize({ 1000, 800 });
        graph = benchgraph::makeGraph(kPoints, platform::Rect(70, 40, 520, 380));
        graph->setFSelectState(PLSelectState::kSelected);
        doc.setFObjectArray({ graph });
        view.show();
        QApplication::processEvents();
    }
    void mouse(QEvent::Type type, const QPointF& at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, at, view.mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(&view, &event);
    }
};

void BM_DragGraphMoveEvent(benchmark::State& state)
{
    Canvas canvas;
    const QPointF start(300, 200);
    canvas.mouse(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    canvas.mouse(QEvent::MouseMove, start + QPointF(5, 5), Qt::NoButton, Qt::LeftButton);
    QApplication::processEvents();
    int step = 0;
    for (auto _ : state) {
        // Back and forth over 200 points, so the graph stays on the canvas.
        const double d = double(step++ % 200);
        canvas.mouse(QEvent::MouseMove, start + QPointF(10 + d, 10 + d / 2), Qt::NoButton, Qt::LeftButton);
        QApplication::processEvents();
    }
    canvas.mouse(QEvent::MouseButtonRelease, start, Qt::LeftButton, Qt::NoButton);
}

void BM_ArrowKeyGraphMove(benchmark::State& state)
{
    Canvas canvas;
    int step = 0;
    for (auto _ : state) {
        const int key = (step++ / 50) % 2 == 0 ? Qt::Key_Right : Qt::Key_Left;
        QKeyEvent event(QEvent::KeyPress, key, Qt::KeypadModifier);
        QApplication::sendEvent(&canvas.view, &event);
        QApplication::processEvents();
    }
}

BENCHMARK(BM_DragGraphMoveEvent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArrowKeyGraphMove)->Unit(benchmark::kMillisecond);

} // namespace

PL_BENCH_MAIN(QApplication)
