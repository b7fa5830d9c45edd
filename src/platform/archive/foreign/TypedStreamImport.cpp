// The typed stream's reader: its integer forms, shared strings, classes and objects, each
// read against the bytes left, with the values written out as they are met.
#include "platform/archive/foreign/TypedStreamImport.h"

#include "platform/archive/ArchiveFormat.h"
#include "platform/archive/foreign/ImportBudget.h"

#include <cstring>
#include <vector>

namespace platform::foreign {

namespace {

constexpr quint8 kInteger2 = 0x81;
constexpr quint8 kInteger4 = 0x82;
constexpr quint8 kReal = 0x83;
constexpr quint8 kNew = 0x84;
constexpr quint8 kNil = 0x85;
constexpr quint8 kEndOfObject = 0x86;
// References count from the first value past the tags.
constexpr qint64 kFirstReference = -110;
constexpr int kMaxDepth = TypedStreamImport::kMaxDepth;
constexpr qsizetype kMaxBytes = TypedStreamImport::kMaxBytes;

class Reader {
public:
    Reader(const QByteArray& bytes, const QHash<QString, QString>& classNames)
        : bytes_(bytes)
        , classNames_(classNames)
        , budget_(bytes.size())
    {
    }
    bool run(QByteArray& out);
    QString error;

private:
    struct Entry {
        bool isClass = false;
        bool done = false;
        QString name; // of a class
        QByteArray written; // an object's values, once read
        qint64 items = 0; // values in `written`
    };

    bool fail(const QString& why)
    {
        if (error.isEmpty())
            error = why;
        return false;
    }
    // The bytes `out` grew by since `before`, as `items` values.
    bool spent(const QByteArray& out, qsizetype before, qint64 items = 1)
    {
        return spend(out.size() - before, items);
    }
    bool spend(qint64 bytes, qint64 items)
    {
        itemsWritten_ += items;
        return budget_.spend(bytes, items) || fail(QStringLiteral("shared values expand too far"));
    }
    bool byte(quint8& out);
    bool peek(quint8& out) const;
    bool integerAfter(quint8 head, qint64& out);
    bool integer(qint64& out);
    bool real(double& out, bool isFloat);
    bool sharedString(QByteArray& out, bool& isNil);
    bool readClass(qint64& slot, bool& isNil, int depth);
    bool object(QByteArray& out, int depth);
    bool group(QByteArray& out, int depth, qint64* firstInteger = nullptr, qsizetype* values = nullptr);
    bool typed(QByteArray& out, const QByteArray& types, qsizetype& at, int depth, qint64* firstInteger);
    bool reference(qint64 head, qint64& index) const;
    QString mapped(const QString& name) const { return classNames_.value(name, name); }

    const QByteArray& bytes_;
    const QHash<QString, QString>& classNames_;
    qsizetype pos_ = 0;
    std::vector<QByteArray> strings_;
    std::vector<Entry> table_;
    ImportBudget budget_;
    qint64 itemsWritten_ = 0;
};

bool Reader::byte(quint8& out)
{
    if (pos_ >= bytes_.size())
        return fail(QStringLiteral("stream ends early"));
    out = quint8(bytes_.at(pos_++));
    return true;
}

bool Reader::peek(quint8& out) const
{
    if (pos_ >= bytes_.size())
        return false;
    out = quint8(bytes_.at(pos_));
    return true;
}

bool Reader::integerAfter(quint8 head, qint64& out)
{
    if (head == kInteger2 || head == kInteger4) {
        const int width = head == kInteger2 ? 2 : 4;
        if (bytes_.size() - pos_ < width)
            return fail(QStringLiteral("stream ends early"));
        quint32 raw = 0;
        for (int i = 0; i < width; ++i)
            raw |= quint32(quint8(bytes_.at(pos_ + i))) << (8 * i);
        pos_ += width;
        out = width == 2 ? qint64(qint16(raw)) : qint64(qint32(raw));
        return true;
    }
    if (head >= 0x80 && head <= 0x91)
        return fail(QStringLiteral("a tag where an integer belongs"));
    out = qint8(head);
    return true;
}

bool Reader::integer(qint64& out)
{
    quint8 head = 0;
    return byte(head) && integerAfter(head, out);
}

bool Reader::real(double& out, bool isFloat)
{
    quint8 head = 0;
    if (!byte(head))
        return false;
    if (head != kReal) {
        qint64 whole = 0;
        if (!integerAfter(head, whole))
            return false;
        out = double(whole);
        return true;
    }
    const int width = isFloat ? 4 : 8;
    if (bytes_.size() - pos_ < width)
        return fail(QStringLiteral("stream ends early"));
    quint64 raw = 0;
    for (int i = 0; i < width; ++i)
        raw |= quint64(quint8(bytes_.at(pos_ + i))) << (8 * i);
    pos_ += width;
    if (isFloat) {
        const quint32 bits = quint32(raw);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        out = f;
    } else {
        std::memcpy(&out, &raw, sizeof out);
    }
    return true;
}

bool Reader::reference(qint64 head, qint64& index) const
{
    index = head - kFirstReference;
    return index >= 0;
}

bool Reader::sharedString(QByteArray& out, bool& isNil)
{
    quint8 head = 0;
    if (!byte(head))
        return false;
    isNil = head == kNil;
    if (isNil)
        return true;
    if (head == kNew) {
        qint64 length = 0;
        if (!integer(length))
            return false;
        if (length < 0 || length > bytes_.size() - pos_)
            return fail(QStringLiteral("string longer than the bytes left"));
        out = bytes_.mid(pos_, length);
        pos_ += length;
        strings_.push_back(out);
        return true;
    }
    qint64 value = 0;
    qint64 index = 0;
    if (!integerAfter(head, value) || !reference(value, index) || index >= qint64(strings_.size()))
        return fail(QStringLiteral("reference to an unknown string"));
    out = strings_[size_t(index)];
    return true;
}

bool Reader::readClass(qint64& slot, bool& isNil, int depth)
{
    if (depth > kMaxDepth)
        return fail(QStringLiteral("class chain too long"));
    quint8 head = 0;
    if (!byte(head))
        return false;
    isNil = head == kNil;
    if (isNil)
        return true;
    if (head == kNew) {
        QByteArray name;
        bool nilName = false;
        qint64 version = 0;
        if (!sharedString(name, nilName) || nilName || !integer(version))
            return fail(QStringLiteral("bad class"));
        slot = qint64(table_.size());
        table_.push_back({ true, true, QString::fromUtf8(name), {} });
        // The superclasses follow, down to nil; only the class itself names the object.
        qint64 superSlot = 0;
        bool superNil = false;
        return readClass(superSlot, superNil, depth + 1);
    }
    qint64 value = 0;
    qint64 index = 0;
    if (!integerAfter(head, value) || !reference(value, index) || index >= qint64(table_.size())
        || !table_[size_t(index)].isClass)
        return fail(QStringLiteral("reference to an unknown class"));
    slot = index;
    return true;
}

bool Reader::object(QByteArray& out, int depth)
{
    if (depth > kMaxDepth)
        return fail(QStringLiteral("objects nested too deeply"));
    quint8 head = 0;
    if (!byte(head))
        return false;
    if (head == kNil) {
        archive::appendNull(out);
        return spend(1, 1);
    }
    if (head != kNew) {
        qint64 value = 0;
        qint64 index = 0;
        if (!integerAfter(head, value) || !reference(value, index) || index >= qint64(table_.size())
            || table_[size_t(index)].isClass)
            return fail(QStringLiteral("reference to an unknown object"));
        const Entry& entry = table_[size_t(index)];
        if (!entry.done)
            return fail(QStringLiteral("reference cycle"));
        if (!spend(entry.written.size(), entry.items))
            return false;
        out += entry.written;
        return true;
    }
    const size_t slot = table_.size();
    table_.push_back({});
    const qint64 itemsBefore = itemsWritten_;
    qint64 classSlot = 0;
    bool nilClass = false;
    if (!readClass(classSlot, nilClass, 0) || nilClass)
        return fail(QStringLiteral("object without a class"));
    const QString name = mapped(table_[size_t(classSlot)].name);
    QByteArray values;
    qsizetype count = 0; // values, not groups
    qsizetype firstEnd = -1;
    qint64 firstInteger = -1;
    for (;;) {
        quint8 next = 0;
        if (!peek(next))
            return fail(QStringLiteral("object not ended"));
        if (next == kEndOfObject) {
            ++pos_;
            break;
        }
        qsizetype inGroup = 0;
        if (!group(values, depth + 1, count == 0 ? &firstInteger : nullptr, &inGroup))
            return false;
        if (count == 0)
            firstEnd = values.size();
        count += inGroup;
    }
    const bool isArray = name == QLatin1String("NSArray") || name == QLatin1String("NSMutableArray");
    const bool isDictionary
        = name == QLatin1String("NSDictionary") || name == QLatin1String("NSMutableDictionary");
    QByteArray result;
    if (name == QLatin1String("NSString") || name == QLatin1String("NSMutableString")) {
        // One unshared byte string of UTF-8.
        const QCborValue text = QCborValue::fromCbor(values.left(firstEnd));
        if (count != 1 || !text.isByteArray())
            return fail(QStringLiteral("bad string"));
        archive::appendText(result, QString::fromUtf8(text.toByteArray()));
    } else if (isArray || isDictionary || name == QLatin1String("NSData")) {
        // A count, then the elements (keys and values alternating) or the bytes.
        const qint64 elements = count - 1;
        if (name == QLatin1String("NSData")) {
            if (count != 2)
                return fail(QStringLiteral("bad data"));
            result += values.mid(firstEnd);
        } else {
            if (firstInteger < 0 || elements != (isDictionary ? 2 * firstInteger : firstInteger))
                return fail(QStringLiteral("collection count does not match its elements"));
            archive::appendHead(result, 4, quint64(elements));
            result += values.mid(firstEnd);
        }
    } else if (name == QLatin1String("NSNumber")) {
        if (count != 1)
            return fail(QStringLiteral("bad number"));
        result += values;
    } else {
        archive::appendHead(result, 6, archive::PositionalObjectTag);
        archive::appendHead(result, 4, quint64(count) + 1);
        archive::appendText(result, name);
        result += values;
    }
    // The object's own head and name; its values were charged as they were read.
    if (!spend(result.size() - values.size(), 1))
        return false;
    table_[slot].written = result;
    table_[slot].items = itemsWritten_ - itemsBefore;
    table_[slot].done = true;
    out += result;
    return true;
}

bool Reader::group(QByteArray& out, int depth, qint64* firstInteger, qsizetype* values)
{
    QByteArray types;
    bool nil = false;
    if (!sharedString(types, nil) || nil || types.isEmpty())
        return fail(QStringLiteral("value without a type"));
    qsizetype at = 0;
    while (at < types.size()) {
        if (!typed(out, types, at, depth, firstInteger))
            return false;
        firstInteger = nullptr;
        if (values)
            ++*values;
    }
    return true;
}

bool Reader::typed(QByteArray& out, const QByteArray& types, qsizetype& at, int depth, qint64* firstInteger)
{
    if (depth > kMaxDepth)
        return fail(QStringLiteral("values nested too deeply"));
    const char type = types.at(at++);
    const qsizetype before = out.size();
    switch (type) {
    case 'c':
    case 'C':
    case 's':
    case 'S':
    case 'i':
    case 'I':
    case 'l':
    case 'L':
    case 'q':
    case 'Q': {
        qint64 value = 0;
        if (!integer(value))
            return false;
        if (firstInteger)
            *firstInteger = value;
        archive::appendInteger(out, value);
        return spent(out, before);
    }
    case 'f':
    case 'd': {
        double value = 0;
        if (!real(value, type == 'f'))
            return false;
        archive::appendDouble(out, value);
        return spent(out, before);
    }
    case '@':
        return object(out, depth);
    case '*':
    case ':':
    case '%': {
        QByteArray text;
        bool nil = false;
        if (!sharedString(text, nil))
            return false;
        if (nil)
            archive::appendNull(out);
        else
            archive::appendText(out, QString::fromUtf8(text));
        return spent(out, before);
    }
    case '+': {
        qint64 length = 0;
        if (!integer(length))
            return false;
        if (length < 0 || length > bytes_.size() - pos_)
            return fail(QStringLiteral("bytes longer than the stream"));
        archive::appendBytes(out, bytes_.mid(pos_, length));
        pos_ += length;
        return spent(out, before);
    }
    case '[': {
        qsizetype digits = at;
        while (digits < types.size() && types.at(digits) >= '0' && types.at(digits) <= '9')
            ++digits;
        bool ok = false;
        const qint64 n = types.mid(at, digits - at).toLongLong(&ok);
        if (!ok || n < 0 || digits >= types.size() || n > bytes_.size() - pos_)
            return fail(QStringLiteral("bad array type"));
        const qsizetype element = digits;
        qsizetype end = element;
        if (types.at(element) == 'c' || types.at(element) == 'C') {
            // A run of bytes, stored as they are.
            end = element + 1;
            if (end >= types.size() || types.at(end) != ']')
                return fail(QStringLiteral("bad array type"));
            archive::appendBytes(out, bytes_.mid(pos_, n));
            pos_ += n;
            at = end + 1;
            return spent(out, before);
        }
        // Elements that read no bytes (empty structures) are not bounded by the bytes
        // left; the budget bounds what they write.
        archive::appendHead(out, 4, quint64(n));
        if (!spent(out, before))
            return false;
        for (qint64 i = 0; i < n; ++i) {
            end = element;
            if (!typed(out, types, end, depth + 1, nullptr))
                return false;
        }
        if (end >= types.size() || types.at(end) != ']')
            return fail(QStringLiteral("bad array type"));
        at = end + 1;
        return true;
    }
    case '{': {
        // A structure: its fields in order, as one nested group.
        const qsizetype equals = types.indexOf('=', at);
        if (equals < 0)
            return fail(QStringLiteral("bad structure type"));
        at = equals + 1;
        QByteArray fields;
        quint64 n = 0;
        while (at < types.size() && types.at(at) != '}') {
            if (!typed(fields, types, at, depth + 1, nullptr))
                return false;
            ++n;
        }
        if (at >= types.size())
            return fail(QStringLiteral("bad structure type"));
        ++at;
        archive::appendHead(out, 4, n);
        if (!spent(out, before))
            return false;
        out += fields;
        return true;
    }
    default:
        return fail(QStringLiteral("unknown type '%1'").arg(QLatin1Char(type)));
    }
}

bool Reader::run(QByteArray& out)
{
    static const QByteArray header("\x04\x0bstreamtyped", 13);
    if (bytes_.size() > kMaxBytes)
        return fail(QStringLiteral("stream too large"));
    if (!bytes_.startsWith(header))
        return fail(QStringLiteral("not a typed stream"));
    pos_ = header.size();
    qint64 systemVersion = 0;
    if (!integer(systemVersion))
        return false;
    QByteArray values;
    quint64 count = 0;
    while (pos_ < bytes_.size()) {
        if (!group(values, 0))
            return false;
        ++count;
    }
    archive::appendHead(out, 6, archive::SelfDescribeTag);
    archive::appendHead(out, 4, count + 2);
    archive::appendText(out, QString::fromLatin1(archive::PositionalFormatName));
    archive::appendInteger(out, archive::FormatVersion);
    out += values;
    return true;
}

} // namespace

QByteArray TypedStreamImport::positionalArchiveFromTypedStream(
    const QByteArray& stream, const QHash<QString, QString>& classNames, QString* error)
{
    Reader reader(stream, classNames);
    QByteArray out;
    if (!reader.run(out)) {
        if (error)
            *error = reader.error;
        return {};
    }
    return out;
}

} // namespace platform::foreign
