// The canvas's side of a plot request, without windows: building a new graph with its
// children in a frame chosen by the graph-size setting and fitting it to the drawing area
// or offering to enlarge the area; renewing the graph already there with only the axes
// whose scale changed and reconciling its children; the legend and data-label mode
// (undoable); and what opening the graph-attributes panel does first.
#pragma once

#include "graph/objects/PLObject.h"
#include "platform/drawing/Geometry.h"
#include "platform/runtime/NotificationCenter.h"

#include <QString>
#include <QtGlobal>

#include <memory>

class PLBuildingCanvas;
class PLGraphObject;
class PloriaDoc;
struct PLScaleDictionary;

// Posted by the plot request with the document as object and the scale dictionary (as
// a QVariantMap) as user information.
inline const QString PLPlotExecutionNotification = QStringLiteral("PLPlotExecutionNotification");

class PLGraphBuilder {
public:
    // Keys of the worksheet texts the titles show.
    static inline const QString kTitleKey = QStringLiteral("sTitle");
    static inline const QString kXLabelKey = QStringLiteral("sXLabel");
    static inline const QString kYLabelKey = QStringLiteral("sYLabel");
    static inline const QString kY2LabelKey = QStringLiteral("sY2Label");
    // The graph-size index that fits the graph to the drawing area, and the one of
    // stacked sub-graphs.
    static constexpr qint64 kFitToDrawArea = 2;
    static constexpr qint64 kMultipleGraphs = 4;

    explicit PLGraphBuilder(PLBuildingCanvas& canvas);

    // Builds a new graph when the notification names the canvas's document; answers
    // whether it did. Every object of the document is replaced.
    bool makeObjects(const platform::Notification& notification);
    // The frame of a new graph and whether it is a multiple-graph layout. A graph-size
    // index outside 0 to 4 reads as 1; fewer than one sub-graph as one.
    void properGraphRect(platform::Rect& rect, bool isDoubleY, bool& isMulti, qint64 nGraph) const;
    // Moves every object so that they start at (0, 0) with the export margin, and
    // stretches the graph into the room they leave in the drawing area, its children
    // following. The graph never shrinks below its minimum size.
    void fitGraphToDrawArea(PLGraphObject& graph);
    // When objects pass the canvas's right or bottom edge, asks whether to enlarge the
    // drawing area, and does so when the answer is yes.
    void adjustDocumentToIncludeAllObjects();

    // Renews `graph` from the document's sources; the keys of unchanged axes are removed
    // from `scaleDic`.
    void renewObject(PLGraphObject& graph, PLScaleDictionary& scaleDic);
    // Whether the axes must be rebuilt; removes the keys of the axes whose scale is
    // unchanged.
    static bool decisionOfScaleChangeOfObject(const PLGraphObject& graph, PLScaleDictionary& scale);

    // Sets the legend and data-label mode and brings the children in line; undo puts
    // back the previous mode with the very children it had, where they were and as they
    // were turned, and redo the children the mode made.
    void regendOperationOfGraphObject(const std::shared_ptr<PLGraphObject>& graph, qint64 selectedMenuItem);
    // Before the graph-attributes panel opens: its edits are not undoable, so the undo
    // history goes, and with it the hidden objects.
    void prepareGraphAttributesPanel();

    // The union of the displayed rectangles of the objects that are not hidden, each
    // widened by `margin` on every side; the zero rectangle when there is none.
    static platform::Rect rectForAllObjectsIncludeMargin(const PLObjectArray& objects, double margin);
    // The preference's export margin, in points.
    static double exportedObjectsMargin();

private:
    void addChildrenOfNewGraph(PLGraphObject& graph, bool isDoubleY, qint64 nGraph);

    PLBuildingCanvas& canvas_;
    PloriaDoc& document_;
};
