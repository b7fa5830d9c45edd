// Legend entries and picture objects: the legend's fixed box and sample paths, the order
// and colours in which it paints bar, line and symbol, paths that move with the frame,
// pictures read from a pasteboard, centring, and both archives with damaged values.
#include "platform/archive/DrawingArchive.h"
#include "PLCanvasObjectTestSupport.h"
#include "graph/render/PLColorTable.h"
#include "graph/objects/PLDrawAreaProvider.h"
#include "graph/objects/PLImageObject.h"
#include "graph/objects/PLRegendObject.h"
#include "graph/objects/PLRotatableObject.h"

#include <QBuffer>
#include <QMimeData>

using namespace platform;
using namespace canvastest;

namespace {

const Color kBack = Color::calibratedRGB(1, 1, 0.8);

PLRegendObject legend(qint64 symbol, qint64 line, qint64 size = 0, const Rect& frame = Rect(100, 50, 1, 1))
{
    return PLRegendObject(
        PLSign::kRegend, 3, 0, PLOptionCode::kRegend, 1, kBack, frame, symbol, line, 7, 15, size);
}

QByteArray pngOf(const QSize& size, const QColor& color)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    image.setDotsPerMeterX(qRound(72 / 0.0254));
    image.setDotsPerMeterY(qRound(72 / 0.0254));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class DrawArea : public PLDrawAreaProvider {
public:
    Size drawArea() const override { return Size(400, 300); }
};

} // namespace

TEST(PLRegendObject, FixedBoxWithASquareAndADashedLine)
{
    const PLRegendObject r = legend(5, 2, 0);
    EXPECT_EQ(r.fObjectRect(), Rect(100, 50, 48, 14));
    ASSERT_TRUE(r.fSymbolPath() && r.fLinePath());
    expectRect(r.fSymbolPath()->bounds(), 121, 54, 6, 6, 1e-9);
    ASSERT_GE(r.fLinePath()->elementCount(), 2);
    EXPECT_EQ(r.fLinePath()->elementAt(0).points[0], Point(104, 57));
    EXPECT_EQ(r.fLinePath()->elementAt(1).points[0], Point(144, 57));

    Recorded rec;
    PLRegendObject drawn = r;
    drawn.drawObjectInRect(rec.context, drawn.drawingBounds(), false);
    const auto paints = rec.paints();
    ASSERT_EQ(paints.size(), 4u);
    EXPECT_EQ(paints[0].kind, Kind::FillRect) << "the background first";
    EXPECT_EQ(paints[0].color, kBack);
    EXPECT_EQ(paints[1].kind, Kind::StrokePath);
    EXPECT_EQ(paints[1].color, PLColorTable::rgbColorAtIndex(15));
    EXPECT_EQ(paints[1].path.lineDash(), (std::vector<double> { 4, 4 }));
    EXPECT_EQ(paints[1].path.lineWidth(), 1.0);
    EXPECT_EQ(paints[2].kind, Kind::FillPath) << "an open square is filled with the background";
    EXPECT_EQ(paints[2].color, kBack);
    EXPECT_EQ(paints[3].kind, Kind::StrokePath);
    EXPECT_EQ(paints[3].color, PLColorTable::rgbColorAtIndex(7));
    EXPECT_EQ(paints[3].path.lineWidth(), 1.0);
    EXPECT_EQ(rec.ofKind(Kind::ClipRect).front().rect, Rect(97, 47, 54, 20));
}

TEST(PLRegendObject, BarsAndSymbolsPaintAsTheirCodesSay)
{
    const Color symbol = PLColorTable::rgbColorAtIndex(7);
    const struct {
        qint64 code;
        qint64 size;
        std::vector<std::pair<Kind, Color>> paints; // after the background
        double strokeWidth;
    } cases[] = {
        { 43, 0, { { Kind::FillPath, symbol } }, 0 },
        { 41, 0, { { Kind::StrokePath, symbol } }, 1.2 },
        { 42, 0, { { Kind::FillPath, kBack }, { Kind::StrokePath, symbol } }, 1.2 },
        { 44, 0, { { Kind::FillPath, kBack }, { Kind::StrokePath, symbol } }, 1.2 },
        { 2, 1, { { Kind::FillPath, symbol } }, 0 },
        { 7, 1, { { Kind::StrokePath, symbol } }, 1.6 },
        { 16, 2, { { Kind::StrokePath, kBack }, { Kind::FillPath, symbol } }, 1.0 },
        { -1, 0, { { Kind::StrokePath, kBack }, { Kind::FillPath, symbol } }, 1.0 },
    };
    for (const auto& c : cases) {
        PLRegendObject r = legend(c.code, 0, c.size);
        EXPECT_FALSE(r.fLinePath().has_value());
        Recorded rec;
        r.drawObjectInRect(rec.context, r.drawingBounds(), false);
        const auto paints = rec.paints();
        ASSERT_EQ(paints.size(), c.paints.size() + 1) << "code " << c.code;
        for (std::size_t i = 0; i < c.paints.size(); ++i) {
            EXPECT_EQ(paints[i + 1].kind, c.paints[i].first) << "code " << c.code << " paint " << i;
            EXPECT_EQ(paints[i + 1].color, c.paints[i].second) << "code " << c.code << " paint " << i;
            if (paints[i + 1].kind == Kind::StrokePath) {
                EXPECT_EQ(paints[i + 1].path.lineWidth(), c.strokeWidth) << "code " << c.code;
            }
        }
    }
    const PLRegendObject bar = legend(43, 0);
    expectRect(bar.fSymbolPath()->bounds(), 120, 52, 8, 10, 1e-9);

    const PLRegendObject none = legend(0, 0);
    EXPECT_FALSE(none.fSymbolPath() || none.fLinePath());
    Recorded rec;
    PLRegendObject drawn = none;
    drawn.drawObjectInRect(rec.context, drawn.drawingBounds(), false);
    ASSERT_EQ(rec.paints().size(), 1u) << "only the background";
}

TEST(PLRegendObject, PathsMoveWithTheFrameAndAreRebuiltForVersionOne)
{
    PLRegendObject r = legend(5, 2);
    const Rect symbol = r.fSymbolPath()->bounds();
    const Rect line = r.fLinePath()->bounds();
    r.moveBy(Point(5, -3));
    EXPECT_EQ(r.fObjectRect(), Rect(105, 47, 48, 14));
    expectRect(r.fSymbolPath()->bounds(), symbol.x() + 5, symbol.y() - 3, 6, 6);
    expectRect(r.fLinePath()->bounds(), line.x() + 5, line.y() - 3, line.width(), line.height());

    // A graph whose plot rectangle grows from (0, 0, 200, 100) to (0, 0, 400, 200).
    PLRotatableObject graph(PLSign::kGraph, 0, -1, 0, 0, std::nullopt, Rect(0, 0, 400, 200));
    PLRegendObject follower = legend(5, 2);
    const Rect before = follower.fSymbolPath()->bounds();
    follower.keepPaceWithMotherObject(graph, Rect(0, 0, 200, 100));
    EXPECT_EQ(follower.fObjectRect().origin, Point(200, 100));
    expectRect(follower.fSymbolPath()->bounds(), before.x() + 100, before.y() + 50, 6, 6);

    PLRegendObject old = legend(5, 2, 0, Rect(10, 100, 48, 14));
    old.convertObjectsToV1_3ones(DrawArea());
    EXPECT_EQ(old.fObjectRect(), Rect(10, 186, 48, 14));
    const PLRegendObject fresh = legend(5, 2, 0, Rect(10, 186, 1, 1));
    EXPECT_EQ(*old.fSymbolPath(), *fresh.fSymbolPath());
    EXPECT_EQ(*old.fLinePath(), *fresh.fLinePath());
}

TEST(PLRegendObject, ArchiveRoundTripsAndMissingOrDamagedKeysReadAsNothing)
{
    auto r = std::make_shared<PLRegendObject>(legend(-3, 6, 1));
    const auto back = roundTrip(r);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->fObjectRect(), r->fObjectRect());
    EXPECT_EQ(back->fSymbol(), -3);
    EXPECT_EQ(back->fLine(), 6);
    EXPECT_EQ(back->fColorSymbol(), 7);
    EXPECT_EQ(back->fColorLine(), 15);
    EXPECT_EQ(back->fSymbolSize(), 1);
    EXPECT_EQ(back->fSymbolPath(), r->fSymbolPath());
    EXPECT_EQ(back->fLinePath(), r->fLinePath());
    EXPECT_EQ(keysWrittenBy(r).mid(9),
        QStringList({ "sRSymbol", "sRLine", "sRColorSymbol", "sRColorLine", "sRSymbolSize", "sRSymbolPath",
            "sRLinePath" }));

    const auto damaged = decodeHandMade<PLRegendObject>("PLRegendObject", [](KeyedArchiver& c) {
        c.encodeInt64(43, "sRSymbol");
        c.encodeInt64(1000, "sRColorSymbol");
        c.encodeString("not a path", "sRSymbolPath");
        c.encodeInt64(9, "sRLine");
    });
    ASSERT_TRUE(damaged);
    EXPECT_EQ(damaged->fSymbol(), 43);
    EXPECT_EQ(damaged->fSymbolSize(), 0);
    EXPECT_FALSE(damaged->fSymbolPath().has_value());
    EXPECT_FALSE(damaged->fLinePath().has_value());
    Recorded rec;
    damaged->drawObjectInRect(rec.context, damaged->drawingBounds(), false);
    EXPECT_EQ(rec.paints().size(), 0u) << "no background colour, no paths: nothing to paint";
}

TEST(PLImageObject, PictureFromThePasteboardSetsTheFrameSize)
{
    QMimeData png;
    png.setData("image/png", pngOf(QSize(40, 30), Qt::green));
    const PLImageObject image(PLSign::kImage, 1, -1, 0, 0, std::nullopt, Rect(200, 100, 1, 1), &png);
    ASSERT_TRUE(image.fImageData() && image.fImageData()->isValid());
    expectRect(image.fObjectRect(), 200, 100, 40, 30, 0.02);

    QMimeData preferred;
    preferred.setData("image/tiff", QByteArray("damaged"));
    preferred.setData("image/png", pngOf(QSize(10, 20), Qt::red));
    const PLImageObject fallback(PLSign::kImage, 1, -1, 0, 0, std::nullopt, Rect(0, 0, 1, 1), &preferred);
    expectRect(fallback.fObjectRect(), 0, 0, 10, 20, 0.02); // a type that does not decode is passed over

    QMimeData nothing;
    nothing.setText("no picture");
    PLImageObject empty(PLSign::kImage, 1, -1, 0, 0, std::nullopt, Rect(5, 6, 7, 8), &nothing);
    EXPECT_FALSE(empty.fImageData().has_value());
    EXPECT_EQ(empty.fObjectRect(), Rect(5, 6, 0, 0));
    Recorded rec(true);
    empty.drawObjectInRect(rec.context, empty.drawingBounds(), false);
    EXPECT_TRUE(rec.paints().empty());
}

TEST(PLImageObject, CentringAndDrawingIntoTheFrame)
{
    PLImageObject image(PLSign::kImage, 1, -1, 0, 0, std::nullopt, Rect(200, 100, 0, 0),
        Image::fromData(pngOf(QSize(40, 30), Qt::blue)));
    expectPoint(image.offsetHalfAndHalf(), 180, 85, 0.02);
    expectRect(image.fObjectRect(), 180, 85, 40, 30, 0.02);

    image.setFSelectState(PLSelectState::kSelected);
    Recorded rec(true);
    image.drawObjectInRect(rec.context, image.drawingBounds(), true);
    const auto paints = rec.paints();
    ASSERT_EQ(paints.size(), 5u);
    EXPECT_EQ(paints[0].kind, Kind::Image);
    EXPECT_EQ(paints[0].rect, image.fObjectRect());
    // Small knobs: the picture cannot be resized.
    expectRect(paints[1].rect, 178.5, 113.5, 3, 3, 0.02);
}

TEST(PLImageObject, ArchiveKeepsTheBytesAndDamagedBytesDrawNothing)
{
    const QByteArray bytes = pngOf(QSize(12, 8), Qt::magenta);
    auto image = std::make_shared<PLImageObject>(
        PLSign::kImage, 4, -1, 0, 0, std::nullopt, Rect(1, 2, 0, 0), Image::fromData(bytes));
    const auto back = roundTrip(image);
    ASSERT_TRUE(back && back->fImageData());
    EXPECT_EQ(back->fImageData()->data(), bytes);
    EXPECT_EQ(back->fObjectRect(), image->fObjectRect());
    expectRect(back->fObjectRect(), 1, 2, 12, 8, 0.02);
    EXPECT_EQ(keysWrittenBy(image).mid(9), QStringList({ "sImageData" }));

    for (const QByteArray& junk : { QByteArray("%PDF-1.4 broken"), QByteArray("\x89PNG\r\n\x1a\nxx", 10) }) {
        const auto damaged = decodeHandMade<PLImageObject>("PLImageObject", [&junk](KeyedArchiver& c) {
            platform::encodeRect(c, Rect(0, 0, 50, 50), "sObjectRect");
            platform::encodeImage(c, Image::fromData(junk), "sImageData");
        });
        ASSERT_TRUE(damaged);
        Recorded rec;
        damaged->drawObjectInRect(rec.context, damaged->drawingBounds(), false);
        EXPECT_TRUE(rec.paints().empty());
    }
    const auto missing = decodeHandMade<PLImageObject>("PLImageObject", [](KeyedArchiver&) {});
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->fImageData().has_value());
}
