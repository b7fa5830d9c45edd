// Pieces of UTF-8 compressed and expanded side by side, joined in order.
#include "platform/archive/CompressedText.h"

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
} // namespace

QCborValue compressedText(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    const qsizetype most = std::max<qsizetype>(1, utf8.size() / kMinPiece);
    const qsizetype count = std::clamp<qsizetype>(pieceThreads(), 1, most);
    const qsizetype length = (utf8.size() + count - 1) / std::max<qsizetype>(count, 1);
    std::vector<QByteArray> pieces(static_cast<std::size_t>(count));
    runPieces(pieces.size(), [&](std::size_t i) {
        const qsizetype start = qsizetype(i) * length;
        const qsizetype size = std::clamp<qsizetype>(utf8.size() - start, 0, length);
        // The fastest level: text of numbers loses most of its size at any level.
        pieces[i] = qCompress(reinterpret_cast<const uchar*>(utf8.constData() + start), size, 1);
    });
    QCborArray array;
    for (QByteArray& piece : pieces)
        array.append(std::move(piece));
    return array;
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
