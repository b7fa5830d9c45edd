// Every canvas object kind together: what each allows the canvas and the panels to do,
// an object array of every kind archived and read back as independent copies, and one
// object of each kind rendered into a PNG and a PDF and probed pixel by pixel.
#include "platform/archive/DrawingArchive.h"
#include "PLCanvasObjectTestSupport.h"
#include "graph/render/PLColorTable.h"
#include "graph/objects/PLExpPartObject.h"
#include "graph/objects/PLFigureObject.h"
#include "graph/objects/PLImageObject.h"
#include "graph/objects/PLLineObject.h"
#include "graph/objects/PLRegendObject.h"
#include "graph/offscreen/PLRenderingView.h"
#include "graph/objects/PLTextObject.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QFile>

#include <cmath>
#include <poppler-qt6.h>

using namespace platform;
using namespace canvastest;

namespace {

const Color kRed = Color::calibratedRGB(1, 0, 0);
const Color kGreen = Color::calibratedRGB(0, 1, 0);
const Color kBlue = Color::calibratedRGB(0, 0, 1);
const Color kYellow = Color::calibratedRGB(1, 1, 0);
const Color kCyan = Color::calibratedRGB(0.8, 1, 1);
const Color kBlack = Color::blackColor();

QByteArray greenPng()
{
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::green);
    image.setDotsPerMeterX(2835);
    image.setDotsPerMeterY(2835);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

std::shared_ptr<PLTextObject> sampleText()
{
    return std::make_shared<PLTextObject>(PLSign::kText, 4, -1, 0, 0, kCyan, Rect(10, 90, 1, 1), "Ploria",
        Font("Helvetica", 24), kBlack, true, true);
}

std::shared_ptr<PLExpPartObject> sampleExpPart()
{
    return std::make_shared<PLExpPartObject>(PLSign::kExpPart, 5, -1, PLOptionCode::kExpPartY, 0,
        std::nullopt, Rect(150, 90, 1, 1), "5", Font("Helvetica", 24), kBlack);
}

// One of each kind on a 300 x 200 canvas; the probes below know where each lies.
PLObjectArray sampleObjects()
{
    return {
        std::make_shared<PLFigureObject>(PLSign::kFigure, 0, -1, 0, 0, kRed, Rect(10, 10, 60, 40),
            PLFigureType::kRectangle, 2.0, kBlue, 0, 0),
        std::make_shared<PLFigureObject>(PLSign::kFigure, 1, -1, 0, 0, kGreen, Rect(80, 10, 60, 40),
            PLFigureType::kOval, 1.0, kBlack, 0, 0),
        std::make_shared<PLFigureObject>(PLSign::kFigure, 2, -1, 0, 0, kYellow, Rect(150, 10, 60, 40),
            PLFigureType::kDiamond, 1.0, kBlack, 1, 0),
        std::make_shared<PLLineObject>(PLSign::kLine, 3, -1, 0, 0, std::nullopt, Rect(10, 70, 60, 0),
            Point(10, 70), 3.0, PLArrowOnLine::kAtEnd, PLArrowType::kArrowHead, kBlack, 0),
        sampleText(),
        sampleExpPart(),
        std::make_shared<PLRegendObject>(PLSign::kRegend, 6, 0, PLOptionCode::kRegend, 0, Color::whiteColor(),
            Rect(10, 150, 1, 1), 43, 1, 7, 15, 0),
        std::make_shared<PLImageObject>(
            PLSign::kImage, 7, -1, 0, 0, std::nullopt, Rect(250, 150, 0, 0), Image::fromData(greenPng())),
    };
}

struct Probe {
    int x;
    int y;
    QColor color;
    const char* what;
};

void expectProbes(const QImage& image, const std::vector<Probe>& probes, int tolerance)
{
    for (const Probe& p : probes) {
        const QColor got = image.pixelColor(p.x, p.y);
        const bool near = std::abs(got.red() - p.color.red()) <= tolerance
            && std::abs(got.green() - p.color.green()) <= tolerance
            && std::abs(got.blue() - p.color.blue()) <= tolerance;
        EXPECT_TRUE(near) << p.what << " at " << p.x << "," << p.y << ": got " << got.name().toStdString()
                          << ", expected " << p.color.name().toStdString();
    }
}

int darkPixels(const QImage& image, const QRect& area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += qGray(image.pixel(x, y)) < 96 ? 1 : 0;
    return n;
}

void expectSampleDrawing(const QImage& image, int tolerance)
{
    const std::vector<Probe> probes {
        { 40, 30, Qt::red, "rectangle inside" },
        { 10, 30, Qt::blue, "rectangle outline" },
        { 110, 30, Qt::green, "oval inside" },
        { 82, 12, Qt::white, "outside the oval's corner" },
        { 180, 30, Qt::yellow, "diamond inside" },
        { 153, 13, Qt::white, "outside the diamond" },
        { 40, 70, Qt::black, "line" },
        { 40, 75, Qt::white, "beside the line" },
        { 66, 67, Qt::black, "arrow head above the line" },
        { 34, 154, PLColorTable::rgbColorAtIndex(7).toQColor(), "legend bar" },
        { 20, 157, PLColorTable::rgbColorAtIndex(15).toQColor(), "legend line" },
        { 115, 157, Qt::white, "legend background" },
        { 260, 160, Qt::green, "picture" },
        { 272, 160, Qt::white, "right of the picture" },
    };
    expectProbes(image, probes, tolerance);

    const Rect text = sampleText()->fObjectRect();
    expectProbes(image,
        { { int(text.maxX()) - 2, int(text.midY()), kCyan.toQColor(),
            "text background in the right padding" } },
        tolerance);
    EXPECT_GT(darkPixels(image, text.toQRectF().toAlignedRect()), 60) << "the text's glyphs";

    const Rect e = sampleExpPart()->fObjectRect();
    const int midX = int(e.x() + Font("Helvetica", 24).widthOfString("x10"));
    const QRect base(int(e.x()), int(e.maxY()) - 12, midX - int(e.x()) - 1, 10);
    const QRect exponent(midX + 1, int(e.y()), int(e.maxX()) - midX - 2, 10);
    EXPECT_GT(darkPixels(image, base), 20) << "x10 on the bottom edge";
    EXPECT_GT(darkPixels(image, exponent), 5) << "the exponent on the top edge";
    EXPECT_EQ(darkPixels(image, QRect(midX + 1, int(e.maxY()) - 4, int(e.maxX()) - midX - 2, 3)), 0)
        << "nothing under the raised exponent";
}

} // namespace

TEST(PLCanvasObjectKinds, CapabilitiesPerKind)
{
    struct Caps {
        bool rotation, foreColor, font, resize, lineWidth, lineType, roundRect, arrow, textEdit, bgkColor;
    };
    PLFigureObject oval(
        PLSign::kFigure, 0, -1, 0, 0, kRed, Rect(0, 0, 20, 20), PLFigureType::kOval, 1, kBlue, 0, 0);
    PLFigureObject rect(
        PLSign::kFigure, 0, -1, 0, 0, kRed, Rect(0, 0, 20, 20), PLFigureType::kRectangle, 1, kBlue, 0, 0);
    PLTextObject fixed(
        PLSign::kText, 0, 0, 80, 0, kRed, Rect(0, 0, 20, 20), "t", Font(), kBlack, false, false);
    const auto objects = sampleObjects();
    const struct {
        const PLObject* object;
        Caps caps;
    } cases[] = {
        { objects[4].get(), { true, true, true, false, false, false, false, false, true, true } },
        { &fixed, { true, true, true, false, false, false, false, false, false, true } },
        { objects[5].get(), { true, true, true, false, false, false, false, false, false, true } },
        { objects[3].get(), { false, true, false, true, true, true, false, true, false, false } },
        { &rect, { true, true, false, true, true, true, true, false, false, true } },
        { &oval, { true, true, false, true, true, true, false, false, false, true } },
        { objects[6].get(), { false, false, false, false, false, false, false, false, false, true } },
        { objects[7].get(), { false, false, false, false, false, false, false, false, false, false } },
    };
    for (const auto& c : cases) {
        const PLObject& o = *c.object;
        const std::string kind = o.className().toStdString();
        EXPECT_EQ(o.rotationAvailable(), c.caps.rotation) << kind;
        EXPECT_EQ(o.foreColorAvailable(), c.caps.foreColor) << kind;
        EXPECT_EQ(o.fontChageAvailable(), c.caps.font) << kind;
        for (int h = 0; h < 4; ++h)
            EXPECT_EQ(o.resizeAvailableInCaseOfHitHandle(h), c.caps.resize) << kind << " handle " << h;
        EXPECT_EQ(o.lineWidthAvailable(), c.caps.lineWidth) << kind;
        EXPECT_EQ(o.lineTypeAvailable(), c.caps.lineType) << kind;
        EXPECT_EQ(o.roundRectAvailable(), c.caps.roundRect) << kind;
        EXPECT_EQ(o.arrowAvailable(), c.caps.arrow) << kind;
        EXPECT_EQ(o.textEditAvailable(), c.caps.textEdit) << kind;
        EXPECT_EQ(o.bgkColorAvailable(), c.caps.bgkColor) << kind;
    }
    rect.changeAngle(30);
    for (int h = 0; h < 4; ++h)
        EXPECT_EQ(rect.resizeAvailableInCaseOfHitHandle(h), h == 2)
            << "a turned figure resizes by handle 2 only";
}

TEST(PLCanvasObjectKinds, ArrayOfEveryKindComesBackAsIndependentCopies)
{
    registerCanvasObjectDecoders();
    const PLObjectArray objects = sampleObjects();
    KeyedArchiver archiver;
    archiver.encodeObjectArray(objects, "objects");
    KeyedUnarchiver reader(archiver.encodedData());
    const auto back = reader.decodeObjectArrayOfClassForKey<PLObject>("objects");
    ASSERT_EQ(back.size(), objects.size());
    for (std::size_t i = 0; i < objects.size(); ++i) {
        ASSERT_TRUE(back[i]) << i;
        EXPECT_NE(back[i].get(), objects[i].get());
        EXPECT_EQ(back[i]->className(), objects[i]->className());
        EXPECT_EQ(back[i]->fSign(), objects[i]->fSign());
        EXPECT_EQ(back[i]->fObjectRect(), objects[i]->fObjectRect());
        EXPECT_EQ(KeyedArchiver::archivedDataWithRootObject(back[i]),
            KeyedArchiver::archivedDataWithRootObject(objects[i]))
            << objects[i]->className().toStdString() << " re-encodes identically";
    }
    EXPECT_FALSE(reader.hasDecodingFailures());
}

TEST(PLCanvasObjectKinds, EveryKindRendersIntoPngAndPdf)
{
    const PLRenderingView view(Rect(0, 0, 300, 200), 1.0, Point(), sampleObjects());
    const QImage image = view.imageOfView(1.0, Qt::white).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(image.size(), QSize(300, 200));
    ASSERT_TRUE(image.save(testsupport::outputPath("canvas-object-kinds.png")));
    expectSampleDrawing(image, 40);

    const QByteArray pdf = view.dataWithPDF();
    ASSERT_FALSE(pdf.isEmpty());
    {
        QFile file(testsupport::outputPath("canvas-object-kinds.pdf"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pdf);
    }
    EXPECT_FALSE(pdf.contains("nan"));
    const std::unique_ptr<Poppler::Document> doc = Poppler::Document::loadFromData(pdf);
    ASSERT_TRUE(doc);
    const std::unique_ptr<Poppler::Page> page = doc->page(0);
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->text(QRectF()).contains("Ploria"));
    expectSampleDrawing(page->renderToImage(72.0, 72.0).convertToFormat(QImage::Format_RGB32), 48);
}

TEST(PLCanvasObjectKinds, FramesFarBeyondThePageAreBoundedWhenRead)
{
    registerCanvasObjectDecoders();
    const QByteArray png = greenPng();
    for (const QString cls : { "PLTextObject", "PLExpPartObject", "PLLineObject", "PLFigureObject",
             "PLRegendObject", "PLImageObject" }) {
        const auto o = decodeHandMade<PLObject>(cls, [&png](KeyedArchiver& c) {
            platform::encodeRect(c, Rect(-1e300, 1e300, 1e300, 1e300), "sObjectRect");
            platform::encodeColor(c, Color::whiteColor(), "sBackGroundColor");
            c.encodeString("8", "sTextStr");
            platform::encodeColor(c, Color::blackColor(), "sColorOfFigure");
            platform::encodeColor(c, Color::blackColor(), "sColorOfLine");
            c.encodeInt64(2, "sArrowOnLine");
            c.encodeInt64(5, "sRSymbol");
            platform::encodeImage(c, Image::fromData(png), "sImageData");
        });
        ASSERT_TRUE(o) << cls.toStdString();
        const Rect f = o->fObjectRect();
        for (double v : { f.x(), f.y(), f.width(), f.height() })
            EXPECT_LE(std::abs(v), 1e6) << cls.toStdString();
        Recorded r(true);
        o->setFSelectState(PLSelectState::kSelected);
        o->drawObjectInRect(r.context, o->drawingBounds(), true);
        EXPECT_FALSE(o->hitRealObject(Point(10, 10))) << cls.toStdString();
    }
    const auto legend = decodeHandMade<PLRegendObject>("PLRegendObject",
        [](KeyedArchiver& c) { platform::encodeRect(c, Rect(5, 6, 700, 1), "sObjectRect"); });
    EXPECT_EQ(legend->fObjectRect(), Rect(5, 6, 48, 14));
    const auto image = decodeHandMade<PLImageObject>("PLImageObject", [&png](KeyedArchiver& c) {
        platform::encodeRect(c, Rect(5, 6, 700, 1), "sObjectRect");
        platform::encodeImage(c, Image::fromData(png), "sImageData");
    });
    expectRect(image->fObjectRect(), 5, 6, 20, 20, 0.02);
}
