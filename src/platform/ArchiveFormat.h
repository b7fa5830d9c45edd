// What the keyed and positional archives share: their CBOR tags, their limits, and the
// bounded parser through which every archive is read, so damaged or hostile bytes are
// refused before anything is built from them.
#pragma once

#include "Range.h"

#include <QByteArray>
#include <QCborValue>
#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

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
// about 16 bytes, a container about 100).
inline constexpr int MaxNestingDepth = 64;
inline constexpr qsizetype MaxArchiveBytes = qsizetype(256) * 1024 * 1024;
inline constexpr qint64 MaxItems = 16 * 1024 * 1024;
inline constexpr qint64 MaxContainers = 2 * 1024 * 1024;
// Depth of objects decoded inside objects (an object's decoder asking for another), and
// of objects and the containers holding them together, which bounds the reader's stack.
inline constexpr int MaxObjectDepth = 256;
inline constexpr int MaxDecodeNesting = 1024;

// Parses one CBOR item filling all of `data` after checking that it is well formed, has
// only definite-length strings that fit in the input, nests no deeper than
// MaxNestingDepth, and declares no count larger than the bytes left. Returns an invalid
// value (and the reason in `error`) when refused.
QCborValue parseBounded(const QByteArray& data, QString* error);

// Reading one value as a given kind, the same way for both archives: numbers convert
// between integer and double (a double read as an integer is truncated; one out of the
// type's range, or not finite, reads as 0), booleans read as 0 and 1 and numbers as
// booleans; anything else reads as the kind's default. An empty text or data reads back
// empty, not null, so it stays distinct from nil.
qint64 readInt64(const QCborValue& value);
qint32 readInt32(const QCborValue& value);
double readDouble(const QCborValue& value);
bool readBool(const QCborValue& value);
QString readText(const QCborValue& value);
QByteArray readData(const QCborValue& value);
// A range with a negative part, and a date more than 1e13 seconds from 1970, are damage:
// they answer false.
bool readRange(const QCborValue& value, Range& out);
bool readDate(const QCborValue& value, QDateTime& out);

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
// The numbers of a packed array; false for any other value.
bool readPackedDoubles(const QCborValue& value, QList<double>& out);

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
