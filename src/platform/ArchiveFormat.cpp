// The bounded CBOR parser and the head writer shared by the keyed and positional
// archives, and the registry of variant value codecs.
#include "ArchiveFormat.h"

#include <QCborStreamReader>
#include <QHash>
#include <QMutex>

#include <vector>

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

} // namespace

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
