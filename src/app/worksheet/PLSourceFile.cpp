// File kinds of linked data files, on the text readers and writers of the language.
#include "app/worksheet/PLSourceFile.h"

#include "language/fread/EVTextFileReader.h"
#include "language/fread/EVTextFileWriter.h"
#include "platform/runtime/Parallel.h"
#include "platform/runtime/Strings.h"

#include <QDir>
#include <QFileInfo>

bool PLSourceFile::isPlainTextPath(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == u"txt" || suffix == u"text" || suffix == u"csv";
}

bool PLSourceFile::isRtfPath(const QString& path)
{
    return QFileInfo(path).suffix().compare(u"rtf", Qt::CaseInsensitive) == 0;
}

QStringList PLSourceFile::extensionsOfKind(qint64 fileKind)
{
    if (fileKind == 0)
        return { QStringLiteral("rtf") };
    return { QStringLiteral("txt"), QStringLiteral("text"), QStringLiteral("csv") };
}

QString PLSourceFile::expandedPath(const QString& path)
{
    if (path == u"~" || path.startsWith(u"~/"))
        return QDir::homePath() + path.mid(1);
    return path;
}

std::optional<QString> PLSourceFile::read(
    const QString& path, bool plainText, qint64 encoding, QString& failure)
{
    const QString table = QStringLiteral("PLErrorLocalizable");
    const QString name = QFileInfo(path).fileName();
    QString text;
    QByteArray bytes;
    bool read = false;
    // Tens of megabytes take a while to read and decode: off the GUI thread, which keeps
    // turning its event loop meanwhile.
    const QString expanded = expandedPath(path);
    const bool finished = platform::runPolling([&] {
        read = plainText ? EVReadTextFile(expanded, encoding, text) : EVReadFileBytes(expanded, bytes);
        if (read && !plainText)
            text = EVPlainTextFromRtf(bytes);
    });
    if (!finished) {
        failure.clear();
        return std::nullopt;
    }
    if (!read) {
        failure = platform::substitutePlaceholders(
            platform::localizedString(QStringLiteral("errOnReadDataFile_0101"), table), { name });
        return std::nullopt;
    }
    if (text.isNull()) {
        failure = platform::substitutePlaceholders(
            platform::localizedString(QStringLiteral("errOnReadDataFile_0102"), table), { name });
        return std::nullopt;
    }
    return text;
}

std::optional<QByteArray> PLSourceFile::encode(const QString& text, bool rtf, qint64 encoding)
{
    if (rtf)
        return EVRtfFromPlainText(text);
    return EVEncodeText(text, encoding);
}
