// Geometry of every series shape as numbers: symbols per code and size, bars and their
// hatching, error bars, line and bar-top segments, sample paths, and the code queries.
#include "graph/series/PLPBlock.h"

#include "platform/drawing/AttributedString.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A path as text: "M x,y", "L x,y", "C x,y" (end point only) and "Z", space separated.
std::string describe(const platform::BezierPath& path)
{
    std::string out;
    auto number = [](double v) {
        const double rounded = std::round(v * 1000.0) / 1000.0;
        std::string s = QString::number(rounded == 0.0 ? 0.0 : rounded, 'g', 10).toStdString();
        return s;
    };
    for (const auto& e : path.elements()) {
        if (!out.empty())
            out += ' ';
        switch (e.type) {
        case platform::BezierPath::ElementType::MoveTo:
            out += "M" + number(e.points[0].x) + "," + number(e.points[0].y);
            break;
        case platform::BezierPath::ElementType::LineTo:
            out += "L" + number(e.points[0].x) + "," + number(e.points[0].y);
            break;
        case platform::BezierPath::ElementType::CurveTo:
            out += "C" + number(e.points[2].x) + "," + number(e.points[2].y);
            break;
        case platform::BezierPath::ElementType::ClosePath:
            out += "Z";
            break;
        }
    }
    return out;
}

// An oval inscribed in (x, y, w, h), as appendOvalInRect writes it.
std::string oval(double x, double y, double w, double h)
{
    platform::BezierPath p;
    p.appendOvalInRect(platform::Rect(x, y, w, h));
    return describe(p);
}

const platform::Rect kEnable(0.0, 0.0, 100.0, 100.0);
const platform::Point kP(50.0, 50.0);

platform::BezierPath pointSymbol(qint64 code, qint64 size, platform::Point at = kP, bool rotate = false)
{
    auto block = PLPBlock::initForClassMethod();
    block->setFSymbolSize(size);
    quint32 glyph = 0;
    platform::Point offset;
    platform::Font font;
    const platform::Rect s = block->fPointRectOfSymbol(code, glyph, offset, font);
    platform::BezierPath path;
    path.moveTo(platform::Point(-1, -1)); // replaced, never extended
    block->createFPointOnPath(path, at, code, s, glyph, offset, font, kEnable, rotate);
    return path;
}

void expectRectNear(const platform::Rect& actual, const platform::Rect& expected, double tolerance = 1e-9)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
    EXPECT_NEAR(actual.width(), expected.width(), tolerance);
    EXPECT_NEAR(actual.height(), expected.height(), tolerance);
}

} // namespace

TEST(PLPBlockCodes, LineConstTable)
{
    struct Case {
        qint64 code;
        double width;
        std::vector<double> dash;
    };
    const Case cases[] = {
        { 0, 1.0, {} },
        { 1, 1.0, {} },
        { 2, 1.0, { 4, 4 } },
        { 3, 1.0, { 8, 2, 3, 2 } },
        { 4, 1.0, { 8, 2, 3, 2, 3, 2 } },
        { 5, 2.0, {} },
        { 6, 2.0, { 4, 4 } },
        { 7, 2.0, { 8, 2, 3, 2 } },
        { 8, 2.0, { 8, 2, 3, 2, 3, 2 } },
        { 9, 3.0, {} },
        { 10, 3.0, { 4, 4 } },
        { 11, 3.0, { 8, 2, 3, 2 } },
        { 12, 3.0, { 8, 2, 3, 2, 3, 2 } },
        { 13, 1.0, {} },
        { -3, 1.0, {} },
        { std::numeric_limits<qint64>::min(), 1.0, {} },
    };
    for (const Case& c : cases) {
        double width = -1.0;
        std::array<double, 6> dash;
        dash.fill(99.0);
        qint64 count = -1;
        double phase = -1.0;
        PLPBlock::fLineConstOfLine(c.code, width, dash, count, phase);
        EXPECT_EQ(width, c.width) << c.code;
        EXPECT_EQ(phase, 0.0) << c.code;
        ASSERT_EQ(count, qint64(c.dash.size())) << c.code;
        EXPECT_EQ(std::vector<double>(dash.begin(), dash.begin() + count), c.dash) << c.code;
    }
}

TEST(PLPBlockCodes, OpenSymbolsAreFilledWithTheBackground)
{
    for (qint64 code = -2; code <= 45; ++code) {
        const bool open = code == 1 || code == 3 || code == 5 || (code >= 8 && code <= 13);
        EXPECT_EQ(PLPBlock::needFillPaintOnBack(code), open) << code;
    }
}

TEST(PLPBlockCodes, SizeTable)
{
    struct Case {
        qint64 size;
        double r, digit, e, text, stroke;
    };
    const Case cases[] = {
        { -1, 2.4, 7.2, 1.2, 7.2, 1.0 },
        { 0, 3.0, 9.0, 1.5, 9.0, 1.0 },
        { 1, 4.0, 12.0, 2.0, 12.0, 1.6 },
        { 2, 5.0, 15.0, 2.5, 12.0, 1.0 },
        { 7, 5.0, 15.0, 2.5, 12.0, 1.0 },
        { -9, 5.0, 15.0, 2.5, 12.0, 1.0 },
    };
    for (const Case& c : cases) {
        const PLSymbolSizeMetrics m = PLSymbolSizeCode::metrics(c.size);
        EXPECT_EQ(m.halfSize, c.r) << c.size;
        EXPECT_EQ(m.digitFontSize, c.digit) << c.size;
        EXPECT_EQ(m.errorBarSize, c.e) << c.size;
        EXPECT_EQ(m.textFontSize, c.text) << c.size;
        EXPECT_EQ(m.strokeWidth, c.stroke) << c.size;
        // The circle has radius r at every size.
        expectRectNear(pointSymbol(1, c.size).bounds(), platform::Rect(50 - c.r, 50 - c.r, 2 * c.r, 2 * c.r));
    }
}

TEST(PLPBlockShapes, PointSymbolsAtSizeZero)
{
    // r = 3 around (50, 50); triangles sit in (46, 46, 8, 6).
    const std::string circle = oval(47, 47, 6, 6);
    const std::string square = "M47,47 L53,47 L53,53 L47,53 Z";
    const std::string triangle = "M50,46 L46,52 L54,52 L50,46";
    struct Case {
        qint64 code;
        std::string path;
    };
    const Case cases[] = {
        { 1, circle },
        { 2, circle },
        { 3, triangle },
        { 4, triangle },
        { 5, square },
        { 6, square },
        { 7, "M47,47 L53,53 M53,47 L47,53" },
        { 8, circle + " " + oval(48.5, 48.5, 3, 3) },
        { 9, circle + " M47,50 L53,50" },
        { 10, circle + " M50,47 L50,53" },
        { 11, circle + " M47,50 L53,50 M50,47 L50,53" },
        { 12, triangle + " M50,46 L50,52" },
        { 13, square + " M50,47 L50,53" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(describe(pointSymbol(c.code, 0)), c.path) << c.code;
}

TEST(PLPBlockShapes, PointSymbolsAtSizeOne)
{
    EXPECT_EQ(describe(pointSymbol(7, 1)), "M46,46 L54,54 M54,46 L46,54");
    EXPECT_EQ(describe(pointSymbol(13, 1)), "M46,46 L54,46 L54,54 L46,54 Z M50,46 L50,54");
    EXPECT_EQ(describe(pointSymbol(4, 1)), "M50,45 L45,53 L55,53 L50,45");
}

TEST(PLPBlockShapes, PointSymbolsThatDrawNothing)
{
    // Code 0, codes without a shape (an empty path in place of none, so callers can store
    // it), and points outside the enable rectangle (right and bottom edges excluded).
    struct Case {
        qint64 code;
        platform::Point at;
    };
    const Case cases[] = {
        { 0, kP },
        { 25, kP },
        { 40, kP },
        { 41, kP },
        { -1, kP },
        { 1, platform::Point(100, 50) },
        { 1, platform::Point(50, 100) },
        { 1, platform::Point(-0.5, 50) },
        { 14, platform::Point(50, 120) },
    };
    for (const Case& c : cases)
        EXPECT_TRUE(pointSymbol(c.code, 0, c.at).isEmpty()) << c.code << " " << c.at.x << "," << c.at.y;
    EXPECT_FALSE(pointSymbol(1, 0, platform::Point(0, 0)).isEmpty()) << "left and top edges are inside";
}

TEST(PLPBlockShapes, DigitsAndLetterReadUpright)
{
    for (qint64 code = 14; code <= 24; ++code) {
        auto block = PLPBlock::initForClassMethod();
        block->setFSymbolSize(1);
        quint32 glyph = 0;
        platform::Point offset;
        platform::Font font;
        const platform::Rect g = block->fPointRectOfSymbol(code, glyph, offset, font);
        EXPECT_EQ(font.pointSize(), 12.0) << code;
        EXPECT_TRUE(font.isFixedPitch()) << code;
        const QString text = code == 24 ? QStringLiteral("S") : QString::number(code - 14);
        ASSERT_EQ(glyph, font.glyphsForString(text).value(0)) << code;
        expectRectNear(g, font.boundingRectForGlyph(glyph));
        EXPECT_EQ(offset, platform::Point(-g.width() / 2, -g.height() / 2)) << code;

        // The glyph's box, centred on the point and shifted by the glyph's own origin.
        const platform::Rect expected(50 - g.width() / 2 + g.x(), 50 + g.y() - g.height() / 2, g.width(), g.height());
        platform::BezierPath path;
        block->createFPointOnPath(path, kP, code, g, glyph, offset, font, kEnable, false);
        expectRectNear(path.bounds(), expected, 1e-6);

        // Turned by -90 degrees about the point: width and height swap.
        block->createFPointOnPath(path, kP, code, g, glyph, offset, font, kEnable, true);
        EXPECT_NEAR(path.bounds().width(), expected.height(), 1e-6) << code;
        EXPECT_NEAR(path.bounds().height(), expected.width(), 1e-6) << code;
    }
}

TEST(PLPBlockShapes, DigitSevenHasItsBarOnTop)
{
    const platform::Rect b = pointSymbol(21, 2).bounds();
    // The topmost third of a "7" is its bar: wide. The bottom third is its stem: narrow.
    const platform::BezierPath seven = pointSymbol(21, 2);
    const QPainterPath q = seven.toQPainterPath();
    auto widthAt = [&](double y) {
        double minX = 1e9, maxX = -1e9;
        for (double x = b.minX(); x <= b.maxX(); x += 0.05) {
            if (q.contains(QPointF(x, y))) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
        }
        return maxX - minX;
    };
    EXPECT_GT(widthAt(b.minY() + b.height() * 0.08), 2.0 * widthAt(b.maxY() - b.height() * 0.08));
}

TEST(PLPBlockShapes, Bars)
{
    auto block = PLPBlock::initForClassMethod();
    struct Case {
        qint64 code;
        platform::Point top, base;
        double width;
        std::string path;
    };
    const Case cases[] = {
        { 41, { 20, 10 }, { 20, 50 }, 6, "M20,50 L20,10" },
        { 42, { 20, 10 }, { 20, 50 }, 6, "M17,50 L23,50 L23,10 L17,10 Z" },
        { 43, { 20, 10 }, { 20, 50 }, 6, "M17,50 L23,50 L23,10 L17,10 Z" },
        // Outline, then the k = 1, 2, 3 hatch lines; the last ends in the bottom-right corner
        // with zero length; one close at the end.
        { 44, { 20, 47 }, { 20, 50 }, 12,
            "M14,50 L26,50 L26,47 L14,47 L14,50 M16,50 L19,47 M21,50 L24,47 M26,50 L26,50 Z" },
        { 44, { 20, 46 }, { 20, 50 }, 4, "M18,50 L22,50 L22,46 L18,46 L18,50 M19,50 L22,47 Z" },
        { 44, { 20, 48 }, { 20, 50 }, 2, "M19,50 L21,50 L21,48 L19,48 L19,50 Z" },
        // A tall narrow bar: lines start on the left edge, end on the right one.
        { 44, { 10, 0 }, { 10, 12 }, 4,
            "M8,12 L12,12 L12,0 L8,0 L8,12 M8,5 L12,1 M8,10 L12,6 M11,12 L12,11 Z" },
        // Below its base (a negative value): hatched from the base's x; the outline still runs
        // base, base, top, top.
        { 44, { 30, 58 }, { 20, 50 }, 4, "M18,50 L22,50 L32,58 L28,58 L18,50 M18,55 L22,51 M20,58 L22,56 Z" },
        { 40, { 20, 10 }, { 20, 50 }, 6, "" },
        { 45, { 20, 10 }, { 20, 50 }, 6, "" },
        { 0, { 20, 10 }, { 20, 50 }, 6, "" },
    };
    for (const Case& c : cases) {
        platform::BezierPath path;
        path.moveTo({ 1, 1 });
        block->createBarOnPath(path, c.top, c.code, c.base, c.width, platform::Rect(0, 0, 1, 1));
        EXPECT_EQ(describe(path), c.path) << c.code << " w " << c.width;
    }
}

TEST(PLPBlockShapes, HatchingOfAbsurdBarsEnds)
{
    auto block = PLPBlock::initForClassMethod();
    for (double top : { -1e300, -std::numeric_limits<double>::infinity(), std::nan("") }) {
        platform::BezierPath path;
        block->createBarOnPath(path, { 20, top }, 44, { 20, 50 }, 6, kEnable);
        EXPECT_LE(path.elementCount(), 6 + 2 * 100000) << top;
    }
}

TEST(PLPBlockShapes, ErrorBars)
{
    struct Case {
        qint64 type;
        qint64 size;
        platform::Point at;
        std::string path;
    };
    const platform::Point high(50, 40), low(50, 60);
    const Case cases[] = {
        // Caps of half-width 2e = 2.4 at size -1.
        { 1, -1, kP, "M50,60 L50,40 M47.6,60 L52.4,60 M47.6,40 L52.4,40" },
        { 2, 0, kP, "M50,60 L50,40" },
        // Discs of radius e = 2.5 at size 2 around both ends, after the connecting line.
        { 3, 2, kP, "M50,60 L50,40 " + oval(47.5, 57.5, 5, 5) + " " + oval(47.5, 37.5, 5, 5) },
        { 0, 0, kP, "" },
        { 1, -1, platform::Point(100, 50), "" },
    };
    auto block = PLPBlock::initForClassMethod();
    for (const Case& c : cases) {
        block->setFSymbolSize(c.size);
        platform::BezierPath path;
        path.moveTo({ 1, 1 });
        block->createErrorBarsOnPath(path, c.at, high, low, c.type, kEnable);
        EXPECT_EQ(describe(path), c.path) << c.type;
    }
}

TEST(PLPBlockShapes, LineSegments)
{
    auto block = PLPBlock::initForClassMethod();
    struct Case {
        qint64 lineType;
        bool steps;
        std::string added;
    };
    const Case cases[] = {
        { 1, false, " L20,40" },
        { 2, true, " L20,50 L20,40" },
        { 12, true, " L20,50 L20,40" },
        { 0, true, "" },
        { 13, false, "" },
    };
    for (const Case& c : cases) {
        platform::BezierPath path;
        path.moveTo({ 10, 50 });
        block->createFLineOnPath(path, { 10, 50 }, { 20, 40 }, c.lineType, kEnable, c.steps);
        EXPECT_EQ(describe(path), "M10,50" + c.added) << c.lineType;
    }
    platform::BezierPath bars;
    bars.moveTo({ 3, 60 });
    block->createFLineOfBarOnPath(bars, { 0, 60 }, { 20, 40 }, 5, kEnable, 6.0);
    EXPECT_EQ(describe(bars), "M3,60 L17,40 M23,40");
    block->createFLineOfBarOnPath(bars, { 20, 40 }, { 40, 40 }, 0, kEnable, 6.0);
    EXPECT_EQ(describe(bars), "M3,60 L17,40 M23,40");
}

namespace {

// The glyph fallback: the text's outline in the user font, in glyph orientation, starting
// at (C.x - width / 2, C.y - height / 3).
platform::BezierPath fallback(const QString& text, double size, const platform::Rect& r)
{
    const platform::Font font = platform::Font::userFontOfSize(size);
    const platform::Size s = platform::AttributedString(text, font).size();
    platform::BezierPath p;
    p.moveTo({ r.midX() - s.width / 2, r.midY() - s.height / 3 });
    p.appendText(text, font);
    return p;
}

} // namespace

TEST(PLPBlockSamplePaths, Symbols)
{
    const platform::Rect legend(100, 200, 48, 14);
    // Point symbols centred in the rectangle.
    EXPECT_EQ(describe(PLPBlock::createSingleSymbolPathOfType(5, 0, legend)),
        "M121,204 L127,204 L127,210 L121,210 Z");
    EXPECT_EQ(describe(PLPBlock::createSingleSymbolPathOfType(4, 2, legend)),
        "M124,201 L118,211 L130,211 L124,201");
    // Bars 8 wide from 2 points below the top to 2 points above the bottom.
    EXPECT_EQ(describe(PLPBlock::createSingleSymbolPathOfType(41, 0, legend)), "M124,212 L124,202");
    EXPECT_EQ(describe(PLPBlock::createSingleSymbolPathOfType(43, 0, legend)),
        "M120,212 L128,212 L128,202 L120,202 Z");
    const std::string hatched = describe(PLPBlock::createSingleSymbolPathOfType(44, 0, legend));
    EXPECT_EQ(hatched.substr(0, 36), "M120,212 L128,212 L128,202 L120,202 ");
    // A negative code samples as the letter "S" of code 24, centred in the rectangle.
    auto scratch = PLPBlock::initForClassMethod();
    scratch->setFSymbolSize(1);
    quint32 glyph = 0;
    platform::Point offset;
    platform::Font font;
    const platform::Rect s = scratch->fPointRectOfSymbol(24, glyph, offset, font);
    platform::BezierPath letter;
    scratch->createFPointOnPath(letter, { 124, 207 }, 24, s, glyph, offset, font, legend, false);
    ASSERT_FALSE(letter.isEmpty());
    EXPECT_EQ(describe(PLPBlock::createSingleSymbolPathOfType(-4, 1, legend)), describe(letter));
    // Codes without a sample shape: the "-" glyph.
    const std::string dash = describe(fallback(QStringLiteral("-"), 12, legend));
    ASSERT_FALSE(dash.empty());
    for (qint64 code : { 0, 24, 30, 40, 45 })
        EXPECT_EQ(describe(PLPBlock::createSingleSymbolPathOfType(code, 0, legend)), dash) << code;
}

TEST(PLPBlockSamplePaths, FallbacksAreInGlyphOrientation)
{
    const platform::Rect r(0, 0, 48, 14);
    const platform::BezierPath minus = PLPBlock::createSingleSymbolPathOfType(0, 0, r);
    const platform::Size s
        = platform::AttributedString(QStringLiteral("-"), platform::Font::userFontOfSize(12)).size();
    // The hyphen stands above its baseline in glyph orientation, i.e. at larger y.
    EXPECT_GT(minus.bounds().minY(), r.midY() - s.height / 3);
    EXPECT_NEAR(minus.bounds().midX(), r.midX(), 1.5);
    const platform::BezierPath none = PLPBlock::createSingleLinePathOfType(0, r);
    EXPECT_GT(none.bounds().width(), 4 * minus.bounds().width());
    const platform::BezierPath d = PLPBlock::createSingleErrorBarsPathOfType(7, 0, r);
    EXPECT_GT(d.bounds().height(), 4 * minus.bounds().height());
}

TEST(PLPBlockSamplePaths, LinesAndErrorBars)
{
    const platform::Rect r(10, 20, 48, 14);
    for (qint64 code = 1; code <= 12; ++code)
        EXPECT_EQ(describe(PLPBlock::createSingleLinePathOfType(code, r)), "M14,27 L54,27") << code;
    const std::string none = describe(fallback(QStringLiteral("-None-"), 10, r));
    for (qint64 code : { 0, -2, 13 })
        EXPECT_EQ(describe(PLPBlock::createSingleLinePathOfType(code, r)), none) << code;

    const platform::Rect e(0, 0, 48, 30); // inset to (0, 5, 48, 20)
    EXPECT_EQ(describe(PLPBlock::createSingleErrorBarsPathOfType(1, 0, e)),
        "M24,5 L24,25 M21,5 L27,5 M21,25 L27,25");
    EXPECT_EQ(describe(PLPBlock::createSingleErrorBarsPathOfType(2, 1, e)), "M24,5 L24,25");
    EXPECT_EQ(describe(PLPBlock::createSingleErrorBarsPathOfType(3, 1, e)),
        "M24,5 L24,25 " + oval(22, 3, 4, 4) + " " + oval(22, 23, 4, 4));
    EXPECT_EQ(describe(PLPBlock::createSingleErrorBarsPathOfType(0, 0, e)), describe(fallback("-", 12, e)));
    EXPECT_EQ(describe(PLPBlock::createSingleErrorBarsPathOfType(7, 0, e)), describe(fallback("d", 12, e)));
}
