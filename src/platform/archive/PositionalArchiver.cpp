// Writes the positional archive: nested groups are built as arrays and joined to their
// parent when they end.
#include "platform/archive/PositionalArchiver.h"

#include "platform/archive/ArchiveFormat.h"

namespace platform {

PositionalArchiver::PositionalArchiver()
{
    groups_.emplace_back();
    groups_.back().append(QString::fromLatin1(archive::PositionalFormatName));
    groups_.back().append(archive::FormatVersion);
}

void PositionalArchiver::encodeInt64(qint64 value)
{
    groups_.back().append(value);
}

void PositionalArchiver::encodeDouble(double value)
{
    groups_.back().append(value);
}

void PositionalArchiver::encodeBool(bool value)
{
    groups_.back().append(value);
}

void PositionalArchiver::encodeString(const QString& value)
{
    groups_.back().append(value.isNull() ? QCborValue(nullptr) : QCborValue(value));
}

void PositionalArchiver::encodeData(const QByteArray& value)
{
    groups_.back().append(value.isNull() ? QCborValue(nullptr) : QCborValue(value));
}

void PositionalArchiver::encodeValue(const QCborValue& value)
{
    groups_.back().append(value);
}

void PositionalArchiver::encodeNested(const std::function<void(PositionalArchiver&)>& body)
{
    groups_.emplace_back();
    body(*this);
    QCborArray group = std::move(groups_.back());
    groups_.pop_back();
    groups_.back().append(group);
}

void PositionalArchiver::encodeObject(
    const QString& className, const std::function<void(PositionalArchiver&)>& body)
{
    groups_.emplace_back();
    groups_.back().append(className);
    body(*this);
    QCborArray group = std::move(groups_.back());
    groups_.pop_back();
    groups_.back().append(QCborValue(QCborTag(archive::PositionalObjectTag), group));
}

QByteArray PositionalArchiver::encodedData() const
{
    return QCborValue(QCborTag(archive::SelfDescribeTag), groups_.front()).toCbor();
}

} // namespace platform
