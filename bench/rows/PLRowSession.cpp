// The worksheet and canvas stand-ins of the row programs and the steps they take.
#include "PLRowSession.h"

#include "PLBenchCanvas.h"
#include "PLBenchView.h"
#include "app/worksheet/PLWorkSheetController.h"
#include "document/building/PLBuildingCanvas.h"
#include "document/building/PLGraphBuilder.h"
#include "document/export/PLObjectExporter.h"
#include "graph/graph/PLGraphObject.h"
#include "language/datasource/PLDataSource.h"
#include "platform/runtime/AtomicFile.h"
#include "platform/runtime/NotificationCenter.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

PLRowSession::PLRowSession()
    : document_(std::make_unique<PloriaDoc>())
    , view_(std::make_unique<benchview::WindowlessView>())
{
    clock_.start();
    document_->presetParamRec();
    controller_ = std::make_unique<PLWorkSheetController>(view_.get());
    canvas_ = std::make_unique<benchcanvas::QuietCanvas>(*document_);
    builder_ = std::make_unique<PLGraphBuilder>(*canvas_);
    platform::NotificationCenter::defaultCenter().addObserver(this, PLPlotExecutionNotification, nullptr,
        [this](const platform::Notification& note) { builder_->makeObjects(note); });
    controller_->setMainWindow(document_.get());
}

PLRowSession::~PLRowSession()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

bool PLRowSession::addDataFile(const QString& path)
{
    view_->choose(path);
    controller_->addFile(PLWSSender::Other);
    return source(0).fSyntaxStatus() == 1;
}

bool PLRowSession::checkProgram(const QString& text)
{
    controller_->changeData(PloriaDoc::kExpressionSlot);
    view_->type(text);
    controller_->textDidChange();
    controller_->syntaxCheck(PLWSSender::Other);
    return source(PloriaDoc::kExpressionSlot).fSyntaxStatus() == 1;
}

void PLRowSession::setPage(const platform::Size& drawArea, qint64 graphSize)
{
    canvas_->setDrawArea(drawArea);
    controller_->graphSizeChanged(graphSize);
}

bool PLRowSession::plot()
{
    if (!controller_->controls().autoScale)
        controller_->doAutoScale(PLWSSender::AutoScaleButton);
    controller_->doPlot();
    for (const auto& object : document_->fObjectArray()) {
        if (object && object->fSign() == PLSign::kGraph)
            return true;
    }
    return false;
}

const PLDataSource& PLRowSession::source(int slot) const
{
    return *document_->sourceArray().at(std::size_t(slot));
}

qint64 PLRowSession::tableValues(int slot) const
{
    return source(slot).fTBlockDataArray().size();
}

qint64 PLRowSession::seriesPoints(const PloriaDoc& document)
{
    qint64 points = 0;
    for (const auto& object : document.fObjectArray()) {
        if (const auto* graph = dynamic_cast<const PLGraphObject*>(object.get())) {
            for (const auto& series : graph->pBlocks())
                points += series ? series->fXyDataArray().size() : 0;
        }
    }
    return points;
}

bool PLRowSession::writeFile(const QByteArray& bytes, const QString& path)
{
    QString reason;
    if (!platform::writeFileAtomically(path, bytes, &reason)) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(reason));
        return false;
    }
    return true;
}

void PLRowSession::mark(const char* what)
{
    std::printf("%s_ms %.1f\n", what, double(clock_.nsecsElapsed()) / 1e6);
    clock_.restart();
}

bool PLRowSession::noAlerts()
{
    const auto& shown = alerts_->shown();
    for (const platform::AlertRequest& alert : shown)
        std::fprintf(stderr, "alert: %s: %s\n", qPrintable(alert.title), qPrintable(alert.text));
    return shown.empty();
}

void PLRowSession::exitNow(int code)
{
    std::fflush(stdout);
    std::fflush(stderr);
    QDir(QFileInfo(prefs_.filePath()).absolutePath()).removeRecursively();
    std::_Exit(code);
}

int PLRowSession::fail(const char* program, const QString& message)
{
    std::fprintf(stderr, "%s: %s\n", program, qPrintable(message));
    return 1;
}
