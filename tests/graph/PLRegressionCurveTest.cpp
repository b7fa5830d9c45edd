// Regression curves of a series: sample counts on linear and logarithmic X axes, the
// per-decade grid, left-out samples, the area drops to the base line, the series-level
// fit that reads only the points the series really holds, and a graph's coefficient text.
#include "graph/series/PLRegressionCurve.h"
#include "graph/graph/PLGraphObject.h"
#include "graph/series/PLPBlock.h"
#include "graph/regression/PLRegressionAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using platform::BezierPath;
using platform::Point;

constexpr qint64 kLog = 0;
constexpr qint64 kLin = 1;

std::shared_ptr<PLPBlock> fittedSeries(qint64 kind, const QVariantList& coefficients,
    const QVector<Point>& points, qint64 line = 1, bool area = false)
{
    auto block = PLPBlock::initWithXyDataCapacity(points.size());
    block->setFXyDataArray(points);
    block->setFNSample(points.size());
    block->setFKindRegress(kind);
    block->setFRegCoeffArray(coefficients);
    block->setFLine(line);
    block->setFPlaneAppearance(area);
    return block;
}

// View mapping used below: vx = 100 x (linear) or 100 ln x (logarithmic), vy = 100 - y or
// 100 - ln y; the base line lies at 100.
BezierPath curve(const PLPBlock& block, qint64 scaleX, qint64 scaleY, qint64 decade = 1)
{
    BezierPath path;
    const double xdei = scaleX == kLog ? 1 : 0;
    const double ydei = scaleY == kLog ? 1 : 0;
    PLRegressionCurve::createRegressLineOnPath(block, path, scaleX, scaleY, 0, 0, 100, 100, xdei, ydei, 1,
        100, 1, 1, decade, platform::Rect(0, 0, 1000, 1000), 0, 100);
    return path;
}

bool allFinite(const BezierPath& path)
{
    for (const auto& e : path.elements()) {
        if (!std::isfinite(e.points[0].x) || !std::isfinite(e.points[0].y))
            return false;
    }
    return true;
}

TEST(PLRegressionCurve, SampleCountsOnLinearX)
{
    const QVector<Point> points { { 0, 1 }, { 1, 3 }, { 2, 5 } };
    struct Case {
        qint64 kind;
        QVariantList coefficients;
        qint64 scaleY;
        int elements;
    } const cases[] = {
        { 1, { 1.0, 2.0, 1.0 }, kLin, 21 },
        { 1, { 1.0, 2.0, 1.0 }, kLog, 201 },
        { 5, { 1.0, 2.0, 0.0, 1.0 }, kLin, 201 },
    };
    for (const auto& c : cases) {
        const auto block = fittedSeries(c.kind, c.coefficients, points);
        const BezierPath path = curve(*block, kLin, c.scaleY);
        ASSERT_EQ(path.elementCount(), c.elements) << c.kind;
        EXPECT_EQ(path.elementAt(0).type, BezierPath::ElementType::MoveTo);
        EXPECT_EQ(path.elementAt(1).type, BezierPath::ElementType::LineTo);
    }
    const auto line = fittedSeries(1, { 1.0, 2.0, 1.0 }, points);
    const BezierPath path = curve(*line, kLin, kLin);
    EXPECT_EQ(path.elementAt(0).points[0], Point(0, 99));
    EXPECT_EQ(path.elementAt(20).points[0], Point(200, 95));
    EXPECT_EQ(path.elementAt(10).points[0], Point(100, 97));
}

TEST(PLRegressionCurve, AreaStartsAndEndsOnTheBaseLineAndLineCodeZeroDrawsNothing)
{
    const QVector<Point> points { { 0, 1 }, { 2, 5 } };
    const auto area = fittedSeries(1, { 1.0, 2.0, 1.0 }, points, -3, true);
    const BezierPath path = curve(*area, kLin, kLin);
    ASSERT_EQ(path.elementCount(), 23);
    EXPECT_EQ(path.elementAt(0).type, BezierPath::ElementType::MoveTo);
    EXPECT_EQ(path.elementAt(0).points[0], Point(0, 100));
    EXPECT_EQ(path.elementAt(1).points[0], Point(0, 99));
    EXPECT_EQ(path.elementAt(22).points[0], Point(200, 100));

    EXPECT_TRUE(curve(*fittedSeries(1, { 1.0, 2.0, 1.0 }, points, 0), kLin, kLin).isEmpty());
    EXPECT_TRUE(curve(*fittedSeries(1, { 1.0, 2.0, 1.0 }, points, 13, true), kLin, kLin).isEmpty());
}

TEST(PLRegressionCurve, LogarithmicXFollowsTheDecadeGrid)
{
    // Data from 2 to 50 on an axis of two decades: 50 points per decade from 10^(15/50),
    // the last grid point not above 2, to 10^(1 + 35/50), the first at or beyond 50.
    const QVector<Point> points { { 2, 1 }, { 10, 2 }, { 50, 3 } };
    const auto block = fittedSeries(1, { 1.0, 1.0, 1.0 }, points);
    const BezierPath path = curve(*block, kLog, kLin, 2);
    ASSERT_EQ(path.elementCount(), 36 + 35);
    EXPECT_NEAR(path.elementAt(0).points[0].x, 100 * std::log(std::pow(10.0, 15.0 / 50)), 1e-9);
    EXPECT_NEAR(path.elementAt(35).points[0].x, 100 * std::log(10.0), 1e-9);
    EXPECT_NEAR(path.elementAt(70).points[0].x, 100 * std::log(10 * std::pow(10.0, 35.0 / 50)), 1e-9);

    const std::pair<qint64, int> perDecade[] = { { 1, 100 }, { 4, 50 }, { 9, 20 }, { 10, 10 } };
    for (const auto& [decade, div] : perDecade) {
        // From 1 to 10 exactly: one decade of div steps, div + 1 points.
        const auto oneDecade = fittedSeries(1, { 1.0, 1.0, 1.0 }, { { 1, 1 }, { 10, 2 } });
        EXPECT_EQ(curve(*oneDecade, kLog, kLin, decade).elementCount(), div + 1) << decade;
    }
}

TEST(PLRegressionCurve, SamplesWithoutAViewPositionAreLeftOut)
{
    // y = x - 1 is at or below 0 up to x = 1: on a logarithmic X axis those samples are
    // left out even on a linear Y axis.
    const auto block = fittedSeries(1, { -1.0, 1.0, 1.0 }, { { 0.5, 0 }, { 5, 4 } });
    const BezierPath logX = curve(*block, kLog, kLin, 1);
    EXPECT_EQ(logX.elementCount(), 70);
    EXPECT_EQ(logX.elementAt(0).type, BezierPath::ElementType::MoveTo);
    EXPECT_TRUE(allFinite(logX));

    // The same on a linear X axis with a logarithmic Y axis.
    const BezierPath logY = curve(*block, kLin, kLog);
    EXPECT_TRUE(allFinite(logY));
    EXPECT_EQ(logY.elementCount(), 200 - 22);
    EXPECT_EQ(logY.elementAt(0).type, BezierPath::ElementType::MoveTo);
}

TEST(PLRegressionCurve, SeriesFitReadsOnlyThePointsItHolds)
{
    auto block = fittedSeries(0, { 0.0 }, { { 1, 3 }, { 2, 5 }, { 3, 7 } });
    block->setFNSample(10);
    const auto result = PLRegressionCurve::doRegressionAnalysis(1, *block);
    ASSERT_TRUE(result.has_value());
    ASSERT_EQ(result->size(), 3);
    EXPECT_NEAR(result->at(0).toDouble(), 1.0, 1e-12);
    EXPECT_NEAR(result->at(1).toDouble(), 2.0, 1e-12);

    block->setFKindRegress(1);
    block->setFRegCoeffArray(*result);
    EXPECT_NEAR(PLRegressionCurve::regressYpAtXp(*block, 10), 21.0, 1e-9);
}

TEST(PLRegressionCurve, CoefficientTextOfAGraphsSeries)
{
    PLGraphObject graph(0, 0, -1, 0, platform::Color::whiteColor(), platform::Rect(0, 0, 300, 200),
        platform::Font("Helvetica", 10), platform::Color::blackColor(), 1.0, PLScaleDictionary {},
        PLSourceArray {}, false, PLGraphDefaults::preview());
    graph.appendPBlock(fittedSeries(0, { 0.0 }, { { 1, 1 } }));
    graph.appendPBlock(fittedSeries(1, { 2.0, 3.0, 0.98 }, { { 1, 5 }, { 2, 8 } }));
    EXPECT_EQ(PLRegressionAnalysis::coeffStrFromTarget(graph, 0), "(None)\n");
    EXPECT_EQ(PLRegressionAnalysis::coeffStrFromTarget(graph, 1), "y=a+b*x\na=2.00000, b=3.00000,\nr2=0.980");
    EXPECT_EQ(PLRegressionAnalysis::coeffStrFromTarget(graph, 2), "(None)\n");
}

} // namespace
