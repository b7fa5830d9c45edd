// What the keyed and positional archives share: their CBOR tags, their limits, the
// encoder they write with, and the bounded parser through which every archive is read,
// so damaged or hostile bytes are refused before anything is built from them.
#pragma once

#include "platform/drawing/Geometry.h"
#include "platform/runtime/Range.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QCborValue>
#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform::archive {

// Tags of the values the archives add to plain CBOR.
inline constexpr quint64 SelfDescribeTag = 55799; // marks the file as CBOR (magic d9 d9 f7)
inline constexpr quint64 ObjectReferenceTag = 20556; // unsigned index into the object table
inline constexpr quint64 RangeTag = 20557; // [location, length]
inline constexpr quint64 DateTag = 20558; // seconds since 1970-01-01 UTC, a double
inline constexpr quint64 TypedValueTag = 20559; // [type name, payload] of a registered value type
inline constexpr quint64 PositionalObjectTag = 20560; // [class name, values in order...]

inline constexpr const char* KeyedFormatName = "ploria.keyed";
inline constexpr const char* PositionalFormatName = "ploria.positional";
inline constexpr qint64 FormatVersion = 1;

// Bounds of what an archive may hold. Each item costs at least one byte, so counts are
// also bounded by the input size; the item and container bounds cap the memory a flood
// of one-byte items or empty containers could take once parsed (a parsed item takes
// 24 bytes).
inline constexpr int MaxNestingDepth = 64;
inline constexpr qsizetype MaxArchiveBytes = qsizetype(256) * 1024 * 1024;
inline constexpr qint64 MaxItems = 8 * 1024 * 1024;
inline constexpr qint64 MaxContainers = 2 * 1024 * 1024;
// Depth of objects decoded inside objects (an object's decoder asking for another), and
// of objects and the containers holding them together, which bounds the reader's stack.
inline constexpr int MaxObjectDepth = 256;
inline constexpr int MaxDecodeNesting = 1024;

// One item of a parsed archive. Nodes lie in pre-order; a node's subtree ends where
// `end` points, so its children are found by following `end` from the node after it.
struct Node {
    quint8 major = 0; // CBOR major type 0..7
    quint8 info = 0; // the head's additional information (the kind of a simple value)
    quint32 end = 0; // index of the first node after this one's subtree
    quint32 begin = 0; // byte offset of the head (archives stay below 4 GiB)
    quint32 finish = 0; // byte offset after the item, its contents included
    // Integer value, string length, tag number, float bits, or the number of elements
    // (arrays) and of pairs (maps).
    quint64 argument = 0;
};

inline constexpr quint32 NoNode = 0xffffffffu;

// A whole archive checked and parsed at once; the bytes are kept and read in place.
// Parsing refuses anything not well formed, chunked strings, strings longer than the
// bytes left, invalid UTF-8 texts, counts larger than the bytes left, nesting deeper than
// MaxNestingDepth, more than MaxItems items or MaxContainers containers, and bytes after
// the item. Readers take a node index and answer the kind's default for other kinds.
class Document {
public:
    bool parse(const QByteArray& data, QString* error);

    const Node& node(quint32 index) const { return nodes_[index]; }
    quint32 size() const { return quint32(nodes_.size()); }

    // The children of an array or map (a map's keys and values alternate); the value
    // inside a tag is the node after it.
    std::vector<quint32> children(quint32 index) const;
    static quint32 tagged(quint32 index) { return index + 1; }

    bool isInteger(quint32 index) const;
    bool isDouble(quint32 index) const;
    bool isBool(quint32 index) const;
    bool isNull(quint32 index) const;
    bool isText(quint32 index) const { return nodes_[index].major == 3; }
    bool isData(quint32 index) const { return nodes_[index].major == 2; }
    bool isArray(quint32 index) const { return nodes_[index].major == 4; }
    bool isMap(quint32 index) const { return nodes_[index].major == 5; }
    bool isTag(quint32 index, quint64 tag) const;

    // Reading one value as a given kind, the same way for both archives: numbers convert
    // between integer and double (a double read as an integer is truncated; one out of
    // the type's range, or not finite, reads as 0), booleans read as 0 and 1 and numbers
    // as booleans; anything else reads as the kind's default. An empty text or data reads
    // back empty, not null, so it stays distinct from nil.
    qint64 readInt64(quint32 index) const;
    qint32 readInt32(quint32 index) const;
    double readDouble(quint32 index) const;
    bool readBool(quint32 index) const;
    QString readText(quint32 index) const;
    // The UTF-8 bytes of a text in place (empty for other kinds).
    QByteArrayView rawText(quint32 index) const;
    QByteArray readData(quint32 index) const;
    // The bytes of a byte string in place (empty for other kinds).
    QByteArrayView rawData(quint32 index) const;
    // A range with a negative part, and a date more than 1e13 seconds from 1970, are
    // damage: they answer false.
    bool readRange(quint32 index, Range& out) const;
    bool readDate(quint32 index, QDateTime& out) const;
    // The numbers of a packed array (see PackedDoublesTag); false for any other value.
    bool readPackedDoubles(quint32 index, QList<double>& out) const;
    // The same numbers read as points, x then y of each; a last odd number is left out.
    bool readPackedPoints(quint32 index, QList<Point>& out) const;
    // The item as a Qt CBOR value, for value codecs.
    QCborValue toCborValue(quint32 index) const;

private:
    bool integerValue(quint32 index, qint64& out) const; // false beyond 64 bits
    // The bytes of a packed array in place, a whole number of doubles long; none for any
    // other value.
    std::optional<QByteArrayView> packedBytes(quint32 index) const;
    QByteArray bytes_;
    std::vector<Node> nodes_;
};

// The CBOR encoder the archivers write with: a head (major type 0..7 and its argument),
// and whole items. Doubles are always written in 8 bytes, so they read back exactly.
void appendHead(QByteArray& out, int majorType, quint64 argument);
void appendInteger(QByteArray& out, qint64 value);
void appendDouble(QByteArray& out, double value);
void appendBool(QByteArray& out, bool value);
void appendNull(QByteArray& out);
void appendText(QByteArray& out, const QString& text);
void appendBytes(QByteArray& out, const QByteArray& data);
inline constexpr char StartIndefiniteMap = char(0xbf);
inline constexpr char Break = char(0xff);

// Long numeric columns and point lists travel packed: the typed-array tag of
// little-endian 64-bit floats around a byte string, one item however many numbers.
inline constexpr quint64 PackedDoublesTag = 86;
void appendPackedDoubles(QByteArray& out, const double* values, qsizetype count);
// The same packed form of points' numbers, x then y of each.
void appendPackedPoints(QByteArray& out, const Point* points, qsizetype count);

// Grows `out` by `count` bytes left for the caller to fill, and answers where they begin;
// the buffer grows geometrically, so a long run of items written this way moves it rarely.
char* appendSpace(QByteArray& out, qsizetype count);
// Appends `count` bytes; a long run into fresh memory is copied on several threads.
void appendRaw(QByteArray& out, const char* bytes, qsizetype count);

// Value types without a fixed archive form of their own (colours, fonts... held in a
// QVariant inside a dictionary) register a pair of functions here, under a stable name,
// to travel inside variants as [name, payload].
struct VariantCodec {
    QString name;
    std::function<QCborValue(const QVariant&)> encode;
    std::function<QVariant(const QCborValue&)> decode; // an invalid QVariant refuses
};
void registerVariantCodec(QMetaType type, VariantCodec codec);
std::shared_ptr<const VariantCodec> variantCodecForType(QMetaType type);
std::shared_ptr<const VariantCodec> variantCodecForName(const QString& name);

} // namespace platform::archive
