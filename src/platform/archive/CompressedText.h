// A long text as an archive keeps it: its UTF-8 cut into pieces, each compressed on a
// thread of its own, so a source of a million rows is written and read in a fraction of
// the time and room its plain text takes.
#pragma once

#include <QCborValue>
#include <QString>

#include <optional>

namespace platform {

namespace archive {
class Document;
}

// Texts from this many characters on are worth compressing.
inline constexpr qsizetype kCompressedTextFrom = 64 * 1024;
// The most UTF-8 bytes a compressed text may announce; more is damage.
inline constexpr qsizetype kMaxCompressedTextBytes = 1024 * 1024 * 1024;

// [piece, ...]: each piece the form of qCompress (the piece's length, big-endian in four
// bytes, then its zlib stream) of the next part of the text's UTF-8.
QCborValue compressedText(const QString& text);
// The same array written straight onto archive bytes (what compressedText(text).toCbor()
// makes), each piece copied once.
void appendCompressedText(QByteArray& out, const QString& text);
// The text again; nothing when a piece is damaged, announces more than the bound, or the
// whole is not UTF-8.
std::optional<QString> textFromCompressed(const QCborValue& value);
// The same read in place from a parsed archive's node.
std::optional<QString> textFromCompressed(const archive::Document& archive, quint32 node);

} // namespace platform
