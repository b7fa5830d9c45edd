// Plot data of a graph: the mapping handed to each series for its axis, bar parameters,
// piled totals, and the rebuild passes over every sub-graph of a multiple graph.
#include "graph/graph/PLGraphObject.h"

#include "graph/graph/PLMultiGraph.h"
#include "graph/series/PLPlotLayout.h"

PLPlotGeometry PLGraphObject::plotGeometry() const
{
    PLPlotGeometry g;
    g.x0 = fX0();
    g.y0 = fY0();
    g.xspan = fXspan();
    g.yspan = fYspan();
    g.spX = fSpX();
    g.spY = fSpY();
    g.spY2 = fSpY2();
    g.isDoubleY = fIsDoubleY();
    g.yMaxOffsetRate = fYMaxOffsetRate();
    g.y2MinOffsetRate = fY2MinOffsetRate();
    g.barWidthCoeff = fBarWidthCoeff();
    g.barArrangement = fBarArrangement();
    g.showPTextAs = fShowPTextAs();
    g.graphFont = fGraphFont().value_or(platform::Font());
    g.rotated = fDirection() != 0;
    return g;
}

PLPlotMapping PLGraphObject::plotMappingOfPBlock(const PLPBlock& pBlock) const
{
    return PLPlotLayout::mappingForPBlock(pBlocks(), pBlock, plotGeometry());
}

qint64 PLGraphObject::countPTextGroup() const
{
    return PLPlotLayout::countPTextGroup(pBlocks());
}

std::optional<QVector<platform::Point>> PLGraphObject::prepareBarParamAtPBlock(
    const PLPBlock& pBlock, double& barWidth, double& xOffset, qint64 countPTextGroup) const
{
    return PLPlotLayout::prepareBarParamAtPBlock(
        pBlocks(), pBlock, plotGeometry(), barWidth, xOffset, countPTextGroup);
}

bool PLGraphObject::calcTotalPiledBarYMin(double& yMin, double& yMax, qint64 scaleType) const
{
    return PLPlotLayout::calcTotalPiledBarYMin(pBlocks(), plotGeometry(), yMin, yMax, scaleType);
}

void PLGraphObject::createPlotDataIsAll(bool isAll, PLMultiGraph& multiGraph)
{
    const PLPlotGeometry g = plotGeometry();
    for (const auto& p : multiGraph.pBlockArrayForCurrentGraph()) {
        if (!isAll && !PLPlotLayout::drawsTextsAsSymbols(*p, g))
            continue;
        p->createPlotInPBlockScaleX(PLPlotLayout::mappingForPBlock(pBlocks(), *p, g));
    }
}

void PLGraphObject::createPlotDataOnlyIsAll(bool isAll)
{
    PLMultiGraph multiGraph(this);
    for (qint64 k = 0; k < multiGraph.fNGraph(); ++k) {
        multiGraph.setFCurrentGraphNo(k);
        multiGraph.replaceInstanceValuesForCurrentGraph();
        calcXYOrigin();
        createPlotDataIsAll(isAll, multiGraph);
    }
}

void PLGraphObject::createPlotDataOfParticularPBlock(const std::shared_ptr<PLPBlock>& pBlock)
{
    PLMultiGraph multiGraph(this);
    multiGraph.replaceInstanceValuesForPBlock(pBlock.get());
    calcXYOrigin();
    if (pBlock)
        pBlock->createPlotInPBlockScaleX(plotMappingOfPBlock(*pBlock));
}
