// The editor's Edit commands that need no clipboard of the window system, reading and
// writing pasteboard data, the rectangles these share, the objects the drawing tools
// make, and the change of the current tool.
#include "document/editing/PLCanvasEditor.h"

#include "document/PloriaDoc.h"
#include "document/clipboard/PLExportAlerts.h"
#include "document/clipboard/PLGroupPaste.h"
#include "document/clipboard/PLObjectRects.h"
#include "document/clipboard/PLObjectsPasteboardCodec.h"
#include "document/clipboard/PLPasteboardContents.h"
#include "document/clipboard/PLPasteboardTypes.h"
#include "document/editing/PLCanvasHost.h"
#include "document/editing/PLToolKind.h"
#include "graph/objects/PLFigureObject.h"
#include "graph/objects/PLImageObject.h"
#include "graph/objects/PLLineObject.h"
#include "graph/objects/PLObjectIdPool.h"
#include "graph/objects/PLTextObject.h"

#include <QMimeData>

using platform::Point;
using platform::Rect;

// --- Edit commands ---------------------------------------------------------------------------

void PLCanvasEditor::moveObjectsBy(const Point& offset)
{
    for (const PLObjectRef& object : objectsSelectingCurrently())
        moveObject(object, offset);
}

void PLCanvasEditor::deleteSelectedObjects()
{
    const AttributesAnnouncementBatch batch(*this);
    for (const PLObjectRef& object : objectsSelectingCurrently())
        hideObject(object);
}

void PLCanvasEditor::selectAll()
{
    const AttributesAnnouncementBatch batch(*this);
    for (const PLObjectRef& object : PLObjectArray(objects())) {
        if (object && object->fSelectState() == PLSelectState::kNotSelected)
            selectObject(object);
    }
}

void PLCanvasEditor::duplicate()
{
    const AttributesAnnouncementBatch batch(*this);
    const QByteArray archive = PLObjectsPasteboardCodec::archivedData(objectsSelectingCurrently());
    deselectObjects();
    std::optional<PLObjectArray> copies = PLObjectsPasteboardCodec::objectsFromData(archive);
    if (copies)
        addObjectsAtHome(std::move(*copies), Point(kDuplicateOffset, kDuplicateOffset));
}

Rect PLCanvasEditor::rectForAllObjectsIncludeMargin(bool includeMargin) const
{
    return PLObjectRects::rectForAllObjectsIncludeMargin(objects(), includeMargin);
}

Rect PLCanvasEditor::rectForSelectedObjectsWithMargin(bool withMargin) const
{
    return PLObjectRects::rectForSelectedObjectsWithMargin(objects(), withMargin);
}

platform::Size PLCanvasEditor::sizeFromOneOfTheTwoRoutine() const
{
    return PLObjectRects::sizeFromOneOfTheTwoRoutine(objects());
}

// --- Pasteboard data -------------------------------------------------------------------------

std::unique_ptr<QMimeData> PLCanvasEditor::writeObjectsToPasteboard() const
{
    PLPasteboardContents::Written written = PLPasteboardContents::dataForObjects(objectsSelectingCurrently());
    if (written.tiffUnavailable)
        PLExportAlerts::showAlertOnTiffOutputOnce();
    return std::move(written.data);
}

bool PLCanvasEditor::readObjectsFromPasteboard(
    const QMimeData* pasteboard, const Point& drawPt, bool isCenter)
{
    // However many objects come, the panels hear of the paste once.
    const AttributesAnnouncementBatch batch(*this);
    const PLPasteboardContents::Flavour flavour = PLPasteboardContents::readableFlavour(pasteboard);
    deselectObjects();
    using Flavour = PLPasteboardContents::Flavour;
    if (flavour == Flavour::Objects) {
        std::optional<PLObjectArray> decoded
            = PLObjectsPasteboardCodec::objectsFromData(pasteboard->data(PLObjectsPasteboardType));
        if (!decoded)
            return false;
        const Point anchor = PLObjectRects::pointForSpecifiedObjects(*decoded, isCenter);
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

void PLCanvasEditor::addObjectsAtHome(PLObjectArray copies, const Point& offset)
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

// --- New objects and the current tool ----------------------------------------------------------

PLObjectRef PLCanvasEditor::newFigureObject(const Rect& frame, qint64 tool) const
{
    const qint64 type = tool == PLToolKind::kOval ? 1 : tool == PLToolKind::kRectangle ? 0 : 2;
    return std::make_shared<PLFigureObject>(PLSign::kFigure, assignProperObjectId(),
        tellGraphMotherIdContainingRect(frame), 0, 0, fBackGroundColor(), frame, type, fLineWidth(),
        fCurrentColor(), fLineType(), fRoundRect());
}

PLObjectRef PLCanvasEditor::newLineObject(const Rect& frame, const Point& startPt) const
{
    // A flat line still meets the plot rectangle it lies on.
    Rect probe = frame;
    if (frame.width() == 0.0)
        probe = Rect(frame.x() - 1.0, frame.y(), 2.0, frame.height());
    else if (frame.height() == 0.0)
        probe = Rect(frame.x(), frame.y() - 1.0, frame.width(), 2.0);
    return std::make_shared<PLLineObject>(PLSign::kLine, assignProperObjectId(),
        tellGraphMotherIdContainingRect(probe), 0, 0, fBackGroundColor(), frame, startPt, fLineWidth(),
        fArrowOnLine(), fArrowType(), fCurrentColor(), fLineType());
}

void PLCanvasEditor::addCreatedObject(const PLObjectRef& object)
{
    objects().push_back(object);
    object->setFSelectState(PLSelectState::kSelected);
    invalObject(object);
    announceAttributesChange(false);
    registerInverse([object](PLCanvasEditor& editor) { editor.hideObject(object); });
}

void PLCanvasEditor::doChangeTool(qint64 tool)
{
    const qint64 previous = fKindOfTool();
    registerInverse([previous](PLCanvasEditor& editor) { editor.doChangeTool(previous); });
    setFKindOfTool(tool);
    if (previous == PLToolKind::kText)
        host_.closeTextEditing();
    if (tool == PLToolKind::kText)
        deselectObjects();
    emit toolDidChange(tool);
}
