// The editor as the canvas of graph building and of the graph-attributes panel: the plot
// request, renewal, the legend and data-label mode, and the display and move operations
// of a graph's children, each handed to the window-free building code with this editor
// as its canvas.
#include "document/editing/PLCanvasEditor.h"

#include "document/PloriaDoc.h"
#include "document/building/PLChildArrayEditor.h"
#include "document/building/PLGraphBuilder.h"
#include "document/building/PLGraphChildren.h"
#include "document/building/PLPointLabels.h"
#include "document/editing/PLCanvasHost.h"
#include "graph/axes/PLScaleDictionary.h"
#include "graph/graph/PLGraphObject.h"
#include "platform/document/UndoManager.h"

#include <QPointer>

#include <algorithm>

// --- What graph building asks of its canvas --------------------------------------------------

PLCanvasSettings PLCanvasEditor::drawingSettings() const
{
    return settings();
}

void PLCanvasEditor::closeTextEditing()
{
    host_.closeTextEditing();
}

void PLCanvasEditor::removeAllUndoActions()
{
    undoManager().removeAllActions();
}

void PLCanvasEditor::registerUndo(std::function<void(PLBuildingCanvas&)> inverse)
{
    registerInverse([inverse = std::move(inverse)](PLCanvasEditor& editor) { inverse(editor); });
}

platform::Rect PLCanvasEditor::canvasFrame() const
{
    return { platform::Point(), document_->drawArea() };
}

void PLCanvasEditor::setDrawArea(const platform::Size& size)
{
    document_->setDrawArea(size);
}

// --- Building --------------------------------------------------------------------------------

namespace {

// Removes from the plot request's map the scale keys the decision took out of `dic`.
void removeDroppedKeys(QVariantMap& map, const PLScaleDictionary& dic)
{
    const QVariantMap kept = dic.toVariantMap();
    const QString keys[]
        = { PLScaleDictionary::kScaleXKey, PLScaleDictionary::kXMinKey, PLScaleDictionary::kXMaxKey,
              PLScaleDictionary::kXDivKey, PLScaleDictionary::kScaleYKey, PLScaleDictionary::kYMinKey,
              PLScaleDictionary::kYMaxKey, PLScaleDictionary::kYDivKey, PLScaleDictionary::kScaleY2Key,
              PLScaleDictionary::kY2MinKey, PLScaleDictionary::kY2MaxKey, PLScaleDictionary::kY2DivKey };
    for (const QString& key : keys)
        if (!kept.contains(key))
            map.remove(key);
}

} // namespace

void PLCanvasEditor::makeObjects(const platform::Notification& notification)
{
    PLGraphBuilder(*this).makeObjects(notification);
}

void PLCanvasEditor::renewObject(PLGraphObject* graph, PLScaleDictionary& scaleDic)
{
    // Only a graph of this canvas's document can be renewed from its sources.
    const PLObjectArray& array = objects();
    if (!graph
        || std::none_of(array.begin(), array.end(), [graph](const auto& o) { return o.get() == graph; }))
        return;
    PLGraphBuilder(*this).renewObject(*graph, scaleDic);
    setNeedsDisplay();
}

void PLCanvasEditor::renewObject(PLGraphObject* graph, QVariantMap& scaleDic)
{
    PLScaleDictionary dic = PLScaleDictionary::fromVariantMap(scaleDic);
    renewObject(graph, dic);
    removeDroppedKeys(scaleDic, dic);
}

bool PLCanvasEditor::decisionOfScaleChangeOfObject(const PLGraphObject& graph, PLScaleDictionary& scale)
{
    return PLGraphBuilder::decisionOfScaleChangeOfObject(graph, scale);
}

void PLCanvasEditor::properGraphRect(platform::Rect& rect, bool isDoubleY, bool& isMulti, qint64 nGraph)
{
    PLGraphBuilder(*this).properGraphRect(rect, isDoubleY, isMulti, nGraph);
}

void PLCanvasEditor::adjustDocumentToIncludeAllObjects()
{
    PLGraphBuilder(*this).adjustDocumentToIncludeAllObjects();
}

void PLCanvasEditor::regendOperationOfGraphObject(
    const std::shared_ptr<PLGraphObject>& graph, qint64 selectedMenuItem)
{
    PLGraphBuilder(*this).regendOperationOfGraphObject(graph, selectedMenuItem);
}

void PLCanvasEditor::showRegendsDataLabels(qint64 tag)
{
    if (auto graph = searchSelectedGraphObject())
        regendOperationOfGraphObject(graph, tag);
}

void PLCanvasEditor::prepareGraphAttributesPanel()
{
    PLGraphBuilder(*this).prepareGraphAttributesPanel();
    deselectObjectsExceptForGraphObject();
}

// --- Children of a graph ---------------------------------------------------------------------

namespace {

template <class Op>
void withChildren(PLCanvasEditor& editor, const std::shared_ptr<PLGraphObject>& target, Op op)
{
    if (!target)
        return;
    PLChildArrayEditor children(editor.ownerDocument());
    PLGraphChildren graphChildren(children, editor);
    op(graphChildren);
}

template <class Op>
void withPointLabels(PLCanvasEditor& editor, const std::shared_ptr<PLGraphObject>& target, Op op)
{
    if (!target)
        return;
    PLChildArrayEditor children(editor.ownerDocument());
    PLPointLabels labels(children, editor);
    op(labels);
}

} // namespace

void PLCanvasEditor::displayRegendObjectOfTarget(
    const std::shared_ptr<PLGraphObject>& target, qint64 indexOfPBlock)
{
    withChildren(
        *this, target, [&](PLGraphChildren& c) { c.displayRegendObjectOfTarget(*target, indexOfPBlock); });
}

void PLCanvasEditor::displayTextObjectOfDataLabelOfTarget(
    const std::shared_ptr<PLGraphObject>& target, qint64 indexOfPBlock)
{
    withChildren(*this, target,
        [&](PLGraphChildren& c) { c.displayTextObjectOfDataLabelOfTarget(*target, indexOfPBlock); });
}

void PLCanvasEditor::displayTextObjectOfRegressCoeffOfTarget(
    const std::shared_ptr<PLGraphObject>& target, qint64 indexOfPBlock)
{
    withChildren(*this, target,
        [&](PLGraphChildren& c) { c.displayTextObjectOfRegressCoeffOfTarget(*target, indexOfPBlock); });
}

void PLCanvasEditor::displayExpPartObjectOfTarget(const std::shared_ptr<PLGraphObject>& target, qint64 axis)
{
    withChildren(*this, target, [&](PLGraphChildren& c) { c.displayExpPartObjectOfTarget(*target, axis); });
}

void PLCanvasEditor::displayTextObjectOfOthersOfTarget(
    const std::shared_ptr<PLGraphObject>& target, qint64 optionCode, const QString& str)
{
    withChildren(*this, target,
        [&](PLGraphChildren& c) { c.displayTextObjectOfOthersOfTarget(*target, optionCode, str); });
}

void PLCanvasEditor::displayTextObjectOfScatterLabelOfTarget(
    const std::shared_ptr<PLGraphObject>& target, qint64 indexOfPBlock)
{
    withPointLabels(*this, target,
        [&](PLPointLabels& l) { l.displayTextObjectOfScatterLabelOfTarget(*target, indexOfPBlock); });
}

void PLCanvasEditor::displayTextObjectOfBarLabelOfTarget(
    const std::shared_ptr<PLGraphObject>& target, qint64 indexOfPBlock)
{
    withPointLabels(*this, target,
        [&](PLPointLabels& l) { l.displayTextObjectOfBarLabelOfTarget(*target, indexOfPBlock); });
}

void PLCanvasEditor::moveLegendObjectOfTarget(
    const std::shared_ptr<PLGraphObject>& target, qint64 indexOfPBlock)
{
    withChildren(
        *this, target, [&](PLGraphChildren& c) { c.moveLegendObjectOfTarget(*target, indexOfPBlock); });
}

void PLCanvasEditor::moveTextObjectOfDataLabelOfTarget(
    const std::shared_ptr<PLGraphObject>& target, qint64 indexOfPBlock)
{
    withChildren(*this, target,
        [&](PLGraphChildren& c) { c.moveTextObjectOfDataLabelOfTarget(*target, indexOfPBlock); });
}

void PLCanvasEditor::moveTextObjectOfRegressCoeffOfTarget(
    const std::shared_ptr<PLGraphObject>& target, qint64 indexOfPBlock)
{
    withChildren(*this, target,
        [&](PLGraphChildren& c) { c.moveTextObjectOfRegressCoeffOfTarget(*target, indexOfPBlock); });
}

void PLCanvasEditor::moveTextObjectOfSCLabelOfTarget(
    const std::shared_ptr<PLGraphObject>& target, qint64 indexOfPBlock)
{
    withPointLabels(
        *this, target, [&](PLPointLabels& l) { l.moveTextObjectOfSCLabelOfTarget(*target, indexOfPBlock); });
}

void PLCanvasEditor::moveTextObjectOfBarLabelOfTarget(
    const std::shared_ptr<PLGraphObject>& target, qint64 indexOfPBlock)
{
    withPointLabels(
        *this, target, [&](PLPointLabels& l) { l.moveTextObjectOfBarLabelOfTarget(*target, indexOfPBlock); });
}

platform::Point PLCanvasEditor::regendFollowedPointOfTarget(
    const std::shared_ptr<PLGraphObject>& target, qint64 indexOfPBlock)
{
    platform::Point point;
    withChildren(*this, target,
        [&](PLGraphChildren& c) { point = c.regendFollowedPointOfTarget(*target, indexOfPBlock); });
    return point;
}
