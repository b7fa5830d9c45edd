// Draws one series of every symbol, line, bar and error-bar code into a PNG and a PDF
// under the test output folder, for a person to look at, and probes pixels of both where
// the shapes must be and must not be.
#include "graph/series/PLPBlock.h"

#include "platform/drawing/DrawingContext.h"
#include "graph/render/PLColorTable.h"
#include "graph/render/PLDrawingTextBuffer.h"
#include "TestSupport.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <poppler-qt6.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

const platform::Size kPage(640, 400);
const platform::Rect kPlot(10, 10, 620, 380);
const platform::Rect kFrame(0, 0, 640, 400);
const platform::Color kBack = platform::Color::calibratedRGB(1.0, 1.0, 0.8);
constexpr qint64 kSymbolColor = 3; // blue
constexpr qint64 kLineColor = 5; // red
constexpr qint64 kBarColor = 7; // green 0.6
constexpr qint64 kErrorColor = 23; // magenta
constexpr qint64 kAreaColor = 15;

double symbolX(qint64 code)
{
    return 25.0 + 26.0 * double(code - 1);
}
double lineY(qint64 n)
{
    return 100.5 + 12.0 * double(n - 1);
}
double barX(qint64 code, int i)
{
    return 30.0 + 150.0 * double(code - 41) + 40.0 * i;
}
double errorX(qint64 type)
{
    return 420.0 + 60.0 * double(type - 1);
}

std::shared_ptr<PLPBlock> symbolSeries(qint64 code)
{
    auto s = PLPBlock::initWithXyDataCapacity(2);
    s->setFSymbol(code);
    s->setFSymbolSize(2);
    s->setFColorSymbol(kSymbolColor);
    quint32 glyph = 0;
    platform::Point offset;
    platform::Font font;
    const platform::Rect r = s->fPointRectOfSymbol(code, glyph, offset, font);
    std::vector<PLSymbolElement> paths;
    for (double y : { 30.0, 60.0 }) {
        platform::BezierPath p;
        s->createFPointOnPath(p, { symbolX(code), y }, code, r, glyph, offset, font, kPlot, false);
        paths.emplace_back(p);
    }
    s->setFSymbolArray(paths);
    return s;
}

std::shared_ptr<PLPBlock> lineSeries(qint64 code)
{
    auto s = PLPBlock::initWithXyDataCapacity(3);
    s->setFLine(code);
    s->setFColorLine(kLineColor);
    const qint64 n = code < 0 ? -code : code;
    const double y = lineY(n);
    std::vector<platform::Point> points;
    if (code > 0)
        points = { { 20, y }, { 160, y }, { 300, y } };
    else
        points = { { 340, y + 4 }, { 480, y - 4 }, { 620, y + 4 } };
    platform::BezierPath path;
    path.moveTo(points[0]);
    for (std::size_t i = 1; i < points.size(); ++i)
        s->createFLineOnPath(path, points[i - 1], points[i], n, kPlot, code < 0);
    s->setFLinePath(path);
    return s;
}

std::shared_ptr<PLPBlock> barSeries(qint64 code)
{
    auto s = PLPBlock::initWithXyDataCapacity(3);
    s->setFSymbol(code);
    s->setFColorSymbol(kBarColor);
    std::vector<PLSymbolElement> bars;
    // The bases lie below the plot rectangle, where the bars must be clipped.
    const double tops[] = { 300, 320, 340 };
    for (int i = 0; i < 3; ++i) {
        platform::BezierPath p;
        s->createBarOnPath(p, { barX(code, i), tops[i] }, code, { barX(code, i), 395 }, 12, kPlot);
        bars.emplace_back(p);
    }
    s->setFSymbolArray(bars);
    return s;
}

std::shared_ptr<PLPBlock> errorBarSeries(qint64 type)
{
    auto s = PLPBlock::initWithXyDataCapacity(1);
    s->setFErrorBarsType(type);
    s->setFSymbolSize(2);
    s->setFColorErrorBars(kErrorColor);
    platform::BezierPath p;
    const double x = errorX(type);
    s->createErrorBarsOnPath(p, { x, 270 }, { x, 250 }, { x, 290 }, type, kPlot);
    s->setFEBarsPathArray({ p });
    return s;
}

std::shared_ptr<PLPBlock> areaSeries()
{
    auto s = PLPBlock::initWithXyDataCapacity(3);
    s->setFLine(7);
    s->setFPlaneAppearance(true);
    s->setFColorLine(kAreaColor);
    platform::BezierPath p;
    p.moveTo({ 20, 295 });
    p.lineTo({ 20, 260 });
    s->createFLineOnPath(p, { 20, 260 }, { 120, 250 }, 7, kPlot, false);
    s->createFLineOnPath(p, { 120, 250 }, { 220, 280 }, 7, kPlot, false);
    p.lineTo({ 220, 295 });
    p.closePath();
    s->setFLinePath(p);
    return s;
}

// Per-point texts at (260, 270) and (340, 270), laid out as the plot construction lays
// them out: centred on the point, the baseline half an ascent below it.
std::shared_ptr<PLPBlock> textSeries()
{
    auto s = PLPBlock::initWithXyDataCapacity(2);
    s->setFSymbol(-1);
    const platform::Font font(QStringLiteral("Helvetica"), 12);
    std::vector<PLSymbolElement> entries;
    for (double px : { 260.0, 340.0 }) {
        PLPointTextEntry e;
        e.labelAttString = platform::AttributedString(
            QStringLiteral("Wm"), font, PLColorTable::rgbColorAtIndex(kSymbolColor));
        e.labelAscent = font.ascender();
        e.labelStrWidth = font.widthOfString(QStringLiteral("Wm"));
        e.positionX = px - e.labelStrWidth / 2;
        e.positionY = 270 + e.labelAscent / 2;
        PLDrawingTextBuffer buffer;
        buffer.setTextStorage(e.labelAttString);
        e.labelXOffset = buffer.locationForGlyphAtIndex(0).x;
        e.labelYOffset = buffer.locationForGlyphAtIndex(0).y;
        entries.emplace_back(e);
    }
    s->setFSymbolArray(entries);
    return s;
}

std::vector<std::shared_ptr<PLPBlock>> allSeries()
{
    std::vector<std::shared_ptr<PLPBlock>> list;
    for (qint64 c = 1; c <= 23; ++c)
        list.push_back(symbolSeries(c));
    for (qint64 n = 1; n <= 12; ++n) {
        list.push_back(lineSeries(n));
        list.push_back(lineSeries(-n));
    }
    for (qint64 c = 41; c <= 44; ++c)
        list.push_back(barSeries(c));
    for (qint64 t = 1; t <= 3; ++t)
        list.push_back(errorBarSeries(t));
    list.push_back(areaSeries());
    list.push_back(textSeries());
    return list;
}

// The graph's order: bars, then areas, then (over the axes) the other series.
void drawAll(platform::DrawingContext& context, const std::vector<std::shared_ptr<PLPBlock>>& list)
{
    for (const auto& s : list)
        s->drawPBlockDataForBarInRect(context, kPlot, kBack);
    for (const auto& s : list)
        if (s->fPlaneAppearance())
            s->drawPBlockDataInRect(context, kPlot, kFrame, kBack, false);
    for (const auto& s : list)
        if (!s->fPlaneAppearance())
            s->drawPBlockDataInRect(context, kPlot, kFrame, kBack, false);
}

constexpr double kScale = 2.0;

QImage renderPng()
{
    QImage image = platform::DrawingContext::makeImage(kPage, kScale, Qt::white);
    QPainter painter(&image);
    painter.scale(kScale, kScale);
    platform::DrawingContext context(painter, false);
    drawAll(context, allSeries());
    painter.end();
    return image;
}

QImage renderPdf(const QString& file)
{
    {
        QPdfWriter writer(file);
        platform::DrawingContext::preparePdfWriter(writer, kPage);
        QPainter painter(&writer);
        platform::DrawingContext context(painter, false);
        drawAll(context, allSeries());
    }
    auto document = Poppler::Document::load(file);
    if (!document)
        return {};
    auto page = document->page(0);
    return page ? page->renderToImage(72.0 * kScale, 72.0 * kScale) : QImage();
}

QColor rgbOf(const platform::Color& c)
{
    return c.toQColor();
}

bool near(QColor a, QColor b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

struct Probe {
    const char* what;
    double x, y; // points
    QColor expected;
    bool mustMatch; // false: the pixel must not have this colour
};

std::vector<Probe> probes()
{
    const QColor blue = rgbOf(PLColorTable::rgbColorAtIndex(kSymbolColor));
    const QColor red = rgbOf(PLColorTable::rgbColorAtIndex(kLineColor));
    const QColor green = rgbOf(PLColorTable::rgbColorAtIndex(kBarColor));
    const QColor magenta = rgbOf(PLColorTable::rgbColorAtIndex(kErrorColor));
    const QColor area = rgbOf(PLColorTable::rgbColorAtIndex(kAreaColor));
    const QColor back = rgbOf(kBack);
    const QColor grey = rgbOf(platform::Color::darkGrayColor());
    const QColor white(Qt::white);
    return {
        { "solid circle centre", symbolX(2), 30, blue, true },
        { "open circle centre shows the background", symbolX(1), 30, back, true },
        { "open circle outline", symbolX(1) + 5, 30, blue, true },
        { "solid triangle inside", symbolX(4), 31, blue, true },
        { "open square centre", symbolX(5), 60, back, true },
        { "solid square corner area", symbolX(6) + 4, 60 + 4, blue, true },
        { "cross centre", symbolX(7), 30, blue, true },
        { "cross has no top edge", symbolX(7), 25.4, white, true },
        { "double circle centre", symbolX(8), 30, back, true },
        { "double circle inner ring", symbolX(8) + 2.5, 30, blue, true },
        { "circle with horizontal line", symbolX(9) + 3, 30, blue, true },
        { "circle with vertical line", symbolX(10), 33, blue, true },
        { "circle without vertical line", symbolX(9), 33, back, true },
        { "nothing between the rows", symbolX(3), 45, white, true },
        { "dashed line on", 22, lineY(2), red, true },
        { "dashed line off", 26, lineY(2), white, true },
        { "dash-dot long dash", 24, lineY(3), red, true },
        { "dash-dot gap", 29, lineY(3), white, true },
        { "dash-dot short dash", 31.5, lineY(3), red, true },
        { "thick line", 40, lineY(9) + 1.2, red, true },
        { "thick line ends at its width", 40, lineY(9) + 2.5, white, true },
        { "thin line is thin", 40, lineY(1) + 1.2, white, true },
        { "step runs level first", 410, lineY(1) + 4, red, true },
        { "step does not cut across", 410, lineY(1), white, true },
        { "step rises at the next point", 480, lineY(1), red, true },
        { "solid bar inside", barX(43, 0), 340, green, true },
        { "solid bar outlined in dark grey", barX(43, 0) - 6, 340, grey, true },
        { "open bar inside", barX(42, 0), 340, back, true },
        { "open bar outline", barX(42, 0) + 6, 340, green, true },
        { "stick bar", barX(41, 0), 340, green, true },
        { "beside the stick bar", barX(41, 0) + 4, 340, white, true },
        { "bar clipped below the plot", barX(43, 1), 391, white, true },
        { "bar inside the plot above the clip", barX(43, 1), 389, green, true },
        { "disc at the low end", errorX(3), 290, magenta, true },
        { "disc at the high end", errorX(3), 250, magenta, true },
        { "no line between the discs", errorX(3), 270, magenta, false },
        { "capped error bar line", errorX(1), 270, magenta, true },
        { "cap", errorX(1) + 4, 250, magenta, true },
        { "no cap on the plain error bar", errorX(2) + 4, 250, white, true },
        { "area filled", 100, 285, area, true },
        { "below the area", 100, 300, white, true },
        { "text box above the baseline", 260 - 7, 270 - 4, back, true },
        { "no box below the baseline", 260, 270 + 7, white, true },
        { "no box beside the text", 260 - 14, 270, white, true },
    };
}

void checkProbes(const QImage& image, int tolerance, const std::string& what)
{
    ASSERT_FALSE(image.isNull()) << what;
    for (const Probe& p : probes()) {
        const QColor actual = image.pixelColor(int(p.x * kScale), int(p.y * kScale));
        if (p.mustMatch)
            EXPECT_TRUE(near(actual, p.expected, tolerance))
                << what << ": " << p.what << " is " << actual.name().toStdString() << ", wants "
                << p.expected.name().toStdString();
        else
            EXPECT_FALSE(near(actual, p.expected, tolerance)) << what << ": " << p.what;
    }
}

} // namespace

TEST(PLPBlockRendering, EveryCodeIntoPngAndPdf)
{
    const QImage png = renderPng();
    ASSERT_TRUE(png.save(testsupport::outputPath(QStringLiteral("series-codes.png"))));
    checkProbes(png, 2, "png");

    // Digits are drawn: the box of each digit holds symbol-coloured pixels.
    const QColor blue = rgbOf(PLColorTable::rgbColorAtIndex(kSymbolColor));
    for (qint64 code = 14; code <= 23; ++code) {
        int hits = 0;
        for (int dx = -8; dx <= 8; ++dx)
            for (int dy = -8; dy <= 8; ++dy)
                hits += near(
                    png.pixelColor(int((symbolX(code) + dx) * kScale), int((30 + dy) * kScale)), blue, 2);
        EXPECT_GT(hits, 10) << code;
    }

    // The texts are drawn inside their boxes.
    for (double px : { 260.0, 340.0 }) {
        int ink = 0;
        for (double x = px - 10; x < px + 10; x += 0.5)
            for (double y = 262; y < 275; y += 0.5)
                ink += near(png.pixelColor(int(x * kScale), int(y * kScale)), blue, 60);
        EXPECT_GT(ink, 20) << px;
    }

    // The hatched bar shows its colour and the background inside its outline.
    int hatch = 0, gaps = 0;
    for (double y = 345; y < 385; y += 0.5) {
        const QColor c = png.pixelColor(int(barX(44, 0) * kScale), int(y * kScale));
        hatch += near(c, rgbOf(PLColorTable::rgbColorAtIndex(kBarColor)), 2);
        gaps += near(c, rgbOf(kBack), 2);
    }
    EXPECT_GT(hatch, 4);
    EXPECT_GT(gaps, 4);

    const QString pdfFile = testsupport::outputPath(QStringLiteral("series-codes.pdf"));
    const QImage pdf = renderPdf(pdfFile);
    QFile file(pdfFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5) == "%PDF-");
    // Poppler antialiases its rendering: a wider tolerance, and every probe sits away from
    // edges by at least a pixel.
    checkProbes(pdf, 40, "pdf");
}
