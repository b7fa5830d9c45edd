// Reading a data file into a source's text and writing a slot's text to a file, by the
// kinds the worksheet offers: plain text in the preferences' encoding, or RTF.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

class PLSourceFile {
public:
    // The extensions a linked file is read as plain text by; any other is read as RTF.
    static bool isPlainTextPath(const QString& path);
    static bool isRtfPath(const QString& path);
    // The extensions the open panel accepts for a file kind (1 plain text, 0 RTF).
    static QStringList extensionsOfKind(qint64 fileKind);
    // "~" at the start stands for the home folder.
    static QString expandedPath(const QString& path);

    // The file's text, not yet line-processed; nullopt with a description of the failure,
    // or with none when the installed progress monitor stopped the read.
    static std::optional<QString> read(
        const QString& path, bool plainText, qint64 encoding, QString& failure);
    // The bytes of a slot's text in a file kind; nullopt when the text cannot be encoded.
    static std::optional<QByteArray> encode(const QString& text, bool rtf, qint64 encoding);
};
