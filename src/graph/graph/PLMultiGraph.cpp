// Sub-graph geometry of a multiple graph, applied to the graph for one pass and restored.
#include "graph/graph/PLMultiGraph.h"

#include "graph/series/PLPlotLayout.h"

PLMultiGraph::PLMultiGraph(PLGraphObject* graph)
    : fTargetGraphObject_(graph)
{
    if (!graph)
        return;
    fNGraph_ = graph->countOfMultipleGraphs();
    fBaseY0_ = graph->fY0();
    fBaseYspan_ = graph->fYspan();
    fBaseIsDoubleY_ = graph->fIsDoubleY();
    fBaseSpY_ = graph->fSpY();
}

PLMultiGraph::~PLMultiGraph()
{
    if (mode() > 0)
        restoreInstanceValues();
}

qint64 PLMultiGraph::mode() const
{
    return fTargetGraphObject_ ? fTargetGraphObject_->fMultiGraphMode() : 0;
}

PLPBlockList PLMultiGraph::pBlockArrayForGraphNo(qint64 k) const
{
    if (!fTargetGraphObject_)
        return {};
    return PLPlotLayout::seriesOfSubGraph(fTargetGraphObject_->pBlocks(), mode(), k);
}

PLPBlockList PLMultiGraph::pBlockArrayForCurrentGraph() const
{
    return pBlockArrayForGraphNo(fCurrentGraphNo_);
}

void PLMultiGraph::replaceInstanceValuesForGraphNo(qint64 k)
{
    PLGraphObject* graph = fTargetGraphObject_;
    if (!graph || mode() <= 0)
        return;
    double y0 = 0.0;
    double yspan = 0.0;
    PLPlotLayout::subGraphFrame(fBaseY0_, fBaseYspan_, graph->fSpacingInMultiGraph(), fNGraph_, k, y0, yspan);
    graph->setFY0(y0);
    graph->setFYspan(yspan);
    qint64 y1 = 0;
    qint64 y2 = 0;
    for (const auto& p : pBlockArrayForGraphNo(k))
        ++(p->fYScaleType() == 0 ? y1 : y2);
    graph->setFIsDoubleY(y1 > 0 && y2 > 0);
    graph->setFSpY(y1 == 0 && y2 > 0 ? graph->fSpY2() : fBaseSpY_);
    fY1Count_ = y1;
    fY2Count_ = y2;
}

void PLMultiGraph::replaceInstanceValuesForCurrentGraph()
{
    replaceInstanceValuesForGraphNo(fCurrentGraphNo_);
}

qint64 PLMultiGraph::replaceInstanceValuesForPBlock(const PLPBlock* pBlock)
{
    if (!fTargetGraphObject_ || !pBlock || mode() <= 0)
        return -1;
    const PLPBlockList& list = fTargetGraphObject_->pBlocks();
    qint64 k = -1;
    qint64 position = 0;
    qint64 run = -1;
    const PLPBlock* previous = nullptr;
    for (std::size_t i = 0; i < list.size() && k < 0; ++i) {
        const PLPBlock* q = list[i].get();
        if (!previous || q->fFileNo() != previous->fFileNo()
            || q->fSubsidiaryNo() != previous->fSubsidiaryNo()) {
            ++run;
            position = 0;
        } else {
            ++position;
        }
        previous = q;
        if (q == pBlock)
            k = mode() == 1 ? qint64(i) : run;
    }
    if (k < 0)
        return -1;
    fCurrentGraphNo_ = k;
    replaceInstanceValuesForGraphNo(k);
    return mode() == 1 ? 0 : position;
}

void PLMultiGraph::restoreInstanceValues()
{
    if (!fTargetGraphObject_)
        return;
    fTargetGraphObject_->setFY0(fBaseY0_);
    fTargetGraphObject_->setFYspan(fBaseYspan_);
    fTargetGraphObject_->setFIsDoubleY(fBaseIsDoubleY_);
    fTargetGraphObject_->setFSpY(fBaseSpY_);
}
