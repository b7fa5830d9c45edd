// Figures and lines as numbers: frames, outline paths, arrow heads and dots, handles, hit
// tests, resizing with corner flips, straightening, what their drawing paints, and their
// archives with missing and damaged keys.
#include "platform/archive/DrawingArchive.h"
#include "PLCanvasObjectTestSupport.h"
#include "graph/objects/PLFigureObject.h"
#include "graph/objects/PLLineObject.h"

#include <cmath>

using namespace platform;
using namespace canvastest;

namespace {

const Color kRed = Color::calibratedRGB(1, 0, 0);
const Color kBlue = Color::calibratedRGB(0, 0, 1);

PLFigureObject figure(const Rect& frame, qint64 type, qint64 roundRect = 0, qint64 lineType = 0)
{
    return PLFigureObject(PLSign::kFigure, 1, -1, 0, 0, kRed, frame, type, 2.0, kBlue, lineType, roundRect);
}

PLLineObject line(const Rect& frame, const Point& start, qint64 arrowOnLine = 0, qint64 arrowType = 0)
{
    return PLLineObject(
        PLSign::kLine, 2, -1, 0, 0, std::nullopt, frame, start, 1.0, arrowOnLine, arrowType, kBlue, 0);
}

// The frame corner a line starts from, as the handles number them.
Point corner(const Rect& f, qint64 c)
{
    const Point points[4]
        = { { f.x(), f.maxY() }, { f.x(), f.y() }, { f.maxX(), f.y() }, { f.maxX(), f.maxY() } };
    return points[c];
}

} // namespace

TEST(PLFigureObject, FrameGrowsToTheMinimumSize)
{
    const struct {
        Rect frame;
        Rect expected;
    } cases[] = {
        { Rect(5, 6, 3, 20), Rect(5, 6, 8, 20) },
        { Rect(5, 6, 30, 2), Rect(5, 6, 30, 8) },
        { Rect(5, 6, 0, 0), Rect(5, 6, 8, 8) },
        { Rect(5, 6, 10, 9), Rect(5, 6, 10, 9) },
    };
    for (const auto& c : cases)
        EXPECT_EQ(figure(c.frame, PLFigureType::kOval).fObjectRect(), c.expected);
}

TEST(PLFigureObject, CornerCodesRoundRectanglesOnly)
{
    // A point on the diagonal t points in from the top-left corner lies inside a corner of
    // radius r only when t >= r (1 - 1/sqrt 2): 1.46 for 5, 2.34 for 8, 3.22 for 11.
    const struct {
        qint64 code;
        bool insideAt[3]; // t = 1, 2, 3
    } cases[] = {
        { 0, { true, true, true } },
        { 1, { false, true, true } },
        { 2, { false, false, true } },
        { 3, { false, false, false } },
        { -4, { false, false, false } },
    };
    const Rect frame(10, 10, 60, 40);
    for (const auto& c : cases) {
        const PLFigureObject f = figure(frame, PLFigureType::kRectangle, c.code);
        const BezierPath path = f.createPathOfNormPosition();
        EXPECT_EQ(path.bounds(), frame) << "code " << c.code;
        for (int t = 1; t <= 3; ++t)
            EXPECT_EQ(path.containsPoint(Point(10 + t, 10 + t)), c.insideAt[t - 1])
                << "code " << c.code << " t " << t;
        EXPECT_TRUE(f.roundRectAvailable());
    }
    for (qint64 type : { PLFigureType::kOval, PLFigureType::kDiamond, qint64(7) }) {
        const PLFigureObject f = figure(frame, type, 2);
        EXPECT_FALSE(f.roundRectAvailable()) << "type " << type;
        EXPECT_EQ(f.createPathOfNormPosition(), figure(frame, type, 0).createPathOfNormPosition())
            << "the corner code is ignored by type " << type;
    }
}

TEST(PLFigureObject, DiamondRunsThroughTheEdgeMiddlesWithRoundJoins)
{
    for (qint64 type : { PLFigureType::kDiamond, qint64(9) }) {
        const BezierPath d = figure(Rect(0, 0, 20, 10), type).createPathOfNormPosition();
        ASSERT_EQ(d.elementCount(), 5);
        const Point expected[4] = { { 10, 10 }, { 20, 5 }, { 10, 0 }, { 0, 5 } };
        EXPECT_EQ(d.elementAt(0).type, BezierPath::ElementType::MoveTo);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(d.elementAt(i).points[0], expected[i]) << i;
        EXPECT_EQ(d.elementAt(4).type, BezierPath::ElementType::ClosePath);
        EXPECT_EQ(d.lineJoinStyle(), BezierPath::LineJoin::Round);
    }
    const BezierPath oval = figure(Rect(0, 0, 20, 10), PLFigureType::kOval).createPathOfNormPosition();
    EXPECT_EQ(oval.bounds(), Rect(0, 0, 20, 10));
    EXPECT_FALSE(oval.containsPoint(Point(1, 1)));
    EXPECT_TRUE(oval.containsPoint(Point(10, 5)));
}

TEST(PLFigureObject, DrawingFillsThenStrokesDashedAndTurnedWithHandlesOnScreenOnly)
{
    PLFigureObject f = figure(Rect(20, 20, 40, 30), PLFigureType::kRectangle, 0, PLLineType::kDashed);
    f.setFSelectState(PLSelectState::kSelected);
    f.changeAngle(90);
    {
        Recorded r(false);
        f.drawObjectInRect(r.context, f.drawingBounds(), true);
        const auto paints = r.paints();
        ASSERT_EQ(paints.size(), 2u) << "a fill and a stroke, no handles off screen";
        EXPECT_EQ(paints[0].kind, Kind::FillPath);
        EXPECT_EQ(paints[0].color, kRed);
        EXPECT_EQ(paints[1].kind, Kind::StrokePath);
        EXPECT_EQ(paints[1].color, kBlue);
        EXPECT_EQ(paints[1].path.lineWidth(), 2.0);
        EXPECT_EQ(paints[1].path.lineDash(), (std::vector<double> { 4, 4 }));
        EXPECT_EQ(paints[1].transform, f.fXform()) << "drawn turned";
        EXPECT_EQ(r.ofKind(Kind::ClipRect).front().rect, f.drawingBounds());
    }
    {
        Recorded r(true);
        f.drawObjectInRect(r.context, f.drawingBounds(), true);
        EXPECT_EQ(r.ofKind(Kind::FillRect).size(), 5u) << "four corner knobs and the rotation handle";
    }
    PLFigureObject solid = figure(Rect(0, 0, 20, 20), PLFigureType::kOval, 0, 5);
    Recorded r(false);
    solid.drawObjectInRect(r.context, solid.drawingBounds(), false);
    EXPECT_TRUE(r.ofKind(Kind::StrokePath).front().path.lineDash().empty()) << "line type 5 is solid";
}

TEST(PLFigureObject, TemporaryOutlineFollowsTheTool)
{
    const Rect rect(10, 10, 40, 20);
    const struct {
        qint64 tool;
        BezierPath expected;
    } cases[] = {
        { PLFigureTool::kRectangle, BezierPath::pathWithRoundedRect(rect, 8, 8) },
        { PLFigureTool::kOval, BezierPath::pathWithOvalInRect(rect) },
        { PLFigureTool::kDiamond, PLFigureObject::pathOfFigure(rect, PLFigureType::kDiamond, 0) },
    };
    for (const auto& c : cases) {
        Recorded r;
        PLFigureObject::drawTempObjectInRect(r.context, rect, c.tool, PLLineType::kDashed, 2, 0.5);
        const auto strokes = r.ofKind(Kind::StrokePath);
        ASSERT_EQ(strokes.size(), 1u);
        EXPECT_EQ(strokes[0].path.elements(), c.expected.elements()) << "tool " << c.tool;
        EXPECT_EQ(strokes[0].path.lineWidth(), 0.5);
        EXPECT_EQ(strokes[0].path.lineDash(), (std::vector<double> { 4, 4 }));
    }
}

TEST(PLFigureObject, ArchiveRoundTripsAndOlderArchivesFallBack)
{
    auto f = std::make_shared<PLFigureObject>(PLSign::kFigure, 5, 2, 0, 0, kRed, Rect(1, 2, 30, 40),
        PLFigureType::kRectangle, 1.5, kBlue, PLLineType::kDashed, 2);
    f->changeAngle(30);
    const auto back = roundTrip(f);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->fObjectRect(), f->fObjectRect());
    EXPECT_EQ(back->fTypeOfFigure(), 0);
    EXPECT_EQ(back->fLineWidth(), 1.5);
    EXPECT_EQ(back->fColorOfFigure(), kBlue);
    EXPECT_EQ(back->fLineType(), 1);
    EXPECT_EQ(back->fRoundRect(), 2);
    EXPECT_EQ(back->fXform(), f->fXform());
    EXPECT_EQ(keysWrittenBy(f).mid(12),
        QStringList({ "sTypeOfFigure", "sLineWidthOfFigure", "sColorOfFigure", "sLineType", "sRoundRect" }));

    const auto older = decodeHandMade<PLFigureObject>("PLFigureObject", [](KeyedArchiver& c) {
        c.encodeInt64(PLSign::kFigure, "sSign");
        c.encodeInt64(2, "sRoundRect"); // not read without "sLineType"
    });
    ASSERT_TRUE(older);
    EXPECT_EQ(older->fLineType(), 0);
    EXPECT_EQ(older->fRoundRect(), 0);
    EXPECT_EQ(older->fLineWidth(), 0.0);
    EXPECT_FALSE(older->fColorOfFigure().has_value());

    for (double width : { qQNaN(), -3.0, qInf(), 1e9 }) {
        const auto damaged = decodeHandMade<PLFigureObject>("PLFigureObject", [width](KeyedArchiver& c) {
            c.encodeDouble(width, "sLineWidthOfFigure");
            c.encodeString("red", "sColorOfFigure");
        });
        ASSERT_TRUE(damaged);
        EXPECT_TRUE(damaged->fLineWidth() >= 0.0 && damaged->fLineWidth() <= PLLineType::kMaxLineWidth)
            << width;
        EXPECT_FALSE(damaged->fColorOfFigure().has_value());
    }
}

TEST(PLLineObject, StartCornerIsTheCornerTheStartPointEquals)
{
    const Rect f(10, 10, 40, 20);
    const struct {
        Point start;
        qint64 corner;
    } cases[] = {
        { { 10, 30 }, 0 },
        { { 10, 10 }, 1 },
        { { 50, 10 }, 2 },
        { { 50, 30 }, 3 },
        { { 11, 30 }, 3 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PLLineObject::startPositionForStartPoint(c.start, f), c.corner);
        EXPECT_EQ(line(f, c.start).fStartPos(), c.corner);
    }
    Point s;
    Point e;
    line(f, Point(10, 30)).drawPointsOfStart(s, e);
    expectPoint(s, 10, 30);
    expectPoint(e, 50, 10);
}

TEST(PLLineObject, ArrowHeadsPointOutwardAlongTheLineFromEveryCorner)
{
    for (const Rect& f :
        { Rect(10, 10, 40, 20), Rect(10, 10, 15, 60), Rect(10, 10, 0, 30), Rect(10, 10, 30, 0) }) {
        for (qint64 c = 0; c < 4; ++c) {
            const PLLineObject l = line(f, corner(f, c), PLArrowOnLine::kAtBothEnds);
            Point start;
            Point end;
            l.drawPointsOfStart(start, end);
            const BezierPath marks = l.calcArrowPathOfNormPosition();
            ASSERT_EQ(marks.elementCount(), 10);
            // Each head: back corner, side, tip, other side; the back's middle lies 5
            // points behind the tip, towards the other end of the line.
            for (int head = 0; head < 2; ++head) {
                const Point tip = marks.elementAt(head * 5 + 2).points[0];
                const Point side1 = marks.elementAt(head * 5 + 1).points[0];
                const Point side2 = marks.elementAt(head * 5 + 3).points[0];
                const Point at = head == 0 ? end : start;
                const Point other = head == 0 ? start : end;
                expectPoint(tip, at.x, at.y, 1e-9);
                const double len = std::hypot(other.x - at.x, other.y - at.y);
                const Point back((side1.x + side2.x) / 2, (side1.y + side2.y) / 2);
                expectPoint(back, at.x + 5 * (other.x - at.x) / len, at.y + 5 * (other.y - at.y) / len, 1e-3);
                EXPECT_NEAR(std::hypot(side1.x - side2.x, side1.y - side2.y), 6.0, 1e-9);
            }
        }
    }
    const PLLineObject one = line(Rect(10, 10, 40, 20), Point(10, 30), PLArrowOnLine::kAtEnd);
    EXPECT_EQ(one.calcArrowPathOfNormPosition().elementCount(), 5) << "one head at the end only";
    double b = 0;
    double a = 0;
    one.calcXFormAngleB(b, a);
    EXPECT_NEAR(b, 26.5651, 1e-3);
    EXPECT_NEAR(a, 26.5651 - 180, 1e-3);
}

TEST(PLLineObject, DotsAreFourPointsAcrossAtTheMarkedEnds)
{
    const Rect f(10, 10, 40, 20);
    const BezierPath both
        = line(f, Point(10, 30), PLArrowOnLine::kAtBothEnds, 1).calcArrowPathOfNormPosition();
    expectRect(both.bounds(), 8, 8, 44, 24, 1e-9);
    EXPECT_TRUE(both.containsPoint(Point(50, 10)));
    EXPECT_TRUE(both.containsPoint(Point(10, 30)));
    EXPECT_FALSE(both.containsPoint(Point(30, 20)));
    const BezierPath end = line(f, Point(10, 30), PLArrowOnLine::kAtEnd, 1).calcArrowPathOfNormPosition();
    expectRect(end.bounds(), 48, 8, 4, 4, 1e-9);
}

TEST(PLLineObject, HandlesAtTheTwoEndsAndWiderBounds)
{
    const PLLineObject l = line(Rect(10, 10, 40, 20), Point(10, 10));
    const PLHandleRects h = l.handleRects();
    EXPECT_EQ(h[1], Rect(7, 7, 6, 6));
    EXPECT_EQ(h[3], Rect(47, 27, 6, 6));
    EXPECT_EQ(h[0], Rect());
    EXPECT_EQ(h[2], Rect());
    EXPECT_EQ(h[4], Rect());
    EXPECT_EQ(l.handlesUnderPoint(Point(10, 30)), -1) << "no handle at the unused corner";
    EXPECT_EQ(l.drawingBounds(), Rect(5, 5, 50, 30));
}

TEST(PLLineObject, HitTestAcrossTheLine)
{
    const struct {
        Rect frame;
        Point start;
        double width;
        Point p;
        bool hit;
    } cases[] = {
        // Upright line: within half the width plus 2 points.
        { Rect(20, 0, 0, 50), Point(20, 0), 1.0, Point(22.5, 25), true },
        { Rect(20, 0, 0, 50), Point(20, 0), 1.0, Point(17.5, 25), true },
        { Rect(20, 0, 0, 50), Point(20, 0), 1.0, Point(22.6, 25), false },
        { Rect(20, 0, 0, 50), Point(20, 0), 4.0, Point(24, 25), true },
        // Flat lines descending and ascending to the right.
        { Rect(0, 0, 40, 20), Point(0, 0), 1.0, Point(20, 10), true },
        { Rect(0, 0, 40, 20), Point(40, 20), 1.0, Point(20, 12.4), true },
        { Rect(0, 0, 40, 20), Point(0, 0), 1.0, Point(20, 12.6), false },
        { Rect(0, 0, 40, 20), Point(0, 20), 1.0, Point(10, 15), true },
        { Rect(0, 0, 40, 20), Point(40, 0), 1.0, Point(10, 5), false },
        // Steep lines.
        { Rect(0, 0, 10, 40), Point(0, 0), 1.0, Point(5, 20), true },
        { Rect(0, 0, 10, 40), Point(0, 40), 1.0, Point(2.5, 30), true },
        { Rect(0, 0, 10, 40), Point(0, 40), 1.0, Point(7.5, 30), false },
    };
    for (const auto& c : cases) {
        PLLineObject l = line(c.frame, c.start);
        l.setFLineWidth(c.width);
        EXPECT_EQ(l.hitRealObject(c.p), c.hit) << c.p.x << "," << c.p.y << " start corner " << l.fStartPos();
    }
}

TEST(PLLineObject, DraggingAnEndPastTheStartFlipsTheStartCorner)
{
    PLLineObject l = line(Rect(10, 10, 40, 20), Point(10, 10));
    ASSERT_EQ(l.fStartPos(), 1);
    EXPECT_EQ(l.resizeByMovingHandle(3, Point(0, 40)), 0);
    EXPECT_EQ(l.fObjectRect(), Rect(0, 10, 10, 30));
    EXPECT_EQ(l.fStartPos(), 2);
    Point s;
    Point e;
    l.drawPointsOfStart(s, e);
    expectPoint(s, 10, 10);
    expectPoint(e, 0, 40);

    PLLineObject up = line(Rect(10, 10, 40, 20), Point(10, 30));
    EXPECT_EQ(up.resizeByMovingHandle(2, Point(60, 50)), 3) << "the end dragged below the start";
    EXPECT_EQ(up.fStartPos(), 1);
    up.drawPointsOfStart(s, e);
    expectPoint(s, 10, 30);
    expectPoint(e, 60, 50);
}

TEST(PLLineObject, FollowsItsGraphByTheArrowTipOrTheOrigin)
{
    PLLineObject l = line(Rect(10, 10, 40, 20), Point(10, 30), PLArrowOnLine::kAtEnd);
    expectPoint(l.targetPointWhenResizingGraph(), 50, 10);
    l.setFArrowOnLine(PLArrowOnLine::kNone);
    expectPoint(l.targetPointWhenResizingGraph(), 50, 10);
    l.setFArrowOnLine(PLArrowOnLine::kAtBothEnds);
    expectPoint(l.targetPointWhenResizingGraph(), 10, 10);
}

TEST(PLLineObject, StraighteningKeepsStartAndLength)
{
    const struct {
        qint64 corner;
        bool vertically;
        Point end;
    } cases[] = {
        { 1, false, { 50, 0 } },
        { 1, true, { 0, 50 } },
        { 0, false, { 50, 40 } },
        { 0, true, { 0, -10 } },
        { 2, false, { -20, 0 } },
        { 2, true, { 30, 50 } },
        { 3, false, { -20, 40 } },
        { 3, true, { 30, -10 } },
    };
    const Rect f(0, 0, 30, 40);
    for (const auto& c : cases) {
        PLLineObject l = line(f, corner(f, c.corner));
        const Point start = corner(f, c.corner);
        const Point end = l.newEndPositionForStraighteningVertically(c.vertically);
        expectPoint(end, c.end.x, c.end.y);
        l.changeEndPosition(end);
        EXPECT_EQ(l.fStartPos(), c.corner);
        Point s;
        Point e;
        l.drawPointsOfStart(s, e);
        expectPoint(s, start.x, start.y);
        expectPoint(e, end.x, end.y);
        expectPoint(l.currentEndPosition(), end.x, end.y);
        EXPECT_GE(l.fObjectRect().width(), 0.0);
        EXPECT_GE(l.fObjectRect().height(), 0.0);
    }
}

TEST(PLLineObject, DrawingStrokesTheLineDashedAndTheMarksSolid)
{
    PLLineObject l = line(Rect(10, 10, 40, 20), Point(10, 30), PLArrowOnLine::kAtEnd);
    l.setFLineType(PLLineType::kDashed);
    l.setFLineWidth(3.0);
    l.setFSelectState(PLSelectState::kSelected);
    Recorded r(false);
    l.drawObjectInRect(r.context, l.drawingBounds(), true);
    const auto paints = r.paints();
    ASSERT_EQ(paints.size(), 3u);
    EXPECT_EQ(paints[0].kind, Kind::StrokePath);
    EXPECT_EQ(paints[0].path.lineDash(), (std::vector<double> { 4, 4 }));
    EXPECT_EQ(paints[0].path.lineWidth(), 3.0);
    EXPECT_EQ(paints[0].color, kBlue);
    EXPECT_EQ(paints[1].kind, Kind::StrokePath);
    EXPECT_TRUE(paints[1].path.lineDash().empty());
    EXPECT_EQ(paints[1].path.lineWidth(), 3.0);
    EXPECT_EQ(paints[2].kind, Kind::FillPath);
    EXPECT_EQ(paints[2].color, kBlue);

    Recorded screen(true);
    l.drawObjectInRect(screen.context, l.drawingBounds(), true);
    EXPECT_EQ(screen.ofKind(Kind::FillRect).size(), 2u) << "knobs at both ends only";

    Recorded temp;
    PLLineObject::drawTempObjectFromPt(temp.context, Point(1, 2), Point(30, 40), PLLineType::kDashed);
    ASSERT_EQ(temp.ofKind(Kind::StrokePath).size(), 1u);
    EXPECT_EQ(temp.ofKind(Kind::StrokePath)[0].path.lineDash(), (std::vector<double> { 4, 4 }));
}

TEST(PLLineObject, ArchiveRoundTripsAndOlderArchivesFallBack)
{
    auto l = std::make_shared<PLLineObject>(PLSign::kLine, 9, 3, 0, 0, std::nullopt, Rect(1, 2, 30, 40),
        Point(31, 2), 2.5, PLArrowOnLine::kAtBothEnds, 1, kRed, PLLineType::kDashed);
    const auto back = roundTrip(l);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->fObjectRect(), l->fObjectRect());
    EXPECT_EQ(back->fStartPos(), 2);
    EXPECT_EQ(back->fLineWidth(), 2.5);
    EXPECT_EQ(back->fArrowOnLine(), 2);
    EXPECT_EQ(back->fArrowType(), 1);
    EXPECT_EQ(back->fColorOfLine(), kRed);
    EXPECT_EQ(back->fLineType(), 1);
    EXPECT_EQ(keysWrittenBy(l).mid(9),
        QStringList(
            { "sStartPos", "sLineWidthOfLine", "sArrowOnLine", "sArrowType", "sColorOfLine", "sLineType" }));

    const auto older = decodeHandMade<PLLineObject>("PLLineObject", [](KeyedArchiver& c) {
        c.encodeInt64(PLSign::kLine, "sSign");
        platform::encodeRect(c, Rect(0, 0, 10, 10), "sObjectRect");
    });
    ASSERT_TRUE(older);
    EXPECT_EQ(older->fLineType(), 0);
    EXPECT_EQ(older->fStartPos(), 0);
    EXPECT_FALSE(older->fColorOfLine().has_value());

    for (qint64 start : { qint64(-1), qint64(4), qint64(1) << 40 }) {
        const auto damaged = decodeHandMade<PLLineObject>("PLLineObject", [start](KeyedArchiver& c) {
            c.encodeInt64(start, "sStartPos");
            c.encodeDouble(qQNaN(), "sLineWidthOfLine");
        });
        ASSERT_TRUE(damaged);
        EXPECT_EQ(damaged->fStartPos(), 3) << start;
        EXPECT_EQ(damaged->fLineWidth(), 0.0);
        EXPECT_EQ(damaged->handleRects()[0], Rect()) << "only the corners of the repaired start and its end";
    }
}
