// Marks drawn into images as copies of one painted mark: the picture is the one that
// painting every mark by itself makes, under clips and any affine transform, for fills,
// strokes, both in either order and translucent colours.
#include "platform/drawing/DrawingContext.h"

#include "MarkShapes.h"
#include "TestSupport.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace platform;
using markshapes::circleAt;
using markshapes::crossAt;
using markshapes::triangleAt;

namespace {

const Size kPage(300, 200);
constexpr double kScale = 2.0;

// Crowded marks on a wave, some on the very same spot, some at fractions of a pixel.
std::vector<BezierPath> marks(const std::function<BezierPath(Point)>& shape)
{
    std::vector<BezierPath> list;
    for (int i = 0; i < 300; ++i) {
        const double x = 20.0 + 260.0 * i / 300;
        list.push_back(
            shape({ i % 3 == 0 ? std::floor(x / 3) * 3 : x + 0.37 * i, 100.0 + 60.0 * std::sin(i * 0.37) }));
    }
    return list;
}

struct Setting {
    const char* name;
    AffineTransform transform;
};

using Paint = std::function<void(DrawingContext&)>;

QImage imageOf(const Setting& setting, const Paint& paint)
{
    QImage image = DrawingContext::makeImage(kPage, kScale, Qt::white);
    QPainter painter(&image);
    painter.scale(kScale, kScale);
    DrawingContext ctx(painter, false);
    ctx.setShouldAntialias(true);
    ctx.setFillColor(Color::calibratedRGB(0.9, 0.9, 0.6));
    ctx.fillRect(Rect(0, 90, 300, 30));
    ctx.clipToRect(Rect(30, 50, 240, 140));
    ctx.concat(setting.transform);
    paint(ctx);
    return image;
}

int differingPixels(const QImage& a, const QImage& b, int& inked)
{
    int differing = 0;
    inked = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb u = a.pixel(x, y), v = b.pixel(x, y);
            inked += (u & 0xffffff) != 0xffffff;
            differing += std::abs(qRed(u) - qRed(v)) > 48 || std::abs(qGreen(u) - qGreen(v)) > 48
                || std::abs(qBlue(u) - qBlue(v)) > 48;
        }
    }
    return differing;
}

} // namespace

TEST(RasterMarks, CopiesOfOneMarkLookAsEveryMarkPaintedByItself)
{
    using Kind = MarkPaint::Kind;
    const Color blue = Color::calibratedRGB(0.1, 0.2, 0.9);
    const Color back = Color::calibratedRGB(1.0, 1.0, 0.8);
    const struct {
        const char* name;
        std::function<BezierPath(Point)> shape;
        std::vector<MarkPaint> paints;
    } cases[] = {
        { "solid", [](Point p) { return circleAt(p, 3); }, { { Kind::Fill, blue } } },
        { "open", [](Point p) { return circleAt(p, 4); },
            { { Kind::Fill, back }, { Kind::Stroke, blue, 1.0 } } },
        { "wide", [](Point p) { return triangleAt(p, 4); },
            { { Kind::Fill, back }, { Kind::Stroke, blue, 2.5 } } },
        { "cross", [](Point p) { return crossAt(p, 3); }, { { Kind::Stroke, blue, 1.2 } } },
        { "outlined", [](Point p) { return triangleAt(p, 5); },
            { { Kind::Stroke, back, 2.0 }, { Kind::Fill, blue } } },
        { "translucent", [](Point p) { return circleAt(p, 4); },
            { { Kind::Fill, Color::calibratedRGB(0.8, 0.1, 0.1, 0.5) } } },
    };
    AffineTransform moved, stretched, turned;
    moved.translate(3.3, -2.7);
    stretched.scale(1.3, 0.8);
    turned.translate(150, 100);
    turned.rotateByDegrees(25);
    turned.translate(-150, -100);
    const Setting settings[] = { { "moved", moved }, { "stretched", stretched }, { "turned", turned } };
    for (const Setting& setting : settings) {
        for (const auto& c : cases) {
            const std::vector<BezierPath> paths = marks(c.shape);
            std::vector<const BezierPath*> list;
            for (const BezierPath& p : paths)
                list.push_back(&p);
            const QImage together
                = imageOf(setting, [&](DrawingContext& ctx) { ctx.drawMarks(list, c.paints); });
            // Every mark painted by itself, as the series code did before marks were drawn together.
            const QImage apart = imageOf(setting, [&](DrawingContext& ctx) {
                for (const BezierPath& path : paths) {
                    for (const MarkPaint& paint : c.paints) {
                        if (paint.kind == Kind::Fill) {
                            ctx.setFillColor(paint.color);
                            ctx.fillPath(path);
                        } else {
                            BezierPath stroked = path;
                            stroked.setLineWidth(paint.lineWidth);
                            ctx.setStrokeColor(paint.color);
                            ctx.strokePath(stroked);
                        }
                    }
                }
            });
            const std::string what = std::string(setting.name) + " " + c.name;
            together.save(
                testsupport::outputPath(QStringLiteral("raster-marks-%1-%2.png")
                                            .arg(QLatin1String(setting.name), QLatin1String(c.name))));
            int inked = 0;
            const int differing = differingPixels(together, apart, inked);
            EXPECT_GT(inked, 20000) << what;
            // Copies sit within an eighth of a pixel of their place: edges may differ a little.
            EXPECT_LE(differing, inked / 100) << what << ": " << differing << " of " << inked;
        }
    }
}

TEST(RasterMarks, OddMarksAreLeftOutOrPaintedByThemselves)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<BezierPath> paths = marks([](Point p) { return circleAt(p, 3); });
    paths[3] = circleAt({ nan, 50 }, 3);
    paths[4] = circleAt({ 1e300, 50 }, 3);
    paths[5] = circleAt({ 150, 100 }, 60); // too large for a copy: painted by itself
    paths[6] = triangleAt({ 150, 100 }, 10); // another shape
    paths.push_back(BezierPath());
    std::vector<const BezierPath*> list;
    for (const BezierPath& p : paths)
        list.push_back(&p);
    list.push_back(nullptr);
    const std::vector<MarkPaint> paints { { MarkPaint::Kind::Stroke, Color::blackColor(), 1.0 } };
    const QImage image = imageOf({ "plain", AffineTransform() }, [&](DrawingContext& ctx) {
        DrawingRecorder recorder;
        ctx.setRecorder(&recorder);
        ctx.drawMarks(list, paints);
        ctx.setRecorder(nullptr);
        // The recorder lists every mark once, in order.
        EXPECT_EQ(recorder.records.size(), paths.size());
    });
    // The large circle and the triangle are there.
    EXPECT_LT(qGray(image.pixel(int(90 * kScale), int(100 * kScale))), 128);
    EXPECT_LT(qGray(image.pixel(int(150 * kScale), int(110 * kScale))), 128);
}

TEST(RasterMarks, MovedPathsPaintAsTheSamePathsListed)
{
    const MovedPaths moved = markshapes::movedMarks();
    std::vector<BezierPath> made;
    for (std::size_t i = 0; i < moved.size(); ++i)
        made.push_back(moved.pathAt(i));
    std::vector<const BezierPath*> list;
    for (const BezierPath& p : made)
        list.push_back(&p);
    using Kind = MarkPaint::Kind;
    const Color blue = Color::calibratedRGB(0.1, 0.2, 0.9);
    const std::vector<MarkPaint> paintings[] = { { { Kind::Fill, blue } },
        { { Kind::Fill, Color::calibratedRGB(1.0, 1.0, 0.8) }, { Kind::Stroke, blue, 1.0 } },
        { { Kind::Fill, Color::calibratedRGB(0.8, 0.1, 0.1, 0.5) } } };
    AffineTransform turned;
    turned.translate(150, 100);
    turned.rotateByDegrees(25);
    turned.scale(1.3, 0.8);
    turned.translate(-150, -100);
    for (const Setting& setting : { Setting { "plain", AffineTransform() }, Setting { "turned", turned } }) {
        for (const std::vector<MarkPaint>& paints : paintings) {
            const QImage asMoved
                = imageOf(setting, [&](DrawingContext& ctx) { ctx.drawMarks(PathSequence(moved), paints); });
            const QImage asListed
                = imageOf(setting, [&](DrawingContext& ctx) { ctx.drawMarks(list, paints); });
            EXPECT_TRUE(asMoved == asListed) << setting.name << ", " << paints.size() << " paints";
        }
    }
}

TEST(RasterMarks, ImagesOfSeveralPixelsAPointGetSharpMarks)
{
    // An image that says it has two pixels a unit, as a high-density screen's backing
    // store does: the painter's device transform scales what the drawing code asks.
    const auto draw = [](bool together) {
        QImage image(600, 400, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2.0);
        image.fill(Qt::white);
        QPainter painter(&image);
        DrawingContext ctx(painter, false);
        ctx.setShouldAntialias(true);
        const std::vector<BezierPath> paths = marks([](Point p) { return circleAt(p, 3); });
        std::vector<const BezierPath*> list;
        for (const BezierPath& p : paths)
            list.push_back(&p);
        const MarkPaint paint { MarkPaint::Kind::Stroke, Color::blackColor(), 0.7 };
        if (together) {
            ctx.drawMarks(list, std::span(&paint, 1));
        } else {
            for (const BezierPath& path : paths) {
                BezierPath stroked = path;
                stroked.setLineWidth(paint.lineWidth);
                ctx.strokePath(stroked);
            }
        }
        return image;
    };
    int inked = 0;
    const int differing = differingPixels(draw(true), draw(false), inked);
    EXPECT_GT(inked, 5000);
    EXPECT_LE(differing, inked / 100) << differing << " of " << inked;
}
