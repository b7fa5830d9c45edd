// Reads the positional archive: a cursor over the top-level values, with one more cursor
// for each nested group or object being read.
#include "PositionalUnarchiver.h"

#include "ArchiveFormat.h"

#include <QMutex>

#include <limits>

namespace platform {

namespace {

struct DecoderRegistry {
    QMutex mutex;
    QHash<QString, PositionalUnarchiver::Decoder> decoders;
};

DecoderRegistry& registry()
{
    static DecoderRegistry instance;
    return instance;
}

} // namespace

PositionalUnarchiver::PositionalUnarchiver(const QByteArray& data)
{
    if (!data.startsWith("\xd9\xd9\xf7")) {
        error_ = data.isEmpty() ? QStringLiteral("no data") : QStringLiteral("not an archive");
        return;
    }
    QString why;
    QCborValue root = archive::parseBounded(data, &why);
    if (root.isInvalid()) {
        error_ = why;
        return;
    }
    if (root.isTag())
        root = root.taggedValue();
    const QCborArray values = root.toArray();
    if (!root.isArray() || values.size() < 2
        || values.at(0).toString() != QLatin1String(archive::PositionalFormatName)) {
        error_ = QStringLiteral("not a positional archive");
        return;
    }
    if (!values.at(1).isInteger() || values.at(1).toInteger() < 1
        || values.at(1).toInteger() > archive::FormatVersion) {
        error_ = QStringLiteral("archive format version not supported");
        return;
    }
    groups_.push_back({ values, 2 });
    valid_ = true;
}

void PositionalUnarchiver::registerDecoder(const QString& className, Decoder decoder)
{
    DecoderRegistry& r = registry();
    QMutexLocker lock(&r.mutex);
    r.decoders.insert(className, std::move(decoder));
}

void PositionalUnarchiver::setDecoder(const QString& className, Decoder decoder)
{
    localDecoders_.insert(className, std::move(decoder));
}

PositionalUnarchiver::Decoder PositionalUnarchiver::decoderFor(const QString& className) const
{
    auto local = localDecoders_.constFind(className);
    if (local != localDecoders_.cend())
        return local.value();
    DecoderRegistry& r = registry();
    QMutexLocker lock(&r.mutex);
    return r.decoders.value(className);
}

qsizetype PositionalUnarchiver::remainingCount() const
{
    if (groups_.empty())
        return 0;
    const Group& group = groups_.back();
    return group.values.size() - group.next;
}

QCborValue PositionalUnarchiver::take()
{
    if (remainingCount() <= 0)
        return QCborValue();
    Group& group = groups_.back();
    return group.values.at(group.next++);
}

qint32 PositionalUnarchiver::decodeInt32()
{
    return archive::readInt32(take());
}

qint64 PositionalUnarchiver::decodeInt64()
{
    return archive::readInt64(take());
}

double PositionalUnarchiver::decodeDouble()
{
    return archive::readDouble(take());
}

bool PositionalUnarchiver::decodeBool()
{
    return archive::readBool(take());
}

qint8 PositionalUnarchiver::decodeChar()
{
    const qint64 value = archive::readInt64(take());
    return value < std::numeric_limits<qint8>::min() || value > std::numeric_limits<qint8>::max()
        ? 0
        : qint8(value);
}

QString PositionalUnarchiver::decodeString()
{
    return archive::readText(take());
}

QByteArray PositionalUnarchiver::decodeData()
{
    return archive::readData(take());
}

QCborValue PositionalUnarchiver::decodeValue()
{
    return take();
}

void PositionalUnarchiver::runGroup(
    const QCborArray& values, qsizetype first, const std::function<void()>& body)
{
    // Nesting is bounded by the parse, so this recursion through decoders is too.
    groups_.push_back({ values, first });
    struct Guard {
        std::vector<Group>& groups;
        ~Guard() { groups.pop_back(); }
    } guard { groups_ };
    body();
}

bool PositionalUnarchiver::decodeNested(const std::function<void(PositionalUnarchiver&)>& body)
{
    const QCborValue value = take();
    if (!value.isArray())
        return false;
    runGroup(value.toArray(), 0, [&] { body(*this); });
    return true;
}

CodablePtr PositionalUnarchiver::decodeObject()
{
    const QCborValue value = take();
    if (!value.isTag() || value.tag() != QCborTag(archive::PositionalObjectTag))
        return nullptr;
    const QCborArray parts = value.taggedValue().toArray();
    if (parts.isEmpty() || !parts.at(0).isString()) {
        ++failures_;
        return nullptr;
    }
    const Decoder decoder = decoderFor(parts.at(0).toString());
    if (!decoder) {
        ++failures_;
        return nullptr;
    }
    CodablePtr object;
    runGroup(parts, 1, [&] { object = decoder(*this); });
    return object;
}

} // namespace platform
