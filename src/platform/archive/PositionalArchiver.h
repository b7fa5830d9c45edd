// The positional archiver: writes values one after another, to be read back in the same
// order; used for small self-contained archives such as a font kept in the preferences.
#pragma once

#include <QByteArray>
#include <QCborArray>
#include <QCborValue>
#include <QString>

#include <functional>
#include <vector>

namespace platform {

// The file is a CBOR array behind the self-describe tag (bytes d9 d9 f7):
//   [ "ploria.positional", 1, value, value, ... ]
// Values are plain CBOR; a nested group is an array; an object is the positional-object
// tag around [className, its values...]. There is no object table: every object is
// written where it occurs.
class PositionalArchiver {
public:
    PositionalArchiver();

    void encodeInt32(qint32 value) { encodeInt64(value); }
    void encodeInt64(qint64 value);
    void encodeDouble(double value);
    void encodeBool(bool value);
    void encodeChar(qint8 value) { encodeInt64(value); }
    void encodeString(const QString& value); // a null QString is nil
    void encodeData(const QByteArray& value); // a null QByteArray is nil
    void encodeValue(const QCborValue& value);

    // A nested group: the values `body` encodes go into one array, read back with
    // PositionalUnarchiver::decodeNested.
    void encodeNested(const std::function<void(PositionalArchiver&)>& body);
    // An object of `className` whose values `body` encodes, read back with
    // PositionalUnarchiver::decodeObject by the decoder registered for the class.
    void encodeObject(const QString& className, const std::function<void(PositionalArchiver&)>& body);

    QByteArray encodedData() const;

private:
    std::vector<QCborArray> groups_; // groups_[0] holds the top-level values
};

} // namespace platform
