// Off-screen rendering of object lists: what is drawn and skipped, the bounds mapping at a
// scale and offset, the PNG and PDF outputs probed pixel by pixel, and the refusal to draw
// on a thread that does not own the objects.
#include "graph/offscreen/PLRenderingView.h"
#include "platform/drawing/DrawingContext.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <gtest/gtest.h>
#include <poppler-qt6.h>

#include <thread>

using namespace platform;

namespace {

std::shared_ptr<PLObject> filled(
    const Rect& frame, const Color& color, qint64 state = PLSelectState::kNotSelected)
{
    auto o = std::make_shared<PLObject>(PLSign::kFigure, 0, -1, 0, 0, color, frame);
    o->setFSelectState(state);
    return o;
}

// Red shown, blue hidden, green selected (no handles off screen), and one without a colour.
PLObjectArray sampleObjects()
{
    return {
        filled(Rect(10, 10, 20, 20), Color::calibratedRGB(1, 0, 0)),
        filled(Rect(40, 10, 20, 20), Color::calibratedRGB(0, 0, 1), PLSelectState::kHidden),
        filled(Rect(70, 10, 20, 20), Color::calibratedRGB(0, 1, 0), PLSelectState::kSelected),
        std::make_shared<PLObject>(PLSign::kFigure, 3, -1, 0, 0, std::nullopt, Rect(10, 35, 80, 10)),
    };
}

struct Probe {
    int x;
    int y;
    QRgb rgb;
    const char* what;
};

void expectProbes(const QImage& image, const std::vector<Probe>& probes)
{
    for (const Probe& p : probes) {
        const QRgb got = image.pixel(p.x, p.y);
        EXPECT_EQ(qRed(got), qRed(p.rgb)) << p.what << " at " << p.x << "," << p.y;
        EXPECT_EQ(qGreen(got), qGreen(p.rgb)) << p.what << " at " << p.x << "," << p.y;
        EXPECT_EQ(qBlue(got), qBlue(p.rgb)) << p.what << " at " << p.x << "," << p.y;
    }
}

const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kGreen = qRgb(0, 255, 0);

const std::vector<Probe> kUnscaledProbes {
    { 20, 20, kRed, "shown object" },
    { 10, 10, kRed, "top-left pixel of the shown object" },
    { 9, 9, kWhite, "outside the shown object" },
    { 30, 20, kWhite, "right of the shown object" },
    { 50, 20, kWhite, "hidden object" },
    { 80, 20, kGreen, "selected object" },
    { 68, 8, kWhite, "where a handle would be" },
    { 50, 40, kWhite, "object without a background colour" },
};

} // namespace

TEST(PLRenderingView, BoundsFollowScaleAndOffset)
{
    const PLRenderingView view(Rect(5, 6, 100, 50), 2.0, Point(10, 20), {});
    EXPECT_EQ(view.bounds(), Rect(10, 20, 200, 100));
    EXPECT_EQ(view.frame(), Rect(5, 6, 100, 50));
    EXPECT_TRUE(view.isFlipped());
    const PLRenderingView unscaled(Rect(0, 0, 100, 50), 0.0, Point(), {});
    EXPECT_EQ(unscaled.bounds(), Rect(0, 0, 100, 50)) << "a zero scale is taken as 1";
}

TEST(PLRenderingView, DrawsShownObjectsThatMeetTheDirtyRectangleInOrder)
{
    const PLObjectArray objects = sampleObjects();
    const PLRenderingView view(Rect(0, 0, 100, 50), 1.0, Point(), objects);
    QImage image = DrawingContext::makeImage(Size(100, 50));
    QPainter painter(&image);
    DrawingContext ctx(painter, true);
    DrawingRecorder recorder;
    ctx.setRecorder(&recorder);

    auto filledRects = [&recorder]() {
        std::vector<Rect> out;
        for (const DrawingRecord& r : recorder.records) {
            if (r.kind == DrawingRecord::Kind::FillRect)
                out.push_back(r.rect);
        }
        return out;
    };

    ASSERT_TRUE(view.drawRect(ctx, Rect(0, 0, 100, 50)));
    EXPECT_EQ(filledRects(), (std::vector<Rect> { Rect(10, 10, 20, 20), Rect(70, 10, 20, 20) }));

    recorder.records.clear();
    ASSERT_TRUE(view.drawRect(ctx, Rect(60, 0, 40, 50)));
    EXPECT_EQ(filledRects(), (std::vector<Rect> { Rect(70, 10, 20, 20) }))
        << "objects whose drawing bounds miss the dirty rectangle are skipped";
}

TEST(PLRenderingView, PngAtScaleOneShowsShownObjectsOnlyAndNoHandles)
{
    const PLRenderingView view(Rect(0, 0, 100, 50), 1.0, Point(), sampleObjects());
    const QImage image = view.imageOfView();
    ASSERT_EQ(image.size(), QSize(100, 50));
    ASSERT_TRUE(image.save(testsupport::outputPath("rendering-view.png")));
    expectProbes(image, kUnscaledProbes);
}

TEST(PLRenderingView, ScaleAboveOneShrinksAndOffsetShiftsTheDrawing)
{
    // Bounds (10, 10, 200, 100) onto a 100 x 50 frame: the red square at (10, 10, 20, 20)
    // lands at (0, 0, 10, 10), the green one at (30, 0, 10, 10).
    const PLRenderingView view(Rect(0, 0, 100, 50), 2.0, Point(10, 10), sampleObjects());
    const QImage image = view.imageOfView();
    ASSERT_TRUE(image.save(testsupport::outputPath("rendering-view-scaled.png")));
    expectProbes(image,
        {
            { 0, 0, kRed, "shrunk red square" },
            { 9, 9, kRed, "its last pixel" },
            { 10, 5, kWhite, "right of it" },
            { 35, 5, kGreen, "shrunk green square" },
            { 41, 5, kWhite, "right of the green square" },
            { 20, 5, kWhite, "hidden blue square" },
        });

    const QImage sharp = view.imageOfView(3.0);
    ASSERT_EQ(sharp.size(), QSize(300, 150));
    expectProbes(
        sharp, { { 29, 29, kRed, "pixel density follows the image" }, { 31, 5, kWhite, "beyond it" } });
}

TEST(PLRenderingView, PdfPageHasTheFrameSizeAndTheSamePixels)
{
    const PLRenderingView view(Rect(0, 0, 100, 50), 1.0, Point(), sampleObjects());
    const QByteArray pdf = view.dataWithPDF();
    ASSERT_FALSE(pdf.isEmpty());
    {
        QFile file(testsupport::outputPath("rendering-view.pdf"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pdf);
    }
    std::unique_ptr<Poppler::Document> doc = Poppler::Document::loadFromData(pdf);
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->numPages(), 1);
    std::unique_ptr<Poppler::Page> page = doc->page(0);
    ASSERT_TRUE(page);
    EXPECT_NEAR(page->pageSizeF().width(), 100.0, 0.5);
    EXPECT_NEAR(page->pageSizeF().height(), 50.0, 0.5);
    const QImage raster = page->renderToImage(72.0, 72.0);
    ASSERT_EQ(raster.size(), QSize(100, 50));
    expectProbes(raster.convertToFormat(QImage::Format_RGB32), kUnscaledProbes);
}

TEST(PLRenderingView, HighResolutionDeviceGetsTheSameDrawingInPoints)
{
    // A printer-like device at 1200 units per inch: the view scales points to its units.
    const PLRenderingView view(Rect(0, 0, 100, 50), 1.0, Point(), sampleObjects());
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        QPdfWriter writer(&buffer);
        DrawingContext::preparePdfWriter(writer, Size(100, 50));
        writer.setResolution(1200);
        ASSERT_TRUE(view.drawOnDevice(writer));
    }
    std::unique_ptr<Poppler::Document> doc = Poppler::Document::loadFromData(pdf);
    ASSERT_TRUE(doc);
    std::unique_ptr<Poppler::Page> page = doc->page(0);
    ASSERT_TRUE(page);
    expectProbes(page->renderToImage(72.0, 72.0).convertToFormat(QImage::Format_RGB32), kUnscaledProbes);
}

TEST(PLRenderingView, RefusesToDrawOnAThreadThatDoesNotOwnTheObjects)
{
    const PLRenderingView view(Rect(0, 0, 100, 50), 1.0, Point(), sampleObjects());
    QImage image = DrawingContext::makeImage(Size(100, 50), 1.0, Qt::white);
    bool drew = true;
    std::thread other([&] { drew = view.drawOnDevice(image); });
    other.join();
    EXPECT_FALSE(drew);
    expectProbes(image, { { 20, 20, kWhite, "nothing drawn" } });
    EXPECT_TRUE(view.drawOnDevice(image));
    expectProbes(image, { { 20, 20, kRed, "drawn on the owning thread" } });
}
