// The bounded CBOR parser and the head writer shared by the keyed and positional
// archives, and the registry of variant value codecs.
#include "ArchiveFormat.h"

#include <QCborArray>
#include <QHash>
#include <QMutex>

#include <bit>
#include <cmath>
#include <limits>

namespace platform::archive {

namespace {

// Walks the encoded bytes once, without building anything, checking each head against
// the bytes left; Qt's own parser then only ever sees well-formed, bounded input.
struct Checker {
    const uchar* at;
    const uchar* end;
    qint64 items = 0;
    qint64 containers = 0;
    QString error;

    explicit Checker(const QByteArray& data)
        : at(reinterpret_cast<const uchar*>(data.constData()))
        , end(at + data.size())
    {
    }

    bool fail(const char* why)
    {
        if (error.isEmpty())
            error = QString::fromLatin1(why);
        return false;
    }
    quint64 left() const { return quint64(end - at); }

    bool head(int& major, int& info, quint64& argument)
    {
        if (at >= end)
            return fail("unexpected end of data");
        const uchar initial = *at++;
        major = initial >> 5;
        info = initial & 0x1f;
        argument = quint64(info);
        if (info < 24 || info == 31)
            return true;
        if (info > 27)
            return fail("reserved encoding");
        const quint64 bytes = quint64(1) << (info - 24);
        if (left() < bytes)
            return fail("unexpected end of data");
        argument = 0;
        for (quint64 k = 0; k < bytes; ++k)
            argument = (argument << 8) | *at++;
        return true;
    }

    bool item(int depth)
    {
        if (depth > MaxNestingDepth)
            return fail("nested too deeply");
        if (++items > MaxItems)
            return fail("too many items");
        int major = 0;
        int info = 0;
        quint64 argument = 0;
        if (!head(major, info, argument))
            return false;
        switch (major) {
        case 0:
        case 1:
            return info != 31 || fail("integer of indefinite length");
        case 2:
        case 3:
            // Chunked strings are never written; refusing them keeps every length
            // checkable against the bytes left before anything is allocated.
            if (info == 31)
                return fail("string of indefinite length");
            if (argument > left())
                return fail("string longer than the data");
            at += argument;
            return true;
        case 4:
        case 5:
            return container(depth, major == 5 ? 2 : 1, info == 31, argument);
        case 6:
            return info != 31 ? item(depth + 1) : fail("tag of indefinite length");
        default:
            if (info == 31)
                return fail("break outside a container");
            if (info == 24 && argument < 32)
                return fail("badly encoded simple value");
            return true;
        }
    }

    bool container(int depth, quint64 itemsPerEntry, bool indefinite, quint64 count)
    {
        if (++containers > MaxContainers)
            return fail("too many arrays and maps");
        if (!indefinite) {
            if (count > left() / itemsPerEntry)
                return fail("count larger than the data");
            for (quint64 k = 0; k < count * itemsPerEntry; ++k) {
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
                return n % itemsPerEntry == 0 || fail("map with a key and no value");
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

qint64 readInt64(const QCborValue& value)
{
    if (value.isInteger())
        return value.toInteger();
    if (value.isBool())
        return value.toBool() ? 1 : 0;
    qint64 result = 0;
    if (value.isDouble() && integerFromDouble(value.toDouble(), result))
        return result;
    return 0;
}

qint32 readInt32(const QCborValue& value)
{
    if (value.isInteger()) {
        const qint64 v = value.toInteger();
        return v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max() ? 0
                                                                                                : qint32(v);
    }
    if (value.isBool())
        return value.toBool() ? 1 : 0;
    qint32 result = 0;
    if (value.isDouble() && integerFromDouble(value.toDouble(), result))
        return result;
    return 0;
}

double readDouble(const QCborValue& value)
{
    if (value.isDouble())
        return value.toDouble();
    if (value.isInteger())
        return double(value.toInteger());
    if (value.isBool())
        return value.toBool() ? 1.0 : 0.0;
    return 0.0;
}

bool readBool(const QCborValue& value)
{
    if (value.isBool())
        return value.toBool();
    if (value.isInteger())
        return value.toInteger() != 0;
    if (value.isDouble())
        return value.toDouble() != 0.0;
    return false;
}

QString readText(const QCborValue& value)
{
    if (!value.isString())
        return {};
    const QString text = value.toString();
    return text.isNull() ? QString(QLatin1String("")) : text;
}

QByteArray readData(const QCborValue& value)
{
    if (!value.isByteArray())
        return {};
    const QByteArray data = value.toByteArray();
    return data.isNull() ? QByteArray("") : data;
}

bool readRange(const QCborValue& value, Range& out)
{
    if (!value.isTag() || value.tag() != QCborTag(RangeTag))
        return false;
    const QCborArray parts = value.taggedValue().toArray();
    if (parts.size() != 2 || !parts.at(0).isInteger() || !parts.at(1).isInteger())
        return false;
    const qint64 location = parts.at(0).toInteger();
    const qint64 length = parts.at(1).toInteger();
    if (location < 0 || length < 0)
        return false;
    out = Range { qsizetype(location), qsizetype(length) };
    return true;
}

bool readDate(const QCborValue& value, QDateTime& out)
{
    if (!value.isTag() || value.tag() != QCborTag(DateTag))
        return false;
    const QCborValue seconds = value.taggedValue();
    if (!seconds.isDouble() && !seconds.isInteger())
        return false;
    const double s = seconds.toDouble();
    if (!std::isfinite(s) || std::fabs(s) > MaxDateSeconds)
        return false;
    out = QDateTime::fromMSecsSinceEpoch(qint64(std::llround(s * 1000.0)), Qt::UTC);
    return true;
}

QCborValue parseBounded(const QByteArray& data, QString* error)
{
    auto refuse = [&](const QString& why) {
        if (error)
            *error = why;
        return QCborValue(QCborValue::Invalid);
    };
    if (data.isEmpty())
        return refuse(QStringLiteral("no data"));
    if (data.size() > MaxArchiveBytes)
        return refuse(QStringLiteral("archive too large"));
    Checker checker(data);
    if (!checker.item(0))
        return refuse(checker.error);
    if (checker.at != checker.end)
        return refuse(QStringLiteral("data after the archive"));
    QCborParserError parseError;
    QCborValue value = QCborValue::fromCbor(data, &parseError);
    if (parseError.error != QCborError::NoError)
        return refuse(parseError.errorString());
    return value;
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
    const QByteArray utf8 = text.toUtf8();
    appendHead(out, 3, quint64(utf8.size()));
    out.append(utf8);
}

void appendBytes(QByteArray& out, const QByteArray& data)
{
    appendHead(out, 2, quint64(data.size()));
    out.append(data);
}

void appendPackedDoubles(QByteArray& out, const double* values, qsizetype count)
{
    appendHead(out, 6, PackedDoublesTag);
    appendHead(out, 2, quint64(count) * 8);
    const qsizetype start = out.size();
    out.resize(start + count * 8);
    char* at = out.data() + start;
    for (qsizetype i = 0; i < count; ++i) {
        const quint64 bits = std::bit_cast<quint64>(values[i]);
        for (int k = 0; k < 8; ++k)
            *at++ = char((bits >> (8 * k)) & 0xff);
    }
}

bool readPackedDoubles(const QCborValue& value, QList<double>& out)
{
    if (!value.isTag() || value.tag() != QCborTag(PackedDoublesTag))
        return false;
    const QCborValue bytesValue = value.taggedValue();
    if (!bytesValue.isByteArray())
        return false;
    const QByteArray bytes = bytesValue.toByteArray();
    if (bytes.size() % 8 != 0)
        return false;
    out.resize(bytes.size() / 8);
    const uchar* at = reinterpret_cast<const uchar*>(bytes.constData());
    for (double& number : out) {
        quint64 bits = 0;
        for (int k = 0; k < 8; ++k)
            bits |= quint64(at[k]) << (8 * k);
        at += 8;
        number = std::bit_cast<double>(bits);
    }
    return true;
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
