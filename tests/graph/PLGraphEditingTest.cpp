// The graph as an edited canvas object, as numbers: capability answers, attributes, the
// minimum size and hit test, the pivot and handles, the plot rectangle its children see,
// the axis-position code and the point search the child anchors start from.
#include "graph/graph/PLGraphObject.h"

#include "graph/axes/PLAxisLabelMaker.h"

#include "platform/drawing/AffineTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <variant>

using platform::Point;
using platform::Rect;
using platform::Size;

namespace {

class ZeroDefaults final : public PLGraphDefaults {
public:
    int prefsIntForKey(const QString&) const override { return 0; }
    bool prefsBoolForKey(const QString&) const override { return false; }
};

const ZeroDefaults kDefaults;

void expectPoint(const Point& p, double x, double y, double tol = 1e-9)
{
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
}

void expectRect(const Rect& r, double x, double y, double w, double h, double tol = 1e-9)
{
    EXPECT_NEAR(r.x(), x, tol);
    EXPECT_NEAR(r.y(), y, tol);
    EXPECT_NEAR(r.width(), w, tol);
    EXPECT_NEAR(r.height(), h, tol);
}

scaleParameters linear(double min, double max)
{
    scaleParameters sp;
    sp.scale = PLScaleType::kLinear;
    sp.div = 5;
    sp.dei = min;
    sp.dea = max;
    sp.clogspn = max - min;
    return sp;
}

// A graph framed at (20, 10, 300, 200) with its plot rectangle inset by margins of
// 40 left, 20 top, 20 right and 30 bottom: (60, 30, 240, 150).
std::unique_ptr<PLGraphObject> framedGraph()
{
    auto g
        = std::make_unique<PLGraphObject>(0, 0, -1, 0, platform::Color::whiteColor(), Rect(20, 10, 300, 200),
            platform::Font("Helvetica", 10), platform::Color::calibratedRGB(0.2, 0.3, 0.4), 1.5,
            PLScaleDictionary {}, PLSourceArray {}, false, kDefaults);
    g->setFX0(60);
    g->setFY0(30);
    g->setFXspan(240);
    g->setFYspan(150);
    g->setFSpX(linear(0, 10));
    g->setFSpY(linear(0, 100));
    return g;
}

} // namespace

TEST(PLGraphEditing, CapabilityAnswers)
{
    auto g = framedGraph();
    EXPECT_FALSE(g->rotationAvailable());
    EXPECT_TRUE(g->foreColorAvailable());
    EXPECT_TRUE(g->fontChageAvailable());
    EXPECT_TRUE(g->lineWidthAvailable());
    EXPECT_TRUE(g->bgkColorAvailable());
    EXPECT_FALSE(g->lineTypeAvailable());
    EXPECT_FALSE(g->roundRectAvailable());
    EXPECT_FALSE(g->arrowAvailable());
    EXPECT_FALSE(g->textEditAvailable());
    for (int handle = 0; handle < 4; ++handle)
        EXPECT_TRUE(g->resizeAvailableInCaseOfHitHandle(handle)) << handle;
    g->changeAngle(90);
    for (int handle = 0; handle < 4; ++handle)
        EXPECT_EQ(g->resizeAvailableInCaseOfHitHandle(handle), handle == 2) << handle;
}

TEST(PLGraphEditing, AttributesAreTheAxisColourAndLabelFont)
{
    auto g = framedGraph();
    EXPECT_EQ(g->currentForeColor(), platform::Color::calibratedRGB(0.2, 0.3, 0.4));
    EXPECT_EQ(g->currentFont(), platform::Font("Helvetica", 10));
    g->setFLineWidth(2.5);
    EXPECT_EQ(g->fLineWidth(), 2.5);
}

TEST(PLGraphEditing, MinimumSizeKeepsThePlotAtLeast75Points)
{
    auto g = framedGraph();
    // Margins: 60 across, 50 down.
    EXPECT_EQ(g->minSizeForResizing(), Size(135, 125));

    struct Case {
        int handle;
        Point drag;
        Point limited;
    };
    const Case cases[] = {
        { 3, { 40, 20 }, { 155, 135 } }, // bottom-right dragged past the top-left
        { 1, { 300, 200 }, { 185, 85 } }, // top-left dragged past the bottom-right
        { 2, { 100, 190 }, { 155, 85 } }, { 0, { 400, 0 }, { 185, 135 } },
        { 3, { 400, 300 }, { 400, 300 } }, // far enough: unchanged
    };
    for (const Case& c : cases) {
        Point p = c.drag;
        g->limitationForResizingPoint(p, c.handle);
        expectPoint(p, c.limited.x, c.limited.y);
    }
}

TEST(PLGraphEditing, HitTestOfATurnedGraphUsesTheBoundingBoxOfItsTurnedFrame)
{
    auto g = framedGraph();
    EXPECT_TRUE(g->hitRealObject({ 20, 10 }));
    EXPECT_TRUE(g->hitRealObject({ 319.9, 209.9 }));
    EXPECT_FALSE(g->hitRealObject({ 320, 100 }));
    EXPECT_FALSE(g->hitRealObject({ 100, 210 }));

    g->changeAngle(45);
    const Rect box = g->useXFormWithRect(g->fObjectRect());
    // A corner of the bounding box lies outside the turned frame itself, and still hits.
    const Point corner(box.x() + 1, box.y() + 1);
    EXPECT_FALSE(g->fXform().transformPath(g->createPathOfNormPosition()).containsPoint(corner));
    EXPECT_TRUE(g->hitRealObject(corner));
    EXPECT_FALSE(g->hitRealObject({ box.x() - 1, box.y() + 1 }));
}

TEST(PLGraphEditing, TurningPivotsOnThePlotsBottomLeftCorner)
{
    auto g = framedGraph();
    g->changeAngle(90);
    EXPECT_EQ(g->fDirection(), 1);
    // The pivot (60, 180) stays; a point 10 to its right goes 10 up.
    expectPoint(g->fXform().transformPoint({ 60, 180 }), 60, 180);
    expectPoint(g->fXform().transformPoint({ 70, 180 }), 60, 170);
}

TEST(PLGraphEditing, HandlesSitOnTheFrameCornersWithoutARotationHandle)
{
    auto g = framedGraph();
    const PLHandleRects rects = g->handleRects();
    expectRect(rects[0], 17, 207, 6, 6);
    expectRect(rects[1], 17, 7, 6, 6);
    expectRect(rects[2], 317, 7, 6, 6);
    expectRect(rects[3], 317, 207, 6, 6);
    EXPECT_EQ(rects[4], Rect());
    EXPECT_EQ(g->handlesUnderPoint({ 320, 210 }), 3);

    g->changeAngle(90);
    // The turned top-right corner (320, 10) about (60, 180) lands on (-110, -80).
    const PLHandleRects turned = g->handleRects();
    expectRect(turned[2], -113, -83, 6, 6);
    EXPECT_EQ(turned[4], Rect());
}

TEST(PLGraphEditing, PlotRectangleAsTheChildrenSeeIt)
{
    auto g = framedGraph();
    expectRect(g->graphContentRect(), 60, 30, 240, 150);
    expectRect(g->originAndSizeOfGraphRect(), 60, 30, 240, 150);

    // Turned by 90 about (60, 180): the origin (60, 30) goes to (-90, 180) and the size
    // (240, 150) to (150, -240).
    g->changeAngle(90);
    expectRect(g->graphContentRect(), 60, 30, 240, 150);
    expectRect(g->originAndSizeOfGraphRect(), 60, 180, -150, -240);
}

TEST(PLGraphEditing, AxisPositionFollowsTheXRange)
{
    struct Case {
        qint64 scale;
        qint64 axis;
        double min, max;
        qint64 expected;
    };
    const Case cases[] = {
        { PLScaleType::kLinear, PLAxisStyle::kCrossing, -5, 5, 2 },
        { PLScaleType::kLinear, PLAxisStyle::kCrossing, -10, 0, 1 },
        { PLScaleType::kLinear, PLAxisStyle::kCrossing, -10, -2, 1 },
        { PLScaleType::kLinear, PLAxisStyle::kCrossing, 0, 10, 0 },
        { PLScaleType::kLinear, PLAxisStyle::kCrossing, 2, 10, 0 },
        { PLScaleType::kLinear, PLAxisStyle::kFrame, -5, 5, 0 },
        { PLScaleType::kLinear, PLAxisStyle::kFrameWithGrid, -10, 0, 0 },
        { PLScaleType::kLog, PLAxisStyle::kCrossing, -10, 0, 0 },
    };
    auto g = framedGraph();
    for (const Case& c : cases) {
        scaleParameters sp = linear(c.min, c.max);
        sp.scale = c.scale;
        g->setFSpX(sp);
        g->setFAxis(c.axis);
        EXPECT_EQ(g->calcXAxisPosition(), c.expected) << c.min << " to " << c.max << ", style " << c.axis;
    }
}

TEST(PLGraphEditing, LargestVisiblePointOfASeries)
{
    PLPBlock p;
    p.setFXyDataArray({ { 1, 5 }, { 4, 9 }, { 6, 9 }, { 12, 20 }, { 3, -1 }, { 8, 2 }, { 10, 10 } });
    struct Case {
        double xMax, xMin, yMax, yMin;
        bool isX;
        qint64 expected;
    };
    const Case cases[] = {
        { 10, 0, 10, 0, true, 6 }, // (10, 10): both bounds included
        { 10, 0, 10, 0, false, 6 }, // largest Y is 10, at the last point
        { 9, 0, 9.5, 0, false, 1 }, // Y tie at 9: the first wins
        { 9, 0, 9.5, 0, true, 5 }, // (8, 2)
        { 100, 0, 100, -5, false, 3 }, // every point inside: (12, 20)
        { 0.5, 0, 10, 0, true, -1 }, // none inside
    };
    for (const Case& c : cases)
        EXPECT_EQ(PLGraphObject::xOrYmaxIndexOfPBlock(p, c.xMax, c.xMin, c.yMax, c.yMin, c.isX), c.expected)
            << c.xMin << ".." << c.xMax << " x " << c.yMin << ".." << c.yMax << " isX " << c.isX;
    EXPECT_EQ(PLGraphObject::xOrYmaxIndexOfPBlock(PLPBlock(), 10, 0, 10, 0, true), -1);

    // A long series is searched in pieces: ties between pieces still go to the first.
    QVector<Point> points(300000, Point(1, 1));
    points[0] = Point(std::nan(""), 1);
    points[150000].y = 7;
    points[290000].y = 7;
    PLPBlock longSeries;
    longSeries.setFXyDataArray(points);
    EXPECT_EQ(PLGraphObject::xOrYmaxIndexOfPBlock(longSeries, 2, 0, 10, 0, false), 150000);
    EXPECT_EQ(PLGraphObject::xOrYmaxIndexOfPBlock(longSeries, 2, 0, 5, 0, false), 1);
    EXPECT_EQ(PLGraphObject::xOrYmaxIndexOfPBlock(longSeries, 2, 0, 0.5, 0, false), -1);
}

namespace {

std::shared_ptr<PLPBlock> shownSeries(
    QVector<Point> points, qint64 yScaleType = 0, qint64 fileNo = 0, qint64 segment = 0)
{
    auto p = std::make_shared<PLPBlock>();
    p->setFFlg(true);
    p->setFNSample(points.size());
    p->setFXyDataArray(points);
    p->setFYScaleType(yScaleType);
    p->setFFileNo(fileNo);
    p->setFSubsidiaryNo(segment);
    return p;
}

struct RoleCase {
    qint64 role;
    double xMin, xMax; // X range, which decides the axis position
    Point anchor;
    bool rotateLeft;
    qint64 xAxisPos; // -7: left as it was
};

} // namespace

TEST(PLGraphAnchors, TitlesAndExponentPartsOfASingleGraph)
{
    // Frame (20, 10, 300, 200), plot (60, 30, 240, 150).
    const RoleCase titles[] = {
        { PLOptionCode::kTitle, 0, 10, { 180, 27 }, false, -7 },
        { PLOptionCode::kXAxisTitle, 0, 10, { 60 + 240 * 0.333 + 5, 213 }, false, -7 },
        { PLOptionCode::kYAxisTitle, 0, 10, { 17, 125 }, true, 0 },
        { PLOptionCode::kYAxisTitle, -5, 5, { 17, 125 }, true, 2 },
        { PLOptionCode::kYAxisTitle, -10, 0, { 323, 125 }, true, 1 },
        { PLOptionCode::kY2AxisTitle, 0, 10, { 323, 125 }, true, 0 },
        { PLOptionCode::kY2AxisTitle, -5, 5, { 323, 125 }, true, 2 },
        { PLOptionCode::kY2AxisTitle, -10, 0, { 17, 125 }, true, 1 },
        { PLOptionCode::kExpPartX, 0, 10, {}, false, -7 }, // not a title role
    };
    const RoleCase expParts[] = {
        { PLOptionCode::kExpPartX, 0, 10, { 60 + 240 * 0.333 - 5, 213 }, false, -7 },
        { PLOptionCode::kExpPartY, 0, 10, { 17, 135 }, true, 0 },
        { PLOptionCode::kExpPartY, -10, 0, { 323, 135 }, true, 1 },
        { PLOptionCode::kExpPartY2, 0, 10, { 323, 135 }, true, 0 },
        { PLOptionCode::kExpPartY2, -10, 0, { 17, 135 }, true, 1 },
        { PLOptionCode::kTitle, 0, 10, {}, false, -7 }, // not an exponent-part role
    };
    auto g = framedGraph();
    auto run = [&](const RoleCase& c, bool expPart) {
        g->setFSpX(linear(c.xMin, c.xMax));
        qint64 role = c.role;
        qint64 xAxisPos = -7;
        bool rotateLeft = !c.rotateLeft;
        const Point p = expPart ? g->properExpPartPointOfChild(role, 0, xAxisPos, rotateLeft)
                                : g->properOthersPointOfChild(role, 0, xAxisPos, rotateLeft);
        SCOPED_TRACE(testing::Message() << "role " << c.role << ", X " << c.xMin << ".." << c.xMax);
        expectPoint(p, c.anchor.x, c.anchor.y);
        EXPECT_EQ(role, c.role);
        EXPECT_EQ(xAxisPos, c.xAxisPos);
        if (p != Point()) {
            EXPECT_EQ(rotateLeft, c.rotateLeft);
        }
    };
    for (const RoleCase& c : titles)
        run(c, false);
    for (const RoleCase& c : expParts)
        run(c, true);
}

TEST(PLGraphAnchors, TitlesOfATurnedGraphTurnWithIt)
{
    auto g = framedGraph();
    g->changeAngle(90); // about (60, 180): (x, y) goes to (60 + y - 180, 180 - x + 60)
    const auto turned = [](Point p) { return Point(60 + p.y - 180, 180 - p.x + 60); };
    struct Case {
        qint64 role;
        bool expPart;
        Point unturned;
        bool rotateLeft;
    };
    const Case cases[] = {
        { PLOptionCode::kTitle, false, { 20 - 38, 110 }, false },
        { PLOptionCode::kXAxisTitle, false, { 60 + 240 * 0.667 - 5, 213 }, true },
        { PLOptionCode::kYAxisTitle, false, { 17, 125 }, false },
        { PLOptionCode::kExpPartX, true, { 60 + 240 * 0.667 + 5, 213 }, true },
        { PLOptionCode::kExpPartY2, true, { 323, 135 }, false },
    };
    for (const Case& c : cases) {
        qint64 role = c.role;
        qint64 xAxisPos = 0;
        bool rotateLeft = !c.rotateLeft;
        const Point p = c.expPart ? g->properExpPartPointOfChild(role, 0, xAxisPos, rotateLeft)
                                  : g->properOthersPointOfChild(role, 0, xAxisPos, rotateLeft);
        const Point expected = turned(c.unturned);
        expectPoint(p, expected.x, expected.y, 1e-9);
        EXPECT_EQ(rotateLeft, c.rotateLeft) << c.role;
    }
}

TEST(PLGraphAnchors, SubGraphsPlaceOnlyTheAxesTheirSeriesUse)
{
    // Mode 1, two sub-graphs of (150 - 18) / 2 = 66 points: the first at 30 holds a Y
    // series, the second at 114 a Y2 series only.
    auto g = framedGraph();
    g->setFSpY2(linear(0, 1000));
    g->appendPBlock(shownSeries({ { 1, 10 } }, 0));
    g->appendPBlock(shownSeries({ { 1, 100 } }, 1));
    g->setFMultiGraphMode(PLMultiGraphMode::kOneSeriesPerGraph);
    g->setFSpacingInMultiGraph(18);
    struct Case {
        qint64 role;
        qint64 subGraph;
        bool expPart;
        Point anchor;
        qint64 roleAfter;
    };
    const Case cases[] = {
        { PLOptionCode::kYAxisTitle, 0, false, { 17, 30 + 44 - 5 }, PLOptionCode::kYAxisTitle },
        { PLOptionCode::kY2AxisTitle, 0, false, {}, PLOptionCode::kY2AxisTitle },
        { PLOptionCode::kYAxisTitle, 1, false, {}, PLOptionCode::kYAxisTitle },
        { PLOptionCode::kY2AxisTitle, 1, false, { 17, 114 + 44 - 5 }, PLOptionCode::kYAxisTitle },
        { PLOptionCode::kTitle, 1, false, { 180, 111 }, PLOptionCode::kTitle },
        { PLOptionCode::kTitle, 2, false, {}, PLOptionCode::kTitle }, // no such sub-graph
        { PLOptionCode::kExpPartY, 1, true, {}, PLOptionCode::kExpPartY },
        { PLOptionCode::kExpPartY2, 1, true, { 17, 114 + 44 + 5 }, PLOptionCode::kExpPartY },
        { PLOptionCode::kExpPartY2, 0, true, {}, PLOptionCode::kExpPartY2 },
    };
    const scaleParameters spY = g->fSpY();
    for (const Case& c : cases) {
        qint64 role = c.role;
        qint64 xAxisPos = 0;
        bool rotateLeft = false;
        const Point p = c.expPart ? g->properExpPartPointOfChild(role, c.subGraph, xAxisPos, rotateLeft)
                                  : g->properOthersPointOfChild(role, c.subGraph, xAxisPos, rotateLeft);
        SCOPED_TRACE(testing::Message() << "role " << c.role << " in sub-graph " << c.subGraph);
        expectPoint(p, c.anchor.x, c.anchor.y);
        EXPECT_EQ(role, c.roleAfter);
        // The graph's own geometry is back.
        EXPECT_EQ(g->fY0(), 30);
        EXPECT_EQ(g->fYspan(), 150);
        EXPECT_EQ(g->fSpY(), spY);
    }
}

TEST(PLGraphAnchors, LegendEntriesStepDownTheirSubGraph)
{
    auto g = framedGraph();
    g->appendPBlock(shownSeries({ { 1, 1 } }, 0, 0, 0));
    g->appendPBlock(shownSeries({ { 1, 1 } }, 0, 0, 0));
    g->appendPBlock(shownSeries({ { 1, 1 } }, 0, 0, 1));
    expectPoint(g->propRegendPointAtIndex(2), 76, 78);
    expectPoint(g->propRegendPointAtIndex(0), 76, 46);
    expectPoint(g->propRegendPointAtIndex(3), 0, 0);

    // Mode 2: runs (0, 0) x 2 and (0, 1) make two sub-graphs at 30 and 114.
    g->setFMultiGraphMode(PLMultiGraphMode::kOneSegmentPerGraph);
    g->setFSpacingInMultiGraph(18);
    expectPoint(g->propRegendPointAtIndex(1), 76, 62);
    expectPoint(g->propRegendPointAtIndex(2), 76, 130);
    EXPECT_EQ(g->fY0(), 30);

    g->setFMultiGraphMode(PLMultiGraphMode::kOff);
    g->changeAngle(90);
    // (60 + 16 + 32, 30 + 75) = (108, 105) turned about (60, 180).
    expectPoint(g->propRegendPointAtIndex(2), -15, 132);
}

TEST(PLGraphAnchors, CurveLabelsAndCoefficientsStandBesideTheirCurve)
{
    // X 0..10 over 240 points from 60; Y 0..100 over 150 points from 30.
    auto g = framedGraph();
    auto p = shownSeries({ { 2, 20 }, { 5, 80 }, { 8, 50 } });
    p->setFKindRegress(1);
    p->setFRegCoeffArray(QVector<double> { 0.0, 10.0, 1.0 }); // y = 10 x
    g->appendPBlock(p);
    // Curve label at the largest Y (5, 80) = (180, 60), moved left 4.8 and up 3.
    expectPoint(g->properChildPointOfPBlock(*p, PLOptionCode::kCurveLabel), 175.2, 57);
    // Coefficients at the fit above the largest X: (8, 80) = (252, 60), moved right and down.
    expectPoint(g->properChildPointOfPBlock(*p, PLOptionCode::kRegressionCoefficients), 256.8, 63);

    // No point inside the axes: the top-right corner (300, 30).
    auto outside = shownSeries({ { 20, 200 }, { -1, 50 } });
    g->appendPBlock(outside);
    expectPoint(g->properChildPointOfPBlock(*outside, PLOptionCode::kCurveLabel), 295.2, 27);

    // A series that is not shown has no place, turned graph or not.
    outside->setFFlg(false);
    g->changeAngle(90);
    EXPECT_EQ(g->properChildPointOfPBlock(*outside, PLOptionCode::kCurveLabel), Point());
    // Turned: (180, 60) about (60, 180) lands on (-60, 60); the offsets follow.
    expectPoint(g->properChildPointOfPBlock(*p, PLOptionCode::kCurveLabel), -64.8, 57);
}

TEST(PLGraphAnchors, ChildAnchorsFollowTheSeriesMappingOfItsAxis)
{
    auto g = framedGraph();
    g->setFSpY2(linear(0, 1000));
    g->setFIsDoubleY(true);
    g->setFYMaxOffsetRate(20);
    g->setFY2MinOffsetRate(10);
    auto onY = shownSeries({ { 5, 80 } }, 0);
    auto onY2 = shownSeries({ { 5, 500 } }, 1);
    g->appendPBlock(onY);
    g->appendPBlock(onY2);
    // Y keeps 30 points free at the top: 80 of 100 over 120 points from 60.
    expectPoint(g->properChildPointOfPBlock(*onY, PLOptionCode::kCurveLabel), 175.2, 84 - 2.4);
    // Y2 keeps 15 points free at the bottom: 500 of 1000 over 135 points from 30.
    expectPoint(g->properChildPointOfPBlock(*onY2, PLOptionCode::kCurveLabel), 175.2, 97.5 - 2.7);

    // In a sub-graph holding only Y2 series nothing is kept free: the curve fills the
    // sub-graph's 66 points from 114, and so does its label's anchor.
    g->setFIsDoubleY(false);
    g->setFMultiGraphMode(PLMultiGraphMode::kOneSeriesPerGraph);
    g->setFSpacingInMultiGraph(18);
    expectPoint(g->properChildPointOfPBlock(*onY2, PLOptionCode::kCurveLabel), 175.2, 114 + 33 - 1.32);
    EXPECT_EQ(g->fY0(), 30);
    EXPECT_FALSE(g->fIsDoubleY());
}

TEST(PLGraphAnchors, CoefficientsOfAFitTheLogAxisCannotShowGoToTheCorner)
{
    auto g = framedGraph();
    scaleParameters logY;
    logY.scale = PLScaleType::kLog;
    logY.dei = 1;
    logY.dea = 100;
    logY.clogspn = std::log(100.0);
    g->setFSpY(logY);
    auto p = shownSeries({ { 2, 10 }, { 8, 5 } });
    p->setFKindRegress(1);
    p->setFRegCoeffArray(QVector<double> { -100.0, 0.0, 1.0 }); // y = -100 everywhere
    g->appendPBlock(p);
    expectPoint(g->properChildPointOfPBlock(*p, PLOptionCode::kRegressionCoefficients), 304.8, 33);
    // The curve label of a point the log axis shows: 10 of 1..100 sits half-way up.
    expectPoint(g->properChildPointOfPBlock(*p, PLOptionCode::kCurveLabel), 108 - 4.8, 105 - 3);
}

TEST(PLGraphAnchors, CurveLabelsOfPiledBarsStandBelowTheTopOfTheirStack)
{
    // Two piled bar series over two text labels: slots of 120 points, bars centred in them.
    auto g = framedGraph();
    scaleParameters spX = linear(0, 2);
    spX.numLType = PLLabelType::kXStrings;
    g->setFSpX(spX);
    g->setFBarWidthCoeff(2.0);
    g->setFBarArrangement(1);
    auto first = shownSeries({ { 0, 30 }, { 1, 20 } });
    first->setFPTextArray(QStringList { "a", "b" });
    auto second = shownSeries({ { 0, 40 }, { 1, 10 } });
    for (const auto& p : { first, second }) {
        p->setFDistinction(PLDataKind::kTextLabels);
        p->setFSymbol(42);
        g->appendPBlock(p);
    }
    // The second bar's top at the first label stands at 30 + 40 = 70: (120, 75), and its
    // label goes left 4.8 and down 6.
    expectPoint(g->properChildPointOfPBlock(*second, PLOptionCode::kCurveLabel), 115.2, 81);
    // The first stands on the axis: 30 at (120, 135).
    expectPoint(g->properChildPointOfPBlock(*first, PLOptionCode::kCurveLabel), 115.2, 141);
}

namespace {

// Centres of a series' symbol paths and positions of its texts, in order.
std::vector<Point> symbolPlaces(const PLPBlock& p)
{
    std::vector<Point> places;
    for (const PLSymbolElement& e : p.fSymbolArray()) {
        if (const auto* path = std::get_if<platform::BezierPath>(&e))
            places.push_back(Point(path->bounds().midX(), path->bounds().midY()));
        else if (const auto* text = std::get_if<PLPointTextEntry>(&e))
            places.push_back(Point(text->positionX, text->positionY));
    }
    return places;
}

} // namespace

TEST(PLGraphEditing, MovingCarriesPathsLabelsAndSeries)
{
    auto g = framedGraph();
    auto plain = shownSeries({ { 2, 20 }, { 8, 50 } });
    plain->setFSymbol(1);
    plain->setFLine(1);
    auto texts = shownSeries({ { 4, 40 }, { 6, 60 } });
    texts->setFDistinction(PLDataKind::kScatter);
    texts->setFSymbol(-1);
    texts->setFPTextArray(QStringList { "p", "q" });
    g->appendPBlock(plain);
    g->appendPBlock(texts);
    g->setFShowPTextAs(1);
    g->createPlotDataOnlyIsAll(true);
    g->setFGraphPath(platform::BezierPath::pathWithRect(Rect(60, 30, 240, 150)));
    g->setFGridPath(platform::BezierPath::pathWithRect(Rect(100, 30, 40, 150)));
    g->setFAxisLabelDicContainer(
        { QVariantMap { { PLAxisLabelKey::kPositionX, 60.0 }, { PLAxisLabelKey::kPositionY, 190.0 } } });
    const std::vector<Point> plainBefore = symbolPlaces(*plain);
    const std::vector<Point> textsBefore = symbolPlaces(*texts);
    const Rect lineBefore = plain->fLinePath().bounds();
    ASSERT_EQ(plainBefore.size(), 2u);
    ASSERT_EQ(textsBefore.size(), 2u);

    g->moveBy(Point(5, -7));
    expectRect(g->fObjectRect(), 25, 3, 300, 200);
    expectRect(g->graphContentRect(), 65, 23, 240, 150);
    expectRect(g->fGraphPath()->bounds(), 65, 23, 240, 150);
    expectRect(g->fGridPath()->bounds(), 105, 23, 40, 150);
    EXPECT_EQ(g->fAxisLabelDicContainer()[0].value(PLAxisLabelKey::kPositionX).toDouble(), 65);
    EXPECT_EQ(g->fAxisLabelDicContainer()[0].value(PLAxisLabelKey::kPositionY).toDouble(), 183);
    // Crossing axes at X 0 and Y 0: the origins stand at the plot's left and bottom edges.
    EXPECT_EQ(g->fXOrigin(), 65);
    EXPECT_EQ(g->fYOrigin(), 173);
    expectRect(plain->fLinePath().bounds(), lineBefore.x() + 5, lineBefore.y() - 7, lineBefore.width(),
        lineBefore.height());
    const std::vector<Point> plainAfter = symbolPlaces(*plain);
    const std::vector<Point> textsAfter = symbolPlaces(*texts);
    ASSERT_EQ(plainAfter.size(), 2u);
    ASSERT_EQ(textsAfter.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        expectPoint(plainAfter[i], plainBefore[i].x + 5, plainBefore[i].y - 7, 1e-6);
        expectPoint(textsAfter[i], textsBefore[i].x + 5, textsBefore[i].y - 7, 1e-6);
    }

    // A turned graph turns about its moved pivot.
    g->changeAngle(90);
    g->moveBy(Point(10, 0));
    expectPoint(g->fXform().transformPoint({ 75, 173 }), 75, 173);
    EXPECT_EQ(g->fAngleByDeg(), 90);
}
