// Archive forms of the drawing values, and their bounded, shape-checked readers.
#include "DrawingArchive.h"

#include "ArchiveFormat.h"
#include "KeyedArchiver.h"
#include "KeyedUnarchiver.h"

#include <QCborArray>
#include <QCborMap>
#include <QtEndian>

#include <cmath>
#include <mutex>

namespace platform {

namespace {
constexpr qsizetype kCoordinateBytes = 8;

// Reads `count` finite numbers from an array of exactly that size.
bool finiteNumbers(const QCborValue& v, qsizetype count, double* out)
{
    if (!v.isArray())
        return false;
    const QCborArray a = v.toArray();
    if (a.size() != count)
        return false;
    for (qsizetype i = 0; i < count; ++i) {
        const QCborValue e = a.at(i);
        if (!e.isDouble() && !e.isInteger())
            return false;
        out[i] = e.toDouble();
        if (!std::isfinite(out[i]))
            return false;
    }
    return true;
}

bool finiteNumber(const QCborValue& v, double& out)
{
    if (!v.isDouble() && !v.isInteger())
        return false;
    out = v.toDouble();
    return std::isfinite(out);
}

// An enumeration stored as an integer in [0, last]; the fallback otherwise.
template <class E> E enumFrom(const QCborValue& v, int last, E fallback)
{
    if (!v.isInteger())
        return fallback;
    const qint64 n = v.toInteger();
    return n >= 0 && n <= last ? static_cast<E>(n) : fallback;
}

int pointCount(BezierPath::ElementType t)
{
    switch (t) {
    case BezierPath::ElementType::MoveTo:
    case BezierPath::ElementType::LineTo:
        return 1;
    case BezierPath::ElementType::CurveTo:
        return 3;
    case BezierPath::ElementType::ClosePath:
        return 0;
    }
    return 0;
}

} // namespace

QCborValue toCbor(const Point& p)
{
    return QCborArray { p.x, p.y };
}

QCborValue toCbor(const Size& s)
{
    return QCborArray { s.width, s.height };
}

QCborValue toCbor(const Rect& r)
{
    return QCborArray { r.x(), r.y(), r.width(), r.height() };
}

QCborValue toCbor(const AffineTransform& t)
{
    return QCborArray { t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy() };
}

QCborValue toCbor(const Color& c)
{
    return QCborArray { static_cast<int>(c.space()), c.redComponent(), c.greenComponent(), c.blueComponent(),
        c.alphaComponent() };
}

QCborValue toCbor(const Font& f)
{
    return QCborArray { f.fontName(), f.pointSize() };
}

QCborValue toCbor(const BezierPath& p)
{
    QByteArray types;
    types.reserve(p.elementCount());
    QByteArray points;
    points.reserve(p.elementCount() * 2 * kCoordinateBytes);
    auto put = [&points](double v) {
        char bytes[kCoordinateBytes];
        qToLittleEndian(v, bytes);
        points.append(bytes, kCoordinateBytes);
    };
    for (const BezierPath::Element& e : p.elements()) {
        types.append(static_cast<char>(e.type));
        for (int i = 0; i < pointCount(e.type); ++i) {
            put(e.points[static_cast<std::size_t>(i)].x);
            put(e.points[static_cast<std::size_t>(i)].y);
        }
    }
    QCborArray dash;
    for (double d : p.lineDash())
        dash.append(d);
    QCborMap m;
    m.insert(QStringLiteral("types"), types);
    m.insert(QStringLiteral("points"), points);
    m.insert(QStringLiteral("width"), p.lineWidth());
    m.insert(QStringLiteral("cap"), static_cast<int>(p.lineCapStyle()));
    m.insert(QStringLiteral("join"), static_cast<int>(p.lineJoinStyle()));
    m.insert(QStringLiteral("miter"), p.miterLimit());
    m.insert(QStringLiteral("winding"), static_cast<int>(p.windingRule()));
    m.insert(QStringLiteral("dash"), dash);
    m.insert(QStringLiteral("phase"), p.lineDashPhase());
    return m;
}

QCborValue toCbor(const AttributedString& s)
{
    QCborArray runs;
    for (const AttributedString::Run& r : s.runs())
        runs.append(QCborArray { r.length, toCbor(r.attributes.font), toCbor(r.attributes.color) });
    QCborMap m;
    m.insert(QStringLiteral("text"), s.string());
    m.insert(QStringLiteral("runs"), runs);
    return m;
}

QCborValue toCbor(const Image& image)
{
    return image.data();
}

Point pointFromCbor(const QCborValue& v, Point fallback)
{
    double n[2];
    return finiteNumbers(v, 2, n) ? Point(n[0], n[1]) : fallback;
}

Size sizeFromCbor(const QCborValue& v, Size fallback)
{
    double n[2];
    return finiteNumbers(v, 2, n) ? Size(n[0], n[1]) : fallback;
}

Rect rectFromCbor(const QCborValue& v, Rect fallback)
{
    double n[4];
    return finiteNumbers(v, 4, n) ? Rect(n[0], n[1], n[2], n[3]) : fallback;
}

AffineTransform transformFromCbor(const QCborValue& v, const AffineTransform& fallback)
{
    double n[6];
    return finiteNumbers(v, 6, n) ? AffineTransform(n[0], n[1], n[2], n[3], n[4], n[5]) : fallback;
}

std::optional<Color> colorFromCbor(const QCborValue& v)
{
    if (!v.isArray() || v.toArray().size() != 5 || !v.toArray().at(0).isInteger())
        return std::nullopt;
    const QCborArray a = v.toArray();
    double n[4];
    if (!finiteNumbers(QCborArray { a.at(1), a.at(2), a.at(3), a.at(4) }, 4, n))
        return std::nullopt;
    switch (a.at(0).toInteger()) {
    case static_cast<int>(Color::Space::CalibratedRGB):
        return Color::calibratedRGB(n[0], n[1], n[2], n[3]);
    case static_cast<int>(Color::Space::DeviceRGB):
        return Color::deviceRGB(n[0], n[1], n[2], n[3]);
    case static_cast<int>(Color::Space::CalibratedWhite):
        return Color::calibratedWhite(n[0], n[3]);
    case static_cast<int>(Color::Space::DeviceWhite):
        return Color::deviceWhite(n[0], n[3]);
    default:
        return std::nullopt;
    }
}

std::optional<Font> fontFromCbor(const QCborValue& v)
{
    if (!v.isArray())
        return std::nullopt;
    const QCborArray a = v.toArray();
    double size = 0.0;
    if (a.size() != 2 || !a.at(0).isString() || !finiteNumber(a.at(1), size))
        return std::nullopt;
    // The Font constructor replaces an empty name and an unusable size.
    return Font(a.at(0).toString(), size);
}

std::optional<BezierPath> pathFromCbor(const QCborValue& v)
{
    if (!v.isMap())
        return std::nullopt;
    const QCborMap m = v.toMap();
    const QCborValue typesValue = m.value(QStringLiteral("types"));
    const QCborValue pointsValue = m.value(QStringLiteral("points"));
    if (!typesValue.isByteArray() || !pointsValue.isByteArray())
        return std::nullopt;
    const QByteArray types = typesValue.toByteArray();
    const QByteArray points = pointsValue.toByteArray();
    if (types.size() > kMaxArchivedPathElements)
        return std::nullopt;
    // Every element's points must be there, and nothing beyond them.
    qsizetype needed = 0;
    for (char t : types) {
        if (t < 0 || t > 3)
            return std::nullopt;
        needed += 2 * pointCount(static_cast<BezierPath::ElementType>(t));
    }
    if (needed * kCoordinateBytes != points.size())
        return std::nullopt;
    if (!types.isEmpty() && types.front() != static_cast<char>(BezierPath::ElementType::MoveTo))
        return std::nullopt;

    BezierPath path;
    qsizetype at = 0;
    auto next = [&](Point& p) {
        p.x = qFromLittleEndian<double>(points.constData() + at);
        p.y = qFromLittleEndian<double>(points.constData() + at + kCoordinateBytes);
        at += 2 * kCoordinateBytes;
        return std::isfinite(p.x) && std::isfinite(p.y);
    };
    for (char t : types) {
        Point a, b, c;
        switch (static_cast<BezierPath::ElementType>(t)) {
        case BezierPath::ElementType::MoveTo:
            if (!next(a))
                return std::nullopt;
            path.moveTo(a);
            break;
        case BezierPath::ElementType::LineTo:
            if (!next(a))
                return std::nullopt;
            path.lineTo(a);
            break;
        case BezierPath::ElementType::CurveTo:
            if (!next(a) || !next(b) || !next(c))
                return std::nullopt;
            path.curveTo(c, a, b);
            break;
        case BezierPath::ElementType::ClosePath:
            path.closePath();
            break;
        }
    }

    double number = 0.0;
    if (finiteNumber(m.value(QStringLiteral("width")), number))
        path.setLineWidth(number);
    if (finiteNumber(m.value(QStringLiteral("miter")), number))
        path.setMiterLimit(number);
    path.setLineCapStyle(enumFrom(m.value(QStringLiteral("cap")), 2, BezierPath::LineCap::Butt));
    path.setLineJoinStyle(enumFrom(m.value(QStringLiteral("join")), 2, BezierPath::LineJoin::Miter));
    path.setWindingRule(enumFrom(m.value(QStringLiteral("winding")), 1, BezierPath::WindingRule::NonZero));
    const QCborValue dashValue = m.value(QStringLiteral("dash"));
    if (dashValue.isArray() && dashValue.toArray().size() <= kMaxArchivedDashCount) {
        std::vector<double> dash;
        for (const QCborValue& d : dashValue.toArray()) {
            if (!finiteNumber(d, number)) {
                dash.clear();
                break;
            }
            dash.push_back(number);
        }
        double phase = 0.0;
        finiteNumber(m.value(QStringLiteral("phase")), phase);
        path.setLineDash(dash, phase);
    }
    return path;
}

std::optional<AttributedString> attributedStringFromCbor(const QCborValue& v)
{
    if (!v.isMap())
        return std::nullopt;
    const QCborMap m = v.toMap();
    const QCborValue textValue = m.value(QStringLiteral("text"));
    if (!textValue.isString())
        return std::nullopt;
    const QString text = textValue.toString();
    AttributedString out;
    AttributedString::Attributes last;
    qsizetype pos = 0;
    const QCborValue runsValue = m.value(QStringLiteral("runs"));
    if (runsValue.isArray()) {
        for (const QCborValue& runValue : runsValue.toArray()) {
            if (pos >= text.size())
                break;
            const QCborArray run = runValue.toArray();
            if (run.size() != 3 || !run.at(0).isInteger() || run.at(0).toInteger() <= 0)
                continue;
            const qsizetype length = std::min<qint64>(run.at(0).toInteger(), text.size() - pos);
            last.font = fontFromCbor(run.at(1)).value_or(last.font);
            last.color = colorFromCbor(run.at(2)).value_or(last.color);
            out.append(text.mid(pos, length), last);
            pos += length;
        }
    }
    if (pos < text.size())
        out.append(text.mid(pos), last);
    return out;
}

std::optional<Image> imageFromCbor(const QCborValue& v)
{
    if (!v.isByteArray())
        return std::nullopt;
    return Image::fromData(v.toByteArray());
}

void encodePoint(KeyedArchiver& coder, const Point& p, const QString& forKey)
{
    coder.encodeValue(toCbor(p), forKey);
}

void encodeSize(KeyedArchiver& coder, const Size& s, const QString& forKey)
{
    coder.encodeValue(toCbor(s), forKey);
}

void encodeRect(KeyedArchiver& coder, const Rect& r, const QString& forKey)
{
    coder.encodeValue(toCbor(r), forKey);
}

void encodeAffineTransform(KeyedArchiver& coder, const AffineTransform& t, const QString& forKey)
{
    coder.encodeValue(toCbor(t), forKey);
}

void encodeColor(KeyedArchiver& coder, const std::optional<Color>& c, const QString& forKey)
{
    coder.encodeValue(c ? toCbor(*c) : QCborValue(nullptr), forKey);
}

void encodeFont(KeyedArchiver& coder, const std::optional<Font>& f, const QString& forKey)
{
    coder.encodeValue(f ? toCbor(*f) : QCborValue(nullptr), forKey);
}

void encodeBezierPath(KeyedArchiver& coder, const std::optional<BezierPath>& p, const QString& forKey)
{
    coder.encodeValue(p ? toCbor(*p) : QCborValue(nullptr), forKey);
}

void encodeAttributedString(
    KeyedArchiver& coder, const std::optional<AttributedString>& s, const QString& forKey)
{
    coder.encodeValue(s ? toCbor(*s) : QCborValue(nullptr), forKey);
}

void encodeImage(KeyedArchiver& coder, const std::optional<Image>& image, const QString& forKey)
{
    coder.encodeValue(image ? toCbor(*image) : QCborValue(nullptr), forKey);
}

Point decodePointForKey(const KeyedUnarchiver& coder, const QString& key)
{
    return pointFromCbor(coder.decodeValueForKey(key));
}

Size decodeSizeForKey(const KeyedUnarchiver& coder, const QString& key)
{
    return sizeFromCbor(coder.decodeValueForKey(key));
}

Rect decodeRectForKey(const KeyedUnarchiver& coder, const QString& key)
{
    return rectFromCbor(coder.decodeValueForKey(key));
}

AffineTransform decodeAffineTransformForKey(const KeyedUnarchiver& coder, const QString& key)
{
    return transformFromCbor(coder.decodeValueForKey(key));
}

std::optional<Color> decodeColorForKey(const KeyedUnarchiver& coder, const QString& key)
{
    return colorFromCbor(coder.decodeValueForKey(key));
}

std::optional<Font> decodeFontForKey(const KeyedUnarchiver& coder, const QString& key)
{
    return fontFromCbor(coder.decodeValueForKey(key));
}

std::optional<BezierPath> decodeBezierPathForKey(const KeyedUnarchiver& coder, const QString& key)
{
    return pathFromCbor(coder.decodeValueForKey(key));
}

std::optional<AttributedString> decodeAttributedStringForKey(const KeyedUnarchiver& coder, const QString& key)
{
    return attributedStringFromCbor(coder.decodeValueForKey(key));
}

std::optional<Image> decodeImageForKey(const KeyedUnarchiver& coder, const QString& key)
{
    return imageFromCbor(coder.decodeValueForKey(key));
}

namespace {
template <class T> void registerOptional(const char* name, std::optional<T> (*from)(const QCborValue&))
{
    archive::registerVariantCodec(QMetaType::fromType<T>(),
        { QString::fromLatin1(name), [](const QVariant& v) { return toCbor(v.value<T>()); },
            [from](const QCborValue& c) {
                const std::optional<T> value = from(c);
                return value ? QVariant::fromValue(*value) : QVariant();
            } });
}
} // namespace

void registerDrawingValueCodecs()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Damaged plain values refuse, so they read as nil like any unreadable entry.
        archive::registerVariantCodec(QMetaType::fromType<Point>(),
            { QStringLiteral("platform.point"), [](const QVariant& v) { return toCbor(v.value<Point>()); },
                [](const QCborValue& c) {
                    double n[2];
                    return finiteNumbers(c, 2, n) ? QVariant::fromValue(Point(n[0], n[1])) : QVariant();
                } });
        archive::registerVariantCodec(QMetaType::fromType<Size>(),
            { QStringLiteral("platform.size"), [](const QVariant& v) { return toCbor(v.value<Size>()); },
                [](const QCborValue& c) {
                    double n[2];
                    return finiteNumbers(c, 2, n) ? QVariant::fromValue(Size(n[0], n[1])) : QVariant();
                } });
        archive::registerVariantCodec(QMetaType::fromType<Rect>(),
            { QStringLiteral("platform.rect"), [](const QVariant& v) { return toCbor(v.value<Rect>()); },
                [](const QCborValue& c) {
                    double n[4];
                    return finiteNumbers(c, 4, n) ? QVariant::fromValue(Rect(n[0], n[1], n[2], n[3]))
                                                  : QVariant();
                } });
        archive::registerVariantCodec(QMetaType::fromType<AffineTransform>(),
            { QStringLiteral("platform.transform"),
                [](const QVariant& v) { return toCbor(v.value<AffineTransform>()); },
                [](const QCborValue& c) {
                    double n[6];
                    return finiteNumbers(c, 6, n)
                        ? QVariant::fromValue(AffineTransform(n[0], n[1], n[2], n[3], n[4], n[5]))
                        : QVariant();
                } });
        registerOptional<Color>("platform.color", &colorFromCbor);
        registerOptional<Font>("platform.font", &fontFromCbor);
        registerOptional<BezierPath>("platform.path", &pathFromCbor);
        registerOptional<AttributedString>("platform.attributedString", &attributedStringFromCbor);
        registerOptional<Image>("platform.image", &imageFromCbor);
    });
}

} // namespace platform
