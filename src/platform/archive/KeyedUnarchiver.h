// The keyed unarchiver: reads back what KeyedArchiver wrote, by key, treating the bytes
// as outside input: anything missing, mistyped or damaged reads as the key's default.
#pragma once

#include "platform/archive/Codable.h"
#include "platform/archive/DecoderRegistry.h"
#include "platform/drawing/Geometry.h"
#include "platform/runtime/Range.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

namespace archive {
class Document;
}

// Construct it over the bytes of an archive (the whole file is checked and indexed at
// once; see ArchiveFormat.h for the bounds), test isValid(), then read the top-level keys.
// It keeps a shared copy of the bytes and reads them in place, so bytes wrapped with
// QByteArray::fromRawData must outlive it.
// While an object's decoder runs, the keys read are that object's own; inside
// decodeNested they are the nested map's. The unarchiver may be kept and read later.
//
// Reading never fails loudly. A missing key, or a value of another type, reads as the
// key's default: 0, 0.0, false, a null QString / QByteArray, an empty list or map, the
// zero range, an invalid date, a null object. Numbers convert between integer and double
// (a double read as an integer is truncated; one out of range reads as 0). Damage found
// in the structure (a reference outside the table, an object without a class name, a class
// with no decoder, an object that refers to itself while being decoded, objects nested
// deeper than archive::MaxObjectDepth, or objects and values nested together deeper than
// archive::MaxDecodeNesting) reads as a null object or value and is recorded in
// hasDecodingFailures(), so a caller that must refuse damaged files can.
//
// Objects: each table entry is decoded at most once; every reference to it answers the
// same shared pointer, so shared references survive the round trip. A reference to an
// entry whose decoding is still under way (a cycle) answers null.
class KeyedUnarchiver {
public:
    // A decoder makes the object from the unarchiver positioned on the object's keys;
    // answering null means "could not decode".
    using Decoder = std::function<CodablePtr(KeyedUnarchiver&)>;

    explicit KeyedUnarchiver(const QByteArray& data);
    ~KeyedUnarchiver();
    KeyedUnarchiver(const KeyedUnarchiver&) = delete;
    KeyedUnarchiver& operator=(const KeyedUnarchiver&) = delete;

    // Whether the bytes are an intact keyed archive; an invalid one reads every key as
    // missing. errorString() says why it was refused, or names the first damage met
    // while reading a valid one.
    bool isValid() const { return valid_; }
    QString errorString() const { return error_; }
    bool hasDecodingFailures() const { return failures_ > 0; }

    // Process-wide decoders by class name, registered at start-up (a static library
    // drops unreferenced static registrars, so register from an explicit function).
    // Registering a name again replaces its decoder.
    static void registerDecoder(const QString& className, Decoder decoder);
    // A class decoded by its constructor T(KeyedUnarchiver&).
    template <class T> static void registerDecodable(const QString& className)
    {
        registerDecoder(className, [](KeyedUnarchiver& coder) { return std::make_shared<T>(coder); });
    }
    // A decoder for this unarchiver only; it takes precedence over the process-wide one.
    void setDecoder(const QString& className, Decoder decoder);
    // Limits this unarchiver to the named classes: an object of any other class reads as
    // a null object and counts as damage, so data from outside the program cannot make
    // objects it has no business holding. Without a call every registered class decodes.
    void setAllowedClasses(const QStringList& classNames);

    bool containsValueForKey(const QString& key) const;
    // The keys of the current map, in the order they were written.
    QStringList allKeys() const;

    int decodeIntForKey(const QString& key) const { return decodeInt32ForKey(key); }
    qint32 decodeInt32ForKey(const QString& key) const;
    qint64 decodeInt64ForKey(const QString& key) const;
    qint64 decodeIntegerForKey(const QString& key) const { return decodeInt64ForKey(key); }
    double decodeDoubleForKey(const QString& key) const;
    bool decodeBoolForKey(const QString& key) const;
    QString decodeStringForKey(const QString& key) const;
    QByteArray decodeDataForKey(const QString& key) const;
    Range decodeRangeForKey(const QString& key) const; // negative parts read as the zero range
    QDateTime decodeDateForKey(const QString& key) const;

    // Numbers written by encodeDoubles, or an array of numbers; empty otherwise.
    QList<double> decodeDoublesForKey(const QString& key) const;
    // Numbers written by encodeDoubles only; nothing for any other value, so a reader can
    // tell an older array (and check its entries) from the packed form.
    std::optional<QList<double>> decodePackedDoublesForKey(const QString& key) const;
    // Numbers written by encodePoints (or encodeDoubles) as points; nothing for any other
    // value. A last odd number is left out.
    std::optional<QList<Point>> decodePackedPointsForKey(const QString& key) const;

    // Mixed values, as KeyedArchiver::encodeVariant wrote them. Integers come back as
    // qint64, objects as platform::CodablePtr, nil as an invalid QVariant, packed numbers
    // as a list of doubles; map entries with keys that are not texts are left out.
    QVariantList decodeArrayForKey(const QString& key);
    QVariantMap decodeDictionaryForKey(const QString& key);
    QVariant decodeVariantForKey(const QString& key);

    CodablePtr decodeObjectForKey(const QString& key);
    // The object when it is a T; null when it is missing, nil or of another class.
    template <class T> std::shared_ptr<T> decodeObjectOfClassForKey(const QString& key)
    {
        return std::dynamic_pointer_cast<T>(decodeObjectForKey(key));
    }
    // An array of objects (KeyedArchiver::encodeObjectArray). Positions are kept: an
    // element that is nil, undecodable or not an object is a null pointer; a key that
    // holds no array answers an empty vector.
    std::vector<CodablePtr> decodeObjectsForKey(const QString& key);
    template <class T> std::vector<std::shared_ptr<T>> decodeObjectArrayOfClassForKey(const QString& key)
    {
        std::vector<std::shared_ptr<T>> typed;
        for (const CodablePtr& object : decodeObjectsForKey(key))
            typed.push_back(std::dynamic_pointer_cast<T>(object));
        return typed;
    }

    // The nested CBOR value written by encodeValue (undefined when missing). Codecs check
    // its shape themselves and fall back to their default.
    QCborValue decodeValueForKey(const QString& key) const;
    // A large value read in place (see KeyedArchiver::encodeEncodedValue): runs `read` on
    // the parsed archive and the value's node; false, without running it, when the key is
    // missing.
    bool decodeEncodedValueForKey(
        const QString& key, const std::function<void(const archive::Document&, quint32)>& read) const;

    // Runs `body` with this unarchiver positioned on the nested map written by
    // encodeNested; answers false (and does not run `body`) when the key holds no map.
    bool decodeNested(const QString& key, const std::function<void(KeyedUnarchiver&)>& body);

    // Convenience: the object under KeyedArchiver::RootKey, null for an invalid archive.
    static CodablePtr unarchiveObjectWithData(const QByteArray& data);

private:
    // The keys of one map, read in place; small maps are searched from the end (so the
    // last occurrence of a key wins), larger ones through an index.
    struct Scope {
        struct Entry {
            QByteArrayView key; // UTF-8, inside the archive's bytes
            quint32 value;
        };
        std::vector<Entry> entries;
        QHash<QByteArray, quint32> index;
        bool isObject = false;
    };
    quint32 find(const QString& key) const; // archive::NoNode when missing
    void pushScope(quint32 map, bool isObject);
    void popScope();
    CodablePtr resolveReference(quint32 node);
    QVariant toVariant(quint32 node);
    void noteFailure(const QString& what);
    Decoder decoderFor(const QString& className) const;

    enum class State : unsigned char { Pending, Decoding, Done };
    std::unique_ptr<archive::Document> document_;
    bool valid_ = false;
    QString error_;
    int failures_ = 0;
    int objectDepth_ = 0;
    int nesting_ = 0; // objects, values and nested maps being read, together
    std::vector<quint32> objects_; // the node of each entry of the object table
    std::vector<State> states_;
    std::vector<CodablePtr> decoded_;
    std::vector<Scope> scopes_;
    DecoderRegistry<Decoder> decoders_;
    std::optional<QSet<QString>> allowedClasses_;
};

} // namespace platform
