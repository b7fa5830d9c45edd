// Pieces of UTF-8 compressed and expanded side by side, joined in order.
#include "platform/archive/CompressedText.h"

#include "platform/archive/ArchiveFormat.h"
#include "platform/runtime/Parallel.h"

#include <QCborArray>
#include <QStringDecoder>
#include <QtEndian>

#include <algorithm>
#include <vector>

namespace platform {

namespace {
// A piece is at least this long: compressing less costs more in threads than it saves.
constexpr qsizetype kMinPiece = 1024 * 1024;

// The pieces of the text's UTF-8, each converted and compressed on a thread of its own.
// A piece ends after a whole character, so the pieces joined are the text's UTF-8; a text
// of ASCII is cut where its UTF-8 would be cut into equal pieces.
std::vector<QByteArray> compressedPieces(const QString& text)
{
    const qsizetype most = std::max<qsizetype>(1, text.size() / kMinPiece);
    const qsizetype count = std::clamp<qsizetype>(computeThreads(), 1, most);
    const qsizetype length = (text.size() + count - 1) / std::max<qsizetype>(count, 1);
    std::vector<qsizetype> cuts(static_cast<std::size_t>(count) + 1, text.size());
    cuts[0] = 0;
    for (qsizetype k = 1; k < count; ++k) {
        qsizetype cut = std::min(k * length, text.size());
        if (cut > 0 && cut < text.size() && text.at(cut - 1).isHighSurrogate()
            && text.at(cut).isLowSurrogate())
            ++cut;
        cuts[std::size_t(k)] = std::max(cut, cuts[std::size_t(k - 1)]);
    }
    std::vector<QByteArray> pieces(static_cast<std::size_t>(count));
    runPieces(pieces.size(), [&](std::size_t i) {
        const QByteArray utf8 = QStringView(text).sliced(cuts[i], cuts[i + 1] - cuts[i]).toUtf8();
        // The fastest level: text of numbers loses most of its size at any level.
        pieces[i] = qCompress(reinterpret_cast<const uchar*>(utf8.constData()), utf8.size(), 1);
    });
    return pieces;
}

} // namespace

QCborValue compressedText(const QString& text)
{
    QCborArray array;
    for (QByteArray& piece : compressedPieces(text))
        array.append(std::move(piece));
    return array;
}

void appendCompressedText(QByteArray& out, const QString& text)
{
    const std::vector<QByteArray> pieces = compressedPieces(text);
    archive::appendHead(out, 4, quint64(pieces.size()));
    for (const QByteArray& piece : pieces) {
        archive::appendHead(out, 2, quint64(piece.size()));
        archive::appendRaw(out, piece.constData(), piece.size());
    }
}

std::optional<QString> textFromCompressed(const QCborValue& value)
{
    if (!value.isArray())
        return std::nullopt;
    const QCborArray array = value.toArray();
    std::vector<QByteArray> pieces;
    pieces.reserve(std::size_t(array.size()));
    qsizetype total = 0;
    for (const QCborValue& piece : array) {
        if (!piece.isByteArray())
            return std::nullopt;
        QByteArray bytes = piece.toByteArray();
        // The announced length is checked before anything is expanded.
        if (bytes.size() < 4)
            return std::nullopt;
        total += qsizetype(qFromBigEndian<quint32>(bytes.constData()));
        if (total > kMaxCompressedTextBytes)
            return std::nullopt;
        pieces.push_back(std::move(bytes));
    }
    std::vector<QByteArray> expanded(pieces.size());
    runPieces(pieces.size(), [&](std::size_t i) {
        const qsizetype announced = qsizetype(qFromBigEndian<quint32>(pieces[i].constData()));
        expanded[i] = announced == 0 ? QByteArray() : qUncompress(pieces[i]);
        if (expanded[i].size() != announced)
            expanded[i] = QByteArray(); // marked below by the size check
    });
    QByteArray utf8;
    utf8.reserve(total);
    for (std::size_t i = 0; i < expanded.size(); ++i) {
        if (expanded[i].size() != qsizetype(qFromBigEndian<quint32>(pieces[i].constData())))
            return std::nullopt;
        utf8.append(expanded[i]);
    }
    QStringDecoder decode(QStringDecoder::Utf8);
    QString text = decode(utf8);
    if (decode.hasError())
        return std::nullopt;
    return text;
}

} // namespace platform
