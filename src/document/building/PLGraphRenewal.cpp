// PLGraphBuilder's renewal of the graph on the canvas, its scale-change decision, the
// legend and data-label mode and what precedes the graph-attributes panel.
#include "document/building/PLGraphBuilder.h"

#include "document/building/PLBuildingCanvas.h"
#include "document/building/PLChildArrayEditor.h"
#include "document/building/PLGraphChildren.h"
#include "document/building/PLPointLabels.h"

#include "document/PloriaDoc.h"
#include "graph/axes/PLScaleDictionary.h"
#include "graph/graph/PLGraphObject.h"
#include "graph/objects/PLRotatableObject.h"

#include "shared/PLNumberFormat.h"

#include <cmath>
#include <optional>

namespace {

// Bounds agree when they have no opposite signs and their magnitudes lie within a
// factor 1.0001 of each other.
bool boundsAgree(double typed, double axis)
{
    if ((typed < 0.0 && axis > 0.0) || (typed > 0.0 && axis < 0.0))
        return false;
    return compareRealValues(typed, axis);
}

// The graph's axis already has the typed scale; a missing entry reads as 0.
bool axisUnchanged(const PLGraphObject& g, qint64 axis, const std::optional<qint64>& scale,
    const std::optional<double>& min, const std::optional<double>& max, const std::optional<qint64>& div)
{
    const double factor = std::pow(10.0, double(g.fExpOfAxis(axis)));
    const qint64 scaleType = scale.value_or(0);
    if (scaleType != g.fScaleOfAxis(axis))
        return false;
    if (!boundsAgree(max.value_or(0.0), g.fDeaOfAxis(axis) * factor))
        return false;
    if (!boundsAgree(min.value_or(0.0), g.fDeiOfAxis(axis) * factor))
        return false;
    return scaleType != PLScaleType::kLinear || div.value_or(0) == g.fDivOfAxis(axis);
}

} // namespace

bool PLGraphBuilder::decisionOfScaleChangeOfObject(const PLGraphObject& graph, PLScaleDictionary& scale)
{
    // Date and text-label X axes are laid out from the data, so they are always rebuilt.
    const qint64 xType = graph.fNumLTypeOfAxis(0);
    bool xChanged = xType >= 7 && xType <= 10;
    if (!xChanged) {
        xChanged = !axisUnchanged(graph, 0, scale.scaleX, scale.xMin, scale.xMax, scale.xDiv);
        if (!xChanged) {
            scale.scaleX.reset();
            scale.xMax.reset();
            scale.xMin.reset();
            scale.xDiv.reset();
        }
    }
    const bool yChanged = !axisUnchanged(graph, 1, scale.scaleY, scale.yMin, scale.yMax, scale.yDiv);
    if (!yChanged) {
        scale.scaleY.reset();
        scale.yMax.reset();
        scale.yMin.reset();
        scale.yDiv.reset();
    }
    bool y2Changed = false;
    const bool asksDoubleY = scale.scaleY2.has_value();
    if (asksDoubleY != graph.fIsDoubleY()) {
        y2Changed = true;
    } else if (asksDoubleY) {
        y2Changed = !axisUnchanged(graph, 2, scale.scaleY2, scale.y2Min, scale.y2Max, scale.y2Div);
        // The scale type stays: its presence keeps double Y on.
        if (!y2Changed) {
            scale.y2Max.reset();
            scale.y2Min.reset();
            scale.y2Div.reset();
        }
    }
    return xChanged || yChanged || y2Changed;
}

void PLGraphBuilder::renewObject(PLGraphObject& graph, PLScaleDictionary& scaleDic)
{
    if (canvas_.drawingSettings().fKindOfTool == 1)
        canvas_.closeTextEditing();
    canvas_.removeAllUndoActions();
    canvas_.clearAllHideObjects();

    graph.renewalDataFromSourceObjects(document_.sourceArray(), scaleDic.scaleY2.has_value());
    const bool changed = decisionOfScaleChangeOfObject(graph, scaleDic);
    graph.applyScale(scaleDic, false);
    canvas_.invalObject(graph);
    if (changed)
        graph.setFGraphPath(graph.createGraphPathWithPlotting(true));
    else
        graph.createPlotDataOnlyIsAll(true);
    canvas_.invalObject(graph);

    {
        // Legends are left as the user arranged them.
        PLChildArrayEditor editor(document_);
        PLGraphChildren children(editor, canvas_);
        PLPointLabels pointLabels(editor, canvas_);
        for (qint64 i = 0; i < graph.numOfPBlocks(); ++i) {
            children.displayTextObjectOfDataLabelOfTarget(graph, i);
            pointLabels.displayTextObjectOfScatterLabelOfTarget(graph, i);
            children.displayTextObjectOfRegressCoeffOfTarget(graph, i);
            pointLabels.displayTextObjectOfBarLabelOfTarget(graph, i);
        }
        if (changed) {
            children.displayExpPartObjectOfTarget(graph, 0);
            children.displayExpPartObjectOfTarget(graph, 1);
            if (graph.fIsDoubleY())
                children.displayExpPartObjectOfTarget(graph, 2);
        }
        const QString titleKeys[] = { kTitleKey, kXLabelKey, kYLabelKey, kY2LabelKey };
        for (qint64 k = 0; k < 4; ++k)
            children.displayTextObjectOfOthersOfTarget(
                graph, PLOptionCode::kTitle + k, document_.paramRecStrKey(titleKeys[k]));
    }
    document_.updateChangeCount(platform::ChangeKind::Done);
}

namespace {

// What a change of the legend and data-label mode alters: the object array, since legends
// and labels are taken out and made anew, and the places and turns of the graph's
// children it moves. Undo puts back these very objects as they were, so that the steps
// before it (a label moved or turned) still find what they name.
struct ChildArrangement {
    struct Placed {
        std::shared_ptr<PLObject> object;
        platform::Rect frame;
        qint64 angle = 0;
        qint64 direction = 0;
        platform::AffineTransform xform;
    };
    qint64 mode = 0;
    PLObjectArray objects;
    std::vector<Placed> children;

    static ChildArrangement of(const PloriaDoc& document, const PLGraphObject& graph)
    {
        ChildArrangement a;
        a.mode = graph.fShowRegendDataLabel();
        a.objects = document.fObjectArray();
        for (const std::shared_ptr<PLObject>& object : a.objects) {
            if (!object || object->fMotherObjectId() != graph.fObjectId())
                continue;
            Placed placed;
            placed.object = object;
            placed.frame = object->fObjectRect();
            if (const auto* turnable = dynamic_cast<const PLRotatableObject*>(object.get())) {
                placed.angle = turnable->fAngleByDeg();
                placed.direction = turnable->fDirection();
                placed.xform = turnable->fXform();
            }
            a.children.push_back(std::move(placed));
        }
        return a;
    }
};

// Puts `graph`'s children back as `arrangement` holds them, undoably: the undo puts back
// the arrangement it replaces.
void putBackChildren(PLBuildingCanvas& canvas, const std::shared_ptr<PLGraphObject>& graph,
    const ChildArrangement& arrangement)
{
    PloriaDoc& document = canvas.ownerDocument();
    canvas.registerUndo([graph, now = ChildArrangement::of(document, *graph)](
                            PLBuildingCanvas& c) { putBackChildren(c, graph, now); });
    graph->setFShowRegendDataLabel(arrangement.mode);
    document.mutableObjectArray() = arrangement.objects;
    for (const ChildArrangement::Placed& placed : arrangement.children) {
        placed.object->setFObjectRect(placed.frame);
        if (auto* turnable = dynamic_cast<PLRotatableObject*>(placed.object.get())) {
            turnable->setFAngleByDeg(placed.angle);
            turnable->setFDirection(placed.direction);
            turnable->setFXform(placed.xform);
        }
    }
    canvas.setNeedsDisplay();
}

} // namespace

void PLGraphBuilder::regendOperationOfGraphObject(
    const std::shared_ptr<PLGraphObject>& graph, qint64 selectedMenuItem)
{
    if (!graph)
        return;
    canvas_.registerUndo([graph, before = ChildArrangement::of(document_, *graph)](
                             PLBuildingCanvas& canvas) { putBackChildren(canvas, graph, before); });
    graph->setFShowRegendDataLabel(selectedMenuItem);
    PLChildArrayEditor editor(document_);
    PLGraphChildren children(editor, canvas_);
    for (qint64 i = 0; i < graph->numOfPBlocks(); ++i) {
        children.displayRegendObjectOfTarget(*graph, i);
        children.displayTextObjectOfDataLabelOfTarget(*graph, i);
        children.moveTextObjectOfDataLabelOfTarget(*graph, i);
    }
}

void PLGraphBuilder::prepareGraphAttributesPanel()
{
    canvas_.removeAllUndoActions();
    canvas_.clearAllHideObjects();
}
