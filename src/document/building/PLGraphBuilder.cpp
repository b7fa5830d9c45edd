// Building a new graph and its frame, fitting or enlarging, and purging hidden objects.
// Renewal and the legend mode are in PLGraphRenewal.cpp.
#include "document/building/PLGraphBuilder.h"

#include "document/building/PLBuildingCanvas.h"
#include "document/building/PLChildArrayEditor.h"
#include "document/building/PLGraphChildren.h"
#include "document/building/PLPointLabels.h"

#include "graph/graph/PLGraphObject.h"
#include "graph/axes/PLScaleDictionary.h"
#include "document/PloriaDoc.h"

#include "shared/PLAlerts.h"
#include "shared/PLPrefKeys.h"
#include "shared/PLPrefModel.h"

#include "platform/runtime/Progress.h"

#include <algorithm>

using platform::Point;
using platform::Rect;
using platform::Size;

namespace {

int prefsInt(const QString& key, int fallback)
{
    return gPrefs ? gPrefs->prefsIntForKey(key) : fallback;
}

} // namespace

PLGraphBuilder::PLGraphBuilder(PLBuildingCanvas& canvas)
    : canvas_(canvas)
    , document_(canvas.ownerDocument())
{
}

double PLGraphBuilder::exportedObjectsMargin()
{
    return double(prefsInt(PLExportedObjectsMargin, 15));
}

Rect PLGraphBuilder::rectForAllObjectsIncludeMargin(const PLObjectArray& objects, double margin)
{
    Rect all;
    for (const auto& object : objects)
        if (object && object->fSelectState() != PLSelectState::kHidden)
            all = all.united(object->dispObjectRect().standardized().insetBy(-margin, -margin));
    return all;
}

void PLGraphBuilder::properGraphRect(Rect& rect, bool isDoubleY, bool& isMulti, qint64 nGraph) const
{
    const Size area = document_.drawArea();
    const double m = exportedObjectsMargin();
    // The page inset by 50 points, shifted to leave room for the axis titles.
    const Rect page(isDoubleY ? 45.0 : 55.0, 60.0, area.width - 100.0, area.height - 100.0);
    const double cx = page.x() + page.width() / 2.0;
    const auto centred = [&](double width, double height) {
        return Rect(std::max(m + 60.0, cx - width / 2.0), 60.0, width, height);
    };
    qint64 size = document_.paramRecIntKey(PloriaDoc::kGraphSizeKey);
    if (size < 0 || size > PloriaDoc::kMaxGraphSize)
        size = 1;
    const qint64 n = std::max<qint64>(nGraph, 1);
    switch (size) {
    case 0:
        rect = centred(283.0, 283.0);
        break;
    case 2:
        rect = Rect(page.x() + 25.0, 60.0, area.width - 150.0, area.height - 100.0);
        break;
    case 3:
        rect = centred(prefsInt(PLCusGraphSizeWidthKey, 397), prefsInt(PLCusGraphSizeHeightKey, 206));
        break;
    case 4: {
        const double hs = prefsInt(PLMultiGraphSizeHeightKey, 140);
        rect = centred(prefsInt(PLMultiGraphSizeWidthKey, 397), double(n) * hs + 18.0 * double(n - 1));
        break;
    }
    default:
        rect = centred(397.0, 283.0);
        break;
    }
    isMulti = size == kMultipleGraphs;
}

bool PLGraphBuilder::makeObjects(const platform::Notification& notification)
{
    if (notification.object != &document_)
        return false;
    const PLCanvasSettings settings = canvas_.drawingSettings();
    const PLScaleDictionary dic = PLScaleDictionary::fromVariantMap(notification.userInfo);
    const bool isDoubleY = dic.scaleY2.has_value();
    const qint64 n = std::max<qint64>(dic.nGraph.value_or(1), 1);
    Rect frame;
    bool isMulti = false;
    properGraphRect(frame, isDoubleY, isMulti, n);

    // The graph is made before anything of the canvas changes, so that a plot cancelled
    // while its graph is built leaves the canvas, its undo history and its text as they were.
    auto graph = std::make_shared<PLGraphObject>(PLSign::kGraph, 0, -1, PLOptionCode::kFree,
        settings.fBackGroundColor, frame, settings.fCurrentFont, settings.fCurrentColor, settings.fLineWidth,
        dic, document_.sourceArray(), isMulti);
    graph->setFGraphPath(graph->createGraphPathWithPlotting(true));
    if (platform::progressCancelled())
        return false;

    if (settings.fKindOfTool == 1)
        canvas_.closeTextEditing();
    canvas_.removeAllUndoActions();
    canvas_.clearAllHideObjects();
    // A new graph replaces every object, free drawings included.
    document_.setFObjectArray({ graph });
    addChildrenOfNewGraph(*graph, isDoubleY, n);

    if (document_.paramRecIntKey(PloriaDoc::kGraphSizeKey) == kFitToDrawArea)
        fitGraphToDrawArea(*graph);
    else
        adjustDocumentToIncludeAllObjects();
    document_.updateChangeCount(platform::ChangeKind::Done);
    canvas_.setNeedsDisplay();
    return true;
}

void PLGraphBuilder::addChildrenOfNewGraph(PLGraphObject& graph, bool isDoubleY, qint64 nGraph)
{
    // On an array holding only the graph (identifier 0) the smallest free identifier
    // counts 1, 2, 3, ... in the order the children are made, bar labels included.
    PLChildArrayEditor editor(document_);
    PLGraphChildren children(editor, canvas_);
    PLPointLabels pointLabels(editor, canvas_);
    for (qint64 i = 0; i < graph.numOfPBlocks(); ++i) {
        const auto p = graph.pBlockAtIndex(i);
        if (!p->fFlg() || p->fCurveName().isEmpty())
            continue;
        children.displayRegendObjectOfTarget(graph, i);
        children.displayTextObjectOfDataLabelOfTarget(graph, i);
        pointLabels.displayTextObjectOfBarLabelOfTarget(graph, i);
    }

    const PLChildStyle style = PLChildStyle::ofCanvas(canvas_);
    const QString titleKeys[] = { kTitleKey, kXLabelKey, kYLabelKey, kY2LabelKey };
    for (qint64 k = 0; k < (isDoubleY ? 4 : 3); ++k) {
        const QString text = document_.paramRecStrKey(titleKeys[k]);
        if (text.isEmpty())
            continue;
        for (qint64 j = 0; j < (k < 2 ? 1 : nGraph); ++j)
            children.makeTitle(graph, PLOptionCode::kTitle + k, j, text, style);
    }
    for (qint64 a = 0; a < (isDoubleY ? 3 : 2); ++a) {
        const qint64 e = graph.fExpOfAxis(a);
        // Labels with SI prefixes carry the factor themselves, as on a renewal.
        if (e == 0 || graph.fNumLTypeOfAxis(a) == 2)
            continue;
        for (qint64 j = 0; j < (a == 0 ? 1 : nGraph); ++j)
            children.makeExpPart(graph, PLOptionCode::kExpPartX + a, j, QString::number(e), style);
    }
}

void PLGraphBuilder::fitGraphToDrawArea(PLGraphObject& graph)
{
    const PLObjectArray& objects = document_.fObjectArray();
    const Rect all = rectForAllObjectsIncludeMargin(objects, exportedObjectsMargin());
    for (const auto& object : objects)
        object->moveBy(Point(-all.x(), -all.y()));
    const Rect frame = graph.fObjectRect();
    const Rect plotBefore = graph.originAndSizeOfGraphRect();
    const Size area = document_.drawArea();
    // The graph keeps its minimum size even when the objects leave no room.
    graph.resizeByMovingHandle(
        3, Point(frame.maxX() + area.width - all.width(), frame.maxY() + area.height - all.height()));
    graph.setFGraphPath(graph.createGraphPathWithPlotting(true));
    for (const auto& object : objects)
        if (object.get() != &graph && object->fMotherObjectId() == graph.fObjectId())
            object->keepPaceWithMotherObject(graph, plotBefore);
}

void PLGraphBuilder::adjustDocumentToIncludeAllObjects()
{
    const Rect canvas = canvas_.canvasFrame();
    const Rect all = rectForAllObjectsIncludeMargin(document_.fObjectArray(), exportedObjectsMargin());
    if (!(all.maxY() > canvas.maxY() || all.maxX() > canvas.maxX()))
        return;
    if (showAlertOnRePlot05() != 1)
        return;
    const double dx = std::max(all.maxX() - canvas.maxX(), 0.0);
    const double dy = std::max(all.maxY() - canvas.maxY(), 0.0);
    // Both ways get the 5-point allowance, even when only one overflows.
    const double limit = PloriaDoc::kMaxDrawAreaSide;
    canvas_.setDrawArea(
        Size(std::min(canvas.width() + dx + 5.0, limit), std::min(canvas.height() + dy + 5.0, limit)));
}
