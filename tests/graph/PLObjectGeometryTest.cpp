// Canvas object geometry as numbers: handles, hit tests, resizing with handle flips and the
// minimum size, rotation and the next-90-degree rules, following a mother graph, and the
// conversions of objects from older document formats.
#include "platform/drawing/DrawingContext.h"
#include "graph/objects/PLDrawAreaProvider.h"
#include "graph/objects/PLObjectConversion.h"
#include "graph/render/PLPathFlip.h"
#include "graph/objects/PLRotatableObject.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace platform;

namespace {

void expectRect(const Rect& r, double x, double y, double w, double h, double tol = 1e-9)
{
    EXPECT_NEAR(r.x(), x, tol);
    EXPECT_NEAR(r.y(), y, tol);
    EXPECT_NEAR(r.width(), w, tol);
    EXPECT_NEAR(r.height(), h, tol);
}

void expectPoint(const Point& p, double x, double y, double tol = 1e-9)
{
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
}

PLObject makeObject(const Rect& frame, qint64 sign = PLSign::kLine)
{
    return PLObject(sign, 1, -1, 0, 0, std::nullopt, frame);
}

PLRotatableObject makeTurnable(const Rect& frame, qint64 sign = PLSign::kFigure)
{
    return PLRotatableObject(sign, 2, -1, 0, 0, std::nullopt, frame);
}

struct FixedDrawArea : PLDrawAreaProvider {
    Size area;
    explicit FixedDrawArea(Size s)
        : area(s)
    {
    }
    Size drawArea() const override { return area; }
};

struct RecordedRefresh : PLDisplayTarget {
    std::vector<Rect> rects;
    void setNeedsDisplayInRect(const Rect& r) override { rects.push_back(r); }
};

} // namespace

TEST(PLObjectHandles, BaseHandlesSitOnTheCornersAndTheRotationHandleIsEmpty)
{
    const PLObject o = makeObject(Rect(10, 20, 30, 40));
    const PLHandleRects h = o.handleRects();
    expectRect(h[0], 7, 57, 6, 6);
    expectRect(h[1], 7, 17, 6, 6);
    expectRect(h[2], 37, 17, 6, 6);
    expectRect(h[3], 37, 57, 6, 6);
    EXPECT_EQ(h[4], Rect());
    expectPoint(o.pointOfTheCorner(3), 40, 60);
    expectRect(o.drawingBounds(), 7, 17, 36, 46);

    struct Case {
        Point p;
        int handle;
    };
    const Case cases[] = { { { 10, 60 }, 0 }, { { 7, 17 }, 1 }, { { 42.9, 22.9 }, 2 }, { { 40, 60 }, 3 },
        { { 43, 20 }, -1 }, { { 25, 40 }, -1 }, { { 0, 0 }, -1 } };
    for (const Case& c : cases)
        EXPECT_EQ(o.handlesUnderPoint(c.p), c.handle) << c.p.x << "," << c.p.y;

    RecordedRefresh view;
    o.refreshHandlesInView(view);
    EXPECT_EQ(view.rects.size(), 4u) << "the empty rotation handle is not refreshed";
}

TEST(PLObjectHitTest, FrameIncludesMinEdgesAndHandlesCountOnlyWhenSelected)
{
    PLObject o = makeObject(Rect(10, 10, 20, 20));
    EXPECT_TRUE(o.hitRealObject({ 10, 10 }));
    EXPECT_TRUE(o.hitRealObject({ 29.99, 29.99 }));
    EXPECT_FALSE(o.hitRealObject({ 30, 20 }));
    EXPECT_FALSE(o.hitRealObject({ 20, 30 }));

    const Point onHandleOutsideFrame(8, 8);
    EXPECT_FALSE(o.hitObjectWithHandlesAtPoint(onHandleOutsideFrame));
    o.setFSelectState(PLSelectState::kSelected);
    EXPECT_TRUE(o.hitObjectWithHandlesAtPoint(onHandleOutsideFrame));
}

TEST(PLObjectResize, BaseResizeFlipsTheHandleWhenTheFrameTurnsInsideOut)
{
    struct Case {
        int handle;
        Point to;
        Rect expected;
        int answer;
    };
    const Case cases[] = {
        // Horizontal flip first turns handle 0 into 3, so the vertical step moves the bottom.
        { 0, { 40, 15 }, { 30, 10, 10, 5 }, 3 },
        { 3, { 50, 40 }, { 10, 10, 40, 30 }, 3 },
        { 1, { 5, 5 }, { 5, 5, 25, 25 }, 1 },
        // Both flips: 2 -> 1 horizontally, then 1 -> 0 vertically.
        { 2, { 0, 40 }, { 0, 30, 10, 10 }, 0 },
        { 1, { 40, 0 }, { 30, 0, 10, 30 }, 2 },
        { 3, { 10, 0 }, { 10, 0, 0, 10 }, 2 },
        { 0, { 10, 10 }, { 10, 10, 20, 0 }, 0 },
    };
    for (const Case& c : cases) {
        PLObject o = makeObject(Rect(10, 10, 20, 20));
        SCOPED_TRACE(testing::Message() << "handle " << c.handle << " to " << c.to.x << "," << c.to.y);
        EXPECT_EQ(o.resizeByMovingHandle(c.handle, c.to), c.answer);
        expectRect(o.fObjectRect(), c.expected.x(), c.expected.y(), c.expected.width(), c.expected.height());
    }
}

TEST(PLObjectResize, FlipHandleTable)
{
    PLObject o = makeObject(Rect(0, 0, 1, 1));
    const int horizontal[] = { 3, 2, 1, 0 };
    const int vertical[] = { 1, 0, 3, 2 };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(o.flipHandle(i, true), horizontal[i]);
        EXPECT_EQ(o.flipHandle(i, false), vertical[i]);
    }
    EXPECT_EQ(o.flipHandle(4, true), -1);
    EXPECT_EQ(o.flipHandle(-1, false), -1);
}

TEST(PLObjectResize, TurnableObjectStopsAtTheMinimumSizeAndKeepsItsHandle)
{
    struct Case {
        int handle;
        Point to;
        Rect expected;
    };
    const Case cases[] = {
        { 3, { 0, 0 }, { 10, 10, 8, 8 } }, // dragged above and left of handle 1
        { 1, { 100, 100 }, { 22, 22, 8, 8 } },
        { 0, { 29, 11 }, { 22, 10, 8, 8 } },
        { 2, { 60, 25 }, { 10, 22, 50, 8 } },
        { 3, { 40, 50 }, { 10, 10, 30, 40 } },
    };
    for (const Case& c : cases) {
        PLRotatableObject o = makeTurnable(Rect(10, 10, 20, 20));
        SCOPED_TRACE(testing::Message() << "handle " << c.handle);
        EXPECT_EQ(o.resizeByMovingHandle(c.handle, c.to), c.handle);
        expectRect(o.fObjectRect(), c.expected.x(), c.expected.y(), c.expected.width(), c.expected.height());
    }
}

TEST(PLObjectResize, TurnedObjectResizesInItsUnturnedFrame)
{
    PLRotatableObject o = makeTurnable(Rect(0, 0, 20, 10));
    o.changeAngle(90); // pivot (0, 10): (x, y) maps to (y - 10, 10 - x)
    expectPoint(o.pointOfTheCorner(2), -10, -10);
    EXPECT_EQ(o.resizeByMovingHandle(2, { -20, -15 }), 2);
    expectRect(o.fObjectRect(), 0, -10, 25, 20);
}

TEST(PLRotatableObject, ChangeAngleSetsDirectionAndTurnsCounterClockwiseAboutTheBottomLeft)
{
    struct Case {
        qint64 degrees;
        qint64 direction;
    };
    const Case cases[] = { { 90, 1 }, { -180, 1 }, { 360, 1 }, { 45, -1 }, { -30, -1 }, { 0, 0 } };
    for (const Case& c : cases) {
        PLRotatableObject o = makeTurnable(Rect(0, 0, 20, 10));
        o.changeAngle(c.degrees);
        EXPECT_EQ(o.fAngleByDeg(), c.degrees);
        EXPECT_EQ(o.fDirection(), c.direction) << c.degrees;
        expectPoint(o.fXform().transformPoint({ 0, 10 }), 0, 10); // the pivot stays
    }

    PLRotatableObject o = makeTurnable(Rect(0, 0, 20, 10));
    o.changeAngle(90);
    expectPoint(o.fXform().transformPoint({ 20, 10 }), 0, -10, 1e-9); // bottom-right goes up
    expectRect(o.dispObjectRect(), -10, -10, 10, 20, 1e-9);
    o.changeAngle(0);
    EXPECT_TRUE(o.fXform().isIdentity());
    o.changeAngle(30);
    o.clearAngle();
    EXPECT_EQ(o.fAngleByDeg(), 0);
    EXPECT_EQ(o.fDirection(), 0);
    EXPECT_TRUE(o.fXform().isIdentity());
    expectRect(o.dispObjectRect(), 0, 0, 20, 10);
}

TEST(PLRotatableObject, NextJust90AngleTable)
{
    struct Case {
        qint64 angle;
        qint64 left;
        qint64 right;
    };
    const Case cases[] = {
        { 0, 90, 270 }, { -90, 0, 180 }, { 1, 90, 0 }, { 89, 90, 0 }, { 90, 180, 0 }, { 91, 180, 90 },
        { 179, 180, 90 }, { 180, 270, 90 }, { 181, 270, 180 }, { 269, 270, 180 }, { 270, 0, 180 },
        { 271, 0, 270 }, { 359, 0, 270 }, { -1, 0, 270 }, { 450, 180, 0 }, // beyond a full turn: taken as 90
        { -450, 0, 180 }, // taken as 270
    };
    for (const Case& c : cases) {
        PLRotatableObject o = makeTurnable(Rect(0, 0, 10, 10));
        o.setFAngleByDeg(c.angle);
        EXPECT_EQ(o.nextJust90AngleIsRotateLeft(true), c.left) << c.angle;
        EXPECT_EQ(o.nextJust90AngleIsRotateLeft(false), c.right) << c.angle;
    }
}

TEST(PLRotatableObject, TurnedHandlesHitTestAndCapabilities)
{
    PLRotatableObject o = makeTurnable(Rect(0, 0, 20, 10));
    EXPECT_TRUE(o.rotationAvailable());
    for (int h = 0; h < 4; ++h)
        EXPECT_TRUE(o.resizeAvailableInCaseOfHitHandle(h));
    expectRect(o.handleRects()[4], 11, 7, 6, 6); // centred 6 points left of the bottom-right

    o.changeAngle(90);
    const PLHandleRects h = o.handleRects();
    expectRect(h[0], -3, 7, 6, 6, 1e-9);
    expectRect(h[1], -13, 7, 6, 6, 1e-9);
    expectRect(h[2], -13, -13, 6, 6, 1e-9);
    expectRect(h[3], -3, -13, 6, 6, 1e-9);
    expectRect(h[4], -3, -7, 6, 6, 1e-9); // (14, 10) turned
    EXPECT_EQ(o.handlesUnderPoint({ 0, -4 }), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(o.resizeAvailableInCaseOfHitHandle(i), i == 2) << i;

    EXPECT_TRUE(o.hitRealObject({ -5, 0 })) << "inside the turned frame";
    EXPECT_FALSE(o.hitRealObject({ 10, 5 })) << "inside only the unturned frame";
}

TEST(PLRotatableObject, MovingAndConvertingReapplyTheAngleAboutTheNewPivot)
{
    PLRotatableObject o = makeTurnable(Rect(0, 0, 20, 10));
    o.changeAngle(90);
    o.moveBy({ 5, 5 });
    expectRect(o.fObjectRect(), 5, 5, 20, 10);
    expectPoint(o.fXform().transformPoint({ 5, 15 }), 5, 15);
    expectPoint(o.fXform().transformPoint({ 25, 15 }), 5, -5);

    const FixedDrawArea doc(Size(600, 500));
    PLRotatableObject old = makeTurnable(Rect(0, 100, 20, 50));
    old.changeAngle(45);
    old.convertObjectsToV1_3ones(doc);
    expectRect(old.fObjectRect(), 0, 350, 20, 50);
    expectPoint(old.fXform().transformPoint({ 0, 400 }), 0, 400);
    EXPECT_EQ(old.fAngleByDeg(), 45);
}

TEST(PLObjectDrawing, HandlesAreKnobSquaresSmallerWhereTheObjectCannotBeResized)
{
    QImage image = DrawingContext::makeImage(Size(100, 100));
    QPainter painter(&image);
    DrawingContext ctx(painter, true);
    DrawingRecorder recorder;
    ctx.setRecorder(&recorder);

    auto fills = [&recorder]() {
        std::vector<DrawingRecord> out;
        for (const DrawingRecord& r : recorder.records) {
            if (r.kind == DrawingRecord::Kind::FillRect)
                out.push_back(r);
        }
        return out;
    };

    PLRotatableObject o = makeTurnable(Rect(30, 30, 20, 10));
    o.setFSelectState(PLSelectState::kSelected);
    o.drawHandles(ctx, false, true, false);
    EXPECT_TRUE(fills().empty()) << "no handles without the selection flag";

    o.changeAngle(90);
    o.drawHandles(ctx, true, true, true);
    std::vector<DrawingRecord> f = fills();
    ASSERT_EQ(f.size(), 5u);
    const PLHandleRects h = o.handleRects();
    for (int i = 0; i < 4; ++i) {
        const Rect expected = i == 2 ? h[2] : h[static_cast<std::size_t>(i)].insetBy(1.5, 1.5);
        expectRect(f[static_cast<std::size_t>(i)].rect, expected.x(), expected.y(), expected.width(),
            expected.height(), 1e-9);
        EXPECT_EQ(f[static_cast<std::size_t>(i)].color, Color::knobColor());
    }
    EXPECT_EQ(f[4].color, Color::orangeColor());

    recorder.records.clear();
    o.clearAngle();
    o.drawHandles(ctx, true, false, false);
    f = fills();
    ASSERT_EQ(f.size(), 5u);
    expectRect(f[0].rect, 28.5, 38.5, 3, 3);

    recorder.records.clear();
    o.setFSelectState(PLSelectState::kHidden);
    o.drawHandles(ctx, true, true, false);
    EXPECT_TRUE(fills().empty()) << "a hidden object has no handles";
}

TEST(PLObjectFollowing, ChildKeepsItsFractionalPlaceInTheMotherPlotRectangle)
{
    // A 25 % / 25 % target stays at 25 % when the plot rectangle moves and grows.
    PLRotatableObject mother = makeTurnable(Rect(50, 50, 400, 200), PLSign::kGraph);
    PLObject child = makeObject(Rect(150, 125, 30, 10), PLSign::kText);
    child.keepPaceWithMotherObject(mother, Rect(100, 100, 200, 100));
    expectRect(child.fObjectRect(), 150, 100, 30, 10);

    // A turned mother: (cx, cy) and the size go through its transform, and the plot
    // rectangle is taken from the turned corner with the width negated.
    PLRotatableObject turned = makeTurnable(Rect(0, 0, 200, 100), PLSign::kGraph);
    turned.changeAngle(90);
    PLObject other = makeObject(Rect(50, 25, 10, 10), PLSign::kText);
    other.keepPaceWithMotherObject(turned, Rect(0, 0, 200, 100));
    expectRect(other.fObjectRect(), -25, 50, 10, 10, 1e-9);

    // A turned child re-applies its angle about its new pivot.
    PLRotatableObject turnedChild = makeTurnable(Rect(150, 125, 30, 10), PLSign::kText);
    turnedChild.changeAngle(90);
    turnedChild.keepPaceWithMotherObject(mother, Rect(100, 100, 200, 100));
    expectPoint(turnedChild.fXform().transformPoint({ 150, 110 }), 150, 110);

    // A graph never follows, and a degenerate previous rectangle moves nothing.
    PLRotatableObject graph = makeTurnable(Rect(150, 125, 30, 10), PLSign::kGraph);
    graph.keepPaceWithMotherObject(mother, Rect(100, 100, 200, 100));
    expectRect(graph.fObjectRect(), 150, 125, 30, 10);
    PLObject stuck = makeObject(Rect(150, 125, 30, 10), PLSign::kText);
    stuck.keepPaceWithMotherObject(mother, Rect(100, 100, 0, 100));
    expectRect(stuck.fObjectRect(), 150, 125, 30, 10);
}

TEST(PLObjectConversion, VersionOneFramesAreFlippedIntoTheDrawingArea)
{
    const FixedDrawArea doc(Size(400, 500));
    PLObject o = makeObject(Rect(20, 100, 30, 50));
    o.convertObjectsToV1_3ones(doc);
    expectRect(o.fObjectRect(), 20, 350, 30, 50);
    o.convertObjectsToV1_4ones(doc);
    o.convertObjectsToV1_5ones(doc);
    o.convertObjectsToV1_7ones(doc);
    o.convertObjectsToV1_8ones(doc);
    expectRect(o.fObjectRect(), 20, 350, 30, 50);
}

namespace {

// Records the conversions it receives, in order.
class ConversionLog : public PLObject {
public:
    ConversionLog(qint64 id, qint64 mother, QStringList* log)
        : PLObject(PLSign::kText, id, mother, 0, 0, std::nullopt, Rect(0, 0, 10, 10))
        , log_(log)
    {
    }
    void convertObjectsToV1_3ones(const PLDrawAreaProvider& doc) override
    {
        *log_ << "3";
        PLObject::convertObjectsToV1_3ones(doc);
    }
    void convertObjectsToV1_4ones(const PLDrawAreaProvider&) override { *log_ << "4"; }
    void convertObjectsToV1_5ones(const PLDrawAreaProvider&) override { *log_ << "5"; }
    void convertObjectsToV1_7ones(const PLDrawAreaProvider&) override { *log_ << "7"; }
    void convertObjectsToV1_8ones(const PLDrawAreaProvider&) override { *log_ << "8"; }

private:
    QStringList* log_;
};

} // namespace

TEST(PLObjectConversion, DocumentConversionRunsTheStepsDueForItsVersionInOrder)
{
    struct Case {
        qint64 version;
        QStringList steps;
    };
    const Case cases[] = {
        { 1, { "3", "4", "5", "S", "7", "8" } },
        { 2, { "4", "5", "S", "7", "8" } },
        { 3, { "5", "S", "7", "8" } },
        { 5, { "S", "7", "8" } },
        { 6, { "8" } },
        { 7, {} },
        { 11, {} },
    };
    const FixedDrawArea doc(Size(100, 100));
    for (const Case& c : cases) {
        QStringList log;
        const PLObjectArray objects { std::make_shared<ConversionLog>(0, -1, &log) };
        const qint64 after = convertObjectsOfDocument(c.version, objects, doc, [&log] { log << "S"; });
        EXPECT_EQ(log, c.steps) << "version " << c.version;
        EXPECT_EQ(after, c.version >= 11 ? c.version : 11);
    }
}

TEST(PLObjectConversion, VersionOneChildrenOfMissingGraphsBecomeFree)
{
    QStringList log;
    const FixedDrawArea doc(Size(100, 100));
    auto graph = std::make_shared<ConversionLog>(0, -1, &log);
    auto child = std::make_shared<ConversionLog>(1, 0, &log);
    auto orphan = std::make_shared<ConversionLog>(2, 7, &log);
    const PLObjectArray objects { graph, child, orphan };
    convertObjectsOfDocument(1, objects, doc, {});
    EXPECT_EQ(child->fMotherObjectId(), 0);
    EXPECT_EQ(orphan->fMotherObjectId(), -1);
    orphan->setFMotherObjectId(9);
    convertObjectsOfDocument(2, objects, doc, {});
    EXPECT_EQ(orphan->fMotherObjectId(), 9) << "the repair belongs to version 1 only";
}

TEST(PLPathFlip, MirrorsAboutTheRectangleCentreLineAndLeavesTheArgument)
{
    BezierPath path;
    path.moveTo({ 1, 2 });
    path.lineTo({ 3, 14 });
    path.curveTo({ 5, 6 }, { 7, 8 }, { 9, 30 });
    path.setLineWidth(2.5);
    const BezierPath flipped = flipCodinateOfPath(path, Rect(0, 10, 5, 20)); // y -> 40 - y
    ASSERT_EQ(flipped.elementCount(), 3);
    expectPoint(flipped.elementAt(0).points[0], 1, 38);
    expectPoint(flipped.elementAt(1).points[0], 3, 26);
    expectPoint(flipped.elementAt(2).points[0], 7, 32);
    expectPoint(flipped.elementAt(2).points[1], 9, 10);
    expectPoint(flipped.elementAt(2).points[2], 5, 34);
    EXPECT_DOUBLE_EQ(flipped.lineWidth(), 2.5);
    expectPoint(path.elementAt(0).points[0], 1, 2);
}

TEST(PLObjectCapabilities, BaseAllowsNothingAndTurnableAllowsTurning)
{
    const PLObject o = makeObject(Rect(0, 0, 10, 10));
    EXPECT_FALSE(o.rotationAvailable());
    EXPECT_FALSE(o.foreColorAvailable());
    EXPECT_FALSE(o.fontChageAvailable());
    EXPECT_FALSE(o.resizeAvailableInCaseOfHitHandle(3));
    EXPECT_FALSE(o.lineWidthAvailable());
    EXPECT_FALSE(o.lineTypeAvailable());
    EXPECT_FALSE(o.roundRectAvailable());
    EXPECT_FALSE(o.arrowAvailable());
    EXPECT_FALSE(o.textEditAvailable());
    EXPECT_FALSE(o.bgkColorAvailable());
    EXPECT_EQ(o.minSizeForResizing(), Size(8, 8));
}

TEST(PLServiceCode, PointChildrenSplitIntoSeriesAndPoint)
{
    const qint64 code = PLOptionCode::serviceCodeOfPoint(3, 42);
    EXPECT_EQ(code, 30042);
    EXPECT_EQ(PLOptionCode::seriesIndexOfServiceCode(code), 3);
    EXPECT_EQ(PLOptionCode::pointIndexOfServiceCode(code), 42);
}
