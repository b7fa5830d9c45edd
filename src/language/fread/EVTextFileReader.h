// Reads the text of an external data file: plain text in a chosen or detected encoding,
// or the plain characters of an RTF file. Files are outside input: sizes are bounded and
// damaged or binary content yields no text rather than a crash.
#pragma once

#include <QByteArray>
#include <QString>

// The largest data file read, in bytes.
inline constexpr qint64 kEVMaxDataFileBytes = 64LL * 1024 * 1024;

// The ICU converter name for a platform string-encoding number (4 UTF-8, 5 Latin-1, 10
// UTF-16 with byte-order mark, ...); null for a number with no converter.
const char* EVConverterNameForEncoding(qint64 encoding);

// Decodes bytes strictly: an invalid sequence gives a null QString. Encoding 0 detects
// the encoding from the bytes. A leading byte-order mark is dropped.
QString EVDecodeText(const QByteArray& bytes, qint64 encoding);

// The plain characters of RTF bytes: paragraph and line marks become LF, tabs TAB,
// hexadecimal and Unicode escapes are decoded, and destinations that hold no body text
// (font, colour and style tables, pictures, "\*" groups) are left out. A null QString
// when the bytes are not RTF or are damaged beyond reading.
QString EVPlainTextFromRtf(const QByteArray& bytes);

// Reads at most kEVMaxDataFileBytes of a regular file; false when it cannot.
bool EVReadFileBytes(const QString& path, QByteArray& bytes);

// Reads a plain-text file as EVReadFileBytes and EVDecodeText do one after the other:
// false when the file cannot be read, else its text, null when the bytes are not text in
// that encoding. A long ASCII file in an encoding that reads ASCII as itself goes
// straight into its text, in pieces on several threads where the process has the
// processors, its bytes never held whole.
bool EVReadTextFile(const QString& path, qint64 encoding, QString& text);
