// The keyed archiver: writes values and objects by key into one self-described CBOR
// file, archiving every object once so shared references survive the round trip.
#pragma once

#include "platform/archive/Codable.h"
#include "platform/drawing/Geometry.h"
#include "platform/runtime/Range.h"

#include <QByteArray>
#include <QCborValue>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

// The file is a CBOR map behind the self-describe tag (bytes d9 d9 f7):
//   { "$archive": "ploria.keyed", "$version": 1,
//     "$objects": [ object 0, object 1, ... ],
//     "$top": { key: value, ... } }
// Each archived object is one map { "$class": className, key: value, ... } in the table,
// written the first time the object is met; every further occurrence, in any map, array
// or dictionary, is a reference: the object-reference tag around its index. Keys keep the
// order they were written in. Values are plain CBOR: integers, doubles, booleans, texts,
// byte strings, arrays, maps (dictionaries, nested maps), null for nil, and tagged ranges,
// dates, packed number lists and registered value types (see ArchiveFormat.h).
//
// Cost: every CBOR item (each number, text, array element) is checked and indexed when
// the archive is opened, and values read through decodeValueForKey are built again as Qt
// CBOR values, so long lists of numbers belong in encodeDoubles: one item, read in place.
//
// Usage: make an archiver, encode the top-level keys (objects encode their own keys from
// encodeWithCoder), then take encodedData(). Encoding the same key twice in one map keeps
// the later value. One archiver makes one archive; it is not reused.
class KeyedArchiver {
public:
    // The key under which archivedDataWithRootObject stores its object.
    static inline const QString RootKey = QStringLiteral("root");

    KeyedArchiver();
    ~KeyedArchiver();
    KeyedArchiver(const KeyedArchiver&) = delete;
    KeyedArchiver& operator=(const KeyedArchiver&) = delete;

    // Scalars. "Integer" is 64 bits; int and int32 read back with decodeInt32ForKey.
    void encodeInt(int value, const QString& forKey) { encodeInt64(value, forKey); }
    void encodeInt32(qint32 value, const QString& forKey) { encodeInt64(value, forKey); }
    void encodeInt64(qint64 value, const QString& forKey);
    void encodeInteger(qint64 value, const QString& forKey) { encodeInt64(value, forKey); }
    void encodeDouble(double value, const QString& forKey);
    void encodeBool(bool value, const QString& forKey);

    // Texts and data: a null QString / QByteArray is written as nil and reads back null;
    // an empty one reads back empty.
    void encodeString(const QString& value, const QString& forKey);
    void encodeData(const QByteArray& value, const QString& forKey);
    void encodeRange(Range value, const QString& forKey);
    // A date to the millisecond, in UTC; an invalid QDateTime is nil.
    void encodeDate(const QDateTime& value, const QString& forKey);

    // Arrays and dictionaries of mixed values, element by element as encodeVariant does.
    void encodeArray(const QVariantList& value, const QString& forKey);
    void encodeDictionary(const QVariantMap& value, const QString& forKey);

    // One value of any supported kind: invalid QVariant (nil), bool, the integer types,
    // float and double, QString, QByteArray, QStringList, QVariantList, QVariantMap,
    // QVariantHash, platform::Range, QDateTime, QCborValue (written as it is), a
    // platform::CodablePtr (the object by reference, like encodeObject), and any type given
    // a codec with archive::registerVariantCodec. Anything else is written as nil.
    void encodeVariant(const QVariant& value, const QString& forKey);

    // The object, archived once per archive: the first occurrence writes it into the
    // table (calling its encodeWithCoder, inside which this archiver writes the object's
    // own keys), every occurrence writes a reference. A null pointer is nil.
    void encodeObject(const std::shared_ptr<const Codable>& object, const QString& forKey);

    // A reference that does not by itself archive the object: it decodes as the object
    // when the object is archived unconditionally (encodeObject, or inside an array or
    // variant) anywhere in this archive, before or after; otherwise it decodes as nil.
    void encodeConditionalObject(const std::shared_ptr<const Codable>& object, const QString& forKey);

    // An array of objects, each archived as encodeObject does (nulls stay nil).
    template <class T>
    void encodeObjectArray(const std::vector<std::shared_ptr<T>>& objects, const QString& forKey)
    {
        std::vector<std::shared_ptr<const Codable>> all(objects.begin(), objects.end());
        encodeObjects(all, forKey);
    }
    void encodeObjects(const std::vector<std::shared_ptr<const Codable>>& objects, const QString& forKey);

    // A long list of numbers (a path's points, a table's columns), packed into one byte
    // string: far smaller and faster to read than an array of doubles. Read back with
    // KeyedUnarchiver::decodeDoublesForKey (or as an array of doubles).
    void encodeDoubles(const double* values, qsizetype count, const QString& forKey);
    void encodeDoubles(const QList<double>& values, const QString& forKey)
    {
        encodeDoubles(values.constData(), values.size(), forKey);
    }
    void encodeDoubles(const std::vector<double>& values, const QString& forKey)
    {
        encodeDoubles(values.data(), qsizetype(values.size()), forKey);
    }
    // Points as the numbers x0, y0, x1, y1, ... packed the same way, without a list of
    // numbers made first.
    void encodePoints(const QList<Point>& points, const QString& forKey);

    // For value codecs (rectangles, points, colours, paths...): a nested CBOR value
    // written as it is, read back with KeyedUnarchiver::decodeValueForKey. Codecs are free
    // functions on top, e.g. encodeRect(KeyedArchiver&, const QString& key, const QRectF&).
    void encodeValue(const QCborValue& value, const QString& forKey);
    // The same for a large value: `write` appends exactly one well-formed CBOR item to the
    // buffer it is given, in place, so the value is not built and copied as a Qt value first.
    void encodeEncodedValue(const QString& forKey, const std::function<void(QByteArray&)>& write);

    // A nested map under `forKey`: every encode made by `body` on this archiver goes into
    // it, objects included (they still go to the shared table, by reference). Read back
    // with KeyedUnarchiver::decodeNested.
    void encodeNested(const QString& forKey, const std::function<void(KeyedArchiver&)>& body);

    // Finishes the archive and answers its bytes; later calls answer the same bytes and
    // later encodes are ignored. Conditional references to objects never archived become
    // nil entries of the table.
    QByteArray encodedData();

    // Convenience: an archive whose only top-level key is RootKey.
    static QByteArray archivedDataWithRootObject(const std::shared_ptr<const Codable>& object);

private:
    QByteArray& current() { return levels_[size_t(depth_)]; }
    void writeKey(const QString& key);
    void writeVariant(const QVariant& value);
    void writeReference(const std::shared_ptr<const Codable>& object, bool conditional);
    void writeObjectArray(const std::vector<std::shared_ptr<const Codable>>& objects);

    struct TableEntry {
        std::shared_ptr<const Codable> object; // keeps the address unique while archiving
        qsizetype offset = 0; // the object's map within store_, once archived
        qsizetype length = 0;
        // A large object's map is kept in the buffer it was written in, rather than copied
        // into store_, so its bytes are copied once, into the archive.
        QByteArray own;
        bool archived = false;
    };
    // One buffer per depth of objects being written: levels_[0] is the top map, and an
    // object encoded while another is being written goes one level deeper. A deque, so
    // growing it keeps the buffers in place.
    std::deque<QByteArray> levels_;
    int depth_ = 0;
    QByteArray store_; // the maps of the archived objects, in the order they were finished
    std::vector<TableEntry> table_;
    QHash<const Codable*, qsizetype> indexOfObject_;
    QByteArray result_;
    bool finished_ = false;
};

} // namespace platform
