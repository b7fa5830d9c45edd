// A read-only reader of binary property lists ("bplist00"): a trailer, an offset table and
// typed objects that refer to one another by index. The whole file is checked at once
// against its own bytes (trailer, offset table, every object's marker, length, count and
// reference) before anything is read, so damaged or hostile bytes are refused up front.
// The check is linear in the file however often objects and their references are
// shared: each object is read once however many offsets name it, and each byte of
// references is checked once however many containers overlap on it.
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace platform::foreign {

class BinaryPropertyList {
public:
    enum class Kind : quint8 { Null, Bool, Integer, Real, Date, Data, String, Uid, Array, Set, Dict };

    // Larger files, and more objects, are refused.
    static constexpr qsizetype kMaxBytes = qsizetype(64) * 1024 * 1024;
    static constexpr quint64 kMaxObjects = 4 * 1024 * 1024;

    // Parses and checks the whole list; errorString() says why it was refused.
    bool parse(const QByteArray& data);
    QString errorString() const { return error_; }

    quint64 objectCount() const { return objects_.size(); }
    quint64 topObject() const { return top_; }

    // Readers by object reference (a valid reference below objectCount()); a reader of
    // another kind answers its default.
    Kind kind(quint64 ref) const { return objects_[ref].kind; }
    bool boolean(quint64 ref) const;
    qint64 integer(quint64 ref) const; // a 128-bit integer reads as 0
    double real(quint64 ref) const; // also the seconds since 2001 of a date
    quint64 uid(quint64 ref) const;
    QString string(quint64 ref) const;
    QByteArray data(quint64 ref) const;
    // Arrays and sets: their elements; dictionaries: keys then values, count() of each.
    std::vector<quint64> children(quint64 ref) const;
    quint64 count(quint64 ref) const { return objects_[ref].count; }
    // The value under a text key of a dictionary; objectCount() when absent.
    quint64 valueForKey(quint64 dict, const QString& key) const;

private:
    struct Object {
        Kind kind = Kind::Null;
        quint8 width = 0; // bytes per number, unit of a string, or per reference
        quint32 offset = 0; // first byte of the contents
        quint64 count = 0; // length, elements, or pairs
    };
    // Where a container's references lie: `count` references from byte `start`.
    struct References {
        quint64 start = 0;
        quint64 count = 0;
    };
    bool fail(const QString& why);
    bool readObject(quint64 index, quint64 offset, std::vector<References>& references);
    bool checkReferences(std::vector<References>& references);
    quint64 readReference(quint32 at) const;
    quint64 readUnsigned(quint32 at, int width) const;

    QByteArray bytes_;
    std::vector<Object> objects_;
    quint64 top_ = 0;
    int referenceSize_ = 0;
    quint64 offsetTableStart_ = 0;
    QString error_;
};

} // namespace platform::foreign
