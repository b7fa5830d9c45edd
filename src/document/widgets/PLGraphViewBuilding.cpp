// PLGraphView's side of graph building: the plot request, renewal, the legend and
// data-label mode, the graph-attributes panel and the children's display and move
// operations. Each hands the work to the window-free building code with an adapter of
// this canvas as its host, so the canvas only says how it redraws and keeps undo.
#include "document/widgets/PLGraphView.h"

#include "document/building/PLBuildingCanvas.h"
#include "document/building/PLChildArrayEditor.h"
#include "document/panels/PLGraphAttributesCanvas.h"
#include "document/widgets/panels/PLGraphAttributesController.h"
#include "document/building/PLGraphBuilder.h"
#include "document/building/PLGraphChildren.h"
#include "document/building/PLPointLabels.h"

#include "platform/runtime/NotificationCenter.h"
#include "document/PLCanvasSettings.h"
#include "graph/graph/PLGraphObject.h"
#include "graph/axes/PLScaleDictionary.h"
#include "document/PloriaDoc.h"
#include "platform/document/UndoManager.h"

#include <algorithm>

namespace {

// The building code's host: this canvas, its settings, its redisplay and its undo.
class ViewCanvas final : public PLBuildingCanvas {
public:
    explicit ViewCanvas(PLGraphView& view)
        : view_(view)
    {
    }
    PloriaDoc& ownerDocument() override { return view_.ownerDocument(); }
    PLCanvasSettings drawingSettings() const override { return view_.ownerDocument().canvasSettings(); }
    void invalObject(const PLObject& object) override { view_.setNeedsDisplayInRect(object.drawingBounds()); }
    void setNeedsDisplay() override { view_.setNeedsDisplay(); }
    void closeTextEditing() override { view_.closeTextEditing(); }
    void removeAllUndoActions() override { view_.undoManager().removeAllActions(); }
    void clearAllHideObjects() override { view_.clearAllHideObjects(); }
    void registerUndo(std::function<void(PLBuildingCanvas&)> inverse) override
    {
        // The step may outlive this adapter, never the canvas whose undo manager holds it.
        PLGraphView* view = &view_;
        view_.undoManager().registerUndo([view, inverse] {
            ViewCanvas canvas(*view);
            inverse(canvas);
        });
    }
    platform::Rect canvasFrame() const override { return { platform::Point(), view_.viewFrameSize() }; }
    void setDrawArea(const platform::Size& size) override { view_.ownerDocument().setDrawArea(size); }

private:
    PLGraphView& view_;
};

// What the graph-attributes panel asks of the canvas it edits.
class PanelCanvas final : public PLGraphAttributesCanvas {
public:
    explicit PanelCanvas(PLGraphView& view)
        : view_(view)
    {
    }
    PloriaDoc* ownerDocument() const override { return &view_.ownerDocument(); }
    void invalObject(const PLObject& object) override { view_.setNeedsDisplayInRect(object.drawingBounds()); }
    void setNeedsDisplay() override { view_.setNeedsDisplay(); }
    std::shared_ptr<PLGraphObject> searchSelectedGraphObject() const override
    {
        return std::dynamic_pointer_cast<PLGraphObject>(view_.searchSelectedGraphObject());
    }
    void noteAttributesToAttPalette() override { emit view_.attributesDidChange(false); }
    void displayExpPartObjectOfTarget(const std::shared_ptr<PLGraphObject>& t, qint64 axis) override
    {
        view_.displayExpPartObjectOfTarget(t, axis);
    }
    void displayRegendObjectOfTarget(const std::shared_ptr<PLGraphObject>& t, qint64 i) override
    {
        view_.displayRegendObjectOfTarget(t, i);
    }
    void displayTextObjectOfDataLabelOfTarget(const std::shared_ptr<PLGraphObject>& t, qint64 i) override
    {
        view_.displayTextObjectOfDataLabelOfTarget(t, i);
    }
    void displayTextObjectOfRegressCoeffOfTarget(const std::shared_ptr<PLGraphObject>& t, qint64 i) override
    {
        view_.displayTextObjectOfRegressCoeffOfTarget(t, i);
    }
    void displayTextObjectOfScatterLabelOfTarget(const std::shared_ptr<PLGraphObject>& t, qint64 i) override
    {
        view_.displayTextObjectOfScatterLabelOfTarget(t, i);
    }
    void displayTextObjectOfBarLabelOfTarget(const std::shared_ptr<PLGraphObject>& t, qint64 i) override
    {
        view_.displayTextObjectOfBarLabelOfTarget(t, i);
    }
    void moveLegendObjectOfTarget(const std::shared_ptr<PLGraphObject>& t, qint64 i) override
    {
        view_.moveLegendObjectOfTarget(t, i);
    }
    void moveTextObjectOfDataLabelOfTarget(const std::shared_ptr<PLGraphObject>& t, qint64 i) override
    {
        view_.moveTextObjectOfDataLabelOfTarget(t, i);
    }
    void moveTextObjectOfRegressCoeffOfTarget(const std::shared_ptr<PLGraphObject>& t, qint64 i) override
    {
        view_.moveTextObjectOfRegressCoeffOfTarget(t, i);
    }
    void moveTextObjectOfSCLabelOfTarget(const std::shared_ptr<PLGraphObject>& t, qint64 i) override
    {
        view_.moveTextObjectOfSCLabelOfTarget(t, i);
    }
    void moveTextObjectOfBarLabelOfTarget(const std::shared_ptr<PLGraphObject>& t, qint64 i) override
    {
        view_.moveTextObjectOfBarLabelOfTarget(t, i);
    }

private:
    PLGraphView& view_;
};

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

void PLGraphView::observePlotExecution()
{
    platform::NotificationCenter::defaultCenter().addObserver(this, PLPlotExecutionNotification, nullptr,
        [this](const platform::Notification& notification) { makeObjects(notification); });
}

void PLGraphView::makeObjects(const platform::Notification& notification)
{
    ViewCanvas canvas(*this);
    PLGraphBuilder(canvas).makeObjects(notification);
}

void PLGraphView::renewObject(PLGraphObject* graph, PLScaleDictionary& scaleDic)
{
    // Only a graph of this canvas's document can be renewed from its sources.
    const PLObjectArray& objects = ownerDocument().fObjectArray();
    if (!graph
        || std::none_of(objects.begin(), objects.end(), [graph](const auto& o) { return o.get() == graph; }))
        return;
    ViewCanvas canvas(*this);
    PLGraphBuilder(canvas).renewObject(*graph, scaleDic);
    setNeedsDisplay();
}

void PLGraphView::renewObject(PLGraphObject* graph, QVariantMap& scaleDic)
{
    PLScaleDictionary dic = PLScaleDictionary::fromVariantMap(scaleDic);
    renewObject(graph, dic);
    removeDroppedKeys(scaleDic, dic);
}

bool PLGraphView::decisionOfScaleChangeOfObject(const PLGraphObject& graph, PLScaleDictionary& scale)
{
    return PLGraphBuilder::decisionOfScaleChangeOfObject(graph, scale);
}

void PLGraphView::properGraphRect(platform::Rect& rect, bool isDoubleY, bool& isMulti, qint64 nGraph)
{
    ViewCanvas canvas(*this);
    PLGraphBuilder(canvas).properGraphRect(rect, isDoubleY, isMulti, nGraph);
}

void PLGraphView::adjustDocumentToIncludeAllObjects()
{
    ViewCanvas canvas(*this);
    PLGraphBuilder(canvas).adjustDocumentToIncludeAllObjects();
}

void PLGraphView::regendOperationOfGraphObject(
    const std::shared_ptr<PLGraphObject>& graph, qint64 selectedMenuItem)
{
    ViewCanvas canvas(*this);
    PLGraphBuilder(canvas).regendOperationOfGraphObject(graph, selectedMenuItem);
}

void PLGraphView::showRegendsDataLabels(qint64 tag)
{
    if (auto graph = std::dynamic_pointer_cast<PLGraphObject>(searchSelectedGraphObject()))
        regendOperationOfGraphObject(graph, tag);
}

namespace {

void runGraphAttributes(PLGraphView& view, int pane)
{
    ViewCanvas canvas(view);
    PLGraphBuilder(canvas).prepareGraphAttributesPanel();
    view.deselectObjectsExceptForGraphObject();
    PLGraphAttributesController& panel = PLGraphAttributesController::sharedPLGraphAttributesController();
    PanelCanvas target(view);
    panel.runOnCanvas(target, pane);
    // The panel must not keep the adapter once the run is over.
    if (panel.fTargetView() == &target)
        panel.setFTargetView(nullptr);
}

} // namespace

void PLGraphView::showAxisDetails()
{
    runGraphAttributes(*this, PLGraphAttributesController::kAxisPane);
}

void PLGraphView::showSymbolLine()
{
    runGraphAttributes(*this, PLGraphAttributesController::kSymbolLinePane);
}

// --- Children of a graph ------------------------------------------------------------------

namespace {

template <class Op> void withChildren(PLGraphView& view, const std::shared_ptr<PLGraphObject>& target, Op op)
{
    if (!target)
        return;
    ViewCanvas canvas(view);
    PLChildArrayEditor editor(view.ownerDocument());
    PLGraphChildren children(editor, canvas);
    op(children);
}

template <class Op>
void withPointLabels(PLGraphView& view, const std::shared_ptr<PLGraphObject>& target, Op op)
{
    if (!target)
        return;
    ViewCanvas canvas(view);
    PLChildArrayEditor editor(view.ownerDocument());
    PLPointLabels labels(editor, canvas);
    op(labels);
}

} // namespace

void PLGraphView::displayRegendObjectOfTarget(
    const std::shared_ptr<PLGraphObject>& target, qint64 indexOfPBlock)
{
    withChildren(
        *this, target, [&](PLGraphChildren& c) { c.displayRegendObjectOfTarget(*target, indexOfPBlock); });
}

void PLGraphView::displayTextObjectOfDataLabelOfTarget(
    const std::shared_ptr<PLGraphObject>& target, qint64 indexOfPBlock)
{
    withChildren(*this, target,
        [&](PLGraphChildren& c) { c.displayTextObjectOfDataLabelOfTarget(*target, indexOfPBlock); });
}

void PLGraphView::displayTextObjectOfRegressCoeffOfTarget(
    const std::shared_ptr<PLGraphObject>& target, qint64 indexOfPBlock)
{
    withChildren(*this, target,
        [&](PLGraphChildren& c) { c.displayTextObjectOfRegressCoeffOfTarget(*target, indexOfPBlock); });
}

void PLGraphView::displayExpPartObjectOfTarget(const std::shared_ptr<PLGraphObject>& target, qint64 axis)
{
    withChildren(*this, target, [&](PLGraphChildren& c) { c.displayExpPartObjectOfTarget(*target, axis); });
}

void PLGraphView::displayTextObjectOfOthersOfTarget(
    const std::shared_ptr<PLGraphObject>& target, qint64 optionCode, const QString& str)
{
    withChildren(*this, target,
        [&](PLGraphChildren& c) { c.displayTextObjectOfOthersOfTarget(*target, optionCode, str); });
}

void PLGraphView::displayTextObjectOfScatterLabelOfTarget(
    const std::shared_ptr<PLGraphObject>& target, qint64 indexOfPBlock)
{
    withPointLabels(*this, target,
        [&](PLPointLabels& l) { l.displayTextObjectOfScatterLabelOfTarget(*target, indexOfPBlock); });
}

void PLGraphView::displayTextObjectOfBarLabelOfTarget(
    const std::shared_ptr<PLGraphObject>& target, qint64 indexOfPBlock)
{
    withPointLabels(*this, target,
        [&](PLPointLabels& l) { l.displayTextObjectOfBarLabelOfTarget(*target, indexOfPBlock); });
}

void PLGraphView::moveLegendObjectOfTarget(const std::shared_ptr<PLGraphObject>& target, qint64 indexOfPBlock)
{
    withChildren(
        *this, target, [&](PLGraphChildren& c) { c.moveLegendObjectOfTarget(*target, indexOfPBlock); });
}

void PLGraphView::moveTextObjectOfDataLabelOfTarget(
    const std::shared_ptr<PLGraphObject>& target, qint64 indexOfPBlock)
{
    withChildren(*this, target,
        [&](PLGraphChildren& c) { c.moveTextObjectOfDataLabelOfTarget(*target, indexOfPBlock); });
}

void PLGraphView::moveTextObjectOfRegressCoeffOfTarget(
    const std::shared_ptr<PLGraphObject>& target, qint64 indexOfPBlock)
{
    withChildren(*this, target,
        [&](PLGraphChildren& c) { c.moveTextObjectOfRegressCoeffOfTarget(*target, indexOfPBlock); });
}

void PLGraphView::moveTextObjectOfSCLabelOfTarget(
    const std::shared_ptr<PLGraphObject>& target, qint64 indexOfPBlock)
{
    withPointLabels(
        *this, target, [&](PLPointLabels& l) { l.moveTextObjectOfSCLabelOfTarget(*target, indexOfPBlock); });
}

void PLGraphView::moveTextObjectOfBarLabelOfTarget(
    const std::shared_ptr<PLGraphObject>& target, qint64 indexOfPBlock)
{
    withPointLabels(
        *this, target, [&](PLPointLabels& l) { l.moveTextObjectOfBarLabelOfTarget(*target, indexOfPBlock); });
}

platform::Point PLGraphView::regendFollowedPointOfTarget(
    const std::shared_ptr<PLGraphObject>& target, qint64 indexOfPBlock)
{
    platform::Point point;
    withChildren(*this, target,
        [&](PLGraphChildren& c) { point = c.regendFollowedPointOfTarget(*target, indexOfPBlock); });
    return point;
}
