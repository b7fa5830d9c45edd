// The bounded CBOR parser and reader, the encoder shared by the keyed and positional
// archives, and the registry of variant value codecs.
#include "platform/archive/ArchiveFormat.h"

#include "platform/runtime/ListForOverwrite.h"
#include "platform/runtime/Parallel.h"
#include "platform/runtime/Progress.h"

#include <QHash>
#include <QMutex>
#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <type_traits>

namespace platform::archive {

namespace {

// The UTF-8 rules of RFC 3629: no overlong forms, no surrogates, nothing past U+10FFFF.
bool validUtf8(const uchar* at, quint64 length)
{
    const uchar* end = at + length;
    while (at < end) {
        const uchar c = *at;
        if (c < 0x80) {
            ++at;
            continue;
        }
        int more = 0;
        uchar low = 0x80;
        uchar high = 0xbf;
        if (c >= 0xc2 && c <= 0xdf) {
            more = 1;
        } else if (c >= 0xe0 && c <= 0xef) {
            more = 2;
            if (c == 0xe0)
                low = 0xa0;
            else if (c == 0xed)
                high = 0x9f;
        } else if (c >= 0xf0 && c <= 0xf4) {
            more = 3;
            if (c == 0xf0)
                low = 0x90;
            else if (c == 0xf4)
                high = 0x8f;
        } else {
            return false;
        }
        if (end - at <= more)
            return false;
        if (at[1] < low || at[1] > high)
            return false;
        for (int k = 2; k <= more; ++k) {
            if ((at[k] & 0xc0) != 0x80)
                return false;
        }
        at += more + 1;
    }
    return true;
}

// Walks the encoded bytes once, checking each head against the bytes left before
// anything is taken from them, and records every item as a node.
struct Parser {
    const uchar* start;
    const uchar* at;
    const uchar* end;
    std::vector<Node>& nodes;
    qint64 containers = 0;
    QString error;

    Parser(const QByteArray& data, std::vector<Node>& out)
        : start(reinterpret_cast<const uchar*>(data.constData()))
        , at(start)
        , end(start + data.size())
        , nodes(out)
    {
    }

    bool fail(const char* why)
    {
        if (error.isEmpty())
            error = QString::fromLatin1(why);
        return false;
    }
    quint64 left() const { return quint64(end - at); }

    bool head(Node& node)
    {
        if (at >= end)
            return fail("unexpected end of data");
        node.begin = quint32(at - start);
        const uchar initial = *at++;
        node.major = quint8(initial >> 5);
        node.info = quint8(initial & 0x1f);
        node.argument = node.info;
        if (node.info < 24 || node.info == 31)
            return true;
        if (node.info > 27)
            return fail("reserved encoding");
        const quint64 bytes = quint64(1) << (node.info - 24);
        if (left() < bytes)
            return fail("unexpected end of data");
        node.argument = 0;
        for (quint64 k = 0; k < bytes; ++k)
            node.argument = (node.argument << 8) | *at++;
        return true;
    }

    bool item(int depth)
    {
        if (depth > MaxNestingDepth)
            return fail("nested too deeply");
        if (qint64(nodes.size()) >= MaxItems)
            return fail("too many items");
        Node node;
        if (!head(node))
            return false;
        const size_t index = nodes.size();
        nodes.push_back(node);
        // A large archive takes a while: the first half of opening it is its parse. Some
        // 16,000 items take a few milliseconds.
        if ((index & 0x3fff) == 0x3fff && !reportProgress(0.5 * double(at - start) / double(end - start)))
            return fail("cancelled");
        bool ok = true;
        switch (node.major) {
        case 0:
        case 1:
            ok = node.info != 31 || fail("integer of indefinite length");
            break;
        case 2:
        case 3:
            // Chunked strings are never written; refusing them keeps every length
            // checkable against the bytes left before anything is allocated.
            if (node.info == 31)
                ok = fail("string of indefinite length");
            else if (node.argument > left())
                ok = fail("string longer than the data");
            else if (node.major == 3 && !validUtf8(at, node.argument))
                ok = fail("invalid UTF-8 text");
            else
                at += node.argument;
            break;
        case 4:
        case 5:
            ok = container(index, depth);
            break;
        case 6:
            ok = node.info != 31 ? item(depth + 1) : fail("tag of indefinite length");
            break;
        default:
            if (node.info == 31)
                ok = fail("break outside a container");
            else if (node.info == 24 && node.argument < 32)
                ok = fail("badly encoded simple value");
            break;
        }
        if (!ok)
            return false;
        nodes[index].end = quint32(nodes.size());
        nodes[index].finish = quint32(at - start);
        return true;
    }

    bool container(size_t index, int depth)
    {
        if (++containers > MaxContainers)
            return fail("too many arrays and maps");
        const quint64 perEntry = nodes[index].major == 5 ? 2 : 1;
        if (nodes[index].info != 31) {
            const quint64 count = nodes[index].argument;
            if (count > left() / perEntry)
                return fail("count larger than the data");
            if (count > quint64(MaxItems) / perEntry)
                return fail("too many items");
            for (quint64 k = 0; k < count * perEntry; ++k) {
                if (!item(depth + 1))
                    return false;
            }
            return true;
        }
        for (quint64 n = 0;; ++n) {
            if (at >= end)
                return fail("unexpected end of data");
            if (*at == 0xff) {
                ++at;
                if (n % perEntry != 0)
                    return fail("map with a key and no value");
                nodes[index].argument = n / perEntry;
                return true;
            }
            if (!item(depth + 1))
                return false;
        }
    }
};

struct CodecRegistry {
    QMutex mutex;
    QHash<int, std::shared_ptr<const VariantCodec>> byType;
    QHash<QString, std::shared_ptr<const VariantCodec>> byName;
};

CodecRegistry& codecs()
{
    static CodecRegistry registry;
    return registry;
}

// A double that names an integer of the type, truncated, or nothing.
template <class Int> bool integerFromDouble(double d, Int& out)
{
    if (!std::isfinite(d))
        return false;
    const double t = std::trunc(d);
    // The bounds are powers of two, so the comparisons are exact.
    if (t < double(std::numeric_limits<Int>::min()) || t >= -double(std::numeric_limits<Int>::min()))
        return false;
    out = Int(t);
    return true;
}

constexpr double MaxDateSeconds = 1e13;

} // namespace

bool Document::parse(const QByteArray& data, QString* error)
{
    auto refuse = [&](const QString& why) {
        if (error)
            *error = why;
        nodes_.clear();
        bytes_.clear();
        return false;
    };
    nodes_.clear();
    if (data.isEmpty())
        return refuse(QStringLiteral("no data"));
    if (data.size() > MaxArchiveBytes)
        return refuse(QStringLiteral("archive too large"));
    Parser parser(data, nodes_);
    if (!parser.item(0))
        return refuse(parser.error);
    if (parser.at != parser.end)
        return refuse(QStringLiteral("data after the archive"));
    bytes_ = data;
    return true;
}

std::vector<quint32> Document::children(quint32 index) const
{
    std::vector<quint32> result;
    const Node& parent = nodes_[index];
    if (parent.major != 4 && parent.major != 5)
        return result;
    result.reserve(size_t(parent.major == 5 ? parent.argument * 2 : parent.argument));
    for (quint32 child = index + 1; child < parent.end; child = nodes_[child].end)
        result.push_back(child);
    return result;
}

bool Document::isInteger(quint32 index) const
{
    qint64 ignored;
    return integerValue(index, ignored);
}

bool Document::isDouble(quint32 index) const
{
    const Node& n = nodes_[index];
    return n.major == 7 && n.info >= 25 && n.info <= 27;
}

bool Document::isBool(quint32 index) const
{
    const Node& n = nodes_[index];
    return n.major == 7 && (n.info == 20 || n.info == 21);
}

bool Document::isNull(quint32 index) const
{
    const Node& n = nodes_[index];
    return n.major == 7 && n.info == 22;
}

bool Document::isTag(quint32 index, quint64 tag) const
{
    const Node& n = nodes_[index];
    return n.major == 6 && n.argument == tag;
}

bool Document::integerValue(quint32 index, qint64& out) const
{
    const Node& n = nodes_[index];
    if ((n.major != 0 && n.major != 1) || n.argument > quint64(std::numeric_limits<qint64>::max()))
        return false;
    out = n.major == 0 ? qint64(n.argument) : -1 - qint64(n.argument);
    return true;
}

double Document::readDouble(quint32 index) const
{
    const Node& n = nodes_[index];
    qint64 integer = 0;
    if (integerValue(index, integer))
        return double(integer);
    if (n.major == 0)
        return double(n.argument); // beyond 64 signed bits
    if (n.major == 1)
        return -1.0 - double(n.argument);
    if (isBool(index))
        return n.info == 21 ? 1.0 : 0.0;
    if (n.major != 7)
        return 0.0;
    switch (n.info) {
    case 25: {
        // Half precision: 1 sign bit, 5 exponent bits, 10 fraction bits.
        const int exponent = int(n.argument >> 10) & 0x1f;
        const int fraction = int(n.argument) & 0x3ff;
        double magnitude = exponent == 0 ? std::ldexp(double(fraction), -24)
            : exponent == 31
            ? (fraction ? std::numeric_limits<double>::quiet_NaN() : std::numeric_limits<double>::infinity())
            : std::ldexp(double(fraction + 1024), exponent - 25);
        return (n.argument & 0x8000) ? -magnitude : magnitude;
    }
    case 26:
        return double(std::bit_cast<float>(quint32(n.argument)));
    case 27:
        return std::bit_cast<double>(n.argument);
    default:
        return 0.0;
    }
}

qint64 Document::readInt64(quint32 index) const
{
    qint64 result = 0;
    if (integerValue(index, result))
        return result;
    if (isBool(index))
        return nodes_[index].info == 21 ? 1 : 0;
    if (isDouble(index) && integerFromDouble(readDouble(index), result))
        return result;
    return 0;
}

qint32 Document::readInt32(quint32 index) const
{
    qint64 wide = 0;
    if (integerValue(index, wide)) {
        return wide < std::numeric_limits<qint32>::min() || wide > std::numeric_limits<qint32>::max()
            ? 0
            : qint32(wide);
    }
    if (isBool(index))
        return nodes_[index].info == 21 ? 1 : 0;
    qint32 result = 0;
    if (isDouble(index) && integerFromDouble(readDouble(index), result))
        return result;
    return 0;
}

bool Document::readBool(quint32 index) const
{
    const Node& n = nodes_[index];
    if (isBool(index))
        return n.info == 21;
    if (n.major == 0 || n.major == 1)
        return n.major == 1 || n.argument != 0;
    if (isDouble(index))
        return readDouble(index) != 0.0;
    return false;
}

QString Document::readText(quint32 index) const
{
    const Node& n = nodes_[index];
    if (n.major != 3)
        return {};
    const QString text
        = QString::fromUtf8(bytes_.constData() + (n.finish - qint64(n.argument)), qsizetype(n.argument));
    return text.isNull() ? QString(QLatin1String("")) : text;
}

QByteArrayView Document::rawText(quint32 index) const
{
    const Node& n = nodes_[index];
    if (n.major != 3)
        return {};
    return QByteArrayView(bytes_.constData() + (n.finish - qint64(n.argument)), qsizetype(n.argument));
}

QByteArrayView Document::rawData(quint32 index) const
{
    const Node& n = nodes_[index];
    if (n.major != 2)
        return {};
    return QByteArrayView(bytes_.constData() + (n.finish - qint64(n.argument)), qsizetype(n.argument));
}

QByteArray Document::readData(quint32 index) const
{
    const Node& n = nodes_[index];
    if (n.major != 2)
        return {};
    return QByteArray(bytes_.constData() + (n.finish - qint64(n.argument)), qsizetype(n.argument));
}

bool Document::readRange(quint32 index, Range& out) const
{
    if (!isTag(index, RangeTag) || !isArray(tagged(index)))
        return false;
    const std::vector<quint32> parts = children(tagged(index));
    qint64 location = 0;
    qint64 length = 0;
    if (parts.size() != 2 || !integerValue(parts[0], location) || !integerValue(parts[1], length))
        return false;
    if (location < 0 || length < 0)
        return false;
    out = Range { qsizetype(location), qsizetype(length) };
    return true;
}

bool Document::readDate(quint32 index, QDateTime& out) const
{
    if (!isTag(index, DateTag))
        return false;
    const quint32 seconds = tagged(index);
    if (!isDouble(seconds) && !isInteger(seconds))
        return false;
    const double s = readDouble(seconds);
    if (!std::isfinite(s) || std::fabs(s) > MaxDateSeconds)
        return false;
    out = QDateTime::fromMSecsSinceEpoch(qint64(std::llround(s * 1000.0)), Qt::UTC);
    return true;
}

std::optional<QByteArrayView> Document::packedBytes(quint32 index) const
{
    if (!isTag(index, PackedDoublesTag) || !isData(tagged(index)))
        return std::nullopt;
    const Node& bytes = nodes_[tagged(index)];
    if (bytes.argument % 8 != 0)
        return std::nullopt;
    return QByteArrayView(
        bytes_.constData() + (bytes.finish - qint64(bytes.argument)), qsizetype(bytes.argument));
}

bool Document::readPackedDoubles(quint32 index, QList<double>& out) const
{
    const std::optional<QByteArrayView> bytes = packedBytes(index);
    if (!bytes)
        return false;
    out.resize(bytes->size() / 8);
    const uchar* at = reinterpret_cast<const uchar*>(bytes->data());
    for (double& number : out) {
        quint64 bits = 0;
        for (int k = 0; k < 8; ++k)
            bits |= quint64(at[k]) << (8 * k);
        at += 8;
        number = std::bit_cast<double>(bits);
    }
    return true;
}

bool Document::readPackedPoints(quint32 index, QList<Point>& out) const
{
    const std::optional<QByteArrayView> bytes = packedBytes(index);
    if (!bytes)
        return false;
    const qsizetype count = bytes->size() / 16;
    // Every point is written below, so the list is not zeroed first.
    QList<Point> points = listForOverwrite<Point>(count);
    const char* at = bytes->data();
    if constexpr (std::endian::native == std::endian::little) {
        copyInPieces(points.data(), at, std::size_t(count) * 16);
    } else {
        for (Point& p : points) {
            p.x = qFromLittleEndian<double>(at);
            p.y = qFromLittleEndian<double>(at + 8);
            at += 16;
        }
    }
    out = std::move(points);
    return true;
}

QCborValue Document::toCborValue(quint32 index) const
{
    const Node& n = nodes_[index];
    return QCborValue::fromCbor(
        QByteArray::fromRawData(bytes_.constData() + n.begin, qsizetype(n.finish - n.begin)));
}

void appendHead(QByteArray& out, int majorType, quint64 argument)
{
    const char major = char(majorType << 5);
    if (argument < 24) {
        out.append(char(major | char(argument)));
        return;
    }
    int bytes = 8;
    char extra = 27;
    if (argument <= 0xff) {
        bytes = 1;
        extra = 24;
    } else if (argument <= 0xffff) {
        bytes = 2;
        extra = 25;
    } else if (argument <= 0xffffffffu) {
        bytes = 4;
        extra = 26;
    }
    out.append(char(major | extra));
    for (int i = bytes - 1; i >= 0; --i)
        out.append(char((argument >> (8 * i)) & 0xff));
}

void appendInteger(QByteArray& out, qint64 value)
{
    if (value >= 0)
        appendHead(out, 0, quint64(value));
    else
        appendHead(out, 1, quint64(-(value + 1)));
}

void appendDouble(QByteArray& out, double value)
{
    const quint64 bits = std::bit_cast<quint64>(value);
    out.append(char(0xfb));
    for (int i = 7; i >= 0; --i)
        out.append(char((bits >> (8 * i)) & 0xff));
}

void appendBool(QByteArray& out, bool value)
{
    out.append(value ? char(0xf5) : char(0xf4));
}

void appendNull(QByteArray& out)
{
    out.append(char(0xf6));
}

void appendText(QByteArray& out, const QString& text)
{
    // Keys and class names are nearly always ASCII: those are copied without converting.
    const bool ascii = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii) {
        appendHead(out, 3, quint64(text.size()));
        const qsizetype start = out.size();
        out.resize(start + text.size());
        char* at = out.data() + start;
        for (QChar c : text)
            *at++ = char(c.unicode());
        return;
    }
    const QByteArray utf8 = text.toUtf8();
    appendHead(out, 3, quint64(utf8.size()));
    out.append(utf8);
}

void appendBytes(QByteArray& out, const QByteArray& data)
{
    appendHead(out, 2, quint64(data.size()));
    out.append(data);
}

char* appendSpace(QByteArray& out, qsizetype count)
{
    const qsizetype start = out.size();
    out.resize(start + count);
    return out.data() + start;
}

void appendRaw(QByteArray& out, const char* bytes, qsizetype count)
{
    copyInPieces(appendSpace(out, count), bytes, std::size_t(count));
}

namespace {

// Little-endian 64-bit floats, as the packed form keeps them.
void putLittleEndian(char* at, const double* values, qsizetype count)
{
    if constexpr (std::endian::native == std::endian::little) {
        copyInPieces(at, values, std::size_t(count) * 8);
    } else {
        for (qsizetype i = 0; i < count; ++i) {
            const quint64 bits = std::bit_cast<quint64>(values[i]);
            for (int k = 0; k < 8; ++k)
                *at++ = char((bits >> (8 * k)) & 0xff);
        }
    }
}

} // namespace

void appendPackedDoubles(QByteArray& out, const double* values, qsizetype count)
{
    appendHead(out, 6, PackedDoublesTag);
    appendHead(out, 2, quint64(count) * 8);
    putLittleEndian(appendSpace(out, count * 8), values, count);
}

void appendPackedPoints(QByteArray& out, const Point* points, qsizetype count)
{
    // A point is its two numbers one after the other, so the points are read as numbers.
    static_assert(sizeof(Point) == 2 * sizeof(double) && std::is_standard_layout_v<Point>);
    appendHead(out, 6, PackedDoublesTag);
    appendHead(out, 2, quint64(count) * 16);
    char* at = appendSpace(out, count * 16);
    if constexpr (std::endian::native == std::endian::little) {
        copyInPieces(at, points, std::size_t(count) * 16);
    } else {
        for (qsizetype i = 0; i < count; ++i, at += 16) {
            putLittleEndian(at, &points[i].x, 1);
            putLittleEndian(at + 8, &points[i].y, 1);
        }
    }
}

void registerVariantCodec(QMetaType type, VariantCodec codec)
{
    auto shared = std::make_shared<const VariantCodec>(std::move(codec));
    CodecRegistry& registry = codecs();
    QMutexLocker lock(&registry.mutex);
    registry.byName.insert(shared->name, shared);
    registry.byType.insert(type.id(), shared);
}

std::shared_ptr<const VariantCodec> variantCodecForType(QMetaType type)
{
    CodecRegistry& registry = codecs();
    QMutexLocker lock(&registry.mutex);
    return registry.byType.value(type.id());
}

std::shared_ptr<const VariantCodec> variantCodecForName(const QString& name)
{
    CodecRegistry& registry = codecs();
    QMutexLocker lock(&registry.mutex);
    return registry.byName.value(name);
}

} // namespace platform::archive
