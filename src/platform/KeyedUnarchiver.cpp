// Reads the keyed archive: the bytes are checked and parsed once, each map read from is
// indexed by key, and objects are decoded on first reference and then shared.
#include "KeyedUnarchiver.h"

#include "ArchiveFormat.h"
#include "KeyedArchiver.h"

#include <QMutex>

namespace platform {

namespace {

const QString ClassKey = QStringLiteral("$class");

struct DecoderRegistry {
    QMutex mutex;
    QHash<QString, KeyedUnarchiver::Decoder> decoders;
};

DecoderRegistry& registry()
{
    static DecoderRegistry instance;
    return instance;
}

// Counts one level of objects or containers being read, so that however they interleave
// the reader's recursion stays within archive::MaxDecodeNesting.
struct NestingGuard {
    int& nesting;
    const bool withinBound;
    explicit NestingGuard(int& n)
        : nesting(n)
        , withinBound(++n <= archive::MaxDecodeNesting)
    {
    }
    ~NestingGuard() { --nesting; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;
};

} // namespace

KeyedUnarchiver::KeyedUnarchiver(const QByteArray& data)
{
    // The self-describe tag is the file's magic: it tells an archive from other files.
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
    const QCborMap map = root.toMap();
    if (!root.isMap()
        || map.value(QStringLiteral("$archive")).toString() != QLatin1String(archive::KeyedFormatName)) {
        error_ = QStringLiteral("not a keyed archive");
        return;
    }
    const QCborValue version = map.value(QStringLiteral("$version"));
    if (!version.isInteger() || version.toInteger() < 1 || version.toInteger() > archive::FormatVersion) {
        error_ = QStringLiteral("archive format version not supported");
        return;
    }
    const QCborValue objects = map.value(QStringLiteral("$objects"));
    const QCborValue top = map.value(QStringLiteral("$top"));
    if (!objects.isArray() || !top.isMap()) {
        error_ = QStringLiteral("archive without its object table or top map");
        return;
    }
    objects_ = objects.toArray();
    states_.assign(size_t(objects_.size()), State::Pending);
    decoded_.assign(size_t(objects_.size()), nullptr);
    pushScope(top.toMap());
    valid_ = true;
}

KeyedUnarchiver::~KeyedUnarchiver() = default;

void KeyedUnarchiver::registerDecoder(const QString& className, Decoder decoder)
{
    DecoderRegistry& r = registry();
    QMutexLocker lock(&r.mutex);
    r.decoders.insert(className, std::move(decoder));
}

void KeyedUnarchiver::setDecoder(const QString& className, Decoder decoder)
{
    localDecoders_.insert(className, std::move(decoder));
}

KeyedUnarchiver::Decoder KeyedUnarchiver::decoderFor(const QString& className) const
{
    auto local = localDecoders_.constFind(className);
    if (local != localDecoders_.cend())
        return local.value();
    DecoderRegistry& r = registry();
    QMutexLocker lock(&r.mutex);
    return r.decoders.value(className);
}

void KeyedUnarchiver::pushScope(const QCborMap& map)
{
    Scope scope;
    scope.values.reserve(map.size());
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        const QCborValue key = it.key();
        if (!key.isString())
            continue;
        const QString name = key.toString();
        if (!scope.values.contains(name))
            scope.order << name;
        scope.values.insert(name, it.value());
    }
    scopes_.push_back(std::move(scope));
}

void KeyedUnarchiver::popScope()
{
    scopes_.pop_back();
}

const QCborValue* KeyedUnarchiver::find(const QString& key) const
{
    if (scopes_.empty())
        return nullptr;
    const auto& values = scopes_.back().values;
    auto it = values.constFind(key);
    return it == values.cend() ? nullptr : &it.value();
}

void KeyedUnarchiver::noteFailure(const QString& what)
{
    if (failures_++ == 0)
        error_ = what;
}

bool KeyedUnarchiver::containsValueForKey(const QString& key) const
{
    return find(key) != nullptr;
}

QStringList KeyedUnarchiver::allKeys() const
{
    if (scopes_.empty())
        return {};
    QStringList keys = scopes_.back().order;
    if (scopes_.size() > 1)
        keys.removeAll(ClassKey);
    return keys;
}

qint64 KeyedUnarchiver::decodeInt64ForKey(const QString& key) const
{
    const QCborValue* value = find(key);
    return value ? archive::readInt64(*value) : 0;
}

qint32 KeyedUnarchiver::decodeInt32ForKey(const QString& key) const
{
    const QCborValue* value = find(key);
    return value ? archive::readInt32(*value) : 0;
}

double KeyedUnarchiver::decodeDoubleForKey(const QString& key) const
{
    const QCborValue* value = find(key);
    return value ? archive::readDouble(*value) : 0.0;
}

bool KeyedUnarchiver::decodeBoolForKey(const QString& key) const
{
    const QCborValue* value = find(key);
    return value && archive::readBool(*value);
}

QString KeyedUnarchiver::decodeStringForKey(const QString& key) const
{
    const QCborValue* value = find(key);
    return value ? archive::readText(*value) : QString();
}

QByteArray KeyedUnarchiver::decodeDataForKey(const QString& key) const
{
    const QCborValue* value = find(key);
    return value ? archive::readData(*value) : QByteArray();
}

Range KeyedUnarchiver::decodeRangeForKey(const QString& key) const
{
    Range range;
    const QCborValue* value = find(key);
    if (value && archive::readRange(*value, range))
        return range;
    return {};
}

QDateTime KeyedUnarchiver::decodeDateForKey(const QString& key) const
{
    QDateTime date;
    const QCborValue* value = find(key);
    if (value && archive::readDate(*value, date))
        return date;
    return {};
}

QList<double> KeyedUnarchiver::decodeDoublesForKey(const QString& key) const
{
    const QCborValue* found = find(key);
    if (!found)
        return {};
    QList<double> numbers;
    if (archive::readPackedDoubles(*found, numbers))
        return numbers;
    if (!found->isArray())
        return {};
    const QCborArray array = found->toArray();
    numbers.reserve(array.size());
    for (const QCborValue& element : array)
        numbers.append(archive::readDouble(element));
    return numbers;
}

QVariantList KeyedUnarchiver::decodeArrayForKey(const QString& key)
{
    const QCborValue* found = find(key);
    if (!found)
        return {};
    const QCborValue value = *found;
    const QVariant list = toVariant(value);
    return list.metaType() == QMetaType::fromType<QVariantList>() ? list.toList() : QVariantList();
}

QVariantMap KeyedUnarchiver::decodeDictionaryForKey(const QString& key)
{
    const QCborValue* found = find(key);
    if (!found || !found->isMap())
        return {};
    const QCborValue value = *found;
    return toVariant(value).toMap();
}

QVariant KeyedUnarchiver::decodeVariantForKey(const QString& key)
{
    const QCborValue* found = find(key);
    if (!found)
        return {};
    const QCborValue value = *found;
    return toVariant(value);
}

QVariant KeyedUnarchiver::toVariant(const QCborValue& value)
{
    const NestingGuard nesting(nesting_);
    if (!nesting.withinBound) {
        noteFailure(QStringLiteral("values nested too deeply"));
        return {};
    }
    switch (value.type()) {
    case QCborValue::Integer:
        return QVariant(qlonglong(value.toInteger()));
    case QCborValue::Double:
        return QVariant(value.toDouble());
    case QCborValue::False:
    case QCborValue::True:
        return QVariant(value.toBool());
    case QCborValue::String:
        return QVariant(value.toString());
    case QCborValue::ByteArray:
        return QVariant(value.toByteArray());
    case QCborValue::Array: {
        // Copied first: decoding an object inside may move the scope this value lives in.
        const QCborArray array = value.toArray();
        QVariantList list;
        list.reserve(array.size());
        for (const QCborValue& element : array)
            list.append(toVariant(element));
        return list;
    }
    case QCborValue::Map: {
        const QCborMap map = value.toMap();
        QVariantMap result;
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            const QCborValue key = it.key();
            if (key.isString())
                result.insert(key.toString(), toVariant(it.value()));
        }
        return result;
    }
    case QCborValue::Tag:
        break;
    default:
        return {};
    }
    const QCborTag tag = value.tag();
    if (tag == QCborTag(archive::PackedDoublesTag)) {
        QList<double> numbers;
        if (!archive::readPackedDoubles(value, numbers))
            return {};
        QVariantList list;
        list.reserve(numbers.size());
        for (double number : numbers)
            list.append(number);
        return list;
    }
    if (tag == QCborTag(archive::ObjectReferenceTag)) {
        CodablePtr object = resolveReference(value);
        return object ? QVariant::fromValue(object) : QVariant();
    }
    if (tag == QCborTag(archive::RangeTag)) {
        Range range;
        return archive::readRange(value, range) ? QVariant::fromValue(range) : QVariant();
    }
    if (tag == QCborTag(archive::DateTag)) {
        QDateTime date;
        return archive::readDate(value, date) ? QVariant(date) : QVariant();
    }
    if (tag == QCborTag(archive::TypedValueTag)) {
        const QCborArray parts = value.taggedValue().toArray();
        if (parts.size() != 2 || !parts.at(0).isString())
            return {};
        auto codec = archive::variantCodecForName(parts.at(0).toString());
        return codec ? codec->decode(parts.at(1)) : QVariant();
    }
    return {};
}

CodablePtr KeyedUnarchiver::resolveReference(const QCborValue& reference)
{
    if (!reference.isTag() || reference.tag() != QCborTag(archive::ObjectReferenceTag))
        return nullptr;
    const QCborValue indexValue = reference.taggedValue();
    if (!indexValue.isInteger() || indexValue.toInteger() < 0 || indexValue.toInteger() >= objects_.size()) {
        noteFailure(QStringLiteral("object reference outside the object table"));
        return nullptr;
    }
    const size_t index = size_t(indexValue.toInteger());
    if (states_[index] == State::Done)
        return decoded_[index];
    if (states_[index] == State::Decoding) {
        noteFailure(QStringLiteral("object refers to itself while being decoded"));
        return nullptr;
    }
    const QCborValue entry = objects_.at(qsizetype(index));
    if (entry.isNull()) { // written only conditionally, never archived
        states_[index] = State::Done;
        return nullptr;
    }
    const QCborMap map = entry.toMap();
    const QCborValue className = map.value(ClassKey);
    if (!entry.isMap() || !className.isString()) {
        states_[index] = State::Done;
        noteFailure(QStringLiteral("archived object without a class name"));
        return nullptr;
    }
    const Decoder decoder = decoderFor(className.toString());
    if (!decoder) {
        states_[index] = State::Done;
        noteFailure(QStringLiteral("no decoder for class ") + className.toString());
        return nullptr;
    }
    const NestingGuard nesting(nesting_);
    if (objectDepth_ >= archive::MaxObjectDepth || !nesting.withinBound) {
        noteFailure(QStringLiteral("objects nested too deeply"));
        return nullptr;
    }
    struct Guard {
        KeyedUnarchiver& self;
        ~Guard()
        {
            self.popScope();
            --self.objectDepth_;
        }
    };
    states_[index] = State::Decoding;
    ++objectDepth_;
    pushScope(map);
    CodablePtr object;
    {
        Guard guard { *this };
        object = decoder(*this);
    }
    decoded_[index] = object;
    states_[index] = State::Done;
    return object;
}

CodablePtr KeyedUnarchiver::decodeObjectForKey(const QString& key)
{
    const QCborValue* found = find(key);
    if (!found)
        return nullptr;
    const QCborValue reference = *found;
    return resolveReference(reference);
}

std::vector<CodablePtr> KeyedUnarchiver::decodeObjectsForKey(const QString& key)
{
    const QCborValue* found = find(key);
    if (!found || !found->isArray())
        return {};
    const QCborArray array = found->toArray();
    std::vector<CodablePtr> objects;
    objects.reserve(size_t(array.size()));
    for (const QCborValue& element : array)
        objects.push_back(resolveReference(element));
    return objects;
}

QCborValue KeyedUnarchiver::decodeValueForKey(const QString& key) const
{
    const QCborValue* found = find(key);
    return found ? *found : QCborValue();
}

bool KeyedUnarchiver::decodeNested(const QString& key, const std::function<void(KeyedUnarchiver&)>& body)
{
    const QCborValue* found = find(key);
    if (!found || !found->isMap())
        return false;
    const NestingGuard nesting(nesting_);
    if (!nesting.withinBound) {
        noteFailure(QStringLiteral("maps nested too deeply"));
        return false;
    }
    const QCborMap map = found->toMap();
    pushScope(map);
    struct Guard {
        KeyedUnarchiver& self;
        ~Guard() { self.popScope(); }
    } guard { *this };
    body(*this);
    return true;
}

CodablePtr KeyedUnarchiver::unarchiveObjectWithData(const QByteArray& data)
{
    KeyedUnarchiver unarchiver(data);
    return unarchiver.isValid() ? unarchiver.decodeObjectForKey(KeyedArchiver::RootKey) : nullptr;
}

} // namespace platform
