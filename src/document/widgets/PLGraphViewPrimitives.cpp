// The canvas's undoable primitives and the Arrange actions built on them. Each primitive
// registers its inverse on the document's undo manager before it changes anything, so
// undoing runs the inverse, which registers the redo in turn.
#include "document/widgets/PLGraphView.h"

#include "graph/graph/PLGraphObject.h"
#include "graph/objects/PLLineObject.h"
#include "graph/objects/PLRotatableObject.h"
#include "document/PloriaDoc.h"
#include "platform/document/UndoManager.h"

#include <QPointer>

namespace {

// The inverse runs on the canvas only while it exists; its document and undo history
// may outlive it by the time the window closes.
template <typename Call> void registerInverse(PLGraphView& view, Call call)
{
    view.undoManager().registerUndo([guard = QPointer<PLGraphView>(&view), call] {
        if (guard)
            call(*guard);
    });
}

} // namespace

void PLGraphView::selectObject(const PLObjectRef& object)
{
    if (!object)
        return;
    registerInverse(*this, [object](PLGraphView& view) { view.deselectObject(object); });
    object->setFSelectState(PLSelectState::kSelected);
    object->refreshHandlesInView(*this);
    invalObject(object);
    emit attributesDidChange(true);
}

void PLGraphView::deselectObject(const PLObjectRef& object)
{
    if (!object)
        return;
    registerInverse(*this, [object](PLGraphView& view) { view.selectObject(object); });
    object->setFSelectState(PLSelectState::kNotSelected);
    object->refreshHandlesInView(*this);
    invalObject(object);
    emit attributesDidChange(true);
}

void PLGraphView::showObject(const PLObjectRef& object)
{
    if (!object)
        return;
    registerInverse(*this, [object](PLGraphView& view) { view.hideObject(object); });
    object->setFSelectState(PLSelectState::kSelected);
    invalObject(object);
    emit attributesDidChange(false);
}

void PLGraphView::hideObject(const PLObjectRef& object)
{
    if (!object)
        return;
    registerInverse(*this, [object](PLGraphView& view) { view.showObject(object); });
    object->setFSelectState(PLSelectState::kHidden);
    fMarqueeObjects_.erase(object);
    invalObject(object);
    emit attributesDidChange(false);
}

void PLGraphView::moveObject(const PLObjectRef& object, const platform::Point& by)
{
    if (!object)
        return;
    const platform::Point back(-by.x, -by.y);
    registerInverse(*this, [object, back](PLGraphView& view) { view.moveObject(object, back); });
    invalObject(object);
    object->moveBy(by);
    invalObject(object);
}

void PLGraphView::resizeObject(const PLObjectRef& object, int byMovingHandle, const platform::Point& toPoint)
{
    if (!object)
        return;
    auto* graph = dynamic_cast<PLGraphObject*>(object.get());
    const platform::Rect prevGraphRect = graph ? graph->originAndSizeOfGraphRect() : platform::Rect();
    const platform::Point corner = object->pointOfTheCorner(byMovingHandle);
    registerInverse(*this, [object, byMovingHandle, corner](PLGraphView& view) {
        view.resizeObject(object, byMovingHandle, corner);
    });
    invalObject(object);
    object->resizeByMovingHandle(byMovingHandle, toPoint);
    invalObject(object);
    if (graph) {
        graph->setFGraphPath(graph->createGraphPathWithPlotting(true));
        invalObject(object);
        // The graph's children keep their places relative to its plot rectangle.
        for (const PLObjectRef& child : objects()) {
            if (!child || child == object || child->fSelectState() == PLSelectState::kHidden
                || child->fMotherObjectId() != object->fObjectId())
                continue;
            invalObject(child);
            child->keepPaceWithMotherObject(*graph, prevGraphRect);
            invalObject(child);
        }
    }
    emit attributesDidChange(false);
}

void PLGraphView::rotateObject(const PLObjectRef& object, qint64 newAngle)
{
    auto* rotatable = dynamic_cast<PLRotatableObject*>(object.get());
    if (!rotatable)
        return;
    const qint64 present = rotatable->fAngleByDeg();
    registerInverse(*this, [object, present](PLGraphView& view) { view.rotateObject(object, present); });
    invalObject(object);
    object->changeAngle(newAngle);
    invalObject(object);
    emit attributesDidChange(false);
}

void PLGraphView::straightenLines(const PLObjectRef& line, const platform::Point& newEndPt)
{
    auto* lineObject = dynamic_cast<PLLineObject*>(line.get());
    if (!lineObject)
        return;
    const platform::Point present = lineObject->currentEndPosition();
    registerInverse(*this, [line, present](PLGraphView& view) { view.straightenLines(line, present); });
    invalObject(line);
    lineObject->changeEndPosition(newEndPt);
    invalObject(line);
    emit attributesDidChange(false);
}

void PLGraphView::changeOrderOfObject(const PLObjectRef& object, qsizetype toIndex)
{
    PLObjectArray& array = objects();
    const qsizetype present = indexOfObject(object.get());
    toIndex = std::clamp<qsizetype>(toIndex, 0, qsizetype(array.size()));
    if (present < 0 || toIndex == present)
        return;
    const bool towardBack = toIndex < present;
    // The inverse index counts places before the object is taken out again.
    const qsizetype back = present + (towardBack ? 1 : 0);
    registerInverse(*this, [object, back](PLGraphView& view) { view.changeOrderOfObject(object, back); });
    array.erase(array.begin() + present);
    array.insert(array.begin() + (towardBack ? toIndex : toIndex - 1), object);
    invalObject(object);
}

void PLGraphView::deselectObjects()
{
    for (const PLObjectRef& object : objectsSelectingCurrently())
        deselectObject(object);
}

void PLGraphView::deselectObjectsExceptForGraphObject()
{
    for (const PLObjectRef& object : objectsSelectingCurrently()) {
        if (object->fSign() != PLSign::kGraph)
            deselectObject(object);
    }
}

void PLGraphView::performSelector(
    void (PLGraphView::*operation)(const PLObjectRef&), const PLObjectSet& withEachObjectInSet)
{
    for (const PLObjectRef& object : withEachObjectInSet)
        (this->*operation)(object);
}

// --- Arrange ---------------------------------------------------------------------------

void PLGraphView::bringToFront()
{
    for (const PLObjectRef& object : objectsSelectingCurrently())
        changeOrderOfObject(object, qsizetype(objects().size()));
}

void PLGraphView::sendToBack()
{
    const std::vector<PLObjectRef> selected = objectsSelectingCurrently();
    for (auto it = selected.rbegin(); it != selected.rend(); ++it)
        changeOrderOfObject(*it, 0);
}

void PLGraphView::rotateLeft(int tag)
{
    for (const PLObjectRef& object : objectsSelectingCurrently()) {
        const auto* rotatable = dynamic_cast<const PLRotatableObject*>(object.get());
        if (rotatable && object->rotationAvailable())
            rotateObject(object, rotatable->nextJust90AngleIsRotateLeft(tag == 0));
    }
}

void PLGraphView::putLinesVertically(int tag)
{
    for (const PLObjectRef& object : objectsSelectingCurrently()) {
        const auto* line = dynamic_cast<const PLLineObject*>(object.get());
        if (line && object->fSign() == PLSign::kLine)
            straightenLines(object, line->newEndPositionForStraighteningVertically(tag == 0));
    }
}
