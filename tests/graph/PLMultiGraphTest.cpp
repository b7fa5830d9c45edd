// Multiple graphs and the graph's plot-data passes: sub-graph geometry applied for one
// pass and restored when the pass ends, the sub-graph of a series, axis sides per
// sub-graph, rebuilding only the text series, and the graph's series from its sources.
#include "graph/graph/PLMultiGraph.h"
#include "graph/graph/PLGraphObject.h"
#include "shared/PLScopedPrefs.h"
#include "PlotTestSources.h"

#include "platform/runtime/Alerts.h"

#include <gtest/gtest.h>

namespace {

using plottest::parsed;

class PLMultiGraphTest : public ::testing::Test {
protected:
    // A graph of 400 by 300 at (50, 20) with linear axes 0 to 10 (and Y2 0 to 100).
    std::unique_ptr<PLGraphObject> graphOf(const PLSourceArray& sources, qint64 mode, bool doubleY = false)
    {
        PLScaleDictionary dic;
        dic.scaleX = 1;
        dic.xMin = 0;
        dic.xMax = 10;
        dic.xDiv = 10;
        dic.scaleY = 1;
        dic.yMin = 0;
        dic.yMax = 10;
        dic.yDiv = 10;
        if (doubleY) {
            dic.scaleY2 = 1;
            dic.y2Min = 0;
            dic.y2Max = 100;
            dic.y2Div = 10;
        }
        auto graph = std::make_unique<PLGraphObject>(0, 0, -1, 0, std::nullopt,
            platform::Rect(50, 20, 400, 300), std::nullopt, std::nullopt, 1.0, dic, sources, false);
        graph->setFMultiGraphMode(mode);
        return graph;
    }

    PLScopedPrefs prefs_;
    platform::ScopedScriptedAlerts alerts_;
};

} // namespace

TEST_F(PLMultiGraphTest, SubGraphsStackFromTheTopAndAreRestored)
{
    auto graph = graphOf({ parsed("SYMBOL b\n1 2 3 4\n2 3 4 5") }, 1);
    ASSERT_EQ(graph->numOfPBlocks(), 3);
    const scaleParameters spY = graph->fSpY();
    {
        PLMultiGraph m(graph.get());
        EXPECT_EQ(m.fNGraph(), 3);
        const double tops[] = { 20, 126, 232 };
        for (qint64 k = 0; k < 3; ++k) {
            m.setFCurrentGraphNo(k);
            m.replaceInstanceValuesForCurrentGraph();
            EXPECT_DOUBLE_EQ(graph->fY0(), tops[k]);
            EXPECT_DOUBLE_EQ(graph->fYspan(), 88);
            EXPECT_EQ(m.pBlockArrayForCurrentGraph(), PLPBlockList { graph->pBlockAtIndex(k) });
            EXPECT_EQ(m.fY1Count(), 1);
        }
    }
    EXPECT_DOUBLE_EQ(graph->fY0(), 20);
    EXPECT_DOUBLE_EQ(graph->fYspan(), 300);
    EXPECT_EQ(graph->fSpY(), spY);

    // A whole rebuild restores the graph too, and puts each series in its own band.
    graph->createPlotDataOnlyIsAll(true);
    EXPECT_DOUBLE_EQ(graph->fY0(), 20);
    EXPECT_DOUBLE_EQ(graph->fYspan(), 300);
    for (qint64 k = 0; k < 3; ++k) {
        const auto& symbols = graph->pBlockAtIndex(k)->fSymbolArray();
        ASSERT_EQ(symbols.size(), 2u);
        const double y = std::get<platform::BezierPath>(symbols[0]).bounds().midY();
        EXPECT_GE(y, 20 + 106.0 * double(k)) << k;
        EXPECT_LE(y, 20 + 106.0 * double(k) + 88) << k;
    }

    // In single-graph mode nothing changes and every series belongs to the one graph.
    graph->setFMultiGraphMode(0);
    PLMultiGraph single(graph.get());
    EXPECT_EQ(single.fNGraph(), 1);
    EXPECT_EQ(single.replaceInstanceValuesForPBlock(graph->pBlockAtIndex(1).get()), -1);
    single.replaceInstanceValuesForGraphNo(2);
    EXPECT_DOUBLE_EQ(graph->fYspan(), 300);
    EXPECT_EQ(single.pBlockArrayForGraphNo(5).size(), 3u);
}

TEST_F(PLMultiGraphTest, RunsOfFileAndSegmentAndTheirAxisSides)
{
    // Series (file, segment): (0, 0) on Y, (0, 0) on Y2, (0, 1) on Y2, (0, 1) on Y2.
    auto graph = graphOf({ parsed("YS 1 2\n1 2 3\n#break\n4 5 6") }, 2, true);
    ASSERT_EQ(graph->numOfPBlocks(), 4);
    graph->pBlockAtIndex(2)->setFYScaleType(1);
    graph->pBlockAtIndex(3)->setFYScaleType(1);
    graph->setFIsDoubleY(false);
    const scaleParameters spY = graph->fSpY();
    const scaleParameters spY2 = graph->fSpY2();
    ASSERT_NE(spY, spY2);
    PLMultiGraph m(graph.get());
    EXPECT_EQ(m.fNGraph(), 2);
    EXPECT_EQ(m.replaceInstanceValuesForPBlock(graph->pBlockAtIndex(1).get()), 1);
    EXPECT_EQ(m.fCurrentGraphNo(), 0);
    EXPECT_TRUE(graph->fIsDoubleY()); // both axes in this sub-graph
    EXPECT_EQ(graph->fSpY(), spY);
    EXPECT_EQ(m.replaceInstanceValuesForPBlock(graph->pBlockAtIndex(2).get()), 0);
    EXPECT_EQ(m.fCurrentGraphNo(), 1);
    EXPECT_FALSE(graph->fIsDoubleY()); // only Y2 series: the Y2 scale on its Y axis
    EXPECT_EQ(graph->fSpY(), spY2);
    EXPECT_EQ(m.fY1Count(), 0);
    EXPECT_EQ(m.fY2Count(), 2);
    EXPECT_DOUBLE_EQ(graph->fY0(), 20 + 18 + 141);
    PLPBlock stranger;
    EXPECT_EQ(m.replaceInstanceValuesForPBlock(&stranger), -1);
    EXPECT_EQ(m.fCurrentGraphNo(), 1);
}

TEST_F(PLMultiGraphTest, OnlyTextSeriesAreRebuiltWhenAsked)
{
    auto graph = graphOf({ parsed("SCATTER\np 1 2\nq 3 4"), parsed("1 2\n3 4", "B") }, 0);
    ASSERT_EQ(graph->numOfPBlocks(), 2);
    const auto scatter = graph->pBlockAtIndex(0);
    const auto plain = graph->pBlockAtIndex(1);
    EXPECT_LT(scatter->fSymbol(), 0);
    graph->createPlotDataOnlyIsAll(false);
    EXPECT_EQ(scatter->fSymbolArray().size(), 2u);
    EXPECT_TRUE(std::holds_alternative<PLPointTextEntry>(scatter->fSymbolArray()[0]));
    EXPECT_TRUE(plain->fSymbolArray().empty());

    graph->createPlotDataOfParticularPBlock(nullptr);
    EXPECT_TRUE(plain->fSymbolArray().empty());
    graph->createPlotDataOfParticularPBlock(plain);
    EXPECT_EQ(plain->fSymbolArray().size(), 2u);
}

TEST_F(PLMultiGraphTest, TheGraphRenewsItsSeriesAndRefitsRegressions)
{
    auto source = parsed("1 2\n2 4\n3 6");
    auto graph = graphOf({ source }, 0);
    ASSERT_EQ(graph->numOfPBlocks(), 1);
    const auto p = graph->pBlockAtIndex(0);
    p->setFKindRegress(1);
    source->setFDataBlockStrWithTerm(QStringLiteral("1 3\n2 5\n3 7\n4 9"));
    bool useFread = false;
    ASSERT_EQ(source->textToDoubleUseFread(useFread, true), 0);
    source->setFRevisedCount(2);
    graph->renewalDataFromSourceObjects({ source }, false);
    EXPECT_EQ(p->fNSample(), 4);
    const QVector<double> fit = p->regCoeffValues();
    ASSERT_EQ(fit.size(), 3);
    EXPECT_NEAR(fit[0], 1, 1e-12);
    EXPECT_NEAR(fit[1], 2, 1e-12);
}

TEST_F(PLMultiGraphTest, BarsStandOnTheZeroLineOfTheirSubGraph)
{
    auto graph = graphOf({ parsed("SYMBOL s\n%symboltype -2 -2\n1 2 3\n2 3 4") }, 1);
    ASSERT_EQ(graph->numOfPBlocks(), 2);
    graph->createPlotDataOnlyIsAll(true);
    for (qint64 k = 0; k < 2; ++k) {
        const auto& symbols = graph->pBlockAtIndex(k)->fSymbolArray();
        ASSERT_EQ(symbols.size(), 2u);
        const double bottom = 20 + double(k) * (18 + 141) + 141;
        EXPECT_DOUBLE_EQ(std::get<platform::BezierPath>(symbols[0]).bounds().maxY(), bottom) << k;
    }
    graph->createPlotDataOfParticularPBlock(graph->pBlockAtIndex(1));
    EXPECT_DOUBLE_EQ(
        std::get<platform::BezierPath>(graph->pBlockAtIndex(1)->fSymbolArray()[0]).bounds().maxY(), 320);
}
