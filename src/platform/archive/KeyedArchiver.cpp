// Writes the keyed archive: the top map and each object being written stream into a
// buffer of their own; finished small objects gather in one store, large ones keep their
// buffer, and all are assembled into the table in index order at the end, so a large
// object's bytes are copied once.
#include "platform/archive/KeyedArchiver.h"

#include "platform/archive/ArchiveFormat.h"

#include <QStringList>

#include <algorithm>
#include <limits>

namespace platform {

namespace {
const QString ClassKey = QStringLiteral("$class");
// An object's map from this size on keeps its own buffer until the archive is assembled.
constexpr qsizetype kOwnBufferFrom = 256 * 1024;
} // namespace

KeyedArchiver::KeyedArchiver()
{
    levels_.emplace_back();
    levels_.front().append(archive::StartIndefiniteMap);
}

KeyedArchiver::~KeyedArchiver() = default;

void KeyedArchiver::writeKey(const QString& key)
{
    archive::appendText(current(), key);
}

void KeyedArchiver::encodeInt64(qint64 value, const QString& forKey)
{
    if (finished_)
        return;
    writeKey(forKey);
    archive::appendInteger(current(), value);
}

void KeyedArchiver::encodeDouble(double value, const QString& forKey)
{
    if (finished_)
        return;
    writeKey(forKey);
    archive::appendDouble(current(), value);
}

void KeyedArchiver::encodeBool(bool value, const QString& forKey)
{
    if (finished_)
        return;
    writeKey(forKey);
    archive::appendBool(current(), value);
}

void KeyedArchiver::encodeString(const QString& value, const QString& forKey)
{
    if (finished_)
        return;
    writeKey(forKey);
    writeVariant(value.isNull() ? QVariant() : QVariant(value));
}

void KeyedArchiver::encodeData(const QByteArray& value, const QString& forKey)
{
    if (finished_)
        return;
    writeKey(forKey);
    writeVariant(value.isNull() ? QVariant() : QVariant(value));
}

void KeyedArchiver::encodeRange(Range value, const QString& forKey)
{
    if (finished_)
        return;
    writeKey(forKey);
    writeVariant(QVariant::fromValue(value));
}

void KeyedArchiver::encodeDate(const QDateTime& value, const QString& forKey)
{
    if (finished_)
        return;
    writeKey(forKey);
    writeVariant(value.isValid() ? QVariant(value) : QVariant());
}

void KeyedArchiver::encodeArray(const QVariantList& value, const QString& forKey)
{
    if (finished_)
        return;
    writeKey(forKey);
    writeVariant(value);
}

void KeyedArchiver::encodeDictionary(const QVariantMap& value, const QString& forKey)
{
    if (finished_)
        return;
    writeKey(forKey);
    writeVariant(value);
}

void KeyedArchiver::encodeVariant(const QVariant& value, const QString& forKey)
{
    if (finished_)
        return;
    writeKey(forKey);
    writeVariant(value);
}

void KeyedArchiver::encodeObject(const std::shared_ptr<const Codable>& object, const QString& forKey)
{
    if (finished_)
        return;
    writeKey(forKey);
    writeReference(object, false);
}

void KeyedArchiver::encodeConditionalObject(
    const std::shared_ptr<const Codable>& object, const QString& forKey)
{
    if (finished_)
        return;
    writeKey(forKey);
    writeReference(object, true);
}

void KeyedArchiver::encodeObjects(
    const std::vector<std::shared_ptr<const Codable>>& objects, const QString& forKey)
{
    if (finished_)
        return;
    writeKey(forKey);
    writeObjectArray(objects);
}

void KeyedArchiver::encodeDoubles(const double* values, qsizetype count, const QString& forKey)
{
    if (finished_)
        return;
    writeKey(forKey);
    archive::appendPackedDoubles(current(), values, count);
}

void KeyedArchiver::encodePoints(const QList<Point>& points, const QString& forKey)
{
    if (finished_)
        return;
    writeKey(forKey);
    archive::appendPackedPoints(current(), points.constData(), points.size());
}

void KeyedArchiver::encodeValue(const QCborValue& value, const QString& forKey)
{
    if (finished_)
        return;
    writeKey(forKey);
    current().append(value.toCbor());
}

void KeyedArchiver::encodeEncodedValue(const QString& forKey, const std::function<void(QByteArray&)>& write)
{
    if (finished_)
        return;
    writeKey(forKey);
    write(current());
}

void KeyedArchiver::encodeNested(const QString& forKey, const std::function<void(KeyedArchiver&)>& body)
{
    if (finished_)
        return;
    writeKey(forKey);
    current().append(archive::StartIndefiniteMap);
    body(*this);
    current().append(archive::Break);
}

void KeyedArchiver::writeObjectArray(const std::vector<std::shared_ptr<const Codable>>& objects)
{
    archive::appendHead(current(), 4, quint64(objects.size()));
    for (const auto& object : objects)
        writeReference(object, false);
}

void KeyedArchiver::writeReference(const std::shared_ptr<const Codable>& object, bool conditional)
{
    if (!object) {
        archive::appendNull(current());
        return;
    }
    qsizetype index;
    auto it = indexOfObject_.constFind(object.get());
    if (it == indexOfObject_.cend()) {
        index = qsizetype(table_.size());
        table_.push_back(TableEntry { object, 0, 0, QByteArray(), false });
        indexOfObject_.insert(object.get(), index);
    } else {
        index = it.value();
    }
    if (!conditional && !table_[size_t(index)].archived) {
        // Marked first, so an object reached again from its own keys writes a reference.
        table_[size_t(index)].archived = true;
        ++depth_;
        if (size_t(depth_) == levels_.size())
            levels_.emplace_back();
        QByteArray& out = current();
        out.resize(0); // keeps the buffer's capacity for the next object at this depth
        out.append(archive::StartIndefiniteMap);
        archive::appendText(out, ClassKey);
        archive::appendText(out, object->className());
        object->encodeWithCoder(*this);
        QByteArray& written = current();
        written.append(archive::Break);
        TableEntry& entry = table_[size_t(index)]; // after the encode, which may grow the table
        if (written.size() >= kOwnBufferFrom) {
            entry.own = std::move(written);
            written = QByteArray();
        } else {
            entry.offset = store_.size();
            entry.length = written.size();
            store_.append(written);
        }
        --depth_;
    }
    archive::appendHead(current(), 6, archive::ObjectReferenceTag);
    archive::appendHead(current(), 0, quint64(index));
}

void KeyedArchiver::writeVariant(const QVariant& value)
{
    if (!value.isValid()) {
        archive::appendNull(current());
        return;
    }
    const QMetaType type = value.metaType();
    switch (type.id()) {
    case QMetaType::Bool:
        archive::appendBool(current(), value.toBool());
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        archive::appendInteger(current(), value.toLongLong());
        return;
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong v = value.toULongLong();
        if (v > qulonglong(std::numeric_limits<qint64>::max()))
            archive::appendDouble(current(), double(v));
        else
            archive::appendInteger(current(), qint64(v));
        return;
    }
    case QMetaType::Double:
    case QMetaType::Float:
        archive::appendDouble(current(), value.toDouble());
        return;
    case QMetaType::QString: {
        const QString text = value.toString();
        if (text.isNull())
            archive::appendNull(current());
        else
            archive::appendText(current(), text);
        return;
    }
    case QMetaType::QByteArray: {
        const QByteArray data = value.toByteArray();
        if (data.isNull())
            archive::appendNull(current());
        else
            archive::appendBytes(current(), data);
        return;
    }
    case QMetaType::QStringList: {
        const QStringList list = value.toStringList();
        archive::appendHead(current(), 4, quint64(list.size()));
        for (const QString& text : list)
            archive::appendText(current(), text);
        return;
    }
    case QMetaType::QVariantList: {
        const QVariantList list = value.toList();
        archive::appendHead(current(), 4, quint64(list.size()));
        for (const QVariant& element : list)
            writeVariant(element);
        return;
    }
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        archive::appendHead(current(), 5, quint64(map.size()));
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            archive::appendText(current(), it.key());
            writeVariant(it.value());
        }
        return;
    }
    case QMetaType::QVariantHash: {
        // Sorted, so the same dictionary always makes the same bytes.
        const QVariantHash hash = value.toHash();
        QStringList keys = hash.keys();
        std::sort(keys.begin(), keys.end());
        archive::appendHead(current(), 5, quint64(keys.size()));
        for (const QString& key : keys) {
            archive::appendText(current(), key);
            writeVariant(hash.value(key));
        }
        return;
    }
    case QMetaType::QDateTime: {
        const QDateTime date = value.toDateTime();
        if (!date.isValid()) {
            archive::appendNull(current());
            return;
        }
        archive::appendHead(current(), 6, archive::DateTag);
        archive::appendDouble(current(), double(date.toMSecsSinceEpoch()) / 1000.0);
        return;
    }
    default:
        break;
    }
    if (type == QMetaType::fromType<QCborValue>()) {
        current().append(value.value<QCborValue>().toCbor());
        return;
    }
    if (type == QMetaType::fromType<Range>()) {
        const Range range = value.value<Range>();
        archive::appendHead(current(), 6, archive::RangeTag);
        archive::appendHead(current(), 4, 2);
        archive::appendInteger(current(), qint64(range.location));
        archive::appendInteger(current(), qint64(range.length));
        return;
    }
    if (type == QMetaType::fromType<CodablePtr>()) {
        writeReference(value.value<CodablePtr>(), false);
        return;
    }
    if (auto codec = archive::variantCodecForType(type)) {
        archive::appendHead(current(), 6, archive::TypedValueTag);
        archive::appendHead(current(), 4, 2);
        archive::appendText(current(), codec->name);
        current().append(codec->encode(value).toCbor());
        return;
    }
    archive::appendNull(current());
}

QByteArray KeyedArchiver::encodedData()
{
    if (finished_ || depth_ != 0)
        return result_;
    finished_ = true;
    levels_.front().append(archive::Break);

    qsizetype total = levels_.front().size() + 64;
    for (const TableEntry& entry : table_)
        total += entry.archived ? (entry.own.isNull() ? entry.length : entry.own.size()) : 1;
    QByteArray out;
    out.reserve(total);
    archive::appendHead(out, 6, archive::SelfDescribeTag);
    archive::appendHead(out, 5, 4);
    archive::appendText(out, QStringLiteral("$archive"));
    archive::appendText(out, QString::fromLatin1(archive::KeyedFormatName));
    archive::appendText(out, QStringLiteral("$version"));
    archive::appendInteger(out, archive::FormatVersion);
    archive::appendText(out, QStringLiteral("$objects"));
    archive::appendHead(out, 4, quint64(table_.size()));
    for (TableEntry& entry : table_) {
        if (!entry.archived) {
            archive::appendNull(out); // only ever referred to conditionally
        } else if (!entry.own.isNull()) {
            archive::appendRaw(out, entry.own.constData(), entry.own.size());
            entry.own = QByteArray(); // the archive's peak holds each large map twice at most
        } else {
            out.append(store_.constData() + entry.offset, entry.length);
        }
    }
    archive::appendText(out, QStringLiteral("$top"));
    out.append(levels_.front());
    result_ = std::move(out);
    table_.clear();
    indexOfObject_.clear();
    store_.clear();
    levels_.clear();
    levels_.emplace_back();
    return result_;
}

QByteArray KeyedArchiver::archivedDataWithRootObject(const std::shared_ptr<const Codable>& object)
{
    KeyedArchiver archiver;
    archiver.encodeObject(object, RootKey);
    return archiver.encodedData();
}

} // namespace platform
