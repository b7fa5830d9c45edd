// One building pass over a graph whose plot area is divided into sub-graphs stacked from
// top to bottom: it replaces the graph's Y geometry by that of one sub-graph at a time and
// puts the graph's own values back when it goes out of scope, whatever path leaves it.
#pragma once

#include "graph/graph/PLGraphObject.h"
#include "graph/axes/PLScaleParameters.h"

#include <QtGlobal>

class PLMultiGraph {
public:
    // Records the graph's base geometry (all zero without a graph). The graph is not owned
    // and must outlive this object.
    explicit PLMultiGraph(PLGraphObject* graph); // initWithGraphObject:
    // Restores the graph's values when it is in a multiple-graph mode.
    ~PLMultiGraph();
    PLMultiGraph(const PLMultiGraph&) = delete;
    PLMultiGraph& operator=(const PLMultiGraph&) = delete;

    PLGraphObject* fTargetGraphObject() const { return fTargetGraphObject_; }
    void setFTargetGraphObject(PLGraphObject* v) { fTargetGraphObject_ = v; }
    qint64 fNGraph() const { return fNGraph_; }
    void setFNGraph(qint64 v) { fNGraph_ = v; }
    qint64 fCurrentGraphNo() const { return fCurrentGraphNo_; }
    void setFCurrentGraphNo(qint64 v) { fCurrentGraphNo_ = v; }
    double fBaseY0() const { return fBaseY0_; }
    void setFBaseY0(double v) { fBaseY0_ = v; }
    double fBaseYspan() const { return fBaseYspan_; }
    void setFBaseYspan(double v) { fBaseYspan_ = v; }
    bool fBaseIsDoubleY() const { return fBaseIsDoubleY_; }
    void setFBaseIsDoubleY(bool v) { fBaseIsDoubleY_ = v; }
    const scaleParameters& fBaseSpY() const { return fBaseSpY_; }
    void setFBaseSpY(const scaleParameters& v) { fBaseSpY_ = v; }
    qint64 fY1Count() const { return fY1Count_; }
    void setFY1Count(qint64 v) { fY1Count_ = v; }
    qint64 fY2Count() const { return fY2Count_; }
    void setFY2Count(qint64 v) { fY2Count_ = v; }

    // Applies sub-graph k to the graph: its top and height, double-Y when it holds series
    // on both axes, and the Y2 scale on its Y axis when it holds only Y2 series.
    void replaceInstanceValuesForGraphNo(qint64 k);
    void replaceInstanceValuesForCurrentGraph();
    // Applies the sub-graph holding `pBlock` and answers the series' position inside it;
    // -1, changing nothing, in single-graph mode or for a series not in the graph.
    qint64 replaceInstanceValuesForPBlock(const PLPBlock* pBlock);
    // The series of sub-graph k in list order.
    PLPBlockList pBlockArrayForGraphNo(qint64 k) const;
    PLPBlockList pBlockArrayForCurrentGraph() const;
    // Puts the graph's recorded values back.
    void restoreInstanceValues();

private:
    qint64 mode() const;

    PLGraphObject* fTargetGraphObject_ = nullptr;
    qint64 fNGraph_ = 0;
    qint64 fCurrentGraphNo_ = 0;
    double fBaseY0_ = 0.0;
    double fBaseYspan_ = 0.0;
    bool fBaseIsDoubleY_ = false;
    scaleParameters fBaseSpY_;
    qint64 fY1Count_ = 0;
    qint64 fY2Count_ = 0;
};
