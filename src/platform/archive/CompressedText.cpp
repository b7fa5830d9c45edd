// Pieces of UTF-8 compressed and expanded side by side, joined in order. libdeflate makes
// and reads the pieces: its streams are plain zlib streams, written in half the time
// zlib's fastest level takes and a little smaller, and read in place into the text's
// bytes.
#include "platform/archive/CompressedText.h"

#include "platform/archive/ArchiveFormat.h"
#include "platform/runtime/Parallel.h"
#include "platform/runtime/ZlibStream.h"

#include <QCborArray>
#include <QStringDecoder>
#include <QtEndian>

#include <libdeflate.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace platform {

namespace {
// A piece is at least this long: compressing less costs more in threads than it saves.
constexpr qsizetype kMinPiece = 1024 * 1024;

struct FreeDecompressor {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// The form qCompress makes: the length, big-endian in four bytes, then the zlib stream;
// an empty text is the four bytes alone.
QByteArray compressedPiece(QByteArrayView utf8)
{
    QByteArray piece(4, '\0');
    qToBigEndian<quint32>(quint32(utf8.size()), piece.data());
    if (!utf8.isEmpty())
        appendZlibStream(piece, utf8);
    return piece;
}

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
        pieces[i] = compressedPiece(QStringView(text).sliced(cuts[i], cuts[i + 1] - cuts[i]).toUtf8());
    });
    return pieces;
}

// The text of the pieces: each announced length is checked, and the total bounded, before
// anything is expanded; each piece is expanded on a thread of its own straight into its
// place in the text's UTF-8, and must fill it exactly.
std::optional<QString> textOfPieces(const std::vector<QByteArrayView>& pieces)
{
    std::vector<qsizetype> offsets(pieces.size() + 1, 0);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i].size() < 4)
            return std::nullopt;
        offsets[i + 1] = offsets[i] + qsizetype(qFromBigEndian<quint32>(pieces[i].data()));
        if (offsets[i + 1] > kMaxCompressedTextBytes)
            return std::nullopt;
    }
    QByteArray utf8;
    utf8.resize(offsets.back());
    std::vector<char> intact(pieces.size(), 0);
    runPieces(pieces.size(), [&](std::size_t i) {
        const qsizetype announced = offsets[i + 1] - offsets[i];
        if (announced == 0) {
            intact[i] = 1;
            return;
        }
        const std::unique_ptr<libdeflate_decompressor, FreeDecompressor> decompressor(
            libdeflate_alloc_decompressor());
        std::size_t actual = 0;
        intact[i] = decompressor
            && libdeflate_zlib_decompress(decompressor.get(), pieces[i].data() + 4,
                   std::size_t(pieces[i].size() - 4), utf8.data() + offsets[i], std::size_t(announced),
                   &actual)
                == LIBDEFLATE_SUCCESS
            && actual == std::size_t(announced);
    });
    if (std::find(intact.begin(), intact.end(), 0) != intact.end())
        return std::nullopt;
    // Stateless: a character cut short at the end is damage, not a state kept for more.
    QStringDecoder decode(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString text = decode(utf8);
    if (decode.hasError())
        return std::nullopt;
    return text;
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
    std::vector<QByteArray> bytes;
    bytes.reserve(std::size_t(array.size()));
    for (const QCborValue& piece : array) {
        if (!piece.isByteArray())
            return std::nullopt;
        bytes.push_back(piece.toByteArray());
    }
    return textOfPieces(std::vector<QByteArrayView>(bytes.begin(), bytes.end()));
}

std::optional<QString> textFromCompressed(const archive::Document& archive, quint32 node)
{
    if (!archive.isArray(node))
        return std::nullopt;
    std::vector<QByteArrayView> pieces;
    for (const quint32 piece : archive.children(node)) {
        if (!archive.isData(piece))
            return std::nullopt;
        pieces.push_back(archive.rawData(piece));
    }
    return textOfPieces(pieces);
}

} // namespace platform
