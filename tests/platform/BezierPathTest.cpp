// Path builders as element lists, bounds, containment under both winding rules, and the
// pens and fills a path produces.
#include "platform/drawing/BezierPath.h"
#include "platform/drawing/AffineTransform.h"
#include "platform/drawing/DrawingContext.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <vector>

using namespace platform;
using Type = BezierPath::ElementType;

namespace {
// Element types and end points as text, so a whole path compares in one assertion.
std::string describe(const BezierPath& p)
{
    std::string s;
    for (const auto& e : p.elements()) {
        auto pt = [](Point q) {
            auto n = [](double v) { return QString::number(std::round(v * 1000) / 1000 + 0.0, 'g', 10); };
            return ("(" + n(q.x) + "," + n(q.y) + ")").toStdString();
        };
        switch (e.type) {
        case Type::MoveTo:
            s += "M" + pt(e.points[0]);
            break;
        case Type::LineTo:
            s += "L" + pt(e.points[0]);
            break;
        case Type::CurveTo:
            s += "C" + pt(e.points[2]);
            break;
        case Type::ClosePath:
            s += "Z";
            break;
        }
    }
    return s;
}
} // namespace

TEST(BezierPath, DefaultStrokeState)
{
    const BezierPath p;
    EXPECT_TRUE(p.isEmpty());
    EXPECT_EQ(p.lineWidth(), 1.0);
    EXPECT_EQ(p.lineCapStyle(), BezierPath::LineCap::Butt);
    EXPECT_EQ(p.lineJoinStyle(), BezierPath::LineJoin::Miter);
    EXPECT_EQ(p.miterLimit(), 10.0);
    EXPECT_EQ(p.windingRule(), BezierPath::WindingRule::NonZero);
    EXPECT_TRUE(p.lineDash().empty());
    EXPECT_EQ(p.bounds(), Rect());
}

TEST(BezierPath, BuildersGiveTheirElementLists)
{
    struct Case {
        const char* name;
        BezierPath path;
        std::string elements;
    };
    BezierPath lines;
    lines.moveTo({ 1, 2 });
    lines.lineTo({ 3, 4 });
    lines.closePath();
    lines.closePath(); // a second close adds nothing
    lines.lineTo({ 9, 9 });
    BezierPath noStart;
    noStart.lineTo({ 5, 5 });
    const Case cases[] = {
        { "rect", BezierPath::pathWithRect(Rect(1, 2, 3, 4)), "M(1,2)L(4,2)L(4,6)L(1,6)Z" },
        { "negative rect", BezierPath::pathWithRect(Rect(4, 6, -3, -4)), "M(1,2)L(4,2)L(4,6)L(1,6)Z" },
        { "oval", BezierPath::pathWithOvalInRect(Rect(0, 0, 6, 4)), "M(6,2)C(3,4)C(0,2)C(3,0)C(6,2)Z" },
        { "empty oval", BezierPath::pathWithOvalInRect(Rect(0, 0, 0, 4)), "" },
        { "rounded", BezierPath::pathWithRoundedRect(Rect(0, 0, 20, 10), 5, 5),
            "M(5,0)L(15,0)C(20,5)L(20,5)C(15,10)L(5,10)C(0,5)L(0,5)C(5,0)Z" },
        { "rounded, radii too large", BezierPath::pathWithRoundedRect(Rect(0, 0, 20, 10), 50, 50),
            "M(10,0)L(10,0)C(20,5)L(20,5)C(10,10)L(10,10)C(0,5)L(0,5)C(10,0)Z" },
        { "rounded, zero radius", BezierPath::pathWithRoundedRect(Rect(0, 0, 2, 2), 0, 3),
            "M(0,0)L(2,0)L(2,2)L(0,2)Z" },
        { "lines", lines, "M(1,2)L(3,4)ZL(9,9)" },
        { "line without start", noStart, "M(0,0)L(5,5)" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(describe(c.path), c.elements) << c.name;
}

TEST(BezierPath, OvalIsACircleAndCurrentPointFollowsElements)
{
    const BezierPath circle = BezierPath::pathWithOvalInRect(Rect(-3, -3, 6, 6));
    // The midpoint of each quarter lies on the circle to within the cubic's error.
    const QPainterPath q = circle.toQPainterPath();
    for (double t = 0.0; t <= 1.0; t += 0.125) {
        const QPointF p = q.pointAtPercent(t);
        EXPECT_NEAR(std::hypot(p.x(), p.y()), 3.0, 0.002) << t;
    }
    EXPECT_EQ(circle.currentPoint(), Point(3, 0)) << "a close returns to the subpath start";
    BezierPath p;
    p.moveTo({ 1, 1 });
    p.curveTo({ 9, 9 }, { 2, 0 }, { 3, 0 });
    EXPECT_EQ(p.currentPoint(), Point(9, 9));
    EXPECT_EQ(p.elementAt(1).points[0], Point(2, 0));
    EXPECT_EQ(p.elementAt(1).points[1], Point(3, 0));
}

TEST(BezierPath, BoundsAreTightAndControlPointBoundsAreNot)
{
    BezierPath p;
    p.moveTo({ 0, 0 });
    p.curveTo({ 10, 0 }, { 0, 10 }, { 10, 10 });
    const Rect tight = p.bounds();
    EXPECT_NEAR(tight.height(), 7.5, 1e-6); // the curve's extreme lies at 3/4 of the control height
    EXPECT_NEAR(tight.width(), 10, 1e-9);
    EXPECT_NEAR(p.controlPointBounds().height(), 10, 1e-9);
    const Rect oval = BezierPath::pathWithOvalInRect(Rect(2, 3, 4, 6)).bounds();
    EXPECT_NEAR(oval.x(), 2, 1e-9);
    EXPECT_NEAR(oval.maxY(), 9, 1e-9);
}

TEST(BezierPath, ContainmentFollowsTheWindingRule)
{
    // Two concentric circles drawn in the same direction: a disc under the non-zero rule,
    // a ring under even-odd.
    BezierPath p = BezierPath::pathWithOvalInRect(Rect(-10, -10, 20, 20));
    p.appendOvalInRect(Rect(-5, -5, 10, 10));
    EXPECT_TRUE(p.containsPoint({ 0, 0 }));
    EXPECT_TRUE(p.containsPoint({ 7, 0 }));
    EXPECT_FALSE(p.containsPoint({ 11, 0 }));
    p.setWindingRule(BezierPath::WindingRule::EvenOdd);
    EXPECT_FALSE(p.containsPoint({ 0, 0 }));
    EXPECT_TRUE(p.containsPoint({ 7, 0 }));
    // An open triangle counts as closed.
    BezierPath open;
    open.moveTo({ 0, 0 });
    open.lineTo({ 10, 0 });
    open.lineTo({ 0, 10 });
    EXPECT_TRUE(open.containsPoint({ 2, 2 }));
    EXPECT_FALSE(open.containsPoint({ 8, 8 }));
}

TEST(BezierPath, FromQtPathClosesReturnedSubpaths)
{
    QPainterPath q;
    q.addRect(0, 0, 2, 2);
    q.moveTo(5, 5);
    q.lineTo(6, 6);
    EXPECT_EQ(describe(BezierPath::fromQPainterPath(q)), "M(0,0)L(2,0)L(2,2)L(0,2)L(0,0)ZM(5,5)L(6,6)");
}

TEST(BezierPath, DashRejectsUnusablePatterns)
{
    BezierPath p;
    p.setLineDash({ 4, 4 }, 2);
    EXPECT_EQ(p.lineDashPhase(), 2.0);
    p.setLineDash({ 0, 0 }, 1);
    EXPECT_TRUE(p.lineDash().empty()) << "a zero-length pattern never advances";
    p.setLineDash({ 4, -1 }, 0);
    EXPECT_TRUE(p.lineDash().empty());
    p.setLineDash(nullptr, 3, 0);
    EXPECT_TRUE(p.lineDash().empty());
    p.setLineWidth(-2);
    EXPECT_EQ(p.lineWidth(), 0.0);
    p.setMiterLimit(0.5);
    EXPECT_EQ(p.miterLimit(), 10.0);
}

TEST(BezierPath, PenCarriesEveryAttributeInQtUnits)
{
    BezierPath p;
    QPen pen = p.pen(Qt::red);
    EXPECT_EQ(pen.capStyle(), Qt::FlatCap) << "Qt defaults to square caps";
    EXPECT_EQ(pen.joinStyle(), Qt::SvgMiterJoin) << "Qt defaults to bevel joins";
    EXPECT_DOUBLE_EQ(pen.miterLimit(), 5.0) << "the raster stroker measures half the miter";
    EXPECT_EQ(pen.style(), Qt::SolidLine);
    EXPECT_EQ(pen.color(), QColor(Qt::red));

    struct Case {
        double width;
        BezierPath::LineCap cap;
        BezierPath::LineJoin join;
        std::vector<double> dash;
        double phase;
        Qt::PenCapStyle qcap;
        Qt::PenJoinStyle qjoin;
        QList<qreal> qdash;
        double qoffset;
    };
    const Case cases[] = {
        { 2.0, BezierPath::LineCap::Round, BezierPath::LineJoin::Round, { 4, 4 }, 2, Qt::RoundCap,
            Qt::RoundJoin, { 2, 2 }, 1 },
        { 3.0, BezierPath::LineCap::Square, BezierPath::LineJoin::Bevel, { 8, 2, 3, 2 }, 0, Qt::SquareCap,
            Qt::BevelJoin, { 8.0 / 3, 2.0 / 3, 1, 2.0 / 3 }, 0 },
        // Below width 1 the raster engine still counts dashes in whole units.
        { 0.5, BezierPath::LineCap::Butt, BezierPath::LineJoin::Miter, { 4, 4 }, 0, Qt::FlatCap,
            Qt::SvgMiterJoin, { 4, 4 }, 0 },
        // An odd pattern repeats, as a dash array does.
        { 1.0, BezierPath::LineCap::Butt, BezierPath::LineJoin::Miter, { 3 }, 0, Qt::FlatCap,
            Qt::SvgMiterJoin, { 3, 3 }, 0 },
    };
    for (const Case& c : cases) {
        BezierPath q;
        q.setLineWidth(c.width);
        q.setLineCapStyle(c.cap);
        q.setLineJoinStyle(c.join);
        q.setLineDash(c.dash, c.phase);
        const QPen qp = q.pen(Qt::black);
        EXPECT_DOUBLE_EQ(qp.widthF(), c.width);
        EXPECT_EQ(qp.capStyle(), c.qcap);
        EXPECT_EQ(qp.joinStyle(), c.qjoin);
        ASSERT_EQ(qp.dashPattern().size(), c.qdash.size()) << c.width;
        for (int i = 0; i < c.qdash.size(); ++i)
            EXPECT_NEAR(qp.dashPattern()[i], c.qdash[i], 1e-12) << c.width << " " << i;
        EXPECT_NEAR(qp.dashOffset(), c.qoffset, 1e-12);
    }
}

TEST(BezierPath, PdfPenUsesPdfUnits)
{
    QTemporaryDir dir;
    QPdfWriter writer(dir.filePath("pen.pdf"));
    DrawingContext::preparePdfWriter(writer, { 100, 100 });
    QPainter painter(&writer);
    BezierPath p;
    p.setLineWidth(0.5);
    p.setLineDash({ 4, 4 }, 0);
    const QPen pen = p.pen(Qt::black, painter.paintEngine());
    EXPECT_DOUBLE_EQ(pen.dashPattern()[0], 8.0) << "the PDF engine multiplies by the width itself";
    EXPECT_DOUBLE_EQ(pen.miterLimit(), 10.0) << "the PDF engine writes the limit unchanged";
    p.setLineWidth(0);
    EXPECT_DOUBLE_EQ(p.pen(Qt::black, painter.paintEngine()).dashPattern()[0], 4.0);
}

// Copies share their elements until one changes; every kind of change to one copy leaves
// the others as they were, and equality still compares contents.
TEST(BezierPath, ACopyChangesAloneWhateverTheChange)
{
    BezierPath original;
    original.moveTo({ 0, 0 });
    original.lineTo({ 10, 0 });
    const std::string before = describe(original);
    AffineTransform shift;
    shift.translate(5, 5);
    const std::vector<std::function<void(BezierPath&)>> changes = {
        [](BezierPath& p) {
            p.lineTo({ 10, 10 });
        },
        [](BezierPath& p) { p.closePath(); },
        [](BezierPath& p) {
            p.curveTo({ 1, 1 }, { 2, 2 }, { 3, 3 });
        },
        [](BezierPath& p) { p.appendRect(Rect(1, 1, 2, 2)); },
        [](BezierPath& p) { p.appendPath(p); },
        [](BezierPath& p) { p.removeAllPoints(); },
        [&shift](BezierPath& p) { p.transformUsingAffineTransform(shift); },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        BezierPath copy = original;
        EXPECT_TRUE(copy == original);
        changes[i](copy);
        EXPECT_EQ(describe(original), before) << "change " << i;
        EXPECT_FALSE(copy == original) << "change " << i;
    }
    BezierPath twice = original;
    twice.appendPath(twice);
    EXPECT_EQ(describe(twice), "M(0,0)L(10,0)M(0,0)L(10,0)");

    BezierPath styled = original;
    styled.setLineWidth(3);
    EXPECT_FALSE(styled == original);
    BezierPath rebuilt;
    rebuilt.moveTo({ 0, 0 });
    rebuilt.lineTo({ 10, 0 });
    EXPECT_TRUE(rebuilt == original);
}

// Elements are made from a type a element and the points in a row; where curves make
// the points uneven, reading in any order must find each element's own points, and a
// close must keep returning to its subpath's start after an append or a transform.
TEST(BezierPath, ElementsReadTheSameInAnyOrderAndAfterChanges)
{
    BezierPath p;
    p.moveTo({ 1, 2 });
    p.curveTo({ 7, 8 }, { 3, 4 }, { 5, 6 });
    p.lineTo({ 9, 10 });
    p.closePath();
    p.moveTo({ 20, 20 });
    p.curveTo({ 26, 27 }, { 22, 23 }, { 24, 25 });
    BezierPath q = p;
    q.appendPath(q);
    std::vector<BezierPath::Element> inOrder;
    for (const BezierPath::Element& e : q.elements())
        inOrder.push_back(e);
    ASSERT_EQ(inOrder.size(), 12u);
    const auto elements = q.elements();
    for (std::size_t i = inOrder.size(); i-- > 0;)
        EXPECT_TRUE(elements[i] == inOrder[i]) << i;
    EXPECT_TRUE(elements.back() == inOrder.back());
    EXPECT_EQ(inOrder[1].points[2], Point(7, 8));
    EXPECT_EQ(inOrder[7].points[1], Point(5, 6));
    EXPECT_EQ(inOrder[3].type, Type::ClosePath);
    EXPECT_THROW(q.elementAt(12), std::out_of_range);

    AffineTransform t;
    t.translate(100, 0);
    q.transformUsingAffineTransform(t);
    q.lineTo({ 0, 0 });
    q.closePath();
    // The last subpath starts at the second copy's move to (20, 20), now moved.
    q.lineTo({ 5, 5 });
    EXPECT_EQ(q.elementAt(q.elementCount() - 2).type, Type::ClosePath);
    EXPECT_EQ(q.currentPoint(), Point(5, 5));
    BezierPath closed;
    closed.moveTo({ 3, 3 });
    closed.lineTo({ 4, 4 });
    closed.closePath();
    EXPECT_EQ(closed.currentPoint(), Point(3, 3));
    closed.transformUsingAffineTransform(t);
    EXPECT_EQ(closed.currentPoint(), Point(103, 3));
}
