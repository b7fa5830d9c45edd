// Rectangle rules where the canvas differs from QRectF, transforms and colours.
#include "platform/drawing/Geometry.h"
#include "platform/drawing/AffineTransform.h"
#include "platform/drawing/BezierPath.h"
#include "platform/drawing/Color.h"
#include "platform/drawing/PointList.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;

namespace {
void expectRect(const Rect& r, double x, double y, double w, double h)
{
    EXPECT_NEAR(r.x(), x, 1e-9);
    EXPECT_NEAR(r.y(), y, 1e-9);
    EXPECT_NEAR(r.width(), w, 1e-9);
    EXPECT_NEAR(r.height(), h, 1e-9);
}
} // namespace

TEST(Rect, HitIncludesMinEdgesOnly)
{
    const Rect r(10, 20, 30, 40);
    struct Case {
        Point p;
        bool in;
    };
    const Case cases[] = {
        { { 10, 20 }, true }, // top-left corner
        { { 39.999, 59.999 }, true },
        { { 40, 30 }, false }, // right edge
        { { 20, 60 }, false }, // bottom edge
        { { 9.999, 30 }, false },
        { { 20, 19.999 }, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(r.containsPoint(c.p), c.in) << c.p.x << "," << c.p.y;
    EXPECT_TRUE(QRectF(10, 20, 30, 40).contains(QPointF(40, 30))) << "Qt's rule differs, hence our own";
    EXPECT_FALSE(Rect(10, 20, 0, 40).containsPoint({ 10, 30 }));
    EXPECT_FALSE(Rect(40, 60, -30, -40).containsPoint({ 20, 30 })) << "negative sizes are empty";
    EXPECT_TRUE(Rect(40, 60, -30, -40).standardized().containsPoint({ 20, 30 }));
}

TEST(Rect, NegativeSizesStandardizeAndCountAsEmpty)
{
    const Rect r(40, 60, -30, -40);
    EXPECT_TRUE(r.isEmpty());
    expectRect(r.standardized(), 10, 20, 30, 40);
    EXPECT_DOUBLE_EQ(r.maxX(), 10.0) << "edges follow the stored size";
    EXPECT_TRUE(Rect(0, 0, 5, 0).isEmpty());
    EXPECT_FALSE(Rect(0, 0, 0.001, 0.001).isEmpty());
}

TEST(Rect, UnionSkipsEmptyAndIntersectionNeedsArea)
{
    const Rect a(0, 0, 10, 10);
    expectRect(a.united(Rect(100, 100, 0, 50)), 0, 0, 10, 10);
    expectRect(Rect(100, 100, 50, 0).united(a), 0, 0, 10, 10);
    expectRect(Rect(5, 5, 0, 0).united(Rect(7, 7, -1, 3)), 0, 0, 0, 0);
    expectRect(a.united(Rect(20, -5, 5, 5)), 0, -5, 25, 15);
    // QRectF keeps a zero-width rectangle in a union; the canvas frames must not grow.
    EXPECT_EQ(QRectF(0, 0, 10, 10).united(QRectF(100, 100, 0, 50)).right(), 100.0);

    expectRect(a.intersected(Rect(5, 5, 10, 10)), 5, 5, 5, 5);
    expectRect(a.intersected(Rect(10, 0, 5, 5)), 0, 0, 0, 0);
    EXPECT_FALSE(a.intersects(Rect(10, 0, 5, 5))) << "touching edges share no area";
    EXPECT_TRUE(a.intersects(Rect(9.5, 9.5, 5, 5)));
    EXPECT_FALSE(a.intersects(Rect(2, 2, 0, 5)));
    EXPECT_TRUE(a.containsRect(Rect(0, 0, 10, 10)));
    EXPECT_FALSE(a.containsRect(Rect(1, 1, 10, 1)));
}

TEST(Rect, InsetOffsetIntegral)
{
    expectRect(Rect(10, 10, 20, 20).insetBy(3, -2), 13, 8, 14, 24);
    expectRect(Rect(10, 10, 20, 20).offsetBy(-5, 2.5), 5, 12.5, 20, 20);
    expectRect(Rect(0.5, 1.2, 2.0, 2.9).integral(), 0, 1, 3, 4);
    expectRect(Rect(-0.5, -1.5, 1.0, 1.0).integral(), -1, -2, 2, 2);
    expectRect(Rect(3.3, 3.3, 0, 4).integral(), 0, 0, 0, 0);
    const Rect r(1, 2, 3, 4);
    EXPECT_EQ(Rect(r.toQRectF()), r);
    EXPECT_DOUBLE_EQ(r.midX(), 2.5);
    EXPECT_DOUBLE_EQ(r.midY(), 4.0);
}

TEST(AffineTransform, OperationsActBeforeTheTransformSoFar)
{
    AffineTransform t;
    t.translate(10, 10);
    t.rotateByDegrees(-90);
    t.translate(-10, -10);
    // A turn of -90 degrees about (10, 10): counter-clockwise on the flipped canvas.
    const Point p = t.transformPoint({ 20, 10 });
    EXPECT_NEAR(p.x, 10, 1e-12);
    EXPECT_NEAR(p.y, 0, 1e-12);

    AffineTransform s;
    s.scale(2, 3);
    s.translate(1, 1);
    const Point q = s.transformPoint({ 0, 0 });
    EXPECT_DOUBLE_EQ(q.x, 2.0);
    EXPECT_DOUBLE_EQ(q.y, 3.0);

    AffineTransform a;
    a.translate(5, 0);
    AffineTransform b;
    b.scale(2, 2);
    AffineTransform ab = a;
    ab.appendTransform(b); // a, then b
    EXPECT_DOUBLE_EQ(ab.transformPoint({ 1, 1 }).x, 12.0);
    AffineTransform ba = a;
    ba.prependTransform(b); // b, then a
    EXPECT_DOUBLE_EQ(ba.transformPoint({ 1, 1 }).x, 7.0);
}

TEST(AffineTransform, SizeIgnoresTranslationAndInverseUndoes)
{
    AffineTransform t;
    t.translate(100, 200);
    t.rotateByDegrees(90);
    const Size s = t.transformSize({ 10, 4 });
    EXPECT_NEAR(s.width, -4, 1e-12);
    EXPECT_NEAR(s.height, 10, 1e-12);
    bool ok = false;
    const AffineTransform inv = t.inverted(&ok);
    ASSERT_TRUE(ok);
    const Point back = inv.transformPoint(t.transformPoint({ 3, 7 }));
    EXPECT_NEAR(back.x, 3, 1e-12);
    EXPECT_NEAR(back.y, 7, 1e-12);

    AffineTransform singular;
    singular.scale(0, 1);
    AffineTransform before = singular;
    EXPECT_FALSE(singular.invert());
    EXPECT_EQ(singular, before);
    const Rect box = t.transformRect(Rect(0, 0, 10, 4));
    expectRect(box, 96, 200, 4, 10);
}

TEST(AffineTransform, PathKeepsStrokeState)
{
    BezierPath p = BezierPath::pathWithRect(Rect(0, 0, 2, 1));
    p.setLineWidth(3);
    p.setLineDash({ 4, 2 }, 1);
    AffineTransform t;
    t.scale(10, 10);
    const BezierPath q = t.transformPath(p);
    EXPECT_EQ(q.lineWidth(), 3.0);
    EXPECT_EQ(q.lineDash(), (std::vector<double> { 4, 2 }));
    expectRect(q.bounds(), 0, 0, 20, 10);
}

TEST(Color, ComponentsSpacesAndClamping)
{
    const Color grey = Color::darkGrayColor();
    EXPECT_TRUE(grey.isGrey());
    EXPECT_DOUBLE_EQ(grey.whiteComponent(), 1.0 / 3.0);
    EXPECT_DOUBLE_EQ(grey.redComponent(), 1.0 / 3.0);
    const Color c = Color::calibratedRGB(0.6, 0.0, 0.6);
    EXPECT_FALSE(c.isGrey());
    EXPECT_EQ(c.space(), Color::Space::CalibratedRGB);
    EXPECT_DOUBLE_EQ(c.whiteComponent(), 0.4);
    EXPECT_EQ(c.toQColor(), QColor::fromRgbF(0.6f, 0.0f, 0.6f));
    EXPECT_EQ(Color::clearColor().alphaComponent(), 0.0);
    EXPECT_NE(Color::calibratedWhite(1), Color::deviceWhite(1)) << "the space is part of the value";
    const Color wild = Color::deviceRGB(2.0, -1.0, std::nan(""), 5.0);
    EXPECT_EQ(wild.redComponent(), 1.0);
    EXPECT_EQ(wild.greenComponent(), 0.0);
    EXPECT_EQ(wild.blueComponent(), 0.0);
    EXPECT_EQ(wild.alphaComponent(), 1.0);
    EXPECT_EQ(Color(), Color::blackColor());
}

TEST(PointList, PiecesWriteEveryPointOnce)
{
    EXPECT_TRUE(pointsInPieces(0, 4, [](qsizetype, qsizetype, Point*) { ADD_FAILURE(); }).isEmpty());
    for (const qsizetype count : { 1, 7, 1000 }) {
        for (const std::size_t pieces : { 1, 2, 3, 8, 2000 }) {
            const QVector<Point> points
                = pointsInPieces(count, pieces, [](qsizetype from, qsizetype to, Point* out) {
                      for (qsizetype i = from; i < to; ++i)
                          *out++ = Point(double(i), -double(i));
                  });
            ASSERT_EQ(points.size(), count) << pieces;
            EXPECT_EQ(points.capacity(), count);
            for (qsizetype i = 0; i < count; ++i)
                EXPECT_EQ(points[i], Point(double(i), -double(i))) << count << " " << pieces;
        }
    }
}
