// The graph as an edited canvas object, as numbers: capability answers, attributes, the
// minimum size and hit test, the pivot and handles, the plot rectangle its children see,
// the axis-position code and the point search the child anchors start from.
#include "PLGraphObject.h"

#include "AffineTransform.h"

#include <gtest/gtest.h>

#include <cmath>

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
}
