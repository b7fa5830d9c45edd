// Long paths and repeated marks written to PDF as our own content: the page reads back in
// Poppler and shows the same picture as Qt's own drawing of the same calls, text stays
// text, odd coordinates never break the file, and the files stay small.
#include "platform/drawing/DrawingContext.h"
#include "platform/drawing/pdf/PdfImageReplacer.h"
#include "platform/drawing/pdf/PdfPageWriter.h"
#include "platform/drawing/pdf/PdfSeriesContent.h"

#include "MarkShapes.h"
#include "TestSupport.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <poppler-qt6.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace platform;
using markshapes::circleAt;
using markshapes::crossAt;
using markshapes::triangleAt;

namespace {

// The size is in PDF points: the text test reads the page back through Poppler and expects 300 by
// 200.
const Size kPage(300, 200);
// PDF has 72 points to the inch, so 144 dpi gives two pixels a point and a picture of 600 by 400
// pixels.
constexpr double kDpi = 144.0;

using Draw = std::function<void(DrawingContext&)>;

// Runs `draw` once on a fresh page and returns the finished file. The inner block matters: the
// context and then the painter must be gone, which ends the painting, before `finish()` is asked
// for the bytes.
QByteArray pdfOf(const Draw& draw, PdfPageWriter::Series series)
{
    PdfPageWriter page(kPage, series);
    {
        QPainter painter(&page.writer());
        DrawingContext ctx(painter, false);
        draw(ctx);
    }
    return page.finish();
}

// Renders the single page of `pdf`, or gives a null image when Poppler cannot load the file or
// finds another number of pages. Callers test for null before comparing. The conversion to RGB32
// gives four bytes a pixel, which `compare` relies on when it reads scan lines as QRgb.
QImage rasterOf(const QByteArray& pdf)
{
    const std::unique_ptr<Poppler::Document> doc = Poppler::Document::loadFromData(pdf);
    if (!doc || doc->numPages() != 1)
        return {};
    doc->setRenderHint(Poppler::Document::Antialiasing, true);
    const std::unique_ptr<Poppler::Page> page = doc->page(0);
    return page ? page->renderToImage(kDpi, kDpi).convertToFormat(QImage::Format_RGB32) : QImage();
}

// A differing pixel is also an inked one, since two pixels that differ cannot both be white. So
// `differing` never exceeds `inked`, and their ratio is a share of the drawing rather than of the
// mostly empty page.
struct Comparison {
    int inked = 0; // pixels not white in either picture
    int differing = 0; // pixels that differ by more than the tolerance in a channel
};

// The tolerance absorbs differences in antialiasing. Between a channel at 0.1 and white lie about
// 230 steps, so an edge pixel covered a quarter more in one picture differs by about 57 and
// passes, while one covered half more differs by about 115 and counts.
Comparison compare(const QImage& a, const QImage& b, int tolerance = 64)
{
    Comparison c;
    // Pictures of different size cannot be compared pixel by pixel. The result of one in one fails
    // both checks in `expectSamePicture`: 1 is not above 1000, and 1 is more than int(0.01 * 1) =
    // 0.
    if (a.size() != b.size())
        return { 1, 1 };
    for (int y = 0; y < a.height(); ++y) {
        const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const QRgb u = pa[x], v = pb[x];
            // The mask drops the alpha byte, so only the three colour channels decide whether a
            // pixel is white.
            if ((u & 0xffffff) != 0xffffff || (v & 0xffffff) != 0xffffff)
                ++c.inked;
            if (std::abs(qRed(u) - qRed(v)) > tolerance || std::abs(qGreen(u) - qGreen(v)) > tolerance
                || std::abs(qBlue(u) - qBlue(v)) > tolerance)
                ++c.differing;
        }
    }
    return c;
}

// Draws with both writers, saves the pictures for a person to look at, and expects the
// same picture: only a few pixels on edges may differ.
void expectSamePicture(const Draw& draw, const QString& name, double allowed = 0.01, bool smaller = true)
{
    // `draw` runs twice, once for each writer, so it must paint the same both times and whatever
    // it captures by reference must still be alive here. A failed ASSERT below leaves only this
    // helper; the calling test goes on with its next case.
    const QByteArray plain = pdfOf(draw, PdfPageWriter::Series::Plain);
    const QByteArray compact = pdfOf(draw, PdfPageWriter::Series::Compact);
    ASSERT_TRUE(plain.startsWith("%PDF"));
    ASSERT_TRUE(compact.startsWith("%PDF")) << name.toStdString();
    // Smaller, so our own content was written rather than Qt's.
    if (smaller) {
        EXPECT_LT(compact.size(), plain.size()) << name.toStdString();
    }
    const QImage a = rasterOf(plain);
    const QImage b = rasterOf(compact);
    ASSERT_FALSE(a.isNull());
    ASSERT_FALSE(b.isNull()) << name.toStdString();
    // The files are saved before the comparison, so they are there to look at when it fails.
    a.save(testsupport::outputPath(name + QStringLiteral("-qt.png")));
    b.save(testsupport::outputPath(name + QStringLiteral("-own.png")));
    QFile file(testsupport::outputPath(name + QStringLiteral("-own.pdf")));
    if (file.open(QIODevice::WriteOnly))
        file.write(compact);
    const Comparison c = compare(a, b);
    // Two blank pages would agree perfectly; asking for more than 1000 inked pixels rules that
    // out.
    EXPECT_GT(c.inked, 1000) << name.toStdString();
    // The limit is rounded down: with 12,345 inked pixels and 0.01 allowed, 123 may differ and 124
    // fail.
    EXPECT_LE(c.differing, int(allowed * c.inked))
        << name.toStdString() << ": " << c.differing << " of " << c.inked;
}

// Marks along a wave, crowded so that they overlap, some on the very same spot.
std::vector<BezierPath> marks(const std::function<BezierPath(Point)>& shape, int count)
{
    std::vector<BezierPath> list;
    for (int i = 0; i < count; ++i) {
        // Rounding x down to a multiple of 3 stacks neighbours in columns. With 300 marks the step
        // is about 0.87, so the marks 0 and 1 (20 and 20.87) both land on 18 and the marks 2 to 4
        // on 21, at heights that follow the sine between 40 and 160.
        const double x = 20.0 + 260.0 * i / count;
        const Point p { std::floor(x / 3) * 3, 100.0 + 60.0 * std::sin(i * 0.37) };
        list.push_back(shape(p));
    }
    return list;
}

// The pointers lead into `paths` itself, in order. The vector must outlive the list and must not
// grow afterwards, since a reallocation would leave the pointers dangling.
std::vector<const BezierPath*> pointers(const std::vector<BezierPath>& paths)
{
    std::vector<const BezierPath*> list;
    for (const BezierPath& p : paths)
        list.push_back(&p);
    return list;
}

// What lies under and over a series: a filled band before it, a bar after it, all under
// a clip that cuts the series at the top and the left.
Draw framed(const Draw& series)
{
    // `series` is copied into the returned function, but what it captured by reference is not, so
    // the result is to be used while the test's local paths still exist.
    return [series](DrawingContext& ctx) {
        ctx.setFillColor(Color::calibratedRGB(0.9, 0.9, 0.6));
        ctx.fillRect(Rect(0, 90, 300, 30));
        ctx.saveGraphicsState();
        // The clip is set before the translation, so it stays at x 30 to 290 and y 50 to 190 on
        // the page while the series under it moves by (5, -3).
        ctx.clipToRect(Rect(30, 50, 260, 140));
        AffineTransform t;
        t.translate(5, -3);
        ctx.concat(t);
        series(ctx);
        ctx.restoreGraphicsState();
        // The bar checks what the series leaves behind. It reaches up to y = 20, outside the clip,
        // and is placed without the translation, so a clip or matrix still in force after the
        // restore would show as a difference.
        ctx.setFillColor(Color::calibratedRGB(0.2, 0.6, 0.2));
        ctx.fillRect(Rect(140, 20, 20, 170));
    };
}

const Color kBlue = Color::calibratedRGB(0.1, 0.2, 0.9);
const Color kBack = Color::calibratedRGB(1.0, 1.0, 0.8);

// The order of `paints` is part of the case: a fill followed by a stroke makes an open symbol with
// its whole outline visible, a stroke followed by a fill covers the inner half of the outline.
struct MarkCase {
    const char* name;
    std::function<BezierPath(Point)> shape;
    std::vector<MarkPaint> paints;
};

} // namespace

// Because the marks overlap, the order of painting shows. Laying down the fills of the whole
// series and then its strokes would leave outlines visible that finishing one mark after another
// hides under the next mark's fill.
TEST(PdfSeries, MarksLookAsQtDrawsThemUnderClipAndBetweenOtherDrawing)
{
    using Kind = MarkPaint::Kind;
    // At half opacity one layer lets 50% of the ground through and two layers 25%, so overlapping
    // marks merged into one fill would look different from marks painted one by one.
    const Color translucent = Color::calibratedRGB(0.8, 0.1, 0.1, 0.5);
    const MarkCase cases[] = {
        { "solid-circles", [](Point p) { return circleAt(p, 3); }, { { Kind::Fill, kBlue } } },
        { "open-circles", [](Point p) { return circleAt(p, 4); },
            { { Kind::Fill, kBack }, { Kind::Stroke, kBlue, 1.0 } } },
        { "open-triangles-wide", [](Point p) { return triangleAt(p, 4); },
            { { Kind::Fill, kBack }, { Kind::Stroke, kBlue, 2.5 } } },
        { "crosses", [](Point p) { return crossAt(p, 3); }, { { Kind::Stroke, kBlue, 1.2 } } },
        { "outlined-fills", [](Point p) { return triangleAt(p, 5); },
            { { Kind::Stroke, kBack, 2.0 }, { Kind::Fill, kBlue } } },
        { "translucent-circles", [](Point p) { return circleAt(p, 4); }, { { Kind::Fill, translucent } } },
    };
    for (const MarkCase& c : cases) {
        const std::vector<BezierPath> paths = marks(c.shape, 300);
        const std::vector<const BezierPath*> list = pointers(paths);
        expectSamePicture(framed([&](DrawingContext& ctx) { ctx.drawMarks(list, c.paints); }),
            QStringLiteral("pdf-series-") + QLatin1String(c.name));
    }
}

TEST(PdfSeries, LongPathsLookAsQtDrawsThem)
{
    // 20,000 segments across 280 points are about 36 for each rendered pixel column, far denser
    // than the picture can show. The amplitude falls from 80 to about 6.6 over some 13 periods, so
    // steep and nearly flat stretches both occur.
    BezierPath wave;
    wave.moveTo({ 10, 100 });
    for (int i = 1; i <= 20000; ++i) {
        const double x = 10.0 + 280.0 * i / 20000.0;
        wave.lineTo({ x, 100.0 + 80.0 * std::exp(-i / 8000.0) * std::sin(i * 0.004) });
    }
    BezierPath round = wave;
    round.setLineWidth(2.0);
    round.setLineJoinStyle(BezierPath::LineJoin::Round);
    round.setLineCapStyle(BezierPath::LineCap::Round);
    // A dash pattern runs along the length of the line, here repeating every 13 units. Any length
    // lost where vertices are joined would shift the dashes after it, and the translucent colour
    // used below would show pieces that overlap as darker spots.
    BezierPath dashed = wave;
    const double dash[] = { 6, 3, 1, 3 };
    dashed.setLineDash(dash, 4, 2);
    // The wave is closed along y = 190 into an area. It is filled and then stroked as two separate
    // calls, so the closing edge back to (10, 100) is drawn as well.
    BezierPath area = wave;
    area.lineTo({ 290, 190 });
    area.lineTo({ 10, 190 });
    area.closePath();
    expectSamePicture(framed([&](DrawingContext& ctx) {
        ctx.setStrokeColor(kBlue);
        ctx.strokePath(round);
    }),
        QStringLiteral("pdf-series-round-line"));
    expectSamePicture(framed([&](DrawingContext& ctx) {
        ctx.setStrokeColor(Color::calibratedRGB(0.8, 0.1, 0.1, 0.6));
        ctx.strokePath(dashed);
    }),
        QStringLiteral("pdf-series-dashed-translucent-line"));
    // Spikes and runs that turn back on themselves among thousands of vertices on one
    // line: joining vertices must keep each spike's tip and each run's far end.
    BezierPath spikes;
    spikes.setLineWidth(1.5);
    spikes.setLineJoinStyle(BezierPath::LineJoin::Round);
    spikes.moveTo({ 10, 150 });
    for (int i = 1; i <= 5000; ++i) {
        const double x = 10.0 + 280.0 * i / 5000.0;
        // Vertices lie 0.056 apart on y = 150. Every 500th rises by 40 and every 700th by only
        // 0.3, so a tall tip and a barely visible one both stand on a single vertex; at i = 3500
        // they add up to y = 109.7.
        spikes.lineTo({ x, 150.0 - (i % 500 == 0 ? 40.0 : 0.0) - (i % 700 == 0 ? 0.3 : 0.0) });
        if (i % 900 == 0) {
            // A detour up to 120, back down the same vertical to 135, five units to the right and
            // slanting back. The turn at 120 and the far end at x + 5 lie in line with the
            // segments before them, so direction alone would not tell that they must stay.
            spikes.lineTo({ x, 120.0 });
            spikes.lineTo({ x, 135.0 });
            spikes.lineTo({ x + 5.0, 135.0 });
            spikes.lineTo({ x, 150.0 });
        }
    }
    expectSamePicture(
        [&](DrawingContext& ctx) {
            ctx.setStrokeColor(kBlue);
            ctx.strokePath(spikes);
        },
        QStringLiteral("pdf-series-spikes"), 0.02);
    expectSamePicture(framed([&](DrawingContext& ctx) {
        ctx.setFillColor(Color::calibratedRGB(0.5, 0.7, 1.0));
        ctx.fillPath(area);
        ctx.setStrokeColor(kBlue);
        ctx.strokePath(area);
    }),
        QStringLiteral("pdf-series-area"));
}

TEST(PdfSeries, TextStaysTextBesideSeries)
{
    BezierPath wave;
    wave.moveTo({ 10, 100 });
    for (int i = 1; i <= 2000; ++i)
        wave.lineTo({ 10.0 + 0.14 * i, 100.0 + 50.0 * std::sin(i * 0.01) });
    const std::vector<BezierPath> paths = marks([](Point p) { return circleAt(p, 2); }, 100);
    const std::vector<const BezierPath*> list = pointers(paths);
    const QByteArray pdf = pdfOf(
        [&](DrawingContext& ctx) {
            ctx.strokePath(wave);
            ctx.drawMarks(list, std::vector<MarkPaint> { { MarkPaint::Kind::Fill, kBlue } });
            // The text goes straight through the context's painter after the series, so Qt's own
            // output has to share the page with the content written for the wave and the marks.
            ctx.painter().setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
            ctx.painter().drawText(QPointF(40, 40), QStringLiteral("Damped wave"));
        },
        PdfPageWriter::Series::Compact);
    const std::unique_ptr<Poppler::Document> doc = Poppler::Document::loadFromData(pdf);
    ASSERT_TRUE(doc);
    const std::unique_ptr<Poppler::Page> page = doc->page(0);
    ASSERT_TRUE(page);
    // An empty rectangle asks Poppler for the text of the whole page, and `simplified()` evens out
    // spaces and line ends. Exact equality also shows that the marks did not end up as characters
    // of a font.
    EXPECT_EQ(page->text(QRectF()).simplified(), QStringLiteral("Damped wave"));
    EXPECT_EQ(page->pageSizeF(), QSizeF(300, 200));
}

// PDF has no way to write a number that is infinite or not a number, so one such value printed
// into the content could spoil the drawing after it. Ordinary marks are kept around the odd ones,
// so the picture also shows whether those survive.
TEST(PdfSeries, OddCoordinatesNeverBreakTheFile)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<BezierPath> paths = marks([](Point p) { return circleAt(p, 3); }, 40);
    paths[3] = circleAt({ nan, 50 }, 3);
    paths[4] = circleAt({ 1e300, 50 }, 3);
    paths[5] = circleAt({ 100, -inf }, 3);
    paths[6] = circleAt({ 1e7, 1e7 }, 3);
    paths[7] = circleAt({ 100, 100 }, 1e6); // too large to be a mark: drawn by Qt
    BezierPath empty;
    paths.push_back(empty);
    // Taken only after the replacements and the last `push_back`, which could have moved the
    // paths.
    const std::vector<const BezierPath*> list = pointers(paths);
    BezierPath line;
    line.moveTo({ 10, 100 });
    // Ten of the thousand vertices, at i = 97, 194 and so on to 970, have a y that is not a
    // number; the line has good stretches between them.
    for (int i = 1; i <= 1000; ++i)
        line.lineTo({ 10.0 + 0.28 * i, i % 97 == 0 ? nan : 100.0 + 30.0 * std::sin(i * 0.05) });
    BezierPath huge = line;
    huge.lineTo({ 1e12, -1e12 }); // Qt draws this one
    const std::vector<MarkPaint> paints { { MarkPaint::Kind::Fill, kBlue } };
    const Draw draw = [&](DrawingContext& ctx) {
        ctx.drawMarks(list, paints);
        ctx.strokePath(line);
        ctx.strokePath(huge);
        // Under an empty clip nothing shows.
        ctx.saveGraphicsState();
        ctx.clipToRect(Rect(10, 10, 0, 0));
        ctx.drawMarks(list, paints);
        ctx.strokePath(line);
        ctx.restoreGraphicsState();
        // Under this matrix a circle becomes an ellipse and a stroke is twice as wide across x as
        // across y, which a single line width cannot express. It is not restored because nothing
        // is drawn after it.
        AffineTransform skew;
        skew.scale(2.0, 1.0); // not a uniform scale: Qt draws what follows
        ctx.concat(skew);
        ctx.drawMarks(list, paints);
        ctx.strokePath(line);
    };
    // Most of this drawing is left to Qt: the file need not be smaller.
    expectSamePicture(draw, QStringLiteral("pdf-series-odd-values"), 0.01, false);
}

TEST(PdfSeries, HundredThousandMarksMakeASmallFile)
{
    std::vector<BezierPath> paths;
    paths.reserve(100000);
    for (int i = 0; i < 100000; ++i) {
        const double x = 10.0 + 280.0 * i / 100000.0;
        paths.push_back(circleAt({ x, 100.0 + 60.0 * std::sin(x * 0.1) + 8.0 * std::sin(i * 1.3) }, 1.5));
    }
    const std::vector<const BezierPath*> list = pointers(paths);
    const QByteArray pdf = pdfOf(
        [&](DrawingContext& ctx) {
            ctx.drawMarks(list, std::vector<MarkPaint> { { MarkPaint::Kind::Fill, kBlue } });
        },
        PdfPageWriter::Series::Compact);
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    // 1,500,000 bytes for 100,000 marks leave 15 bytes a mark with the rest of the file included,
    // so the circle's outline cannot be spelled out at length for each one.
    EXPECT_LT(pdf.size(), 1500000);
    EXPECT_TRUE(Poppler::Document::loadFromData(pdf));
}

// The same marks go in twice, as a shape with offsets and as complete paths built by `pathAt`. The
// comparison is of bytes, not pictures, so even a coordinate rounded differently by one step is
// caught.
TEST(PdfSeries, MovedPathsWriteAsTheSamePathsListed)
{
    const MovedPaths moved = markshapes::movedMarks();
    std::vector<BezierPath> made;
    for (std::size_t i = 0; i < moved.size(); ++i)
        made.push_back(moved.pathAt(i));
    const std::vector<const BezierPath*> list = pointers(made);
    const std::vector<MarkPaint> paintings[] = { { { MarkPaint::Kind::Fill, kBlue } },
        { { MarkPaint::Kind::Fill, Color::whiteColor() }, { MarkPaint::Kind::Stroke, kBlue, 1.0 } },
        { { MarkPaint::Kind::Fill, Color::calibratedRGB(0.8, 0.1, 0.1, 0.5) } } };
    // Under the plain scale an offset of (1, 0) becomes 16 whole steps. Turned by 30 degrees it
    // becomes about (13.86, 8), so offsets stop falling on whole steps and each axis depends on
    // both coordinates.
    const QTransform toGrids[] = { QTransform::fromScale(16, 16), QTransform().rotate(30).scale(16, 16) };
    for (const QTransform& toGrid : toGrids) {
        for (const std::vector<MarkPaint>& paints : paintings) {
            const auto asMoved = PdfSeriesContent::marksForm(PathSequence(moved), paints, toGrid);
            const auto asListed = PdfSeriesContent::marksForm(list, paints, toGrid);
            ASSERT_TRUE(asMoved && asListed);
            EXPECT_EQ(asMoved->content, asListed->content);
            EXPECT_EQ(asMoved->extGStates, asListed->extGStates);
            // An ASSERT, because the loop below indexes both lists by the size of the first.
            ASSERT_EQ(asMoved->forms.size(), asListed->forms.size());
            for (std::size_t i = 0; i < asMoved->forms.size(); ++i)
                EXPECT_EQ(asMoved->forms[i].content, asListed->forms[i].content);
        }
    }
}

// A long path written in pieces side by side must come out as the bytes one writer makes,
// wherever the pieces start: at a move, at a gap, inside a closed subpath (whose start the
// piece cannot know), at a curve, at the last element, or one element apart.
TEST(PdfSeries, PathsWrittenInPiecesAreTheBytesOfOneWriter)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    BezierPath path;
    path.setLineWidth(1.5);
    path.moveTo({ 10, 100 });
    for (int i = 1; i <= 2000; ++i) {
        const double x = 10.0 + 280.0 * i / 2000.0;
        const double spike = i % 211 == 0 ? 30.0 : 0.0;
        path.lineTo({ x, 100.0 + 60.0 * std::exp(-i / 900.0) * std::sin(i * 0.05) - spike });
        if (i % 300 == 0) // the same vertex again
            path.lineTo({ x, 100.0 + 60.0 * std::exp(-i / 900.0) * std::sin(i * 0.05) - spike });
    }
    // The element count at this moment is the index of the next element. One move, 2000 lines and
    // 6 repeated vertices make this 2007, the point that is not a number. A piece starting at gap
    // + 1 sees (290, 20) first and cannot tell from its own elements that the point before it was
    // unusable.
    const std::size_t gap = std::size_t(path.elementCount());
    path.lineTo({ nan, 50 });
    path.lineTo({ 290, 20 });
    const std::size_t move = std::size_t(path.elementCount());
    path.moveTo({ 150, 150 });
    for (int i = 1; i < 400; ++i) { // a star: every vertex a corner
        const double r = i % 2 == 0 ? 40.0 : 30.0;
        path.lineTo({ 150.0 + r * std::sin(i * 0.0157), 180.0 - r * std::cos(i * 0.0157) });
    }
    // With the move at 2009 this is 2209, in the middle of the star's 399 lines, which end at
    // 2408. A piece starting here contains the close at 2409 but not the point (150, 150) it
    // returns to.
    const std::size_t insideClosed = move + 200;
    const std::size_t close = std::size_t(path.elementCount());
    path.closePath();
    // No move follows the close, so these lines set out from (150, 150), a point that a piece
    // starting inside the star does not hold. They bend by only 3.2 over 120 units, which gives
    // the joining of vertices long, nearly straight runs to work on.
    for (int i = 1; i <= 40; ++i) // from the closed subpath's start
        path.lineTo({ 150.0 - 3.0 * i, 150.0 - 0.002 * i * i });
    const std::size_t curve = std::size_t(path.elementCount());
    // The end point is the first argument; the lines that follow carry on from (60, 40).
    path.curveTo({ 60, 40 }, { 30, 10 }, { 50, 60 });
    for (int i = 1; i <= 500; ++i)
        path.lineTo({ 60.0 + 0.3 * i, 40.0 + 10.0 * std::sin(i * 0.2) });
    const std::size_t last = std::size_t(path.elementCount()) - 1;

    std::vector<std::size_t> everyFew;
    for (std::size_t k = 0; k < last; k += 37)
        everyFew.push_back(k);
    // Twelve starts in a row, 1000 to 1011, so most pieces hold a single element. Unlike the other
    // cuts this one does not begin with 0, yet the same bytes are expected, so the elements before
    // its first start must be written too.
    std::vector<std::size_t> oneApart;
    for (std::size_t k = 1000; k < 1012; ++k)
        oneApart.push_back(k);
    // Starts are element indices in ascending order. In "twice inside a closed subpath" the middle
    // piece runs from 2059 up to 2209 and holds neither the move nor the close, so the subpath's
    // start has to be carried across it.
    const struct {
        const char* what;
        std::vector<std::size_t> starts;
    } cuts[] = {
        { "at a move", { 0, move, move + 1 } },
        { "at a gap", { 0, gap, gap + 1 } },
        { "inside a closed subpath", { 0, 700, insideClosed } },
        { "twice inside a closed subpath", { 0, move + 50, insideClosed } },
        { "inside, then just before the close", { 0, move + 50, close - 1 } },
        { "at a close", { 0, close, close + 1 } },
        { "at a curve", { 0, curve - 1, curve, curve + 1 } },
        { "at the last element", { 0, 1500, last } },
        { "one element apart", oneApart },
        { "many pieces", everyFew },
    };
    const QTransform toGrid = QTransform::fromScale(16, 16);
    struct Painting {
        const char* what;
        MarkPaint::Kind kind;
        BezierPath::LineJoin join;
    };
    // The line join decides whether vertices on a stroke may be joined, so the round and the
    // mitred stroke cover both ways of writing one. Where joining applies, a piece's first output
    // depends on vertices in the piece before, which makes its seams the harder case.
    const Painting paintings[] = {
        { "stroke, vertices joined", MarkPaint::Kind::Stroke, BezierPath::LineJoin::Round },
        { "stroke, every vertex", MarkPaint::Kind::Stroke, BezierPath::LineJoin::Miter },
        { "fill", MarkPaint::Kind::Fill, BezierPath::LineJoin::Round },
    };
    for (const Painting& painting : paintings) {
        path.setLineJoinStyle(painting.join);
        const MarkPaint paint { painting.kind, kBlue, -1.0 };
        // A single start at 0 means one piece for the whole path; its bytes are the reference for
        // the cuts below.
        const std::size_t whole[] = { 0 };
        const auto reference = PdfSeriesContent::pathFormInPieces(path, paint, toGrid, whole);
        ASSERT_TRUE(reference);
        // `h` is PDF's operator for closing a subpath. Without one in the reference, the cuts
        // around the close would prove nothing.
        ASSERT_TRUE(reference->content.contains(" h\n") || reference->content.contains("\nh\n"));
        // `pathForm` is given no starts, so however it divides the path itself, it must arrive at
        // the same bytes.
        const auto chosen = PdfSeriesContent::pathForm(path, paint, toGrid);
        ASSERT_TRUE(chosen);
        EXPECT_EQ(chosen->content, reference->content) << painting.what;
        for (const auto& cut : cuts) {
            const auto pieces = PdfSeriesContent::pathFormInPieces(path, paint, toGrid, cut.starts);
            ASSERT_TRUE(pieces) << painting.what << ", " << cut.what;
            EXPECT_EQ(pieces->content, reference->content) << painting.what << ", " << cut.what;
            EXPECT_EQ(pieces->extGStates, reference->extGStates);
        }
    }
    // A point too far out in any piece leaves the path to Qt, however it is cut.
    path.lineTo({ 1e12, 50 });
    // The far point was appended at the end, so the indices in `cuts` still hold and it falls in
    // the last piece of each cut. That one piece must make the whole result empty, even when the
    // pieces before it could be written.
    for (const auto& cut : cuts)
        EXPECT_FALSE(PdfSeriesContent::pathFormInPieces(
            path, MarkPaint { MarkPaint::Kind::Stroke, kBlue, -1.0 }, toGrid, cut.starts))
            << cut.what;
}

TEST(PdfImageReplacer, FilesNotLaidOutAsQtWritesThemAreRefused)
{
    QByteArray pdf;
    qint64 begin = 0, end = 0;
    {
        PdfPageWriter page(kPage, PdfPageWriter::Series::Plain);
        {
            QPainter painter(&page.writer());
            painter.fillRect(QRectF(0, 0, 10, 10), Qt::red);
            QImage image(1, 1, QImage::Format_RGB32);
            image.fill(Qt::white);
            painter.drawImage(QRectF(0, 0, 1, 1), image);
        }
        pdf = page.finish();
    }
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    // The image object's range: from its "obj" line to the object after its length.
    const qsizetype image = pdf.indexOf("/Subtype /Image");
    ASSERT_GT(image, 0);
    // Steps back from the image's dictionary to its " 0 obj", then to the start of that line, so
    // that `begin` stands on the first digit of the object number.
    begin = pdf.lastIndexOf(" 0 obj", image);
    begin = pdf.lastIndexOf('\n', begin) + 1;
    // The inner search finds the `endobj` that closes the image, and + 6 moves past that word. The
    // next `endobj` closes the length object, and + 7 takes in the word and its line end.
    end = pdf.indexOf("endobj", pdf.indexOf("endobj", image) + 6) + 7;
    PdfForm form;
    form.content = "0 0 1 rg 0 0 10 10 re f\n";
    const std::vector<PdfImageReplacement> swap { { begin, end, form } };
    const auto swapped = PdfImageReplacer::replace(pdf, swap);
    // The undamaged file must be accepted first; otherwise the refusals below could come from a
    // wrong range rather than from the damage.
    ASSERT_TRUE(swapped);
    EXPECT_TRUE(swapped->contains("/Subtype /Form"));
    EXPECT_FALSE(swapped->contains("/Subtype /Image"));
    EXPECT_TRUE(Poppler::Document::loadFromData(*swapped));

    struct Damage {
        const char* what;
        std::function<QByteArray(QByteArray)> apply;
        std::vector<PdfImageReplacement> swaps;
    };
    // The replacements used below are as long as what they replace, so byte offsets in the file
    // stay right and the altered word is the only thing wrong. The captured pointers lead to
    // string literals, which outlive the returned function.
    const auto replaceAll = [](const char* from, const char* to) {
        return [from, to](QByteArray d) { return d.replace(from, to); };
    };
    // `apply` takes the file by value, so each damage starts from the intact bytes. The offset
    // case keeps "startxref" and its line end, 10 characters, and puts a new number after them.
    // The last case leaves the file whole and instead names the bytes before the image object,
    // where there is no image to replace.
    const Damage damages[] = {
        { "no startxref", replaceAll("startxref", "startxerf"), swap },
        { "table offset beyond the file",
            [](QByteArray d) { return d.left(d.lastIndexOf("startxref") + 10) + "99999999\n%%EOF\n"; },
            swap },
        { "no table at the offset", replaceAll("xref\n0 ", "xref\n7 "), swap },
        { "truncated table",
            [](QByteArray d) {
                // Forty bytes hold the table's heading and, at 20 bytes an entry, fewer than two
                // entries, so the table breaks off inside one. The new `startxref` still gives the
                // table's true position, so the table is found and it is its length that must be
                // noticed.
                return d.left(d.lastIndexOf("xref\n0 ") + 40) + "\nstartxref\n"
                    + QByteArray::number(d.lastIndexOf("xref\n0 ")) + "\n%%EOF\n";
            },
            swap },
        { "no size in the trailer", replaceAll("/Size", "/Sise"), swap },
        { "a range without an image", [](QByteArray d) { return d; }, { { 0, begin, form } } },
    };
    for (const Damage& d : damages)
        EXPECT_FALSE(PdfImageReplacer::replace(d.apply(pdf), d.swaps)) << d.what;
}
