// Reads the keyed archive: the bytes are checked and parsed once, each map read from is
// indexed by key, and objects are decoded on first reference and then shared.
#include "platform/archive/KeyedUnarchiver.h"

#include "platform/runtime/Progress.h"

#include "platform/archive/ArchiveFormat.h"
#include "platform/archive/KeyedArchiver.h"

#include <QSet>

namespace platform {

namespace {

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
    : document_(std::make_unique<archive::Document>())
{
    // The self-describe tag is the file's magic: it tells an archive from other files.
    if (!data.startsWith("\xd9\xd9\xf7")) {
        error_ = data.isEmpty() ? QStringLiteral("no data") : QStringLiteral("not an archive");
        return;
    }
    const archive::Document& doc = *document_;
    if (!document_->parse(data, &error_))
        return;
    const quint32 root = archive::Document::tagged(0);
    quint32 format = archive::NoNode;
    quint32 version = archive::NoNode;
    quint32 objects = archive::NoNode;
    quint32 top = archive::NoNode;
    if (doc.isMap(root)) {
        const std::vector<quint32> items = doc.children(root);
        for (size_t k = 0; k + 1 < items.size(); k += 2) {
            const QString key = doc.readText(items[k]);
            quint32* slot = key == u"$archive" ? &format
                : key == u"$version"           ? &version
                : key == u"$objects"           ? &objects
                : key == u"$top"               ? &top
                                               : nullptr;
            if (slot && *slot == archive::NoNode)
                *slot = items[k + 1];
        }
    }
    if (format == archive::NoNode || doc.readText(format) != QLatin1String(archive::KeyedFormatName)) {
        error_ = QStringLiteral("not a keyed archive");
        return;
    }
    if (version == archive::NoNode || !doc.isInteger(version) || doc.readInt64(version) < 1
        || doc.readInt64(version) > archive::FormatVersion) {
        error_ = QStringLiteral("archive format version not supported");
        return;
    }
    if (objects == archive::NoNode || top == archive::NoNode || !doc.isArray(objects) || !doc.isMap(top)) {
        error_ = QStringLiteral("archive without its object table or top map");
        return;
    }
    objects_ = doc.children(objects);
    states_.assign(objects_.size(), State::Pending);
    decoded_.assign(objects_.size(), nullptr);
    pushScope(top, false);
    valid_ = true;
}

KeyedUnarchiver::~KeyedUnarchiver() = default;

void KeyedUnarchiver::registerDecoder(const QString& className, Decoder decoder)
{
    DecoderRegistry<Decoder>::registerShared(className, std::move(decoder));
}

void KeyedUnarchiver::setDecoder(const QString& className, Decoder decoder)
{
    decoders_.setLocal(className, std::move(decoder));
}

void KeyedUnarchiver::setAllowedClasses(const QStringList& classNames)
{
    allowedClasses_ = QSet<QString>(classNames.begin(), classNames.end());
}

KeyedUnarchiver::Decoder KeyedUnarchiver::decoderFor(const QString& className) const
{
    if (allowedClasses_ && !allowedClasses_->contains(className))
        return {};
    return decoders_.find(className);
}

void KeyedUnarchiver::pushScope(quint32 map, bool isObject)
{
    // Maps with more keys than this are indexed; smaller ones are faster searched.
    constexpr size_t IndexedFrom = 16;
    const archive::Document& doc = *document_;
    Scope scope;
    scope.isObject = isObject;
    const quint32 end = doc.node(map).end;
    for (quint32 key = map + 1; key < end;) {
        const quint32 value = doc.node(key).end;
        if (value >= end)
            break;
        if (doc.isText(key))
            scope.entries.push_back({ doc.rawText(key), value });
        key = doc.node(value).end;
    }
    if (scope.entries.size() > IndexedFrom) {
        scope.index.reserve(qsizetype(scope.entries.size()));
        for (const Scope::Entry& entry : scope.entries)
            scope.index.insert(QByteArray::fromRawData(entry.key.data(), entry.key.size()), entry.value);
    }
    scopes_.push_back(std::move(scope));
}

void KeyedUnarchiver::popScope()
{
    scopes_.pop_back();
}

quint32 KeyedUnarchiver::find(const QString& key) const
{
    if (scopes_.empty())
        return archive::NoNode;
    const Scope& scope = scopes_.back();
    const QByteArray utf8 = key.toUtf8();
    if (!scope.index.isEmpty())
        return scope.index.value(utf8, archive::NoNode);
    for (auto it = scope.entries.rbegin(); it != scope.entries.rend(); ++it) {
        if (it->key == QByteArrayView(utf8))
            return it->value;
    }
    return archive::NoNode;
}

void KeyedUnarchiver::noteFailure(const QString& what)
{
    if (failures_++ == 0)
        error_ = what;
}

bool KeyedUnarchiver::containsValueForKey(const QString& key) const
{
    return find(key) != archive::NoNode;
}

QStringList KeyedUnarchiver::allKeys() const
{
    if (scopes_.empty())
        return {};
    QStringList keys;
    QSet<QByteArrayView> seen;
    for (const Scope::Entry& entry : scopes_.back().entries) {
        if (seen.contains(entry.key) || (scopes_.back().isObject && entry.key == QByteArrayView("$class")))
            continue;
        seen.insert(entry.key);
        keys << QString::fromUtf8(entry.key);
    }
    return keys;
}

qint64 KeyedUnarchiver::decodeInt64ForKey(const QString& key) const
{
    const quint32 node = find(key);
    return node != archive::NoNode ? document_->readInt64(node) : 0;
}

qint32 KeyedUnarchiver::decodeInt32ForKey(const QString& key) const
{
    const quint32 node = find(key);
    return node != archive::NoNode ? document_->readInt32(node) : 0;
}

double KeyedUnarchiver::decodeDoubleForKey(const QString& key) const
{
    const quint32 node = find(key);
    return node != archive::NoNode ? document_->readDouble(node) : 0.0;
}

bool KeyedUnarchiver::decodeBoolForKey(const QString& key) const
{
    const quint32 node = find(key);
    return node != archive::NoNode && document_->readBool(node);
}

QString KeyedUnarchiver::decodeStringForKey(const QString& key) const
{
    const quint32 node = find(key);
    return node != archive::NoNode ? document_->readText(node) : QString();
}

QByteArray KeyedUnarchiver::decodeDataForKey(const QString& key) const
{
    const quint32 node = find(key);
    return node != archive::NoNode ? document_->readData(node) : QByteArray();
}

Range KeyedUnarchiver::decodeRangeForKey(const QString& key) const
{
    Range range;
    const quint32 node = find(key);
    if (node != archive::NoNode && document_->readRange(node, range))
        return range;
    return {};
}

QDateTime KeyedUnarchiver::decodeDateForKey(const QString& key) const
{
    QDateTime date;
    const quint32 node = find(key);
    if (node != archive::NoNode && document_->readDate(node, date))
        return date;
    return {};
}

QList<double> KeyedUnarchiver::decodeDoublesForKey(const QString& key) const
{
    const quint32 node = find(key);
    if (node == archive::NoNode)
        return {};
    QList<double> numbers;
    if (document_->readPackedDoubles(node, numbers))
        return numbers;
    if (!document_->isArray(node))
        return {};
    const std::vector<quint32> elements = document_->children(node);
    numbers.reserve(qsizetype(elements.size()));
    for (quint32 element : elements)
        numbers.append(document_->readDouble(element));
    return numbers;
}

std::optional<QList<double>> KeyedUnarchiver::decodePackedDoublesForKey(const QString& key) const
{
    const quint32 node = find(key);
    QList<double> numbers;
    if (node == archive::NoNode || !document_->readPackedDoubles(node, numbers))
        return std::nullopt;
    return numbers;
}

std::optional<QList<Point>> KeyedUnarchiver::decodePackedPointsForKey(const QString& key) const
{
    const quint32 node = find(key);
    QList<Point> points;
    if (node == archive::NoNode || !document_->readPackedPoints(node, points))
        return std::nullopt;
    return points;
}

QVariantList KeyedUnarchiver::decodeArrayForKey(const QString& key)
{
    const quint32 node = find(key);
    if (node == archive::NoNode)
        return {};
    const QVariant list = toVariant(node);
    return list.metaType() == QMetaType::fromType<QVariantList>() ? list.toList() : QVariantList();
}

QVariantMap KeyedUnarchiver::decodeDictionaryForKey(const QString& key)
{
    const quint32 node = find(key);
    if (node == archive::NoNode || !document_->isMap(node))
        return {};
    return toVariant(node).toMap();
}

QVariant KeyedUnarchiver::decodeVariantForKey(const QString& key)
{
    const quint32 node = find(key);
    return node != archive::NoNode ? toVariant(node) : QVariant();
}

QVariant KeyedUnarchiver::toVariant(quint32 node)
{
    const NestingGuard nesting(nesting_);
    if (!nesting.withinBound) {
        noteFailure(QStringLiteral("values nested too deeply"));
        return {};
    }
    const archive::Document& doc = *document_;
    const archive::Node& n = doc.node(node);
    switch (n.major) {
    case 0:
    case 1:
        if (doc.isInteger(node))
            return QVariant(qlonglong(doc.readInt64(node)));
        return QVariant(doc.readDouble(node));
    case 2:
        return QVariant(doc.readData(node));
    case 3:
        return QVariant(doc.readText(node));
    case 4: {
        const std::vector<quint32> elements = doc.children(node);
        QVariantList list;
        list.reserve(qsizetype(elements.size()));
        for (quint32 element : elements)
            list.append(toVariant(element));
        return list;
    }
    case 5: {
        const std::vector<quint32> items = doc.children(node);
        QVariantMap map;
        for (size_t k = 0; k + 1 < items.size(); k += 2) {
            if (doc.isText(items[k]))
                map.insert(doc.readText(items[k]), toVariant(items[k + 1]));
        }
        return map;
    }
    case 6:
        break;
    default:
        if (doc.isBool(node))
            return QVariant(doc.readBool(node));
        if (doc.isDouble(node))
            return QVariant(doc.readDouble(node));
        return {};
    }
    if (n.argument == archive::PackedDoublesTag) {
        QList<double> numbers;
        if (!doc.readPackedDoubles(node, numbers))
            return {};
        QVariantList list;
        list.reserve(numbers.size());
        for (double number : numbers)
            list.append(number);
        return list;
    }
    if (n.argument == archive::ObjectReferenceTag) {
        CodablePtr object = resolveReference(node);
        return object ? QVariant::fromValue(object) : QVariant();
    }
    if (n.argument == archive::RangeTag) {
        Range range;
        return doc.readRange(node, range) ? QVariant::fromValue(range) : QVariant();
    }
    if (n.argument == archive::DateTag) {
        QDateTime date;
        return doc.readDate(node, date) ? QVariant(date) : QVariant();
    }
    if (n.argument == archive::TypedValueTag) {
        const quint32 pair = archive::Document::tagged(node);
        const std::vector<quint32> parts = doc.children(pair);
        if (!doc.isArray(pair) || parts.size() != 2 || !doc.isText(parts[0]))
            return {};
        auto codec = archive::variantCodecForName(doc.readText(parts[0]));
        return codec ? codec->decode(doc.toCborValue(parts[1])) : QVariant();
    }
    return {};
}

CodablePtr KeyedUnarchiver::resolveReference(quint32 reference)
{
    const archive::Document& doc = *document_;
    if (!doc.isTag(reference, archive::ObjectReferenceTag))
        return nullptr;
    const quint32 indexNode = archive::Document::tagged(reference);
    const archive::Node& indexValue = doc.node(indexNode);
    if (indexValue.major != 0 || indexValue.argument >= objects_.size()) {
        noteFailure(QStringLiteral("object reference outside the object table"));
        return nullptr;
    }
    const size_t index = size_t(indexValue.argument);
    if (states_[index] == State::Done)
        return decoded_[index];
    if (states_[index] == State::Decoding) {
        noteFailure(QStringLiteral("object refers to itself while being decoded"));
        return nullptr;
    }
    const quint32 entry = objects_[index];
    if (doc.isNull(entry)) { // written only conditionally, never archived
        states_[index] = State::Done;
        return nullptr;
    }
    QString className;
    if (doc.isMap(entry)) {
        const quint32 end = doc.node(entry).end;
        for (quint32 key = entry + 1; key < end;) {
            const quint32 value = doc.node(key).end;
            if (value >= end)
                break;
            if (doc.rawText(key) == QByteArrayView("$class")) {
                className = doc.readText(value);
                break;
            }
            key = doc.node(value).end;
        }
    }
    if (className.isEmpty()) {
        states_[index] = State::Done;
        noteFailure(QStringLiteral("archived object without a class name"));
        return nullptr;
    }
    const Decoder decoder = decoderFor(className);
    if (!decoder) {
        states_[index] = State::Done;
        noteFailure(QStringLiteral("no decoder for class ") + className);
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
    pushScope(entry, true);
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
    const quint32 node = find(key);
    return node != archive::NoNode ? resolveReference(node) : nullptr;
}

std::vector<CodablePtr> KeyedUnarchiver::decodeObjectsForKey(const QString& key)
{
    const quint32 node = find(key);
    if (node == archive::NoNode || !document_->isArray(node))
        return {};
    const std::vector<quint32> elements = document_->children(node);
    std::vector<CodablePtr> objects;
    objects.reserve(elements.size());
    for (quint32 element : elements) {
        // The second half of opening a large archive is decoding its objects.
        if ((objects.size() & 63) == 63
            && !platform::reportProgress(0.5 + 0.5 * double(objects.size()) / double(elements.size()))) {
            noteFailure(QStringLiteral("cancelled"));
            return {};
        }
        objects.push_back(resolveReference(element));
    }
    return objects;
}

QCborValue KeyedUnarchiver::decodeValueForKey(const QString& key) const
{
    const quint32 node = find(key);
    return node != archive::NoNode ? document_->toCborValue(node) : QCborValue();
}

bool KeyedUnarchiver::decodeEncodedValueForKey(
    const QString& key, const std::function<void(const archive::Document&, quint32)>& read) const
{
    const quint32 node = find(key);
    if (node == archive::NoNode)
        return false;
    read(*document_, node);
    return true;
}

bool KeyedUnarchiver::decodeNested(const QString& key, const std::function<void(KeyedUnarchiver&)>& body)
{
    const quint32 node = find(key);
    if (node == archive::NoNode || !document_->isMap(node))
        return false;
    const NestingGuard nesting(nesting_);
    if (!nesting.withinBound) {
        noteFailure(QStringLiteral("maps nested too deeply"));
        return false;
    }
    pushScope(node, false);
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
