// The canvas's exchange of objects with the window system: the clipboard's commands,
// dragging the selection out, taking drops, and exporting all visible objects as PDF or
// EPS to a file chosen in the save panel.
#include "document/widgets/PLGraphView.h"

#include "document/PloriaDoc.h"
#include "document/clipboard/PLExportAlerts.h"
#include "document/clipboard/PLPasteboardContents.h"
#include "document/export/PLObjectExporter.h"
#include "platform/runtime/AtomicFile.h"
#include "platform/runtime/FileDialogs.h"
#include "platform/runtime/Strings.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QUuid>

using platform::Point;
using platform::Rect;

namespace {

// Marks the data of a drag with the canvas it came from, so that a canvas can tell its
// own drag even when the platform does not say where a drag began.
const QString kDragSourceType = QStringLiteral("application/x-ploria-drag-source");

// The platform's drag: a nested loop of its own that ends when the drop is done.
void runPlatformDrag(
    PLGraphView& source, std::unique_ptr<QMimeData> data, const QPixmap& picture, const QPoint& hotSpot)
{
    auto* drag = new QDrag(&source);
    drag->setMimeData(data.release());
    drag->setPixmap(picture);
    drag->setHotSpot(hotSpot);
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}

PLGraphView::DragStarter gDragStarter;

} // namespace

void PLGraphView::setDragStarter(DragStarter starter)
{
    gDragStarter = std::move(starter);
}

Point PLGraphView::centerPointOnViewFrame(Rect& visibleRect, double& offset) const
{
    QRect visible = visibleRegion().boundingRect();
    // A canvas not on screen (or wholly visible) counts its whole bounds.
    if (visible.isEmpty())
        visible = rect();
    visibleRect = Rect(QRectF(visible));
    offset = 0.0;
    return Point(visibleRect.midX(), visibleRect.midY());
}

// --- Clipboard -------------------------------------------------------------------------

void PLGraphView::cut()
{
    const PLCanvasEditor::AttributesAnnouncementBatch batch(*editor_);
    copy();
    editor_->deleteSelectedObjects();
}

void PLGraphView::copy()
{
    std::unique_ptr<QMimeData> data = editor_->writeObjectsToPasteboard();
    if (data)
        QApplication::clipboard()->setMimeData(data.release());
}

void PLGraphView::paste()
{
    Rect visible;
    double offset = 0.0;
    const Point centre = centerPointOnViewFrame(visible, offset);
    if (!editor_->readObjectsFromPasteboard(QApplication::clipboard()->mimeData(), centre, true))
        QApplication::beep();
}

// --- Export ------------------------------------------------------------------------------

void PLGraphView::exportAs(bool eps)
{
    const Rect r = PLObjectExporter::pageRect(editor_->rectForAllObjectsIncludeMargin(true));
    // The data is made before the panel is shown, from the objects as they are now.
    const QByteArray data = eps
        ? PLObjectExporter::epsData(ownerDocument().fObjectArray(), r)
        : PLObjectExporter::pdfData(ownerDocument().fObjectArray(), r, PLObjectExporter::Background::White);
    if (data.isEmpty()) {
        PLExportAlerts::showErrOnExportData(eps);
        return;
    }
    const QString extension = eps ? QStringLiteral("eps") : QStringLiteral("pdf");
    platform::FilePanelRequest request;
    request.fileName = platform::localizedString(
                           QStringLiteral("default_file_name_export"), QStringLiteral("PLLocalizable2"))
        + u'.' + extension;
    request.nameFilters = { eps ? QStringLiteral("EPS (*.eps)") : QStringLiteral("PDF (*.pdf)") };
    request.parentWindow = window();
    QString path = platform::FileDialogs::runSavePanel(request);
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().compare(extension, Qt::CaseInsensitive) != 0)
        path += u'.' + extension;
    QString reason;
    if (!platform::writeFileAtomically(path, data, &reason))
        PLExportAlerts::showErrOnExportWrite(path, reason);
}

// --- Drag and drop -----------------------------------------------------------------------

QByteArray PLGraphView::dragToken()
{
    if (fDragToken_.isEmpty())
        fDragToken_ = QUuid::createUuid().toByteArray();
    return fDragToken_;
}

void PLGraphView::doDraggingWithEvent(const Point& atPt)
{
    const Rect r = editor_->rectForSelectedObjectsWithMargin(true);
    std::unique_ptr<QMimeData> data = editor_->writeObjectsToPasteboard();
    if (!data || r.isEmpty()) {
        abandonDragGesture();
        return;
    }
    data->setData(kDragSourceType, dragToken());
    const double ratio = devicePixelRatioF();
    QPixmap picture(QSize(int(std::ceil(r.width() * ratio)), int(std::ceil(r.height() * ratio))));
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.setPen(QPen(knobColor(), 2.0));
        painter.drawRect(QRectF(1, 1, r.width() - 2, r.height() - 2));
    }
    const QPoint hotSpot(int(atPt.x - r.x()), int(atPt.y - r.y()));
    if (gDragStarter)
        gDragStarter(*this, std::move(data), picture, hotSpot);
    else
        runPlatformDrag(*this, std::move(data), picture, hotSpot);
    abandonDragGesture();
}

bool PLGraphView::isOwnDrag(const QDropEvent& event) const
{
    const QMimeData* data = event.mimeData();
    return event.source() == this
        || (data && !fDragToken_.isEmpty() && data->data(kDragSourceType) == fDragToken_);
}

void PLGraphView::dragEnterEvent(QDragEnterEvent* event)
{
    // A canvas never takes its own drag.
    if (isOwnDrag(*event) || !PLPasteboardContents::offersDropType(event->mimeData())) {
        event->ignore();
        return;
    }
    setFHighlighted(true);
    repaintArea();
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void PLGraphView::dragMoveEvent(QDragMoveEvent* event)
{
    if (isOwnDrag(*event) || !PLPasteboardContents::offersDropType(event->mimeData())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void PLGraphView::dragLeaveEvent(QDragLeaveEvent*)
{
    setFHighlighted(false);
    repaintArea();
}

void PLGraphView::dropEvent(QDropEvent* event)
{
    setFHighlighted(false);
    repaintArea();
    if (isOwnDrag(*event)
        || !editor_->readObjectsFromPasteboard(event->mimeData(), Point(event->position()), true)) {
        QApplication::beep();
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}
