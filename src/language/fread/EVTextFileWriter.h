// Writes worksheet texts as data files: plain text in a chosen encoding, refused when a
// character has no form in it, or RTF that the reader of EVTextFileReader.h reads back.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The bytes of `text` in the platform string-encoding number `encoding`; 0 (detection,
// which names no encoding) writes UTF-8. UTF-16 starts with a byte-order mark. Nullopt
// when the encoding is unknown or a character cannot be written in it.
std::optional<QByteArray> EVEncodeText(const QString& text, qint64 encoding);

// An RTF document holding `text` as plain characters: line feeds become paragraph marks,
// tabs tab marks, "\", "{" and "}" are escaped, and characters beyond ASCII are written
// as Unicode escapes.
QByteArray EVRtfFromPlainText(const QString& text);
