// The common base of every object that archives itself in a keyed archive, and the
// shared-pointer type through which archives hand such objects around.
#pragma once

#include <QMetaType>
#include <QString>

#include <memory>

namespace platform {

class KeyedArchiver;

// An object that can be written to a keyed archive. Its class name is what the archive
// records under "$class" and what a decoder is registered under
// (KeyedUnarchiver::registerDecoder); decoding is a constructor or factory taking a
// KeyedUnarchiver&, reading back the keys encodeWithCoder wrote.
class Codable {
public:
    virtual ~Codable() = default;
    virtual QString className() const = 0;
    virtual void encodeWithCoder(KeyedArchiver& coder) const = 0;
};

using CodablePtr = std::shared_ptr<Codable>;

} // namespace platform

// Lets a QVariant hold an archived object, so dictionaries and arrays of mixed values
// (a parameter record holding its sources) archive their objects by reference.
Q_DECLARE_METATYPE(platform::CodablePtr)
