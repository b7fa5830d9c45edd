// The bounded CBOR parser and the head writer shared by the keyed and positional
// archives, and the registry of variant value codecs.
#include "ArchiveFormat.h"

#include <QCborArray>
#include <QCborStreamReader>
#include <QHash>
#include <QMutex>

#include <cmath>
#include <limits>

namespace platform::archive {

namespace {

struct Checker {
    QCborStreamReader reader;
    qint64 size;
    qint64 containers = 0;
    QString error;

    Checker(const QByteArray& data)
        : reader(data)
        , size(data.size())
    {
    }

    bool fail(const QString& why)
    {
        if (error.isEmpty())
            error = why;
        return false;
    }
    qint64 remaining() const { return size - reader.currentOffset(); }

    // One item and everything inside it.
    bool item(int depth)
    {
        if (depth > MaxNestingDepth)
            return fail(QStringLiteral("nested too deeply"));
        if (reader.lastError() != QCborError::NoError)
            return fail(reader.lastError().toString());
        switch (reader.type()) {
        case QCborStreamReader::UnsignedInteger:
        case QCborStreamReader::NegativeInteger:
        case QCborStreamReader::SimpleType:
        case QCborStreamReader::Float16:
        case QCborStreamReader::Float:
        case QCborStreamReader::Double:
            return reader.next() || fail(reader.lastError().toString());
        case QCborStreamReader::Tag:
            if (!reader.next())
                return fail(reader.lastError().toString());
            if (!reader.hasNext() && reader.containerDepth() > 0)
                return fail(QStringLiteral("tag without a value"));
            return item(depth + 1);
        case QCborStreamReader::ByteArray:
        case QCborStreamReader::String:
            return string();
        case QCborStreamReader::Array:
        case QCborStreamReader::Map:
            return container(depth);
        case QCborStreamReader::Invalid:
            break;
        }
        return fail(reader.lastError() != QCborError::NoError ? reader.lastError().toString()
                                                              : QStringLiteral("unexpected end of data"));
    }

    bool string()
    {
        // Chunked strings are never written; refusing them keeps every length checkable
        // against the bytes left before anything is allocated.
        if (!reader.isLengthKnown())
            return fail(QStringLiteral("string of indefinite length"));
        if (reader.length() > quint64(remaining()))
            return fail(QStringLiteral("string longer than the data"));
        const bool text = reader.isString();
        for (;;) {
            if (text) {
                auto chunk = reader.readString();
                if (chunk.status == QCborStreamReader::Error)
                    return fail(reader.lastError().toString());
                if (chunk.status == QCborStreamReader::EndOfString)
                    return true;
            } else {
                auto chunk = reader.readByteArray();
                if (chunk.status == QCborStreamReader::Error)
                    return fail(reader.lastError().toString());
                if (chunk.status == QCborStreamReader::EndOfString)
                    return true;
            }
        }
    }

    bool container(int depth)
    {
        if (++containers > MaxContainers)
            return fail(QStringLiteral("too many arrays and maps"));
        if (reader.isLengthKnown()) {
            const quint64 count = reader.length();
            const quint64 items = reader.isMap() ? 2 : 1;
            if (count > quint64(remaining()) / items)
                return fail(QStringLiteral("count larger than the data"));
        }
        if (!reader.enterContainer())
            return fail(reader.lastError().toString());
        while (reader.lastError() == QCborError::NoError && reader.hasNext()) {
            if (!item(depth + 1))
                return false;
        }
        if (reader.lastError() != QCborError::NoError)
            return fail(reader.lastError().toString());
        return reader.leaveContainer() || fail(reader.lastError().toString());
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
    if (checker.reader.currentOffset() != data.size())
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

void appendText(QByteArray& out, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    appendHead(out, 3, quint64(utf8.size()));
    out.append(utf8);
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
