// Fuzz entry point for the keyed and positional unarchivers: any bytes must be refused
// or read as defaults without a crash, a hang or unbounded memory. Built as a libFuzzer
// target with clang, and run over the seed corpus by a CTest with every build.
#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"
#include "platform/archive/PositionalUnarchiver.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace {

void readKeyed(platform::KeyedUnarchiver& u, int depth);

// An object class the seeds use; decoding it reads every key it holds in every way.
struct FuzzNode : platform::Codable {
    explicit FuzzNode(platform::KeyedUnarchiver& coder) { readKeyed(coder, 0); }
    QString className() const override { return QStringLiteral("FuzzNode"); }
    void encodeWithCoder(platform::KeyedArchiver&) const override { }
};

void readKeyed(platform::KeyedUnarchiver& u, int depth)
{
    for (const QString& key : u.allKeys()) {
        u.containsValueForKey(key);
        u.decodeInt32ForKey(key);
        u.decodeInt64ForKey(key);
        u.decodeDoubleForKey(key);
        u.decodeBoolForKey(key);
        u.decodeStringForKey(key);
        u.decodeDataForKey(key);
        u.decodeRangeForKey(key);
        u.decodeDateForKey(key);
        u.decodeArrayForKey(key);
        u.decodeDictionaryForKey(key);
        u.decodeVariantForKey(key);
        u.decodeObjectForKey(key);
        u.decodeObjectsForKey(key);
        u.decodeValueForKey(key);
        if (depth < 8)
            u.decodeNested(key, [&](platform::KeyedUnarchiver& inner) { readKeyed(inner, depth + 1); });
    }
}

void readPositional(platform::PositionalUnarchiver& p, int depth)
{
    for (int turn = 0; !p.atEnd(); ++turn) {
        switch (turn % 9) {
        case 0:
            p.decodeInt32();
            break;
        case 1:
            p.decodeInt64();
            break;
        case 2:
            p.decodeDouble();
            break;
        case 3:
            p.decodeBool();
            break;
        case 4:
            p.decodeChar();
            break;
        case 5:
            p.decodeString();
            break;
        case 6:
            p.decodeData();
            break;
        case 7:
            p.decodeObject();
            break;
        default:
            if (depth < 16)
                p.decodeNested(
                    [&](platform::PositionalUnarchiver& inner) { readPositional(inner, depth + 1); });
            else
                p.decodeValue();
            break;
        }
    }
}

const bool registered = [] {
    platform::KeyedUnarchiver::registerDecodable<FuzzNode>(QStringLiteral("FuzzNode"));
    platform::PositionalUnarchiver::registerDecoder(
        QStringLiteral("FuzzNode"), [](platform::PositionalUnarchiver& p) -> platform::CodablePtr {
            readPositional(p, 0);
            return nullptr;
        });
    return true;
}();

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    (void)registered;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    platform::KeyedUnarchiver keyed(bytes);
    readKeyed(keyed, 0);
    platform::KeyedUnarchiver::unarchiveObjectWithData(bytes);
    platform::PositionalUnarchiver positional(bytes);
    readPositional(positional, 0);
    return 0;
}
