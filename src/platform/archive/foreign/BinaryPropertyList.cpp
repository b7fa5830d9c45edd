// The binary property list's trailer, offset table and object markers, each bounded
// against the bytes before anything is read.
#include "platform/archive/foreign/BinaryPropertyList.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace platform::foreign {

namespace {
constexpr int kTrailerSize = 32;
constexpr int kHeaderSize = 8;
} // namespace

bool BinaryPropertyList::fail(const QString& why)
{
    error_ = why;
    objects_.clear();
    return false;
}

quint64 BinaryPropertyList::readUnsigned(quint32 at, int width) const
{
    quint64 value = 0;
    for (int i = 0; i < width; ++i)
        value = (value << 8) | quint8(bytes_.at(at + i));
    return value;
}

quint64 BinaryPropertyList::readReference(quint32 at) const
{
    return readUnsigned(at, referenceSize_);
}

bool BinaryPropertyList::parse(const QByteArray& data)
{
    objects_.clear();
    error_.clear();
    if (data.size() > kMaxBytes)
        return fail(QStringLiteral("property list too large"));
    if (data.size() < kHeaderSize + kTrailerSize || !data.startsWith("bplist0"))
        return fail(QStringLiteral("not a binary property list"));
    bytes_ = data;
    const quint32 trailer = quint32(data.size() - kTrailerSize);
    const int offsetSize = quint8(data.at(trailer + 6));
    referenceSize_ = quint8(data.at(trailer + 7));
    const quint64 count = readUnsigned(trailer + 8, 8);
    top_ = readUnsigned(trailer + 16, 8);
    offsetTableStart_ = readUnsigned(trailer + 24, 8);
    auto validWidth = [](int w) { return w == 1 || w == 2 || w == 4 || w == 8; };
    if (!validWidth(offsetSize) || !validWidth(referenceSize_))
        return fail(QStringLiteral("bad integer sizes in the trailer"));
    if (count == 0 || count > kMaxObjects || top_ >= count)
        return fail(QStringLiteral("bad object count or top object"));
    if (offsetTableStart_ < kHeaderSize || offsetTableStart_ > trailer
        || count > (trailer - offsetTableStart_) / quint64(offsetSize))
        return fail(QStringLiteral("offset table outside the file"));
    if (referenceSize_ < 8 && count > (quint64(1) << (8 * referenceSize_)))
        return fail(QStringLiteral("more objects than references can name"));
    objects_.resize(count);
    // Offsets that name an object already read share its reading.
    std::unordered_map<quint64, quint64> readAt;
    readAt.reserve(size_t(count));
    std::vector<References> references;
    for (quint64 i = 0; i < count; ++i) {
        const quint64 offset = readUnsigned(quint32(offsetTableStart_ + i * quint64(offsetSize)), offsetSize);
        const auto [it, first] = readAt.emplace(offset, i);
        if (!first) {
            objects_[i] = objects_[it->second];
            continue;
        }
        if (!readObject(i, offset, references))
            return false;
    }
    return checkReferences(references);
}

bool BinaryPropertyList::checkReferences(std::vector<References>& references)
{
    // The references of one stride class (start modulo the reference size) lie on one
    // grid, so containers sorted by their start overlap only with what came before them,
    // and each grid position is read at most once.
    const quint64 size = quint64(referenceSize_);
    std::sort(references.begin(), references.end(), [size](const References& a, const References& b) {
        return a.start % size != b.start % size ? a.start % size < b.start % size : a.start < b.start;
    });
    const quint64 count = objects_.size();
    quint64 residue = size; // none yet
    quint64 checkedEnd = 0; // first byte after the checked references of this class
    for (const References& r : references) {
        const quint64 end = r.start + r.count * size;
        if (r.start % size != residue) {
            residue = r.start % size;
            checkedEnd = r.start;
        }
        for (quint64 at = std::max(r.start, checkedEnd); at < end; at += size) {
            if (readReference(quint32(at)) >= count)
                return fail(QStringLiteral("reference past the object table"));
        }
        checkedEnd = std::max(checkedEnd, end);
    }
    return true;
}

bool BinaryPropertyList::readObject(quint64 index, quint64 offset, std::vector<References>& references)
{
    // Objects lie between the header and the offset table.
    const quint64 limit = offsetTableStart_;
    if (offset < kHeaderSize || offset >= limit)
        return fail(QStringLiteral("object %1 outside the file").arg(index));
    const quint8 marker = quint8(bytes_.at(qsizetype(offset)));
    const int high = marker >> 4;
    const int low = marker & 0x0f;
    Object& o = objects_[index];
    quint64 at = offset + 1;
    auto lengthOf = [&](quint64& length) {
        if (low != 0x0f) {
            length = quint64(low);
            return true;
        }
        // The length is an integer object of its own.
        if (at >= limit || (quint8(bytes_.at(qsizetype(at))) >> 4) != 0x1)
            return false;
        const int width = 1 << (quint8(bytes_.at(qsizetype(at))) & 0x0f);
        if (width > 8 || at + 1 + quint64(width) > limit)
            return false;
        length = readUnsigned(quint32(at + 1), width);
        at += 1 + quint64(width);
        return true;
    };
    auto fits
        = [&](quint64 units, quint64 unitSize) { return unitSize != 0 && units <= (limit - at) / unitSize; };
    switch (high) {
    case 0x0:
        if (marker == 0x00) {
            o.kind = Kind::Null;
        } else if (marker == 0x08 || marker == 0x09) {
            o.kind = Kind::Bool;
            o.count = marker == 0x09 ? 1 : 0;
        } else {
            return fail(QStringLiteral("unknown marker %1").arg(marker, 2, 16));
        }
        return true;
    case 0x1:
        o.kind = Kind::Integer;
        o.width = quint8(1 << low);
        if (low > 4 || !fits(1, o.width))
            return fail(QStringLiteral("bad integer"));
        o.offset = quint32(at);
        return true;
    case 0x2:
    case 0x3:
        o.kind = high == 0x2 ? Kind::Real : Kind::Date;
        o.width = quint8(1 << low);
        if ((o.width != 4 && o.width != 8) || (high == 0x3 && o.width != 8) || !fits(1, o.width))
            return fail(QStringLiteral("bad real or date"));
        o.offset = quint32(at);
        return true;
    case 0x4:
    case 0x5:
    case 0x6:
    case 0x8: {
        quint64 length = 0;
        if (high == 0x8) {
            length = quint64(low) + 1;
        } else if (!lengthOf(length)) {
            return fail(QStringLiteral("bad length"));
        }
        o.kind = high == 0x4 ? Kind::Data : high == 0x8 ? Kind::Uid : Kind::String;
        o.width = high == 0x6 ? 2 : 1;
        if ((high == 0x8 && length > 8) || !fits(length, o.width))
            return fail(QStringLiteral("contents past the end"));
        o.count = length;
        o.offset = quint32(at);
        return true;
    }
    case 0xA:
    case 0xC:
    case 0xD: {
        quint64 length = 0;
        if (!lengthOf(length))
            return fail(QStringLiteral("bad count"));
        o.kind = high == 0xA ? Kind::Array : high == 0xC ? Kind::Set : Kind::Dict;
        o.width = quint8(referenceSize_);
        const quint64 perEntry = high == 0xD ? 2 : 1;
        if (!fits(length, perEntry * quint64(referenceSize_)))
            return fail(QStringLiteral("count larger than the bytes left"));
        o.count = length;
        o.offset = quint32(at);
        if (length != 0)
            references.push_back({ at, length * perEntry });
        return true;
    }
    default:
        return fail(QStringLiteral("unknown marker %1").arg(marker, 2, 16));
    }
}

bool BinaryPropertyList::boolean(quint64 ref) const
{
    const Object& o = objects_[ref];
    return o.kind == Kind::Bool && o.count != 0;
}

qint64 BinaryPropertyList::integer(quint64 ref) const
{
    const Object& o = objects_[ref];
    if (o.kind != Kind::Integer || o.width > 8)
        return 0;
    const quint64 raw = readUnsigned(o.offset, o.width);
    // Integers of 8 bytes are signed, shorter ones unsigned: both fit.
    return qint64(raw);
}

double BinaryPropertyList::real(quint64 ref) const
{
    const Object& o = objects_[ref];
    if (o.kind != Kind::Real && o.kind != Kind::Date)
        return 0.0;
    if (o.width == 4) {
        const quint32 bits = quint32(readUnsigned(o.offset, 4));
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    const quint64 bits = readUnsigned(o.offset, 8);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

quint64 BinaryPropertyList::uid(quint64 ref) const
{
    const Object& o = objects_[ref];
    return o.kind == Kind::Uid ? readUnsigned(o.offset, int(o.count)) : 0;
}

QString BinaryPropertyList::string(quint64 ref) const
{
    const Object& o = objects_[ref];
    if (o.kind != Kind::String)
        return QString();
    if (o.width == 1)
        return QString::fromLatin1(bytes_.constData() + o.offset, qsizetype(o.count));
    QString text(qsizetype(o.count), Qt::Uninitialized);
    for (quint64 i = 0; i < o.count; ++i)
        text[qsizetype(i)] = QChar(char16_t(readUnsigned(quint32(o.offset + 2 * i), 2)));
    return text;
}

QByteArray BinaryPropertyList::data(quint64 ref) const
{
    const Object& o = objects_[ref];
    return o.kind == Kind::Data ? bytes_.mid(o.offset, qsizetype(o.count)) : QByteArray();
}

std::vector<quint64> BinaryPropertyList::children(quint64 ref) const
{
    const Object& o = objects_[ref];
    std::vector<quint64> out;
    if (o.kind != Kind::Array && o.kind != Kind::Set && o.kind != Kind::Dict)
        return out;
    const quint64 n = o.kind == Kind::Dict ? 2 * o.count : o.count;
    out.reserve(n);
    for (quint64 i = 0; i < n; ++i)
        out.push_back(readReference(quint32(o.offset + i * quint64(referenceSize_))));
    return out;
}

quint64 BinaryPropertyList::valueForKey(quint64 dict, const QString& key) const
{
    if (objects_[dict].kind != Kind::Dict)
        return objects_.size();
    const std::vector<quint64> refs = children(dict);
    const quint64 n = objects_[dict].count;
    for (quint64 i = 0; i < n; ++i) {
        if (objects_[refs[i]].kind == Kind::String && string(refs[i]) == key)
            return refs[n + i];
    }
    return objects_.size();
}

} // namespace platform::foreign
