// Writes the keyed archive: every map being built (the top map, each object, each nested
// map) streams into its own buffer; objects are assembled into the table at the end.
#include "KeyedArchiver.h"

#include "ArchiveFormat.h"

#include <QCborStreamWriter>
#include <QStringList>

#include <algorithm>
#include <limits>

namespace platform {

struct KeyedArchiver::Frame {
    QByteArray bytes;
    QCborStreamWriter writer { &bytes };
    Frame() { writer.startMap(); }
};

namespace {
const QString ClassKey = QStringLiteral("$class");
} // namespace

KeyedArchiver::KeyedArchiver()
{
    frames_.push_back(std::make_unique<Frame>());
}

KeyedArchiver::~KeyedArchiver() = default;

KeyedArchiver::Frame& KeyedArchiver::current()
{
    return *frames_.back();
}

void KeyedArchiver::writeKey(const QString& key)
{
    current().writer.append(QStringView(key));
}

void KeyedArchiver::encodeInt64(qint64 value, const QString& forKey)
{
    if (finished_)
        return;
    writeKey(forKey);
    current().writer.append(value);
}

void KeyedArchiver::encodeDouble(double value, const QString& forKey)
{
    if (finished_)
        return;
    writeKey(forKey);
    current().writer.append(value);
}

void KeyedArchiver::encodeBool(bool value, const QString& forKey)
{
    if (finished_)
        return;
    writeKey(forKey);
    current().writer.append(value);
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

void KeyedArchiver::encodeValue(const QCborValue& value, const QString& forKey)
{
    if (finished_)
        return;
    writeKey(forKey);
    value.toCbor(current().writer);
}

void KeyedArchiver::encodeNested(const QString& forKey, const std::function<void(KeyedArchiver&)>& body)
{
    if (finished_)
        return;
    writeKey(forKey);
    current().writer.startMap();
    body(*this);
    current().writer.endMap();
}

void KeyedArchiver::writeObjectArray(const std::vector<std::shared_ptr<const Codable>>& objects)
{
    current().writer.startArray(quint64(objects.size()));
    for (const auto& object : objects)
        writeReference(object, false);
    current().writer.endArray();
}

void KeyedArchiver::writeReference(const std::shared_ptr<const Codable>& object, bool conditional)
{
    if (!object) {
        current().writer.appendNull();
        return;
    }
    qsizetype index;
    auto it = indexOfObject_.constFind(object.get());
    if (it == indexOfObject_.cend()) {
        index = qsizetype(table_.size());
        table_.push_back({ object, {}, false });
        indexOfObject_.insert(object.get(), index);
    } else {
        index = it.value();
    }
    if (!conditional && !table_[size_t(index)].archived) {
        // Marked first, so an object reached again from its own keys writes a reference.
        table_[size_t(index)].archived = true;
        frames_.push_back(std::make_unique<Frame>());
        current().writer.append(QStringView(ClassKey));
        current().writer.append(QStringView(object->className()));
        object->encodeWithCoder(*this);
        current().writer.endMap();
        table_[size_t(index)].encoded = current().bytes;
        frames_.pop_back();
    }
    current().writer.append(QCborTag(archive::ObjectReferenceTag));
    current().writer.append(quint64(index));
}

void KeyedArchiver::writeVariant(const QVariant& value)
{
    QCborStreamWriter& writer = current().writer;
    if (!value.isValid()) {
        writer.appendNull();
        return;
    }
    const QMetaType type = value.metaType();
    switch (type.id()) {
    case QMetaType::Bool:
        writer.append(value.toBool());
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
        writer.append(value.toLongLong());
        return;
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong v = value.toULongLong();
        if (v > qulonglong(std::numeric_limits<qint64>::max()))
            writer.append(double(v));
        else
            writer.append(qint64(v));
        return;
    }
    case QMetaType::Double:
    case QMetaType::Float:
        writer.append(value.toDouble());
        return;
    case QMetaType::QString: {
        const QString text = value.toString();
        if (text.isNull())
            writer.appendNull();
        else
            writer.append(QStringView(text));
        return;
    }
    case QMetaType::QByteArray: {
        const QByteArray data = value.toByteArray();
        if (data.isNull())
            writer.appendNull();
        else
            writer.append(data);
        return;
    }
    case QMetaType::QStringList: {
        const QStringList list = value.toStringList();
        writer.startArray(quint64(list.size()));
        for (const QString& text : list)
            writer.append(QStringView(text));
        writer.endArray();
        return;
    }
    case QMetaType::QVariantList: {
        const QVariantList list = value.toList();
        writer.startArray(quint64(list.size()));
        for (const QVariant& element : list)
            writeVariant(element);
        current().writer.endArray();
        return;
    }
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        writer.startMap(quint64(map.size()));
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            current().writer.append(QStringView(it.key()));
            writeVariant(it.value());
        }
        current().writer.endMap();
        return;
    }
    case QMetaType::QVariantHash: {
        // Sorted, so the same dictionary always makes the same bytes.
        const QVariantHash hash = value.toHash();
        QStringList keys = hash.keys();
        std::sort(keys.begin(), keys.end());
        writer.startMap(quint64(keys.size()));
        for (const QString& key : keys) {
            current().writer.append(QStringView(key));
            writeVariant(hash.value(key));
        }
        current().writer.endMap();
        return;
    }
    case QMetaType::QDateTime: {
        const QDateTime date = value.toDateTime();
        if (!date.isValid()) {
            writer.appendNull();
            return;
        }
        writer.append(QCborTag(archive::DateTag));
        writer.append(double(date.toMSecsSinceEpoch()) / 1000.0);
        return;
    }
    default:
        break;
    }
    if (type == QMetaType::fromType<QCborValue>()) {
        value.value<QCborValue>().toCbor(writer);
        return;
    }
    if (type == QMetaType::fromType<Range>()) {
        const Range range = value.value<Range>();
        writer.append(QCborTag(archive::RangeTag));
        writer.startArray(2);
        writer.append(qint64(range.location));
        writer.append(qint64(range.length));
        writer.endArray();
        return;
    }
    if (type == QMetaType::fromType<CodablePtr>()) {
        writeReference(value.value<CodablePtr>(), false);
        return;
    }
    if (auto codec = archive::variantCodecForType(type)) {
        writer.append(QCborTag(archive::TypedValueTag));
        writer.startArray(2);
        writer.append(QStringView(codec->name));
        codec->encode(value).toCbor(writer);
        writer.endArray();
        return;
    }
    writer.appendNull();
}

QByteArray KeyedArchiver::encodedData()
{
    if (finished_ || frames_.size() != 1)
        return result_;
    finished_ = true;
    Frame& top = *frames_.front();
    top.writer.endMap();

    QByteArray out;
    archive::appendHead(out, 6, archive::SelfDescribeTag);
    archive::appendHead(out, 5, 4);
    archive::appendText(out, QStringLiteral("$archive"));
    archive::appendText(out, QString::fromLatin1(archive::KeyedFormatName));
    archive::appendText(out, QStringLiteral("$version"));
    archive::appendHead(out, 0, quint64(archive::FormatVersion));
    archive::appendText(out, QStringLiteral("$objects"));
    archive::appendHead(out, 4, quint64(table_.size()));
    for (const TableEntry& entry : table_) {
        if (entry.archived)
            out += entry.encoded;
        else
            out.append(char(0xf6)); // nil: only ever referred to conditionally
    }
    archive::appendText(out, QStringLiteral("$top"));
    out += top.bytes;
    result_ = out;
    table_.clear();
    indexOfObject_.clear();
    return result_;
}

QByteArray KeyedArchiver::archivedDataWithRootObject(const std::shared_ptr<const Codable>& object)
{
    KeyedArchiver archiver;
    archiver.encodeObject(object, RootKey);
    return archiver.encodedData();
}

} // namespace platform
