// The editor's life, redisplay, queries, drawing settings, and the undoable primitives
// with the Arrange operations built on them. Each primitive registers its inverse on the
// document's undo manager before it changes anything, so undoing runs the inverse, which
// registers the redo in turn.
#include "document/editing/PLCanvasEditor.h"

#include "document/PloriaDoc.h"
#include "document/building/PLGraphBuilder.h"
#include "document/editing/PLCanvasHost.h"
#include "graph/graph/PLGraphObject.h"
#include "graph/objects/PLLineObject.h"
#include "graph/objects/PLObjectIdPool.h"
#include "graph/objects/PLRotatableObject.h"
#include "platform/document/UndoManager.h"
#include "platform/runtime/NotificationCenter.h"

#include <QPointer>

#include <cmath>
#include <optional>
#include <utility>

PLCanvasEditor::PLCanvasEditor(PloriaDoc& document, PLCanvasHost& host)
    : document_(&document)
    , host_(host)
{
    platform::NotificationCenter::defaultCenter().addObserver(this, PLPlotExecutionNotification, nullptr,
        [this](const platform::Notification& notification) { makeObjects(notification); });
}

PLCanvasEditor::~PLCanvasEditor()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

platform::UndoManager& PLCanvasEditor::undoManager() const
{
    return document_->undoManager();
}

PLObjectArray& PLCanvasEditor::objects() const
{
    return document_->mutableObjectArray();
}

PLCanvasSettings& PLCanvasEditor::settings() const
{
    return document_->canvasSettings();
}

namespace {
platform::UndoManager::Action onEditor(PLCanvasEditor* editor, std::function<void(PLCanvasEditor&)> call)
{
    return [guard = QPointer<PLCanvasEditor>(editor), call = std::move(call)] {
        if (guard)
            call(*guard);
    };
}
} // namespace

void PLCanvasEditor::registerInverse(std::function<void(PLCanvasEditor&)> call)
{
    undoManager().registerUndo(onEditor(this, std::move(call)));
}

void PLCanvasEditor::registerSelectionInverse(std::function<void(PLCanvasEditor&)> call)
{
    undoManager().registerUndo(onEditor(this, std::move(call)), platform::UndoKind::Selection);
}

// --- Redisplay ---------------------------------------------------------------------------

void PLCanvasEditor::invalObject(const PLObjectRef& object)
{
    if (object)
        invalObject(*object);
}

void PLCanvasEditor::invalObject(const PLObject& object)
{
    host_.objectDrawingChanged(object);
    setNeedsDisplayOfMarksInRect(object.drawingBounds());
}

void PLCanvasEditor::setNeedsDisplayOfMarksInRect(const platform::Rect& rect)
{
    if (fAnnouncementHolds_ > 0) {
        fHeldMarks_ = fHeldMarks_ ? fHeldMarks_->united(rect) : rect;
        return;
    }
    host_.setNeedsDisplayOfMarksInRect(rect);
}

void PLCanvasEditor::setNeedsDisplayInRect(const platform::Rect& rect)
{
    // A bulk change marks one area: thousands of separate areas would cost the window
    // system's region more than the repaint they spare.
    if (fAnnouncementHolds_ > 0) {
        fHeldRepaint_ = fHeldRepaint_ ? fHeldRepaint_->united(rect) : rect;
        return;
    }
    host_.setNeedsDisplayInRect(rect);
}

void PLCanvasEditor::announceAttributesChange(bool selectionChanged)
{
    if (fAnnouncementHolds_ > 0) {
        fHeldAnnouncement_ = fHeldAnnouncement_.value_or(false) || selectionChanged;
        return;
    }
    emit attributesDidChange(selectionChanged);
}

PLCanvasEditor::AttributesAnnouncementBatch::AttributesAnnouncementBatch(PLCanvasEditor& editor)
    : editor_(editor)
{
    ++editor_.fAnnouncementHolds_;
}

PLCanvasEditor::AttributesAnnouncementBatch::~AttributesAnnouncementBatch()
{
    if (--editor_.fAnnouncementHolds_ > 0)
        return;
    if (const std::optional<platform::Rect> area = std::exchange(editor_.fHeldRepaint_, std::nullopt))
        editor_.host_.setNeedsDisplayInRect(*area);
    if (const std::optional<platform::Rect> area = std::exchange(editor_.fHeldMarks_, std::nullopt))
        editor_.host_.setNeedsDisplayOfMarksInRect(*area);
    if (const std::optional<bool> held = std::exchange(editor_.fHeldAnnouncement_, std::nullopt))
        emit editor_.attributesDidChange(*held);
}

void PLCanvasEditor::setNeedsDisplay()
{
    host_.setNeedsDisplay();
}

void PLCanvasEditor::forgetObjects()
{
    fMarqueeObjects_.clear();
    fMarqueeRect_ = platform::Rect();
}

// --- Queries -----------------------------------------------------------------------------

namespace {
bool isShown(const PLObjectRef& object)
{
    return object && object->fSelectState() != PLSelectState::kHidden;
}
bool isSelected(const PLObjectRef& object)
{
    return object && object->fSelectState() == PLSelectState::kSelected;
}
} // namespace

qsizetype PLCanvasEditor::indexOfObject(const PLObject* object) const
{
    const PLObjectArray& array = objects();
    for (qsizetype i = 0; i < qsizetype(array.size()); ++i) {
        if (array[size_t(i)].get() == object)
            return i;
    }
    return -1;
}

PLObjectRef PLCanvasEditor::objectUnderPoint(const platform::Point& point) const
{
    // Front to back, stopping at the first hit: the frontmost hit object, as a walk from
    // the back keeping the last hit would answer.
    const PLObjectArray& array = objects();
    for (auto it = array.rbegin(); it != array.rend(); ++it) {
        const PLObjectRef& object = *it;
        if (isShown(object) && object->drawingBounds().containsPoint(point)
            && object->hitObjectWithHandlesAtPoint(point))
            return object;
    }
    return nullptr;
}

PLObjectSet PLCanvasEditor::objectsIntersectingRect(const platform::Rect& rect) const
{
    PLObjectSet set;
    for (const PLObjectRef& object : objects()) {
        if (isShown(object) && object->drawingBounds().intersects(rect))
            set.insert(object);
    }
    return set;
}

std::vector<PLObjectRef> PLCanvasEditor::objectsSelectingCurrently() const
{
    std::vector<PLObjectRef> selected;
    for (const PLObjectRef& object : objects()) {
        if (isSelected(object))
            selected.push_back(object);
    }
    return selected;
}

bool PLCanvasEditor::selectedAnyObjects() const
{
    return std::any_of(objects().begin(), objects().end(), isSelected);
}

PLObjectRef PLCanvasEditor::selectedOnlyOneObject() const
{
    PLObjectRef only;
    for (const PLObjectRef& object : objects()) {
        if (!isSelected(object))
            continue;
        if (only)
            return nullptr;
        only = object;
    }
    return only;
}

std::shared_ptr<PLGraphObject> PLCanvasEditor::searchSelectedGraphObject() const
{
    PLObjectRef graph;
    for (const PLObjectRef& object : objects()) {
        if (!isSelected(object) || object->fSign() != PLSign::kGraph)
            continue;
        if (graph)
            return nullptr;
        graph = object;
    }
    return std::dynamic_pointer_cast<PLGraphObject>(graph);
}

PLObjectRef PLCanvasEditor::searchSelectedEditableObject() const
{
    for (const PLObjectRef& object : objects()) {
        if (isSelected(object) && object->textEditAvailable())
            return object;
    }
    return nullptr;
}

std::shared_ptr<PLGraphObject> PLCanvasEditor::searchGraphObjectWithFileInfo(
    const QMap<QString, QPair<qint64, qint64>>& fileInfo) const
{
    std::shared_ptr<PLGraphObject> graph;
    for (const PLObjectRef& object : objects()) {
        if (!isShown(object) || object->fSign() != PLSign::kGraph)
            continue;
        if (graph)
            return nullptr;
        graph = std::dynamic_pointer_cast<PLGraphObject>(object);
        if (!graph)
            return nullptr;
    }
    if (!graph || fileInfo.isEmpty())
        return nullptr;
    qint64 total = 0;
    for (auto it = fileInfo.begin(); it != fileInfo.end(); ++it) {
        if (!graph->inculudeDataWithIdentification(it.key(), it.value().first, it.value().second))
            return nullptr;
        total += it.value().first;
    }
    return total == graph->numOfPBlocks() ? graph : nullptr;
}

qint64 PLCanvasEditor::tellGraphMotherIdContainingRect(const platform::Rect& rect) const
{
    for (const PLObjectRef& object : objects()) {
        if (!object || object->fSign() != PLSign::kGraph)
            continue;
        const auto* graph = dynamic_cast<const PLGraphObject*>(object.get());
        if (!graph)
            continue;
        const platform::Rect plot = graph->originAndSizeOfGraphRect().standardized();
        if (plot.intersects(rect) && !rect.containsRect(plot))
            return object->fObjectId();
    }
    return -1;
}

bool PLCanvasEditor::rotationAvailableForSelectedObjects() const
{
    const std::vector<PLObjectRef> selected = objectsSelectingCurrently();
    return !selected.empty() && std::all_of(selected.begin(), selected.end(), [](const PLObjectRef& o) {
        return o->rotationAvailable();
    });
}

bool PLCanvasEditor::anyLineObjectsInSelectedObjects() const
{
    const std::vector<PLObjectRef> selected = objectsSelectingCurrently();
    return !selected.empty() && std::all_of(selected.begin(), selected.end(), [](const PLObjectRef& o) {
        return o->fSign() == PLSign::kLine;
    });
}

qint64 PLCanvasEditor::assignProperObjectId() const
{
    return PLObjectIdPool(objects()).smallestFree();
}

// --- Primitives ----------------------------------------------------------------------------

void PLCanvasEditor::selectObject(const PLObjectRef& object)
{
    if (!object)
        return;
    registerSelectionInverse([object](PLCanvasEditor& editor) { editor.deselectObject(object); });
    object->setFSelectState(PLSelectState::kSelected);
    object->refreshHandlesInView(host_);
    // Only the handles change: the object draws alike selected or not.
    setNeedsDisplayOfMarksInRect(object->drawingBounds());
    announceAttributesChange(true);
}

void PLCanvasEditor::deselectObject(const PLObjectRef& object)
{
    if (!object)
        return;
    registerSelectionInverse([object](PLCanvasEditor& editor) { editor.selectObject(object); });
    object->setFSelectState(PLSelectState::kNotSelected);
    object->refreshHandlesInView(host_);
    setNeedsDisplayOfMarksInRect(object->drawingBounds());
    announceAttributesChange(true);
}

void PLCanvasEditor::showObject(const PLObjectRef& object)
{
    if (!object)
        return;
    registerInverse([object](PLCanvasEditor& editor) { editor.hideObject(object); });
    object->setFSelectState(PLSelectState::kSelected);
    invalObject(object);
    announceAttributesChange(false);
}

void PLCanvasEditor::hideObject(const PLObjectRef& object)
{
    if (!object)
        return;
    registerInverse([object](PLCanvasEditor& editor) { editor.showObject(object); });
    object->setFSelectState(PLSelectState::kHidden);
    fMarqueeObjects_.erase(object);
    invalObject(object);
    announceAttributesChange(false);
}

void PLCanvasEditor::moveObject(const PLObjectRef& object, const platform::Point& by)
{
    if (!object)
        return;
    const platform::Point back(-by.x, -by.y);
    registerInverse([object, back](PLCanvasEditor& editor) { editor.moveObject(object, back); });
    invalObject(object);
    object->moveBy(by);
    invalObject(object);
}

void PLCanvasEditor::resizeObject(
    const PLObjectRef& object, int byMovingHandle, const platform::Point& toPoint)
{
    if (!object)
        return;
    auto* graph = dynamic_cast<PLGraphObject*>(object.get());
    const platform::Rect prevGraphRect = graph ? graph->originAndSizeOfGraphRect() : platform::Rect();
    // The inverse moves back whichever handle ends at the moved corner: when the frame
    // turns inside out that is another one, and moving the first one back would leave a
    // different frame.
    const platform::Point corner = object->pointOfTheCorner(byMovingHandle);
    auto movedHandle = std::make_shared<int>(byMovingHandle);
    registerInverse([object, movedHandle, corner, frame = object->fObjectRect()](PLCanvasEditor& editor) {
        editor.resizeObjectBack(object, *movedHandle, corner, frame);
    });
    invalObject(object);
    *movedHandle = object->resizeByMovingHandle(byMovingHandle, toPoint);
    invalObject(object);
    if (graph)
        graphDidResize(*graph, prevGraphRect);
    announceAttributesChange(false);
}

void PLCanvasEditor::resizeObjectBack(
    const PLObjectRef& object, int handle, const platform::Point& corner, const platform::Rect& frame)
{
    resizeObject(object, handle, corner);
    // A graph's frame goes with its plot and series geometry, which its resizing maps
    // anew; any other object is its frame.
    if (!object || object->fSign() == PLSign::kGraph)
        return;
    const platform::Rect now = object->fObjectRect();
    constexpr double kRounding = 1e-6;
    if (std::abs(now.x() - frame.x()) < kRounding && std::abs(now.y() - frame.y()) < kRounding
        && std::abs(now.width() - frame.width()) < kRounding
        && std::abs(now.height() - frame.height()) < kRounding)
        object->setFObjectRect(frame);
}

void PLCanvasEditor::graphDidResize(PLGraphObject& graph, const platform::Rect& previousGraphRect)
{
    graph.setFGraphPath(graph.createGraphPathWithPlotting(true));
    invalObject(graph);
    for (const PLObjectRef& child : objects()) {
        if (!child || child.get() == &graph || child->fSelectState() == PLSelectState::kHidden
            || child->fMotherObjectId() != graph.fObjectId())
            continue;
        invalObject(child);
        child->keepPaceWithMotherObject(graph, previousGraphRect);
        invalObject(child);
    }
}

void PLCanvasEditor::rotateObject(const PLObjectRef& object, qint64 newAngle)
{
    auto* rotatable = dynamic_cast<PLRotatableObject*>(object.get());
    if (!rotatable)
        return;
    const qint64 present = rotatable->fAngleByDeg();
    registerInverse([object, present](PLCanvasEditor& editor) { editor.rotateObject(object, present); });
    invalObject(object);
    object->changeAngle(newAngle);
    invalObject(object);
    announceAttributesChange(false);
}

void PLCanvasEditor::straightenLines(const PLObjectRef& line, const platform::Point& newEndPt)
{
    auto* lineObject = dynamic_cast<PLLineObject*>(line.get());
    if (!lineObject)
        return;
    const platform::Point present = lineObject->currentEndPosition();
    registerInverse([line, present](PLCanvasEditor& editor) { editor.straightenLines(line, present); });
    invalObject(line);
    lineObject->changeEndPosition(newEndPt);
    invalObject(line);
    announceAttributesChange(false);
}

void PLCanvasEditor::changeOrderOfObject(const PLObjectRef& object, qsizetype toIndex)
{
    PLObjectArray& array = objects();
    const qsizetype present = indexOfObject(object.get());
    toIndex = std::clamp<qsizetype>(toIndex, 0, qsizetype(array.size()));
    if (present < 0 || toIndex == present)
        return;
    const bool towardBack = toIndex < present;
    // The inverse index counts places before the object is taken out again.
    const qsizetype back = present + (towardBack ? 1 : 0);
    registerInverse([object, back](PLCanvasEditor& editor) { editor.changeOrderOfObject(object, back); });
    array.erase(array.begin() + present);
    array.insert(array.begin() + (towardBack ? toIndex : toIndex - 1), object);
    invalObject(object);
}

void PLCanvasEditor::clearAllHideObjects()
{
    document_->clearAllHideObjects();
    std::erase_if(
        fMarqueeObjects_, [](const PLObjectRef& o) { return o->fSelectState() == PLSelectState::kHidden; });
    setNeedsDisplay();
}

void PLCanvasEditor::deselectObjects()
{
    const AttributesAnnouncementBatch batch(*this);
    for (const PLObjectRef& object : objectsSelectingCurrently())
        deselectObject(object);
}

void PLCanvasEditor::deselectObjectsExceptForGraphObject()
{
    for (const PLObjectRef& object : objectsSelectingCurrently()) {
        if (object->fSign() != PLSign::kGraph)
            deselectObject(object);
    }
}

void PLCanvasEditor::performSelector(
    void (PLCanvasEditor::*operation)(const PLObjectRef&), const PLObjectSet& withEachObjectInSet)
{
    for (const PLObjectRef& object : withEachObjectInSet)
        (this->*operation)(object);
}

// --- Arrange -------------------------------------------------------------------------------

void PLCanvasEditor::bringToFront()
{
    for (const PLObjectRef& object : objectsSelectingCurrently())
        changeOrderOfObject(object, qsizetype(objects().size()));
}

void PLCanvasEditor::sendToBack()
{
    const std::vector<PLObjectRef> selected = objectsSelectingCurrently();
    for (auto it = selected.rbegin(); it != selected.rend(); ++it)
        changeOrderOfObject(*it, 0);
}

void PLCanvasEditor::rotateLeft(int tag)
{
    for (const PLObjectRef& object : objectsSelectingCurrently()) {
        const auto* rotatable = dynamic_cast<const PLRotatableObject*>(object.get());
        if (rotatable && object->rotationAvailable())
            rotateObject(object, rotatable->nextJust90AngleIsRotateLeft(tag == 0));
    }
}

void PLCanvasEditor::putLinesVertically(int tag)
{
    for (const PLObjectRef& object : objectsSelectingCurrently()) {
        const auto* line = dynamic_cast<const PLLineObject*>(object.get());
        if (line && object->fSign() == PLSign::kLine)
            straightenLines(object, line->newEndPositionForStraighteningVertically(tag == 0));
    }
}

// --- Drawing settings ----------------------------------------------------------------------

bool PLCanvasEditor::fIsDirect() const
{
    return settings().fIsDirect;
}
void PLCanvasEditor::setFIsDirect(bool direct)
{
    settings().fIsDirect = direct;
}
qint64 PLCanvasEditor::fKindOfTool() const
{
    return settings().fKindOfTool;
}
void PLCanvasEditor::setFKindOfTool(qint64 tool)
{
    settings().fKindOfTool = tool;
}
std::optional<platform::Color> PLCanvasEditor::fCurrentColor() const
{
    return settings().fCurrentColor;
}
void PLCanvasEditor::setFCurrentColor(const std::optional<platform::Color>& color)
{
    settings().fCurrentColor = color;
}
std::optional<platform::Font> PLCanvasEditor::fCurrentFont() const
{
    return settings().fCurrentFont;
}
platform::AttributedString::Attributes PLCanvasEditor::typingAttributes() const
{
    return { fCurrentFont().value_or(platform::Font()),
        fCurrentColor().value_or(platform::Color::blackColor()) };
}
void PLCanvasEditor::setFCurrentFont(const std::optional<platform::Font>& font)
{
    settings().fCurrentFont = font;
}
double PLCanvasEditor::fLineWidth() const
{
    return settings().fLineWidth;
}
void PLCanvasEditor::setFLineWidth(double width)
{
    settings().fLineWidth = width;
}
qint64 PLCanvasEditor::fArrowOnLine() const
{
    return settings().fArrowOnLine;
}
void PLCanvasEditor::setFArrowOnLine(qint64 arrowOnLine)
{
    settings().fArrowOnLine = arrowOnLine;
}
qint64 PLCanvasEditor::fArrowType() const
{
    return settings().fArrowType;
}
void PLCanvasEditor::setFArrowType(qint64 arrowType)
{
    settings().fArrowType = arrowType;
}
std::optional<platform::Color> PLCanvasEditor::fBackGroundColor() const
{
    return settings().fBackGroundColor;
}
void PLCanvasEditor::setFBackGroundColor(const std::optional<platform::Color>& color)
{
    settings().fBackGroundColor = color;
}
qint64 PLCanvasEditor::fLineType() const
{
    return settings().fLineType;
}
void PLCanvasEditor::setFLineType(qint64 lineType)
{
    settings().fLineType = lineType;
}
qint64 PLCanvasEditor::fRoundRect() const
{
    return settings().fRoundRect;
}
void PLCanvasEditor::setFRoundRect(qint64 roundRect)
{
    settings().fRoundRect = roundRect;
}
