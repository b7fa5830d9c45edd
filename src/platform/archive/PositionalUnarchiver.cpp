// Reads the positional archive: a cursor over the top-level values, with one more cursor
// for each nested group or object being read.
#include "platform/archive/PositionalUnarchiver.h"

#include "platform/archive/ArchiveFormat.h"

#include <limits>

namespace platform {

PositionalUnarchiver::PositionalUnarchiver(const QByteArray& data)
    : document_(std::make_unique<archive::Document>())
{
    if (!data.startsWith("\xd9\xd9\xf7")) {
        error_ = data.isEmpty() ? QStringLiteral("no data") : QStringLiteral("not an archive");
        return;
    }
    if (!document_->parse(data, &error_))
        return;
    const archive::Document& doc = *document_;
    const quint32 root = archive::Document::tagged(0);
    const std::vector<quint32> values = doc.children(root);
    if (!doc.isArray(root) || values.size() < 2
        || doc.readText(values[0]) != QLatin1String(archive::PositionalFormatName)) {
        error_ = QStringLiteral("not a positional archive");
        return;
    }
    if (!doc.isInteger(values[1]) || doc.readInt64(values[1]) < 1
        || doc.readInt64(values[1]) > archive::FormatVersion) {
        error_ = QStringLiteral("archive format version not supported");
        return;
    }
    groups_.push_back({ doc.node(values[1]).end, doc.node(root).end });
    valid_ = true;
}

PositionalUnarchiver::~PositionalUnarchiver() = default;

void PositionalUnarchiver::registerDecoder(const QString& className, Decoder decoder)
{
    DecoderRegistry<Decoder>::registerShared(className, std::move(decoder));
}

void PositionalUnarchiver::setDecoder(const QString& className, Decoder decoder)
{
    decoders_.setLocal(className, std::move(decoder));
}

PositionalUnarchiver::Decoder PositionalUnarchiver::decoderFor(const QString& className) const
{
    return decoders_.find(className);
}

qsizetype PositionalUnarchiver::remainingCount() const
{
    if (groups_.empty())
        return 0;
    qsizetype count = 0;
    for (quint32 at = groups_.back().next; at < groups_.back().end; at = document_->node(at).end)
        ++count;
    return count;
}

quint32 PositionalUnarchiver::take()
{
    if (groups_.empty() || groups_.back().next >= groups_.back().end)
        return archive::NoNode;
    const quint32 node = groups_.back().next;
    groups_.back().next = document_->node(node).end;
    return node;
}

qint32 PositionalUnarchiver::decodeInt32()
{
    const quint32 node = take();
    return node != archive::NoNode ? document_->readInt32(node) : 0;
}

qint64 PositionalUnarchiver::decodeInt64()
{
    const quint32 node = take();
    return node != archive::NoNode ? document_->readInt64(node) : 0;
}

double PositionalUnarchiver::decodeDouble()
{
    const quint32 node = take();
    return node != archive::NoNode ? document_->readDouble(node) : 0.0;
}

bool PositionalUnarchiver::decodeBool()
{
    const quint32 node = take();
    return node != archive::NoNode && document_->readBool(node);
}

qint8 PositionalUnarchiver::decodeChar()
{
    const quint32 node = take();
    const qint64 value = node != archive::NoNode ? document_->readInt64(node) : 0;
    return value < std::numeric_limits<qint8>::min() || value > std::numeric_limits<qint8>::max()
        ? 0
        : qint8(value);
}

QString PositionalUnarchiver::decodeString()
{
    const quint32 node = take();
    return node != archive::NoNode ? document_->readText(node) : QString();
}

QByteArray PositionalUnarchiver::decodeData()
{
    const quint32 node = take();
    return node != archive::NoNode ? document_->readData(node) : QByteArray();
}

QCborValue PositionalUnarchiver::decodeValue()
{
    const quint32 node = take();
    return node != archive::NoNode ? document_->toCborValue(node) : QCborValue();
}

void PositionalUnarchiver::runGroup(quint32 first, quint32 end, const std::function<void()>& body)
{
    // Nesting is bounded by the parse, so this recursion through decoders is too.
    groups_.push_back({ first, end });
    struct Guard {
        std::vector<Group>& groups;
        ~Guard() { groups.pop_back(); }
    } guard { groups_ };
    body();
}

bool PositionalUnarchiver::decodeNested(const std::function<void(PositionalUnarchiver&)>& body)
{
    const quint32 node = take();
    if (node == archive::NoNode || !document_->isArray(node))
        return false;
    runGroup(node + 1, document_->node(node).end, [&] { body(*this); });
    return true;
}

CodablePtr PositionalUnarchiver::decodeObject()
{
    const quint32 node = take();
    if (node == archive::NoNode || !document_->isTag(node, archive::PositionalObjectTag))
        return nullptr;
    const archive::Document& doc = *document_;
    const quint32 parts = archive::Document::tagged(node);
    const quint32 end = doc.node(parts).end;
    if (!doc.isArray(parts) || parts + 1 >= end || !doc.isText(parts + 1)) {
        ++failures_;
        return nullptr;
    }
    const Decoder decoder = decoderFor(doc.readText(parts + 1));
    if (!decoder) {
        ++failures_;
        return nullptr;
    }
    CodablePtr object;
    runGroup(doc.node(parts + 1).end, end, [&] { object = decoder(*this); });
    return object;
}

} // namespace platform
