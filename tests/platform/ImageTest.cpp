// Images keep their bytes, report their size in points and draw upright; PNG and PDF
// output drawn through the context is read back and probed.
#include "platform/drawing/Image.h"
#include "platform/drawing/DrawingContext.h"
#include "platform/drawing/pdf/PdfReader.h"

#include "CostlyPdf.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QPdfWriter>
#include <gtest/gtest.h>
#include <poppler-qt6.h>

using namespace platform;

namespace {
bool dark(const QImage& img, int x, int y)
{
    return qGray(img.pixel(x, y)) < 100;
}

// A picture whose left half is black and right half white.
QImage halfBlack(int w, int h, int dpi)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w / 2; ++x)
            img.setPixel(x, y, qRgb(0, 0, 0));
    img.setDotsPerMeterX(qRound(dpi / 0.0254));
    img.setDotsPerMeterY(qRound(dpi / 0.0254));
    return img;
}

QByteArray encode(const QImage& img, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    EXPECT_TRUE(writer.write(img)) << format;
    return bytes;
}

QByteArray pdfOfHalfBlack(Size size)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        DrawingContext::preparePdfWriter(writer, size);
        QPainter painter(&writer);
        painter.fillRect(QRectF(0, 0, size.width / 2, size.height), Qt::black);
    }
    return bytes;
}
} // namespace

TEST(Image, KeepsBytesAndSizesInPoints)
{
    struct Case {
        const char* format;
        int dpi;
        Size points;
    };
    const Case cases[] = {
        { "png", 144, { 20, 10 } },
        { "tiff", 288, { 10, 5 } },
        { "png", 72, { 40, 20 } },
    };
    for (const Case& c : cases) {
        const QByteArray bytes = encode(halfBlack(40, 20, c.dpi), c.format);
        const Image img = Image::fromData(bytes);
        ASSERT_TRUE(img.isValid()) << c.format;
        EXPECT_EQ(img.format(), c.format);
        EXPECT_EQ(img.data(), bytes) << "never re-encoded";
        EXPECT_NEAR(img.size().width, c.points.width, 0.01) << c.format << c.dpi;
        EXPECT_NEAR(img.size().height, c.points.height, 0.01);
    }
    const Image pdf = Image::fromData(pdfOfHalfBlack({ 100, 50 }));
    ASSERT_TRUE(pdf.isValid());
    EXPECT_TRUE(pdf.isPdf());
    EXPECT_EQ(pdf.size(), Size(100, 50));
    EXPECT_EQ(pdf.toQImage(2.0).size(), QSize(200, 100));
    EXPECT_EQ(pdf.toQImage(2.0).cacheKey(), pdf.toQImage(2.0).cacheKey()) << "rendered once per resolution";
    EXPECT_EQ(pdf.toQImage(1.0).size(), QSize(100, 50));
}

TEST(Image, DamagedDataIsKeptButNotDrawn)
{
    const QByteArray png = encode(halfBlack(40, 20, 72), "png");
    const QByteArray damaged[] = {
        png.left(png.size() / 2),
        QByteArray("%PDF-1.4 nothing else"),
        QByteArray("\x00\x01\x02garbage", 10),
        pdfOfHalfBlack({ 100, 50 }).left(200),
    };
    for (const QByteArray& bytes : damaged) {
        const Image img = Image::fromData(bytes);
        EXPECT_FALSE(img.isValid());
        EXPECT_EQ(img.data(), bytes);
        EXPECT_EQ(img.size(), Size());
        EXPECT_TRUE(img.toQImage().isNull());
        QImage target = DrawingContext::makeImage({ 10, 10 });
        QPainter painter(&target);
        DrawingContext ctx(painter, false);
        img.drawInRect(ctx, Rect(0, 0, 10, 10));
    }
    EXPECT_FALSE(Image().isValid());
    EXPECT_FALSE(Image::fromQImage(QImage()).isValid());
}

// Drawing a page gives up once its deadline has passed, checked between the page's
// operators; a page drawn in time is whole, and a failure is no stop.
TEST(PdfReader, RenderingStopsOnceItsDeadlinePasses)
{
    const QByteArray busy = testsupport::pdfOfManyStrokes(2000);
    struct Case {
        const char* what;
        QByteArray pdf;
        QDeadlineTimer deadline;
        bool stopped;
    };
    const Case cases[] = {
        { "busy page, no deadline", busy, QDeadlineTimer(QDeadlineTimer::Forever), false },
        { "busy page, deadline passed", busy, QDeadlineTimer(0), true },
        { "small page, deadline ahead", pdfOfHalfBlack({ 40, 20 }), QDeadlineTimer(60000), false },
    };
    for (const Case& c : cases) {
        const PdfReader::Rendering rendering = PdfReader::renderFirstPage(c.pdf, 72, 72, c.deadline);
        EXPECT_EQ(rendering.stopped, c.stopped) << c.what;
        EXPECT_EQ(rendering.image.isNull(), c.stopped) << c.what;
    }
    const PdfReader::Rendering junk = PdfReader::renderFirstPage("%PDF-1.4 nothing else", 72, 72);
    EXPECT_FALSE(junk.stopped);
    EXPECT_TRUE(junk.image.isNull());
}

TEST(Image, APdfTooCostlyToRenderDrawsAPlaceholderAndIsNotTriedAgain)
{
    // 54 MB of path operators in about 130 KB: rendering stops at the bound, and the
    // picture shows a crossed grey box from then on.
    const QByteArray bytes = testsupport::pdfOfManyStrokes(3000000);
    const Image heavy = Image::fromData(bytes);
    ASSERT_TRUE(heavy.isValid());
    EXPECT_EQ(heavy.size(), Size(200, 200));
    auto drawn = [](const Image& image) {
        QImage target = DrawingContext::makeImage({ 200, 200 }, 1.0, Qt::white);
        QPainter painter(&target);
        DrawingContext ctx(painter, true);
        image.drawInRect(ctx, Rect(0, 0, 200, 200));
        painter.end();
        return target;
    };
    const QImage placeholder = drawn(heavy);
    placeholder.save(testsupport::outputPath("image-placeholder.png"));
    EXPECT_TRUE(heavy.renderingGaveUp());
    EXPECT_EQ(placeholder.pixelColor(150, 100), QColor(235, 235, 235)) << "the box's ground";
    EXPECT_LT(qGray(placeholder.pixel(100, 100)), 235) << "its cross";
    EXPECT_TRUE(heavy.toQImage(1.0).isNull());
    const Image copy = heavy;
    EXPECT_TRUE(copy.renderingGaveUp()) << "copies share what was learnt";

    // The same bytes read again are not rendered again. With no pixels left to render
    // into, only a picture that knows it was given up draws the box; one that tried
    // again would draw nothing.
    Image::setPixelBudget(0);
    const Image again = Image::fromData(bytes);
    EXPECT_EQ(drawn(again).pixelColor(150, 100), QColor(235, 235, 235));
    EXPECT_TRUE(again.renderingGaveUp());
    Image::setPixelBudget(-1);

    // An ordinary page of strokes renders as before.
    const Image light = Image::fromData(testsupport::pdfOfManyStrokes(10));
    EXPECT_FALSE(light.toQImage(1.0).isNull());
    EXPECT_FALSE(light.renderingGaveUp());
}

TEST(Image, DrawsUprightIntoPngAndPdf)
{
    const Image raster = Image::fromQImage(halfBlack(40, 20, 72));
    const Image pdf = Image::fromData(pdfOfHalfBlack({ 40, 20 }));
    ASSERT_TRUE(raster.isValid());
    ASSERT_TRUE(pdf.isValid());
    auto drawBoth = [&](DrawingContext& ctx) {
        ctx.setFillColor(Color::calibratedRGB(0, 0, 1));
        ctx.fillRect(Rect(0, 60, 100, 10));
        raster.drawInRect(ctx, Rect(10, 10, 80, 20)); // stretched twice as wide
        pdf.drawInRect(ctx, Rect(10, 35, 40, 20));
    };
    QImage png = DrawingContext::makeImage({ 100, 80 }, 1.0, Qt::white);
    {
        QPainter painter(&png);
        DrawingContext ctx(painter, true);
        drawBoth(ctx);
    }
    ASSERT_TRUE(png.save(testsupport::outputPath("images.png")));

    const QString pdfPath = testsupport::outputPath("images.pdf");
    {
        QPdfWriter writer(pdfPath);
        DrawingContext::preparePdfWriter(writer, { 100, 80 });
        QPainter painter(&writer);
        DrawingContext ctx(painter, false);
        drawBoth(ctx);
    }
    QFile file(pdfPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::unique_ptr<Poppler::Document> doc = Poppler::Document::loadFromData(file.readAll());
    ASSERT_TRUE(doc);
    const std::unique_ptr<Poppler::Page> page = doc->page(0);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->pageSizeF(), QSizeF(100, 80));
    const QImage fromPdf = page->renderToImage(72, 72);

    for (const QImage* img : { static_cast<const QImage*>(&png), &fromPdf }) {
        EXPECT_TRUE(dark(*img, 20, 20)) << "left half of the stretched picture";
        EXPECT_TRUE(dark(*img, 48, 20));
        EXPECT_FALSE(dark(*img, 52, 20));
        EXPECT_FALSE(dark(*img, 85, 20));
        EXPECT_FALSE(dark(*img, 5, 20)) << "nothing outside the rectangle";
        EXPECT_TRUE(dark(*img, 15, 45)) << "the PDF picture";
        EXPECT_FALSE(dark(*img, 45, 45));
        const QRgb blue = img->pixel(50, 65);
        EXPECT_GT(qBlue(blue), 200);
        EXPECT_LT(qRed(blue), 50);
    }
}

// A process reading hostile files bounds the pixels all its pictures may decode to: the
// pictures past the budget stay undecoded, raster and PDF alike.
TEST(Image, PixelBudgetBoundsWhatPicturesDecodeTo)
{
    QImage solid(400, 300, QImage::Format_RGB32);
    solid.fill(Qt::red);
    const QByteArray png = encode(solid, "png");
    const QByteArray pdf = pdfOfHalfBlack(Size(400, 300));
    const qint64 onePicture = 400 * 300 * 4;
    Image::setPixelBudget(onePicture * 2);
    const Image first = Image::fromData(png);
    const Image second = Image::fromData(png);
    const Image third = Image::fromData(png);
    const Image page = Image::fromData(pdf);
    EXPECT_TRUE(first.isValid());
    EXPECT_TRUE(second.isValid());
    EXPECT_FALSE(third.isValid());
    EXPECT_EQ(third.data(), png);
    // The PDF's page is read, but rendering it would pass the budget.
    EXPECT_TRUE(page.isValid());
    EXPECT_TRUE(page.toQImage(1.0).isNull());
    Image::setPixelBudget(-1);
    EXPECT_TRUE(Image::fromData(png).isValid());
    EXPECT_FALSE(Image::fromData(pdf).toQImage(1.0).isNull());
}
