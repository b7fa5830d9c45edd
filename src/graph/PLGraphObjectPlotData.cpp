// Plot data of a graph: the mapping handed to each series for its axis, bar parameters,
// piled totals, and the rebuild passes over every sub-graph of a multiple graph.
#include "PLGraphObject.h"

#include "PLAxisBuilder.h"
#include "PLMultiGraph.h"
#include "PLPlotLayout.h"

namespace {

// The zero lines (`orgLine`) of the three axes for the graph's present (sub-)graph
// geometry, from which bars and areas start.
void updateZeroLines(PLGraphObject& graph)
{
    PLAxisContext context;
    context.x0 = graph.fX0();
    context.y0 = graph.fY0();
    context.xspan = graph.fXspan();
    context.yspan = graph.fYspan();
    context.axis = graph.fAxis();
    context.isDoubleY = graph.fIsDoubleY();
    context.yMaxOffsetRate = graph.fYMaxOffsetRate();
    context.y2MinOffsetRate = graph.fY2MinOffsetRate();
    context.spX = graph.fSpX();
    context.spY = graph.fSpY();
    context.spY2 = graph.fSpY2();
    QList<QVariantMap> labels;
    PLAxisLabelMaker labelMaker(context, labels);
    PLAxisBuilder builder(context, labelMaker, &PLGraphObject::properStepWithStart);
    builder.calcXYOrigin();
    scaleParameters spX = graph.fSpX();
    scaleParameters spY = graph.fSpY();
    scaleParameters spY2 = graph.fSpY2();
    spX.orgLine = context.spX.orgLine;
    spY.orgLine = context.spY.orgLine;
    spY2.orgLine = context.spY2.orgLine;
    graph.setFSpX(spX);
    graph.setFSpY(spY);
    graph.setFSpY2(spY2);
}

} // namespace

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
        updateZeroLines(*this);
        createPlotDataIsAll(isAll, multiGraph);
    }
}

void PLGraphObject::createPlotDataOfParticularPBlock(const std::shared_ptr<PLPBlock>& pBlock)
{
    PLMultiGraph multiGraph(this);
    multiGraph.replaceInstanceValuesForPBlock(pBlock.get());
    updateZeroLines(*this);
    if (pBlock)
        pBlock->createPlotInPBlockScaleX(plotMappingOfPBlock(*pBlock));
}
