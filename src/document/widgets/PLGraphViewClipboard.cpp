// The canvas's exchange of objects: the Edit commands, reading and writing the clipboard,
// dragging the selection out, taking drops, and exporting all visible objects as PDF or
// EPS, with the rectangles these share.
#include "document/widgets/PLGraphView.h"

#include "document/PloriaDoc.h"
#include "document/clipboard/PLExportAlerts.h"
#include "document/clipboard/PLGroupPaste.h"
#include "document/clipboard/PLObjectRects.h"
#include "document/clipboard/PLObjectsPasteboardCodec.h"
#include "document/clipboard/PLPasteboardContents.h"
#include "document/clipboard/PLPasteboardTypes.h"
#include "document/editing/PLToolKind.h"
#include "document/export/PLObjectExporter.h"
#include "graph/objects/PLImageObject.h"
#include "graph/objects/PLTextObject.h"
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

// --- Rectangles -----------------------------------------------------------------------

Rect PLGraphView::rectForAllObjectsIncludeMargin(bool includeMargin) const
{
    return PLObjectRects::rectForAllObjectsIncludeMargin(objects(), includeMargin);
}

Rect PLGraphView::rectForSelectedObjectsWithMargin(bool withMargin) const
{
    return PLObjectRects::rectForSelectedObjectsWithMargin(objects(), withMargin);
}

platform::Size PLGraphView::sizeFromOneOfTheTwoRoutine() const
{
    return PLObjectRects::sizeFromOneOfTheTwoRoutine(objects());
}

Point PLGraphView::pointForSpecifiedObjects(const PLObjectArray& specifiedObjects, bool isCenter)
{
    return PLObjectRects::pointForSpecifiedObjects(specifiedObjects, isCenter);
}

QByteArray PLGraphView::pdfDataForSelectedObjects(const PLObjectArray& selection) const
{
    return PLObjectExporter::pdfData(
        selection, rectForSelectedObjectsWithMargin(true), PLObjectExporter::Background::None);
}

QByteArray PLGraphView::tiffDataForSelectedObjects(const PLObjectArray& selection) const
{
    return PLObjectExporter::tiffData(selection, rectForSelectedObjectsWithMargin(true));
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

std::unique_ptr<QMimeData> PLGraphView::writeObjectsToPasteboard() const
{
    PLPasteboardContents::Written written = PLPasteboardContents::dataForObjects(objectsSelectingCurrently());
    if (written.tiffUnavailable)
        PLExportAlerts::showAlertOnTiffOutputOnce();
    return std::move(written.data);
}

bool PLGraphView::readObjectsFromPasteboard(const QMimeData* pasteboard, const Point& drawPt, bool isCenter)
{
    const PLPasteboardContents::Flavour flavour = PLPasteboardContents::readableFlavour(pasteboard);
    deselectObjects();
    using Flavour = PLPasteboardContents::Flavour;
    if (flavour == Flavour::Objects) {
        std::optional<PLObjectArray> decoded
            = PLObjectsPasteboardCodec::objectsFromData(pasteboard->data(PLObjectsPasteboardType));
        if (!decoded)
            return false;
        const Point anchor = pointForSpecifiedObjects(*decoded, isCenter);
        addObjectsAtHome(*decoded, Point(drawPt.x - anchor.x, drawPt.y - anchor.y));
        return true;
    }
    PLObjectRef object;
    const Rect frame(drawPt, platform::Size(1, 1));
    if (flavour == Flavour::PlainText) {
        const platform::Font font = fCurrentFont().value_or(platform::Font());
        auto text = std::make_shared<PLTextObject>(PLSign::kText, assignProperObjectId(), -1, 0, 0,
            fBackGroundColor(), frame, pasteboard->text(), font,
            fCurrentColor().value_or(platform::Color::blackColor()), true, true);
        if (isCenter)
            text->offsetHalfAndHalf();
        object = text;
    } else if (flavour != Flavour::None) {
        // A picture that does not decode adds nothing, as if there were none.
        std::optional<platform::Image> image = PLImageObject::imageFromPasteboard(pasteboard);
        if (!image || !image->isValid())
            return false;
        auto picture = std::make_shared<PLImageObject>(
            PLSign::kImage, assignProperObjectId(), -1, 0, 0, fBackGroundColor(), frame, image);
        if (isCenter)
            picture->offsetHalfAndHalf();
        object = picture;
    }
    if (!object)
        return false;
    objects().push_back(object);
    doChangeTool(PLToolKind::kSelect);
    showObject(object);
    return true;
}

void PLGraphView::addObjectsAtHome(PLObjectArray copies, const Point& offset)
{
    PLObjectIdPool ids(objects());
    PLGroupPaste::makeObjectsAtHome(copies, ids, offset);
    if (copies.empty())
        return;
    doChangeTool(PLToolKind::kSelect);
    for (const PLObjectRef& copy : copies) {
        objects().push_back(copy);
        showObject(copy);
    }
}

void PLGraphView::cut()
{
    copy();
    for (const PLObjectRef& object : objectsSelectingCurrently())
        hideObject(object);
}

void PLGraphView::copy()
{
    std::unique_ptr<QMimeData> data = writeObjectsToPasteboard();
    if (data)
        QApplication::clipboard()->setMimeData(data.release());
}

void PLGraphView::paste()
{
    Rect visible;
    double offset = 0.0;
    const Point centre = centerPointOnViewFrame(visible, offset);
    if (!readObjectsFromPasteboard(QApplication::clipboard()->mimeData(), centre, true))
        QApplication::beep();
}

void PLGraphView::deleteSelectedObjects()
{
    for (const PLObjectRef& object : objectsSelectingCurrently())
        hideObject(object);
}

void PLGraphView::selectAll()
{
    for (const PLObjectRef& object : PLObjectArray(objects())) {
        if (object && object->fSelectState() == PLSelectState::kNotSelected)
            selectObject(object);
    }
}

void PLGraphView::duplicate()
{
    const QByteArray archive = PLObjectsPasteboardCodec::archivedData(objectsSelectingCurrently());
    deselectObjects();
    std::optional<PLObjectArray> copies = PLObjectsPasteboardCodec::objectsFromData(archive);
    if (copies)
        addObjectsAtHome(std::move(*copies), Point(kDuplicateOffset, kDuplicateOffset));
}

// --- Export ------------------------------------------------------------------------------

void PLGraphView::exportAs(bool eps)
{
    const Rect r = PLObjectExporter::pageRect(rectForAllObjectsIncludeMargin(true));
    // The data is made before the panel is shown, from the objects as they are now.
    const QByteArray data = eps
        ? PLObjectExporter::epsData(objects(), r)
        : PLObjectExporter::pdfData(objects(), r, PLObjectExporter::Background::White);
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
    const Rect r = rectForSelectedObjectsWithMargin(true);
    std::unique_ptr<QMimeData> data = writeObjectsToPasteboard();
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
    update();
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
    update();
}

void PLGraphView::dropEvent(QDropEvent* event)
{
    setFHighlighted(false);
    update();
    if (isOwnDrag(*event) || !readObjectsFromPasteboard(event->mimeData(), Point(event->position()), true)) {
        QApplication::beep();
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}
