// The rewrite of an object graph: each instance is written once into our object table,
// in the order it is first met; values are written in place, each charged to the budget.
#include "platform/archive/foreign/KeyedArchiveImport.h"

#include "platform/archive/ArchiveFormat.h"
#include "platform/archive/foreign/BinaryPropertyList.h"
#include "platform/archive/foreign/ImportBudget.h"

#include <QRegularExpression>

#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace platform::foreign {

namespace {

// Seconds from 1970 to 2001, the property list's date origin.
constexpr double kSecondsFrom1970To2001 = 978307200.0;

using Kind = BinaryPropertyList::Kind;

// The platform writes rectangles, sizes and points as texts; under keys named for them,
// such texts become our numbers, and texts under any other key stay texts.
bool isGeometryKey(const QString& key)
{
    for (const char* suffix : { "Rect", "Size", "Point", "Area", "Portion", "Origin", "Frame" }) {
        if (key.endsWith(QLatin1String(suffix)))
            return true;
    }
    return false;
}

class Translator {
public:
    Translator(const BinaryPropertyList& list, const QHash<QString, QString>& classNames, qint64 inputBytes)
        : list_(list)
        , classNames_(classNames)
        , budget_(inputBytes)
    {
    }

    bool run(QByteArray& out);
    QString error;

private:
    bool value(QByteArray& out, quint64 ref, int depth, bool geometryKey = false);
    bool dictionary(QByteArray& out, const std::vector<quint64>& children, quint64 n, int depth);
    bool instance(QByteArray& out, quint64 index, int depth, bool geometryKey = false);
    bool objectTable(quint64 index, quint64 classRef, quint64 dict, QByteArray& out);
    bool geometry(QByteArray& out, const QString& text) const;
    QString mappedClassName(quint64 classRef) const;
    bool isContainer(quint64 ref) const
    {
        const Kind kind = list_.kind(ref);
        return kind == Kind::Array || kind == Kind::Set;
    }
    // The bytes `out` grew by since `before`, as `items` values.
    bool spent(const QByteArray& out, qsizetype before, qint64 items = 1)
    {
        return budget_.spend(out.size() - before, items)
            || fail(QStringLiteral("shared values expand too far"));
    }
    bool fail(const QString& why)
    {
        if (error.isEmpty())
            error = why;
        return false;
    }

    const BinaryPropertyList& list_;
    const QHash<QString, QString>& classNames_;
    std::vector<quint64> objects_; // the "$objects" array
    std::unordered_map<quint64, quint32> tableIndex_; // "$objects" index -> our table
    std::vector<QByteArray> table_;
    std::unordered_set<quint64> inProgress_; // values being written, for cycles
    int objectDepth_ = 0; // objects being written inside objects
    ImportBudget budget_;
};

QString Translator::mappedClassName(quint64 classRef) const
{
    const quint64 none = list_.objectCount();
    const quint64 nameRef = list_.valueForKey(classRef, QStringLiteral("$classname"));
    const QString name = nameRef == none ? QString() : list_.string(nameRef);
    if (classNames_.contains(name))
        return classNames_.value(name);
    const quint64 chain = list_.valueForKey(classRef, QStringLiteral("$classes"));
    if (chain != none) {
        for (quint64 ref : list_.children(chain)) {
            const QString super = list_.string(ref);
            if (classNames_.contains(super))
                return classNames_.value(super);
        }
    }
    return name;
}

bool Translator::geometry(QByteArray& out, const QString& text) const
{
    static const QRegularExpression number(QStringLiteral("-?[0-9]+(?:\\.[0-9]*)?(?:[eE][-+]?[0-9]+)?"));
    static const QRegularExpression pair(
        QStringLiteral("^\\{\\s*(%1)\\s*,\\s*(%1)\\s*\\}$").arg(number.pattern()));
    static const QRegularExpression rect(QStringLiteral(
        "^\\{\\s*\\{\\s*(%1)\\s*,\\s*(%1)\\s*\\}\\s*,\\s*\\{\\s*(%1)\\s*,\\s*(%1)\\s*\\}\\s*\\}$")
                                             .arg(number.pattern()));
    QRegularExpressionMatch m = rect.match(text);
    int parts = 4;
    if (!m.hasMatch()) {
        m = pair.match(text);
        parts = 2;
    }
    if (!m.hasMatch())
        return false;
    archive::appendHead(out, 4, quint64(parts));
    for (int i = 1; i <= parts; ++i)
        archive::appendDouble(out, m.captured(i).toDouble());
    return true;
}

bool Translator::value(QByteArray& out, quint64 ref, int depth, bool geometryKey)
{
    if (depth > KeyedArchiveImport::kMaxDepth)
        return fail(QStringLiteral("values nested too deeply"));
    const qsizetype before = out.size();
    switch (list_.kind(ref)) {
    case Kind::Null:
        archive::appendNull(out);
        return spent(out, before);
    case Kind::Bool:
        archive::appendBool(out, list_.boolean(ref));
        return spent(out, before);
    case Kind::Integer:
        archive::appendInteger(out, list_.integer(ref));
        return spent(out, before);
    case Kind::Real:
        archive::appendDouble(out, list_.real(ref));
        return spent(out, before);
    case Kind::Date:
        archive::appendHead(out, 6, archive::DateTag);
        archive::appendDouble(out, list_.real(ref) + kSecondsFrom1970To2001);
        return spent(out, before, 2);
    case Kind::Data:
        archive::appendBytes(out, list_.data(ref));
        return spent(out, before);
    case Kind::String: {
        const QString text = list_.string(ref);
        if (geometryKey && geometry(out, text))
            return spent(out, before, 5);
        archive::appendText(out, text);
        return spent(out, before);
    }
    case Kind::Uid: {
        const quint64 index = list_.uid(ref);
        if (index >= objects_.size())
            return fail(QStringLiteral("reference past the object table"));
        return instance(out, index, depth, geometryKey);
    }
    case Kind::Array:
    case Kind::Set:
    case Kind::Dict:
        break;
    }
    if (!inProgress_.insert(ref).second)
        return fail(QStringLiteral("reference cycle"));
    const std::vector<quint64> children = list_.children(ref);
    if (list_.kind(ref) == Kind::Dict) {
        if (!dictionary(out, children, list_.count(ref), depth))
            return false;
    } else {
        archive::appendHead(out, 4, quint64(children.size()));
        if (!spent(out, before))
            return false;
        for (quint64 child : children) {
            if (!value(out, child, depth + 1))
                return false;
        }
    }
    inProgress_.erase(ref);
    return true;
}

bool Translator::dictionary(QByteArray& out, const std::vector<quint64>& children, quint64 n, int depth)
{
    // Keys first, then as many values; each key a text, directly or as a reference to one.
    QByteArray entries;
    quint64 kept = 0;
    for (quint64 i = 0; i < n; ++i) {
        quint64 key = children[i];
        if (list_.kind(key) == Kind::Uid && list_.uid(key) < objects_.size())
            key = objects_[list_.uid(key)];
        if (list_.kind(key) != Kind::String)
            continue;
        const qsizetype before = entries.size();
        archive::appendText(entries, list_.string(key));
        if (!spent(entries, before) || !value(entries, children[n + i], depth + 1))
            return false;
        ++kept;
    }
    const qsizetype before = out.size();
    archive::appendHead(out, 5, kept);
    out += entries;
    return budget_.spend(out.size() - before - entries.size(), 1)
        || fail(QStringLiteral("shared values expand too far"));
}

bool Translator::instance(QByteArray& out, quint64 index, int depth, bool geometryKey)
{
    const quint64 ref = objects_[index];
    const quint64 none = list_.objectCount();
    const qsizetype before = out.size();
    // The archive's nil, and plain values stored in the table, are written in place.
    if (list_.kind(ref) == Kind::String && index == 0 && list_.string(ref) == QLatin1String("$null")) {
        archive::appendNull(out);
        return spent(out, before);
    }
    const quint64 classRef
        = list_.kind(ref) == Kind::Dict ? list_.valueForKey(ref, QStringLiteral("$class")) : none;
    if (classRef == none || list_.kind(classRef) != Kind::Uid) {
        if (list_.kind(ref) == Kind::Uid)
            return fail(QStringLiteral("a reference to a reference"));
        return value(out, ref, depth + 1, geometryKey);
    }
    const quint64 classIndex = list_.uid(classRef);
    if (classIndex >= objects_.size() || list_.kind(objects_[classIndex]) != Kind::Dict)
        return fail(QStringLiteral("a class description that is not one"));
    const quint64 classDict = objects_[classIndex];
    const QString name = mappedClassName(classDict);
    // A field's value, followed through one reference into the table.
    auto field = [&](const char* key) {
        const quint64 v = list_.valueForKey(ref, QString::fromLatin1(key));
        if (v != none && list_.kind(v) == Kind::Uid && list_.uid(v) < objects_.size())
            return objects_[list_.uid(v)];
        return v;
    };
    // The platform's own value classes become values.
    if (name == QLatin1String("NSArray") || name == QLatin1String("NSMutableArray")
        || name == QLatin1String("NSSet") || name == QLatin1String("NSMutableSet")
        || name == QLatin1String("NSOrderedSet")) {
        const quint64 items = field("NS.objects");
        if (items == none) {
            archive::appendHead(out, 4, 0);
            return spent(out, before);
        }
        if (!isContainer(items))
            return fail(QStringLiteral("the elements of an array are not a list"));
        return value(out, items, depth + 1);
    }
    if (name == QLatin1String("NSDictionary") || name == QLatin1String("NSMutableDictionary")) {
        const quint64 keys = field("NS.keys");
        const quint64 values = field("NS.objects");
        if (keys == none || values == none) {
            archive::appendHead(out, 5, 0);
            return spent(out, before);
        }
        // Both lists are read by position: anything but two lists of one length is damage.
        if (!isContainer(keys) || !isContainer(values) || list_.count(keys) != list_.count(values))
            return fail(QStringLiteral("the keys and values of a dictionary do not pair up"));
        if (!inProgress_.insert(ref).second)
            return fail(QStringLiteral("reference cycle"));
        std::vector<quint64> pairs = list_.children(keys);
        const std::vector<quint64> v = list_.children(values);
        pairs.insert(pairs.end(), v.begin(), v.end());
        if (!dictionary(out, pairs, list_.count(keys), depth))
            return false;
        inProgress_.erase(ref);
        return true;
    }
    if (name == QLatin1String("NSString") || name == QLatin1String("NSMutableString")) {
        const quint64 text = field("NS.string");
        archive::appendText(out, text == none ? QString() : list_.string(text));
        return spent(out, before);
    }
    if (name == QLatin1String("NSData") || name == QLatin1String("NSMutableData")) {
        const quint64 bytes = field("NS.data");
        archive::appendBytes(out, bytes == none ? QByteArray() : list_.data(bytes));
        return spent(out, before);
    }
    if (name == QLatin1String("NSValue")) {
        // A boxed rectangle, size or point, kept as the platform's text.
        for (const char* key : { "NS.rectval", "NS.sizeval", "NS.pointval" }) {
            const quint64 text = field(key);
            if (text != none && list_.kind(text) == Kind::String && geometry(out, list_.string(text)))
                return spent(out, before, 5);
        }
        archive::appendNull(out);
        return spent(out, before);
    }
    if (name == QLatin1String("NSDate")) {
        const quint64 time = field("NS.time");
        archive::appendHead(out, 6, archive::DateTag);
        archive::appendDouble(out, (time == none ? 0.0 : list_.real(time)) + kSecondsFrom1970To2001);
        return spent(out, before, 2);
    }
    // Any other class is an object of our table, written once.
    auto it = tableIndex_.find(index);
    if (it == tableIndex_.end()) {
        if (table_.size() >= quint64(archive::MaxItems))
            return fail(QStringLiteral("too many objects"));
        const quint32 ours = quint32(table_.size());
        it = tableIndex_.emplace(index, ours).first;
        table_.emplace_back();
        if (objectDepth_ >= archive::MaxObjectDepth)
            return fail(QStringLiteral("objects nested too deeply"));
        ++objectDepth_;
        QByteArray body;
        body.append(archive::StartIndefiniteMap);
        archive::appendText(body, QStringLiteral("$class"));
        archive::appendText(body, name);
        const std::vector<quint64> children = list_.children(ref);
        const quint64 n = list_.count(ref);
        for (quint64 i = 0; i < n; ++i) {
            if (list_.kind(children[i]) != Kind::String)
                continue;
            const QString key = list_.string(children[i]);
            if (key == QLatin1String("$class"))
                continue;
            const qsizetype keyStart = body.size();
            archive::appendText(body, key);
            if (!spent(body, keyStart) || !value(body, children[n + i], 0, isGeometryKey(key)))
                return false;
        }
        --objectDepth_;
        body.append(archive::Break);
        table_[ours] = std::move(body);
    }
    archive::appendHead(out, 6, archive::ObjectReferenceTag);
    archive::appendHead(out, 0, it->second);
    return spent(out, before, 2);
}

bool Translator::run(QByteArray& out)
{
    const quint64 none = list_.objectCount();
    const quint64 root = list_.topObject();
    if (list_.kind(root) != Kind::Dict)
        return fail(QStringLiteral("the root is not a dictionary"));
    const quint64 archiver = list_.valueForKey(root, QStringLiteral("$archiver"));
    const quint64 objects = list_.valueForKey(root, QStringLiteral("$objects"));
    const quint64 top = list_.valueForKey(root, QStringLiteral("$top"));
    if (archiver == none || list_.string(archiver) != QLatin1String("NSKeyedArchiver") || objects == none
        || list_.kind(objects) != Kind::Array || top == none || list_.kind(top) != Kind::Dict)
        return fail(QStringLiteral("not a keyed archive"));
    objects_ = list_.children(objects);

    QByteArray topMap;
    topMap.append(archive::StartIndefiniteMap);
    const std::vector<quint64> children = list_.children(top);
    const quint64 n = list_.count(top);
    for (quint64 i = 0; i < n; ++i) {
        if (list_.kind(children[i]) != Kind::String)
            continue;
        const QString key = list_.string(children[i]);
        archive::appendText(topMap, key);
        if (!value(topMap, children[n + i], 0, isGeometryKey(key)))
            return false;
    }
    topMap.append(archive::Break);

    archive::appendHead(out, 6, archive::SelfDescribeTag);
    archive::appendHead(out, 5, 4);
    archive::appendText(out, QStringLiteral("$archive"));
    archive::appendText(out, QString::fromLatin1(archive::KeyedFormatName));
    archive::appendText(out, QStringLiteral("$version"));
    archive::appendInteger(out, archive::FormatVersion);
    archive::appendText(out, QStringLiteral("$objects"));
    archive::appendHead(out, 4, quint64(table_.size()));
    for (const QByteArray& entry : table_)
        out += entry;
    archive::appendText(out, QStringLiteral("$top"));
    out += topMap;
    return true;
}

} // namespace

QByteArray KeyedArchiveImport::keyedArchiveFromPropertyList(
    const QByteArray& plist, const QHash<QString, QString>& classNames, QString* error)
{
    BinaryPropertyList list;
    if (!list.parse(plist)) {
        if (error)
            *error = list.errorString();
        return {};
    }
    Translator translator(list, classNames, plist.size());
    QByteArray out;
    if (!translator.run(out)) {
        if (error)
            *error = translator.error;
        return {};
    }
    return out;
}

} // namespace platform::foreign
