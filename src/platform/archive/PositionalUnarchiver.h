// The positional unarchiver: reads the values of a positional archive in the order they
// were written, treating the bytes as outside input.
#pragma once

#include "platform/archive/Codable.h"
#include "platform/archive/DecoderRegistry.h"

#include <QByteArray>
#include <QCborArray>
#include <QCborValue>
#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace platform {

namespace archive {
class Document;
}

// Construct it over the bytes (checked and indexed at once, with the bounds of
// ArchiveFormat.h; bytes wrapped with QByteArray::fromRawData must outlive it), test
// isValid(), then read the values in order. Each decode takes the next value; a value
// of another type reads as the default (0, 0.0, false, null text, null data, null
// object) and is still consumed, and once the values are exhausted every decode answers
// the default. Inside decodeNested, or an object's decoder, decodes read
// that group's values; leaving it moves past the whole group however much was read.
class PositionalUnarchiver {
public:
    using Decoder = std::function<CodablePtr(PositionalUnarchiver&)>;

    explicit PositionalUnarchiver(const QByteArray& data);
    ~PositionalUnarchiver();
    PositionalUnarchiver(const PositionalUnarchiver&) = delete;
    PositionalUnarchiver& operator=(const PositionalUnarchiver&) = delete;

    bool isValid() const { return valid_; }
    QString errorString() const { return error_; }
    // Set when an object could not be decoded (no class name, no decoder for it).
    bool hasDecodingFailures() const { return failures_ > 0; }

    // Process-wide decoders by class name, and decoders for this unarchiver only (which
    // take precedence). Registering a name again replaces its decoder.
    static void registerDecoder(const QString& className, Decoder decoder);
    void setDecoder(const QString& className, Decoder decoder);

    // Whether the current group has no value left, and how many it has left.
    bool atEnd() const { return remainingCount() == 0; }
    qsizetype remainingCount() const;

    qint32 decodeInt32();
    qint64 decodeInt64();
    double decodeDouble();
    bool decodeBool();
    qint8 decodeChar(); // an integer out of the range of a char reads as 0
    QString decodeString();
    QByteArray decodeData();
    QCborValue decodeValue(); // undefined once exhausted
    CodablePtr decodeObject();
    // Runs `body` over the next value's group; answers false (consuming the value, and
    // not running `body`) when it is not a nested group.
    bool decodeNested(const std::function<void(PositionalUnarchiver&)>& body);

private:
    struct Group {
        quint32 next; // node of the next value
        quint32 end; // node after the group's last value
    };
    quint32 take(); // archive::NoNode once exhausted
    void runGroup(quint32 first, quint32 end, const std::function<void()>& body);
    Decoder decoderFor(const QString& className) const;

    std::unique_ptr<archive::Document> document_;
    bool valid_ = false;
    QString error_;
    int failures_ = 0;
    std::vector<Group> groups_;
    DecoderRegistry<Decoder> decoders_;
};

} // namespace platform
