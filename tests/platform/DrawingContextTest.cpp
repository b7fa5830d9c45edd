// The graphics context: state save and restore, the recorder, and pixels drawn at 72 units
// per inch into an image a person can look at.
#include "platform/drawing/DrawingContext.h"

#include "TestSupport.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace platform;

namespace {
bool dark(const QImage& img, int x, int y)
{
    return qGray(img.pixel(x, y)) < 128;
}
} // namespace

TEST(DrawingContext, ImagesAreSeventyTwoDpiAndScaled)
{
    const QImage img = DrawingContext::makeImage({ 100.2, 50 }, 1.0, Qt::white);
    EXPECT_EQ(img.size(), QSize(101, 50));
    EXPECT_EQ(img.logicalDpiX(), 72);
    EXPECT_EQ(img.pixel(0, 0), qRgb(255, 255, 255));
    const QImage big = DrawingContext::makeImage({ 100, 50 }, 2.0);
    EXPECT_EQ(big.size(), QSize(200, 100));
    EXPECT_EQ(big.logicalDpiY(), 144);
    EXPECT_EQ(DrawingContext::makeImage({ -5, 1e300 }).size(), QSize(1, 32768));
}

TEST(DrawingContext, StateRestoresColoursAndClipAndTransform)
{
    QImage img = DrawingContext::makeImage({ 10, 10 });
    QPainter painter(&img);
    DrawingContext ctx(painter, true);
    EXPECT_TRUE(ctx.isDrawingToScreen());
    ctx.setColor(Color::orangeColor());
    ctx.saveGraphicsState();
    ctx.setFillColor(Color::whiteColor());
    AffineTransform t;
    t.translate(3, 4);
    ctx.concat(t);
    ctx.clipToRect(Rect(0, 0, 2, 2));
    EXPECT_EQ(ctx.currentTransform().dx(), 3.0);
    EXPECT_TRUE(painter.hasClipping());
    ctx.restoreGraphicsState();
    ctx.restoreGraphicsState(); // unmatched: ignored
    EXPECT_EQ(ctx.fillColor(), Color::orangeColor());
    EXPECT_EQ(ctx.strokeColor(), Color::orangeColor());
    EXPECT_TRUE(ctx.currentTransform().isIdentity());
    EXPECT_FALSE(painter.hasClipping());
}

TEST(DrawingContext, RecorderListsOperationsWithTheirState)
{
    QImage img = DrawingContext::makeImage({ 20, 20 });
    QPainter painter(&img);
    DrawingContext ctx(painter, false);
    DrawingRecorder rec;
    ctx.setRecorder(&rec);
    BezierPath line;
    line.moveTo({ 0, 0 });
    line.lineTo({ 10, 0 });
    line.setLineWidth(2);
    ctx.setStrokeColor(Color::darkGrayColor());
    ctx.setFillColor(Color::whiteColor());
    AffineTransform t;
    t.scale(2, 2);
    ctx.concat(t);
    line.stroke(ctx);
    BezierPath().fill(ctx); // empty paths paint nothing
    ctx.fillRect(Rect(1, 1, 2, 2));
    ASSERT_EQ(rec.records.size(), 2u);
    EXPECT_EQ(rec.records[0].kind, DrawingRecord::Kind::StrokePath);
    EXPECT_EQ(rec.records[0].path.lineWidth(), 2.0);
    EXPECT_EQ(rec.records[0].color, Color::darkGrayColor());
    EXPECT_EQ(rec.records[0].transform.m11(), 2.0);
    EXPECT_EQ(rec.records[1].kind, DrawingRecord::Kind::FillRect);
    EXPECT_EQ(rec.records[1].color, Color::whiteColor());
}

TEST(DrawingContext, StrokesAndFillsLandOnTheirPixels)
{
    QImage img = DrawingContext::makeImage({ 120, 60 }, 1.0, Qt::white);
    {
        QPainter painter(&img);
        DrawingContext ctx(painter, false);
        ctx.setShouldAntialias(false);
        ctx.setColor(Color::blackColor());
        // A dashed line 2 points wide: 4 on, 4 off, measured in points.
        BezierPath dashed;
        dashed.moveTo({ 0, 10 });
        dashed.lineTo({ 120, 10 });
        dashed.setLineWidth(2);
        dashed.setLineDash({ 4, 4 }, 0);
        dashed.stroke(ctx);
        // Concentric circles: filled as a disc under non-zero winding.
        BezierPath rings = BezierPath::pathWithOvalInRect(Rect(10, 25, 30, 30));
        rings.appendOvalInRect(Rect(20, 35, 10, 10));
        rings.fill(ctx);
        rings.setWindingRule(BezierPath::WindingRule::EvenOdd);
        ctx.saveGraphicsState();
        AffineTransform t;
        t.translate(50, 0);
        ctx.concat(t);
        rings.fill(ctx);
        ctx.restoreGraphicsState();
        // A thick butt-capped line ends at its end point.
        BezierPath thick;
        thick.moveTo({ 100, 40 });
        thick.lineTo({ 110, 40 });
        thick.setLineWidth(6);
        thick.stroke(ctx);
    }
    img.save(testsupport::outputPath("drawing-context.png"));
    EXPECT_TRUE(dark(img, 1, 10));
    EXPECT_TRUE(dark(img, 3, 9));
    EXPECT_FALSE(dark(img, 5, 10));
    EXPECT_FALSE(dark(img, 7, 10));
    EXPECT_TRUE(dark(img, 9, 10));
    EXPECT_FALSE(dark(img, 1, 12)) << "2 points wide";
    EXPECT_TRUE(dark(img, 25, 40)) << "non-zero: no hole";
    EXPECT_FALSE(dark(img, 75, 40)) << "even-odd: hole";
    EXPECT_TRUE(dark(img, 64, 40));
    EXPECT_TRUE(dark(img, 109, 38));
    EXPECT_FALSE(dark(img, 111, 40)) << "butt cap";
    EXPECT_FALSE(dark(img, 105, 44));
}

TEST(DrawingContext, LongLinesStrokedInPiecesLookTheSame)
{
    // A noisy self-crossing line, stroked whole and in pieces of a few segments: the
    // pictures agree but for a few edge pixels where the pieces meet.
    QPainterPath noisy;
    std::uint32_t seed = 7;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return double(seed >> 8) / double(1u << 24);
    };
    noisy.moveTo(5, 50);
    for (int i = 1; i < 400; ++i)
        noisy.lineTo(5 + i * 0.45, 10 + 80 * next());
    struct Case {
        const char* name;
        Qt::PenJoinStyle join;
        Qt::PenCapStyle cap;
        double width;
    };
    const Case cases[] = {
        { "thin miter", Qt::MiterJoin, Qt::FlatCap, 1.0 },
        { "wide round", Qt::RoundJoin, Qt::RoundCap, 3.0 },
    };
    for (const Case& c : cases) {
        QPen pen(Qt::black, c.width, Qt::SolidLine, c.cap, c.join);
        QImage whole(200, 100, QImage::Format_ARGB32_Premultiplied);
        whole.fill(Qt::white);
        QImage pieces = whole;
        {
            QPainter p(&whole);
            p.setRenderHint(QPainter::Antialiasing);
            p.strokePath(noisy, pen);
        }
        {
            QPainter p(&pieces);
            p.setRenderHint(QPainter::Antialiasing);
            platform::DrawingContext::strokeInPieces(p, noisy, pen, 7);
        }
        int inked = 0, differing = 0;
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x) {
                const QRgb a = whole.pixel(x, y), b = pieces.pixel(x, y);
                inked += a != qRgb(255, 255, 255);
                differing += std::abs(qGray(a) - qGray(b)) > 64;
            }
        EXPECT_GT(inked, 2000) << c.name;
        EXPECT_LT(differing, inked / 50) << c.name;
    }
}

TEST(DrawingContext, OnlyLinesWhosePiecesCannotBeSeenAreSplit)
{
    // A dashed line or a wide mitred one is stroked whole: pieces would restart the dash
    // pattern or cut the joins where they meet.
    QPainterPath zigzag;
    zigzag.moveTo(0, 0);
    for (int i = 1; i < 50; ++i)
        zigzag.lineTo(i * 4, (i % 2) * 40);
    for (Qt::PenStyle style : { Qt::DashLine, Qt::SolidLine }) {
        QPen pen(Qt::black, style == Qt::DashLine ? 1.0 : 6.0, style, Qt::FlatCap, Qt::MiterJoin);
        QImage whole(220, 60, QImage::Format_ARGB32_Premultiplied);
        whole.fill(Qt::white);
        QImage pieces = whole;
        {
            QPainter p(&whole);
            p.strokePath(zigzag, pen);
        }
        {
            QPainter p(&pieces);
            platform::DrawingContext::strokeInPieces(p, zigzag, pen, 3);
        }
        EXPECT_EQ(whole, pieces) << int(style);
    }
}
