// Opening a document that holds a 100,000-point graph and painting its window: the read
// and apply, the window with its first full paint, and the repaint after moving one small
// object, which paints only the moved object's area and leaves the graph undrawn.
#include "PLBenchMain.h"
#include "document/PloriaDoc.h"
#include "document/widgets/PLDocumentWindow.h"
#include "document/widgets/PLGraphView.h"
#include "graph/graph/PLGraphObject.h"
#include "graph/objects/PLFigureObject.h"
#include "platform/document/UndoManager.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr qint64 kPoints = 100000;
const platform::Rect kGraphFrame(30, 30, 380, 300);
const platform::Rect kSmallFrame(480, 440, 40, 40);

// A document of one graph of kPoints symbols and one small figure clear of it, saved once.
const QString& documentPath()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        auto series = PLPBlock::initWithXyDataCapacity(kPoints);
        QVector<platform::Point> points;
        points.reserve(kPoints);
        for (qint64 i = 0; i < kPoints; ++i) {
            const double x = 100.0 * double(i) / double(kPoints);
            points.append({ x, 50.0 + 40.0 * std::sin(x * 0.7) + 5.0 * std::sin(double(i) * 1.3) });
        }
        series->setFXyDataArray(points);
        series->setFNSample(kPoints);
        series->setFFlg(true);
        series->setFSymbol(2);
        series->setFSymbolSize(1);
        series->setFColorSymbol(3);
        PLScaleDictionary dic;
        dic.scaleX = PLScaleType::kLinear;
        dic.xMin = 0;
        dic.xMax = 100;
        dic.xDiv = 10;
        dic.scaleY = PLScaleType::kLinear;
        dic.yMin = 0;
        dic.yMax = 100;
        dic.yDiv = 5;
        auto graph = std::make_shared<PLGraphObject>(0, 0, -1, 0, platform::Color::whiteColor(), kGraphFrame,
            platform::Font("Helvetica", 11), platform::Color::blackColor(), 1.0, dic, PLSourceArray {},
            false);
        graph->setPBlocks({ series });
        graph->applyScale(dic, true);
        graph->setFGraphPath(graph->createGraphPathWithPlotting(true));
        auto small = std::make_shared<PLFigureObject>(PLSign::kFigure, 1, -1, 0, 0,
            platform::Color::calibratedRGB(1, 0, 0), kSmallFrame, 0, 1.0, platform::Color::blackColor(), 0,
            0);
        PloriaDoc doc;
        doc.setFObjectArray({ graph, small });
        const QString file = dir.filePath("large.plox");
        if (doc.saveDocumentAs(file, PloriaDoc::PLDocumentTypeIdentifier) != 0)
            qFatal("could not write the benchmark document");
        return file;
    }();
    return path;
}

std::unique_ptr<PloriaDoc> openDocument()
{
    auto doc = std::make_unique<PloriaDoc>();
    if (doc->openURL(documentPath(), PloriaDoc::PLDocumentTypeIdentifier) != 0)
        qFatal("could not read the benchmark document");
    return doc;
}

void BM_OpenDocument(benchmark::State& state)
{
    documentPath();
    for (auto _ : state) {
        auto doc = openDocument();
        doc->windowControllerDidLoadNib();
        benchmark::DoNotOptimize(doc->fObjectArray().size());
    }
}

void BM_OpenWindowAndFirstPaint(benchmark::State& state)
{
    documentPath();
    for (auto _ : state) {
        auto doc = openDocument();
        doc->setWindowController(std::make_unique<PLDocumentWindow>(*doc));
        doc->windowControllerDidLoadNib();
        auto& window = dynamic_cast<PLDocumentWindow&>(*doc->windowController());
        QImage page = window.graphView().grab().toImage();
        benchmark::DoNotOptimize(page.bits());
    }
}

// Moves the small figure and repaints the area the move marked: the old and the new
// place. With `whole` set the entire page is repainted instead, as painting every object
// whatever the dirty rectangle would.
void repaintAfterMove(benchmark::State& state, bool whole)
{
    auto doc = openDocument();
    doc->setWindowController(std::make_unique<PLDocumentWindow>(*doc));
    doc->windowControllerDidLoadNib();
    PLGraphView& canvas = dynamic_cast<PLDocumentWindow&>(*doc->windowController()).graphView();
    const PLObjectRef small = doc->fObjectArray().back();
    QImage page(canvas.size(), QImage::Format_ARGB32_Premultiplied);
    double step = 4;
    for (auto _ : state) {
        const platform::Rect before = small->drawingBounds();
        canvas.editor().moveObject(small, { step, 0 });
        step = -step;
        const QRect dirty
            = before.united(small->drawingBounds()).toQRectF().toAlignedRect().adjusted(-1, -1, 1, 1);
        canvas.render(
            &page, whole ? QPoint() : dirty.topLeft(), whole ? QRegion(canvas.rect()) : QRegion(dirty));
        doc->undoManager().removeAllActions();
    }
}

void BM_RepaintAfterOneObjectChange(benchmark::State& state)
{
    repaintAfterMove(state, false);
}
void BM_RepaintWholePageAfterOneObjectChange(benchmark::State& state)
{
    repaintAfterMove(state, true);
}

BENCHMARK(BM_OpenDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenWindowAndFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintAfterOneObjectChange)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RepaintWholePageAfterOneObjectChange)->Unit(benchmark::kMillisecond);

} // namespace

PL_BENCH_MAIN(QApplication)
