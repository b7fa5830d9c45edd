// The canvas's questions about its objects: hits, selections, the graph a request or a
// new object belongs to, capabilities of the selection and free identifiers. None of them
// changes anything.
#include "document/widgets/PLGraphView.h"

#include "document/PloriaDoc.h"
#include "graph/graph/PLGraphObject.h"
#include "graph/objects/PLObjectIdPool.h"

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

qsizetype PLGraphView::indexOfObject(const PLObject* object) const
{
    const PLObjectArray& array = objects();
    for (qsizetype i = 0; i < qsizetype(array.size()); ++i) {
        if (array[size_t(i)].get() == object)
            return i;
    }
    return -1;
}

PLObjectRef PLGraphView::objectUnderPoint(const platform::Point& point) const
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

PLObjectSet PLGraphView::objectsIntersectingRect(const platform::Rect& rect) const
{
    PLObjectSet set;
    for (const PLObjectRef& object : objects()) {
        if (isShown(object) && object->drawingBounds().intersects(rect))
            set.insert(object);
    }
    return set;
}

std::vector<PLObjectRef> PLGraphView::objectsSelectingCurrently() const
{
    std::vector<PLObjectRef> selected;
    for (const PLObjectRef& object : objects()) {
        if (isSelected(object))
            selected.push_back(object);
    }
    return selected;
}

bool PLGraphView::selectedAnyObjects() const
{
    return std::any_of(objects().begin(), objects().end(), isSelected);
}

PLObjectRef PLGraphView::selectedOnlyOneObject() const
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

PLObjectRef PLGraphView::searchSelectedGraphObject() const
{
    PLObjectRef graph;
    for (const PLObjectRef& object : objects()) {
        if (!isSelected(object) || object->fSign() != PLSign::kGraph)
            continue;
        if (graph)
            return nullptr;
        graph = object;
    }
    return graph;
}

PLObjectRef PLGraphView::searchSelectedEditableObject() const
{
    for (const PLObjectRef& object : objects()) {
        if (isSelected(object) && object->textEditAvailable())
            return object;
    }
    return nullptr;
}

PLObjectRef PLGraphView::searchGraphObjectWithFileInfo(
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

qint64 PLGraphView::tellGraphMotherIdContainingRect(const platform::Rect& rect) const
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

bool PLGraphView::rotationAvailableForSelectedObjects() const
{
    const std::vector<PLObjectRef> selected = objectsSelectingCurrently();
    return !selected.empty() && std::all_of(selected.begin(), selected.end(), [](const PLObjectRef& o) {
        return o->rotationAvailable();
    });
}

bool PLGraphView::anyLineObjectsInSelectedObjects() const
{
    const std::vector<PLObjectRef> selected = objectsSelectingCurrently();
    return !selected.empty() && std::all_of(selected.begin(), selected.end(), [](const PLObjectRef& o) {
        return o->fSign() == PLSign::kLine;
    });
}

qint64 PLGraphView::assignProperObjectId() const
{
    return PLObjectIdPool(objects()).smallestFree();
}
