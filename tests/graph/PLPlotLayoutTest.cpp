// Plot data layout: mapping bands of Y and Y2, bar slots side by side and piled on linear
// and logarithmic axes, text groups, stick, histogram and ordinary bar widths, piled bases
// and totals (also with a series shorter than its group), and sub-graph geometry.
#include "graph/series/PLPlotLayout.h"
#include "shared/PLScopedPrefs.h"
#include "PlotTestSources.h"

#include "platform/runtime/Alerts.h"

#include <gtest/gtest.h>

namespace {

using plottest::parsed;
using plottest::series;
using SeriesList = PLPlotLayout::SeriesList;

scaleParameters linear(double min, double max, double orgLine = 0.0)
{
    scaleParameters sp;
    sp.scale = 1;
    sp.dei = min;
    sp.dea = max;
    sp.clogspn = max - min;
    sp.orgLine = orgLine;
    return sp;
}

scaleParameters logarithmic(double min, double max)
{
    scaleParameters sp;
    sp.scale = 0;
    sp.dei = min;
    sp.dea = max;
    sp.clogspn = std::log(max / min);
    return sp;
}

// A plot 400 wide and 200 high at (50, 20) with text labels on X.
PLPlotGeometry labelAxis(double coeff, qint64 arrangement)
{
    PLPlotGeometry g;
    g.x0 = 50;
    g.y0 = 20;
    g.xspan = 400;
    g.yspan = 200;
    g.spX = linear(0, 4);
    g.spX.numLType = 8;
    g.spY = linear(0, 10);
    g.spY2 = linear(0, 10);
    g.barWidthCoeff = coeff;
    g.barArrangement = arrangement;
    return g;
}

struct Slot {
    double width, offset;
};

std::vector<Slot> slotsOf(const SeriesList& list, const PLPlotGeometry& g)
{
    std::vector<Slot> result;
    for (const auto& p : list) {
        Slot s { -1, -1 };
        PLPlotLayout::prepareBarParamAtPBlock(
            list, *p, g, s.width, s.offset, PLPlotLayout::countPTextGroup(list));
        result.push_back(s);
    }
    return result;
}

void expectSlots(const std::vector<Slot>& got, const std::vector<Slot>& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_DOUBLE_EQ(got[i].width, want[i].width) << "series " << i;
        EXPECT_DOUBLE_EQ(got[i].offset, want[i].offset) << "series " << i;
    }
}

class PLPlotLayoutTest : public ::testing::Test {
protected:
    PLScopedPrefs prefs_;
    platform::ScopedScriptedAlerts alerts_;
};

} // namespace

TEST_F(PLPlotLayoutTest, BarSlotsOnATextLabelAxis)
{
    // Three bar series over four labels, side by side: slot 100, bars 25 wide at 25, 50, 75.
    const SeriesList three = series({ parsed("XSTRINGS\nSYMBOL s\nA 1 2 3\nB 1 2 3\nC 1 2 3\nD 1 2 3") });
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(three[0]->fSymbol(), 42);
    expectSlots(slotsOf(three, labelAxis(1.5, 0)), { { 25, 25 }, { 25, 50 }, { 25, 75 } });
    // Piled on a linear Y axis: one stack takes the whole 75 (or 100) percent of the slot.
    expectSlots(slotsOf(three, labelAxis(1.5, 1)), { { 75, 50 }, { 75, 50 }, { 75, 50 } });
    expectSlots(slotsOf(three, labelAxis(2.0, 1)), { { 100, 50 }, { 100, 50 }, { 100, 50 } });

    // A stick bar keeps its slot position with width 0; a series that is no bar stands
    // in the middle of its label.
    const SeriesList mixed = series(
        { parsed("XSTRINGS\nSYMBOL s s b\n%symboltype -1 0 5\nA 1 2 3\nB 1 2 3\nC 1 2 3\nD 1 2 3") });
    ASSERT_EQ(mixed[0]->fSymbol(), 41);
    ASSERT_EQ(mixed[2]->fSymbol(), 5);
    expectSlots(slotsOf(mixed, labelAxis(1.5, 0)), { { 0, 31.25 }, { 37.5, 68.75 }, { 0, 50 } });

    // Two groups lie one after the other: 2 + 3 labels, slot 80.
    const SeriesList groups = series(
        { parsed("XSTRINGS\nSYMBOL s\nA 1\nB 2", "G1"), parsed("XSTRINGS\nSYMBOL s\nc 1\nd 2\ne 3", "G2") });
    expectSlots(slotsOf(groups, labelAxis(2.0, 0)), { { 80, 40 }, { 80, 200 } });
}

TEST_F(PLPlotLayoutTest, PiledLinearStackBesideLogarithmicBars)
{
    // One stack on a linear Y axis and two bars on a logarithmic Y2 axis in one group: the
    // stack takes the left half, the Y2 bars stand side by side in the right half.
    const SeriesList list
        = series({ parsed("XSTRINGS\nSYMBOL s\nYS 1 2 2\nA 1 2 3\nB 1 2 3\nC 1 2 3\nD 1 2 3") },
            plottest::plainPrefs(), true);
    ASSERT_EQ(list.size(), 3u);
    ASSERT_EQ(list[1]->fYScaleType(), 1);
    PLPlotGeometry g = labelAxis(1.5, 1);
    g.spY2 = logarithmic(1, 100);
    expectSlots(slotsOf(list, g), { { 37.5, 31.25 }, { 18.75, 59.375 }, { 18.75, 78.125 } });
    // Only the stack on the linear axis gets bases.
    double w = 0, x = 0;
    EXPECT_TRUE(PLPlotLayout::prepareBarParamAtPBlock(list, *list[0], g, w, x, 1).has_value());
    EXPECT_FALSE(PLPlotLayout::prepareBarParamAtPBlock(list, *list[1], g, w, x, 1).has_value());
    // With neither axis linear every bar of the group stands side by side.
    g.spY = logarithmic(1, 100);
    expectSlots(slotsOf(list, g), { { 25, 25 }, { 25, 50 }, { 25, 75 } });
}

TEST_F(PLPlotLayoutTest, OrdinaryHistogramAndDisabledBarWidths)
{
    struct Case {
        const char* text;
        double xspan, coeff, xMax, width;
    };
    const Case cases[] = {
        { "SYMBOL s\n%symboltype -2\n1 2\n2 3", 256, 2.0, 4, 4 },
        { "SYMBOL s\n%symboltype -2\n1 2\n2 3", 1000, 2.0, 4, 8 },
        { "HISTOGRAM 5 35 3\n12\n14\n25", 400, 2.0, 40, 100 },
        { "HISTOGRAM 5 35 3\n12\n14\n25", 400, 1.5, 40, 75 },
        { "SYMBOL b\n1 2\n2 3", 400, 2.0, 4, 0 }, // no bar symbol
    };
    for (const Case& c : cases) {
        const SeriesList list = series({ parsed(c.text) });
        ASSERT_EQ(list.size(), 1u) << c.text;
        PLPlotGeometry g = labelAxis(c.coeff, 0);
        g.spX = linear(0, c.xMax);
        g.xspan = c.xspan;
        double w = -1, x = -1;
        EXPECT_FALSE(PLPlotLayout::prepareBarParamAtPBlock(list, *list[0], g, w, x, 0));
        EXPECT_DOUBLE_EQ(w, c.width) << c.text;
        EXPECT_DOUBLE_EQ(x, 0) << c.text;
    }
    // A one-point histogram takes the ordinary width; a disabled series writes nothing.
    SeriesList one = series({ parsed("HISTOGRAM 5 35 3\n12\n14\n25") });
    one[0]->setFXyDataArray({ { 10, 2 } });
    one[0]->setFNSample(1);
    PLPlotGeometry g = labelAxis(2.0, 0);
    g.spX = linear(0, 40);
    double w = -1, x = -1;
    PLPlotLayout::prepareBarParamAtPBlock(one, *one[0], g, w, x, 0);
    EXPECT_DOUBLE_EQ(w, 6.25);
    one[0]->setFFlg(false);
    w = x = -1;
    PLPlotLayout::prepareBarParamAtPBlock(one, *one[0], g, w, x, 0);
    EXPECT_EQ(w, -1);
    EXPECT_EQ(x, -1);
}

TEST_F(PLPlotLayoutTest, PiledBasesAndTotals)
{
    const SeriesList list = series({ parsed("XSTRINGS\nSYMBOL s\nA 3 -2 5\nB 1 -4 2") });
    ASSERT_EQ(list.size(), 3u);
    const QVector<platform::Point> bases[]
        = { { { 0, 0 }, { 0, 0 } }, { { 3, 0 }, { 1, 0 } }, { { 3, -2 }, { 1, -4 } } };
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(PLPlotLayout::piledBasesOfPBlock(list, *list[i]), bases[i]) << i;

    const PLPlotGeometry g = labelAxis(1.5, 1);
    double yMin = 1, yMax = 1;
    EXPECT_TRUE(PLPlotLayout::calcTotalPiledBarYMin(list, g, yMin, yMax, 0));
    EXPECT_EQ(yMax, 8);
    EXPECT_EQ(yMin, -4);
    // Y2 holds no bars; axis 2 is no axis here; a logarithmic axis has no totals.
    EXPECT_FALSE(PLPlotLayout::calcTotalPiledBarYMin(list, g, yMin, yMax, 1));
    EXPECT_FALSE(PLPlotLayout::calcTotalPiledBarYMin(list, g, yMin, yMax, 2));
    PLPlotGeometry logY = g;
    logY.spY = logarithmic(1, 10);
    yMin = yMax = 1;
    EXPECT_FALSE(PLPlotLayout::calcTotalPiledBarYMin(list, logY, yMin, yMax, 0));
    EXPECT_EQ(yMin, 0);
    EXPECT_EQ(yMax, 0);

    // A series shorter than its group (as a damaged document may hold) stacks only where
    // it has points; nothing reads past its end.
    SeriesList shorter = series({ parsed("XSTRINGS\nSYMBOL s\nA 3 -2 5\nB 1 -4 2") });
    shorter[1]->setFXyDataArray({ { 0, -2 } });
    EXPECT_EQ(PLPlotLayout::piledBasesOfPBlock(shorter, *shorter[2]),
        (QVector<platform::Point> { { 3, -2 }, { 1, 0 } }));
    EXPECT_TRUE(PLPlotLayout::calcTotalPiledBarYMin(shorter, g, yMin, yMax, 0));
    EXPECT_EQ(yMax, 8);
    EXPECT_EQ(yMin, -2);
}

TEST_F(PLPlotLayoutTest, MappingBandsOfYAndY2)
{
    const SeriesList list = series(
        { parsed("YS 1 2\nSYMBOL b\n%symboltype -2 -2\n1 2 3\n2 3 4") }, plottest::plainPrefs(), true);
    ASSERT_EQ(list.size(), 2u);
    PLPlotGeometry g = labelAxis(2.0, 0);
    g.spX.numLType = 0;
    g.isDoubleY = true;
    g.yMaxOffsetRate = 20;
    g.y2MinOffsetRate = 10;
    g.spY = linear(-5, 5, 123);
    g.spY2 = logarithmic(1, 1000);
    g.spY2.exp = 3;
    const PLPlotMapping y = PLPlotLayout::mappingForPBlock(list, *list[0], g);
    EXPECT_DOUBLE_EQ(y.y0, 60);
    EXPECT_DOUBLE_EQ(y.ys, 160);
    EXPECT_DOUBLE_EQ(y.baseLine, 123);
    EXPECT_EQ(y.scaleY, 1);
    const PLPlotMapping y2 = PLPlotLayout::mappingForPBlock(list, *list[1], g);
    EXPECT_DOUBLE_EQ(y2.y0, 20);
    EXPECT_DOUBLE_EQ(y2.ys, 180);
    EXPECT_DOUBLE_EQ(y2.baseLine, 200); // the bottom of its band
    EXPECT_DOUBLE_EQ(y2.yexp, 1000);
    EXPECT_EQ(y2.enableRect, platform::Rect(49, 19, 402, 202));
    EXPECT_DOUBLE_EQ(y2.barWidth, 6.25);
    // Top and bottom of the Y band map the axis ends.
    EXPECT_DOUBLE_EQ(y.viewYOfScaled(5), 60);
    EXPECT_DOUBLE_EQ(y.viewYOfScaled(-5), 220);
    EXPECT_DOUBLE_EQ(y.viewX(4), 450);
}

TEST_F(PLPlotLayoutTest, SubGraphSeriesAndFrames)
{
    const SeriesList list = series({ parsed("SYMBOL b\n1 2 3\n#break\n4 5 6", "F"), parsed("1 2", "G") });
    ASSERT_EQ(list.size(), 5u); // (0,0) (0,0) (0,1) (0,1) (1,0)
    EXPECT_EQ(PLPlotLayout::seriesOfSubGraph(list, 0, 7).size(), 5u);
    EXPECT_EQ(PLPlotLayout::seriesOfSubGraph(list, 1, 4), SeriesList { list[4] });
    EXPECT_TRUE(PLPlotLayout::seriesOfSubGraph(list, 1, 5).empty());
    EXPECT_EQ(PLPlotLayout::seriesOfSubGraph(list, 2, 1), (SeriesList { list[2], list[3] }));
    EXPECT_EQ(PLPlotLayout::seriesOfSubGraph(list, 2, 2), SeriesList { list[4] });
    EXPECT_TRUE(PLPlotLayout::seriesOfSubGraph(list, 2, 3).empty());

    struct Case {
        qint64 n, k;
        double y0, height;
    };
    const Case cases[] = { { 3, 0, 20, 88 }, { 3, 1, 126, 88 }, { 3, 2, 232, 88 }, { 1, 0, 20, 300 },
        { 30, 29, 20 + 29 * 19, 1 } }; // too many for the height: clamped
    for (const Case& c : cases) {
        double y0 = 0, h = 0;
        PLPlotLayout::subGraphFrame(20, 300, 18, c.n, c.k, y0, h);
        EXPECT_DOUBLE_EQ(y0, c.y0) << c.n << "/" << c.k;
        EXPECT_DOUBLE_EQ(h, c.height) << c.n << "/" << c.k;
    }
}
