// Archive forms of the drawing values: round trips through a keyed archive (by key and
// inside dictionaries) and damaged values that must read as defaults.
#include "platform/archive/DrawingArchive.h"
#include "platform/archive/ArchiveFormat.h"
#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"

#include <QBuffer>
#include <QCborArray>
#include <QCborMap>
#include <QImageWriter>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cmath>

using namespace platform;

namespace {
BezierPath samplePath()
{
    BezierPath p = BezierPath::pathWithOvalInRect(Rect(1, 2, 3, 4));
    p.moveTo({ -5, 0.25 });
    p.lineTo({ 7, 8 });
    p.setLineWidth(2.5);
    p.setLineCapStyle(BezierPath::LineCap::Round);
    p.setLineJoinStyle(BezierPath::LineJoin::Bevel);
    p.setMiterLimit(4);
    p.setWindingRule(BezierPath::WindingRule::EvenOdd);
    p.setLineDash({ 8, 2, 3, 2 }, 1.5);
    return p;
}

AttributedString sampleText()
{
    AttributedString s("x10", Font("Times-Roman", 12), Color::darkGrayColor());
    s.append("-3", { Font("Times-Roman", 9), Color::calibratedRGB(0.6, 0, 0.6, 0.5) });
    return s;
}

QByteArray pngBytes()
{
    QImage img(3, 2, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(img);
    return bytes;
}

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

// Coordinates packed as the path form stores them.
QByteArray coordinates(std::initializer_list<double> values)
{
    QByteArray out;
    for (double v : values) {
        char b[8];
        qToLittleEndian(v, b);
        out.append(b, 8);
    }
    return out;
}

QCborMap pathMap(const QByteArray& types, const QCborValue& points)
{
    QCborMap m = toCbor(BezierPath()).toMap();
    m.insert(QStringLiteral("types"), types);
    m.insert(QStringLiteral("points"), points);
    return m;
}
} // namespace

TEST(DrawingArchive, EveryValueRoundTripsByKey)
{
    AffineTransform t;
    t.translate(3, 4);
    t.rotateByDegrees(30);
    const Image image = Image::fromData(pngBytes());

    KeyedArchiver archiver;
    encodePoint(archiver, { 1.5, -2 }, "point");
    encodeSize(archiver, { 3, 4 }, "size");
    encodeRect(archiver, Rect(10, 20, -30, 40), "rect");
    encodeAffineTransform(archiver, t, "xform");
    encodeColor(archiver, Color::deviceRGB(0.1, 0.2, 0.3, 0.4), "rgb");
    encodeColor(archiver, Color::calibratedWhite(1.0 / 3.0), "grey");
    encodeColor(archiver, std::nullopt, "noColor");
    encodeFont(archiver, Font("Helvetica-Bold", 7.5), "font");
    encodeBezierPath(archiver, samplePath(), "path");
    encodeBezierPath(archiver, BezierPath(), "emptyPath");
    encodeAttributedString(archiver, sampleText(), "text");
    encodeImage(archiver, image, "image");

    KeyedUnarchiver u(archiver.encodedData());
    ASSERT_TRUE(u.isValid());
    EXPECT_EQ(decodePointForKey(u, "point"), Point(1.5, -2));
    EXPECT_EQ(decodeSizeForKey(u, "size"), Size(3, 4));
    EXPECT_EQ(decodeRectForKey(u, "rect"), Rect(10, 20, -30, 40)) << "negative sizes survive";
    EXPECT_EQ(decodeAffineTransformForKey(u, "xform"), t);
    EXPECT_EQ(decodeColorForKey(u, "rgb"), Color::deviceRGB(0.1, 0.2, 0.3, 0.4));
    EXPECT_EQ(decodeColorForKey(u, "grey"), Color::calibratedWhite(1.0 / 3.0));
    EXPECT_TRUE(u.containsValueForKey("noColor"));
    EXPECT_EQ(decodeColorForKey(u, "noColor"), std::nullopt) << "nil means no fill";
    const std::optional<Font> font = decodeFontForKey(u, "font");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->fontName(), "Helvetica-Bold");
    EXPECT_EQ(font->pointSize(), 7.5);
    EXPECT_EQ(decodeBezierPathForKey(u, "path"), samplePath()) << "elements and stroke state";
    EXPECT_EQ(decodeBezierPathForKey(u, "emptyPath"), BezierPath());
    EXPECT_EQ(decodeAttributedStringForKey(u, "text"), sampleText());
    const std::optional<Image> decodedImage = decodeImageForKey(u, "image");
    ASSERT_TRUE(decodedImage);
    EXPECT_EQ(decodedImage->data(), image.data());
    EXPECT_TRUE(decodedImage->isValid());

    // Missing keys read as the defaults.
    EXPECT_EQ(decodeRectForKey(u, "missing"), Rect());
    EXPECT_TRUE(decodeAffineTransformForKey(u, "missing").isIdentity());
    EXPECT_EQ(decodeBezierPathForKey(u, "missing"), std::nullopt);
    EXPECT_EQ(decodeFontForKey(u, "missing"), std::nullopt);
    EXPECT_FALSE(u.hasDecodingFailures());
}

TEST(DrawingArchive, PathsWrittenInPlaceAreTheirValueFormByteForByte)
{
    BezierPath longLine; // past 65535 elements, so both lengths take their longest heads
    longLine.moveTo({ 0, 0 });
    for (int i = 1; i < 70000; ++i)
        longLine.lineTo({ i * 0.001, std::sin(i * 0.01) });
    longLine.setLineDash({ 4, 2 }, 0.5);
    BezierPath closeOnly;
    closeOnly.moveTo({ -1, -2 });
    closeOnly.closePath();
    const struct {
        const char* name;
        BezierPath path;
    } cases[] = { { "curves, closes and every stroke setting", samplePath() }, { "empty", BezierPath() },
        { "a move and a close", closeOnly }, { "long dashed line", longLine } };
    for (const auto& c : cases) {
        QByteArray bytes("prefix");
        appendBezierPath(bytes, c.path);
        EXPECT_EQ(bytes, "prefix" + toCbor(c.path).toCbor()) << c.name;
        archive::Document parsed;
        ASSERT_TRUE(parsed.parse(bytes.mid(6), nullptr)) << c.name;
        EXPECT_EQ(pathFromArchive(parsed, 0), c.path) << c.name;
    }
}

TEST(DrawingArchive, ValuesTravelInsideDictionaries)
{
    registerDrawingValueCodecs();
    registerDrawingValueCodecs();
    const QVariantMap label { { "sPosition", QVariant::fromValue(Point(4, 5)) },
        { "sLabelAttString", QVariant::fromValue(sampleText()) },
        { "sLabelSize", QVariant::fromValue(Size(10, 12)) },
        { "sFrame", QVariant::fromValue(Rect(1, 2, 3, 4)) },
        { "sColor", QVariant::fromValue(Color::orangeColor()) },
        { "sPath", QVariant::fromValue(samplePath()) },
        { "sXform", QVariant::fromValue(AffineTransform(2, 0, 0, 2, 1, 1)) },
        { "sFont", QVariant::fromValue(Font("Courier", 10)) } };
    KeyedArchiver archiver;
    archiver.encodeDictionary(label, "label");
    KeyedUnarchiver u(archiver.encodedData());
    const QVariantMap back = u.decodeDictionaryForKey("label");
    EXPECT_EQ(back.value("sPosition").value<Point>(), Point(4, 5));
    EXPECT_EQ(back.value("sLabelAttString").value<AttributedString>(), sampleText());
    EXPECT_EQ(back.value("sLabelSize").value<Size>(), Size(10, 12));
    EXPECT_EQ(back.value("sFrame").value<Rect>(), Rect(1, 2, 3, 4));
    EXPECT_EQ(back.value("sColor").value<Color>(), Color::orangeColor());
    EXPECT_EQ(back.value("sPath").value<BezierPath>(), samplePath());
    EXPECT_EQ(back.value("sXform").value<AffineTransform>(), AffineTransform(2, 0, 0, 2, 1, 1));
    EXPECT_EQ(back.value("sFont").value<Font>(), Font("Courier", 10));
}

TEST(DrawingArchive, DamagedGeometryReadsAsDefaults)
{
    const double nan = std::nan("");
    const QCborValue bad[] = {
        QCborValue(),
        QCborValue(5),
        QCborValue("text"),
        QCborArray { 1, 2, 3 },
        QCborArray { 1, 2, 3, 4, 5 },
        QCborArray { 1, nan, 3, 4 },
        QCborArray { 1, std::numeric_limits<double>::infinity(), 3, 4 },
        QCborArray { 1, "2", 3, 4 },
    };
    for (const QCborValue& v : bad) {
        EXPECT_EQ(rectFromCbor(v, Rect(9, 9, 9, 9)), Rect(9, 9, 9, 9));
        EXPECT_EQ(pointFromCbor(v), Point());
        EXPECT_TRUE(transformFromCbor(v).isIdentity());
    }
    EXPECT_EQ(pointFromCbor(QCborArray { 1, nan }), Point());
    EXPECT_EQ(sizeFromCbor(QCborArray { 1 }), Size());
}

TEST(DrawingArchive, DamagedColoursAndFontsReadAsNothing)
{
    const QCborValue badColours[] = {
        QCborValue(),
        QCborArray { 0, 1, 1, 1 },
        QCborArray { 9, 1, 1, 1, 1 },
        QCborArray { -1, 1, 1, 1, 1 },
        QCborArray { 0.5, 1, 1, 1, 1 },
        QCborArray { 0, 1, std::nan(""), 1, 1 },
    };
    for (const QCborValue& v : badColours)
        EXPECT_EQ(colorFromCbor(v), std::nullopt);
    // Components out of range are clamped, not refused.
    EXPECT_EQ(colorFromCbor(QCborArray { 0, 2, -1, 0.5, 1 }), Color::calibratedRGB(1, 0, 0.5));

    EXPECT_EQ(fontFromCbor(QCborArray { 12, "Helvetica" }), std::nullopt);
    EXPECT_EQ(fontFromCbor(QCborArray { "Helvetica" }), std::nullopt);
    EXPECT_EQ(fontFromCbor(QCborArray { "Helvetica", std::nan("") }), std::nullopt);
    const std::optional<Font> zero = fontFromCbor(QCborArray { "", 0 });
    ASSERT_TRUE(zero);
    EXPECT_EQ(zero->fontName(), "Helvetica");
    EXPECT_EQ(zero->pointSize(), 12.0);
    EXPECT_EQ(imageFromCbor(QCborValue("not bytes")), std::nullopt);
}

TEST(DrawingArchive, DamagedPathsAreRefusedWhole)
{
    // Both readers, of a value and in place in an archive, answer the same.
    const auto read = [](const QCborValue& value) {
        const std::optional<BezierPath> fromValue = pathFromCbor(value);
        archive::Document parsed;
        EXPECT_TRUE(parsed.parse(value.toCbor(), nullptr));
        const std::optional<BezierPath> inPlace = pathFromArchive(parsed, 0);
        EXPECT_EQ(inPlace, fromValue) << "both readers agree";
        return fromValue;
    };
    const int move = 0, line = 1, curve = 2, close = 3;
    struct Case {
        const char* name;
        QCborValue value;
    };
    QCborMap hugeDash = toCbor(samplePath()).toMap();
    QCborArray dash;
    for (int i = 0; i < 65; ++i)
        dash.append(1.0);
    hugeDash.insert(QStringLiteral("dash"), dash);
    const Case refused[] = {
        { "not a map", QCborArray { 1, 2 } },
        { "no types", QCborMap { { QStringLiteral("points"), QCborArray {} } } },
        { "too few points", pathMap(bytes({ move, line }), coordinates({ 0, 0, 1 })) },
        { "too many points", pathMap(bytes({ move }), coordinates({ 0, 0, 1, 1 })) },
        { "curve short", pathMap(bytes({ move, curve }), coordinates({ 0, 0, 1, 1, 2, 2 })) },
        { "ragged bytes", pathMap(bytes({ move }), coordinates({ 0, 0 }).left(15)) },
        { "unknown type", pathMap(bytes({ move, 7 }), coordinates({ 0, 0 })) },
        { "negative type", pathMap(bytes({ move, -1 }), coordinates({ 0, 0 })) },
        { "no first move", pathMap(bytes({ line }), coordinates({ 0, 0 })) },
        { "not finite", pathMap(bytes({ move }), coordinates({ 0, std::nan("") })) },
        { "infinite", pathMap(bytes({ move, line }), coordinates({ 0, 0, 1e308 * 10, 1 })) },
        { "points as numbers", pathMap(bytes({ move }), QCborArray { 0, 1 }) },
    };
    for (const Case& c : refused)
        EXPECT_EQ(read(c.value), std::nullopt) << c.name;

    // Damaged stroke attributes fall back one by one; the geometry stays.
    QCborMap m = pathMap(bytes({ move, line, close }), coordinates({ 0, 0, 3, 4 }));
    m.insert(QStringLiteral("width"), std::nan(""));
    m.insert(QStringLiteral("cap"), 9);
    m.insert(QStringLiteral("join"), -1);
    m.insert(QStringLiteral("winding"), "x");
    m.insert(QStringLiteral("miter"), 0.0);
    m.insert(QStringLiteral("dash"), QCborArray { 4, -4 });
    const std::optional<BezierPath> p = read(m);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->elementCount(), 3);
    EXPECT_EQ(p->currentPoint(), Point(0, 0));
    EXPECT_EQ(p->lineWidth(), 1.0);
    EXPECT_EQ(p->lineCapStyle(), BezierPath::LineCap::Butt);
    EXPECT_EQ(p->lineJoinStyle(), BezierPath::LineJoin::Miter);
    EXPECT_EQ(p->windingRule(), BezierPath::WindingRule::NonZero);
    EXPECT_EQ(p->miterLimit(), 10.0);
    EXPECT_TRUE(p->lineDash().empty());
    const std::optional<BezierPath> longDash = read(hugeDash);
    ASSERT_TRUE(longDash);
    EXPECT_TRUE(longDash->lineDash().empty());
}

TEST(DrawingArchive, DamagedRunsAreRepairedToCoverTheText)
{
    const Font times("Times-Roman", 12);
    const QCborValue timesRun = toCbor(times);
    const QCborValue red = toCbor(Color::calibratedRGB(1, 0, 0));
    struct Case {
        const char* name;
        QCborArray runs;
        std::vector<qsizetype> lengths;
    };
    const Case cases[] = {
        { "too long", { QCborArray { 100, timesRun, red } }, { 5 } },
        { "too short", { QCborArray { 2, timesRun, red } }, { 5 } },
        { "zero and negative skipped", { QCborArray { 0, timesRun, red }, QCborArray { -3, timesRun, red } },
            { 5 } },
        { "wrong shape skipped", { QCborArray { 2, timesRun }, QCborValue(7) }, { 5 } },
        { "none", {}, { 5 } },
    };
    for (const Case& c : cases) {
        QCborMap m;
        m.insert(QStringLiteral("text"), QStringLiteral("abcde"));
        m.insert(QStringLiteral("runs"), c.runs);
        const std::optional<AttributedString> s = attributedStringFromCbor(m);
        ASSERT_TRUE(s) << c.name;
        EXPECT_EQ(s->string(), "abcde");
        ASSERT_EQ(s->runs().size(), c.lengths.size()) << c.name;
        for (std::size_t i = 0; i < c.lengths.size(); ++i)
            EXPECT_EQ(s->runs()[i].length, c.lengths[i]) << c.name;
    }
    QCborMap damagedAttributes;
    damagedAttributes.insert(QStringLiteral("text"), QStringLiteral("ab"));
    damagedAttributes.insert(QStringLiteral("runs"),
        QCborArray { QCborArray { 1, timesRun, red }, QCborArray { 1, QCborValue(3), QCborValue("x") } });
    const std::optional<AttributedString> s = attributedStringFromCbor(damagedAttributes);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->attributesAtIndex(1).font, times) << "unreadable attributes keep the previous run's";
    EXPECT_EQ(attributedStringFromCbor(QCborMap {}), std::nullopt);
}

namespace {
// Symbols of a large series: one stroke state, at positions whose sums round, plus a
// path of another shape and an empty one that must be stored as they are.
std::vector<BezierPath> seriesSymbols()
{
    std::vector<BezierPath> paths;
    for (int i = 0; i < 200; ++i) {
        const double x = 0.1 * i + 1.0 / 3.0, y = 50.0 + 40.0 * std::sin(i * 0.7);
        paths.push_back(BezierPath::pathWithOvalInRect(Rect(x - 1.5, y - 1.5, 3, 3)));
    }
    paths.insert(paths.begin() + 7, BezierPath::pathWithRect(Rect(1, 2, 3, 4)));
    paths.push_back(BezierPath());
    for (BezierPath& p : paths) {
        p.setLineWidth(0.7);
        p.setLineJoinStyle(BezierPath::LineJoin::Round);
        p.setLineDash({ 2, 1 }, 0.5);
    }
    return paths;
}

QCborMap geometryOf(const BezierPath& p)
{
    const QCborMap m = toCbor(p).toMap();
    return QCborMap { { QStringLiteral("types"), m.value(QStringLiteral("types")) },
        { QStringLiteral("points"), m.value(QStringLiteral("points")) } };
}

} // namespace

TEST(DrawingArchive, PackedPathsRoundTripExactly)
{
    const std::vector<BezierPath> paths = seriesSymbols();
    const std::optional<QCborValue> packed = packedPathsToCbor(paths);
    ASSERT_TRUE(packed);
    // All three kinds occur, so each is read back here.
    const QByteArray kinds = packed->toMap().value(QStringLiteral("kinds")).toByteArray();
    EXPECT_TRUE(kinds.contains('\0') && kinds.contains('\1') && kinds.contains('\2'));
    const std::optional<std::vector<BezierPath>> decoded = packedPathsFromCbor(*packed);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->size(), paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i)
        EXPECT_TRUE((*decoded)[i] == paths[i]) << i;

    const std::optional<QCborValue> none = packedPathsToCbor(std::vector<BezierPath> {});
    ASSERT_TRUE(none);
    EXPECT_EQ(packedPathsFromCbor(*none).value_or(paths).size(), 0u);

    // Paths that do not share their stroke state have no packed form.
    std::vector<BezierPath> mixed = paths;
    mixed[3].setLineWidth(2);
    EXPECT_FALSE(packedPathsToCbor(mixed));
}

TEST(DrawingArchive, DamagedPackedPathsAreRefusedWhole)
{
    const QCborMap good = packedPathsToCbor(seriesSymbols())->toMap();
    ASSERT_TRUE(packedPathsFromCbor(good));
    const auto with = [&good](const char* key, const QCborValue& value) {
        QCborMap m = good;
        m.insert(QString::fromLatin1(key), value);
        return m;
    };
    const QByteArray kinds = good.value(QStringLiteral("kinds")).toByteArray();
    const QByteArray offsets = good.value(QStringLiteral("offsets")).toByteArray();
    const QByteArray nudges = good.value(QStringLiteral("nudges")).toByteArray();
    const qsizetype firstMoved = kinds.indexOf('\0');
    QByteArray unknownKind = kinds;
    unknownKind[0] = 9;
    QByteArray notFinite = offsets;
    qToLittleEndian(std::nan(""), notFinite.data() + firstMoved * 16);
    QByteArray overflowing = offsets;
    qToLittleEndian(1.7e308, overflowing.data() + firstMoved * 16);
    QCborMap movedPast = with("offsets", overflowing);
    movedPast.insert(
        QStringLiteral("shape"), geometryOf(BezierPath::pathWithOvalInRect(Rect(1.7e308, 1.7e308, 3, 3))));
    QByteArray lyingSize = nudges;
    qToBigEndian<quint32>(0x7fffffff, lyingSize.data());
    QByteArray manyMoved(kinds.size(), '\0');
    // A huge shape moved many times would swell far past the archive's own size.
    BezierPath huge;
    huge.moveTo({ 0, 0 });
    for (int i = 0; i < 200000; ++i)
        huge.lineTo({ double(i), 1 });
    QCborMap swelling = with("shape", toCbor(huge));
    swelling.insert(QStringLiteral("kinds"), QByteArray(100, '\0'));
    swelling.insert(QStringLiteral("offsets"), QByteArray(100 * 16, '\0'));
    swelling.insert(QStringLiteral("own"), QCborArray {});
    swelling.insert(QStringLiteral("nudges"), qCompress(QByteArray()));
    struct Case {
        const char* name;
        QCborValue value;
    };
    const Case refused[] = {
        { "not a map", QCborArray { 1 } },
        { "stroke with elements", with("stroke", toCbor(samplePath())) },
        { "no shape", with("shape", QCborValue("x")) },
        { "unknown kind", with("kinds", unknownKind) },
        { "offsets short", with("offsets", offsets.left(offsets.size() - 16)) },
        { "offset not finite", with("offsets", notFinite) },
        { "moved past the largest number", movedPast },
        { "kinds call for other own paths", with("kinds", manyMoved) },
        { "own path damaged", with("own", QCborArray { QCborArray { 1 }, QCborMap {} }) },
        { "nudges announce another size", with("nudges", lyingSize) },
        { "nudges cut", with("nudges", nudges.left(6)) },
        { "nudges missing", with("nudges", QCborValue(3)) },
        { "swelling past the bound", swelling },
    };
    for (const Case& c : refused)
        EXPECT_EQ(packedPathsFromCbor(c.value), std::nullopt) << c.name;
}
