// The registration: a look in the system's data folders, the user's copies of the two
// files, and the update of the user's MIME database.
#include "app/desktop/PLPreviewRegistration.h"

#include "platform/runtime/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

constexpr int kMimeUpdateMilliseconds = 10000;

QString quotedArgument(const QString& text)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool needsQuotes = text.isEmpty();
    for (const QChar c : text)
        needsQuotes = needsQuotes || reserved.contains(c);
    if (!needsQuotes)
        return text;
    QString quoted = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    return quoted + u'"';
}

// Whether a data folder of the system, not the user's own, holds `relative`.
bool inSystemDataFolders(const QString& relative)
{
    const QString user = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        if (QDir::cleanPath(folder) != QDir::cleanPath(user) && QFileInfo(folder + u'/' + relative).isFile())
            return true;
    }
    return false;
}

enum class Written { Unchanged, Written, Failed };

Written writeIfChanged(const QString& path, const QByteArray& content)
{
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == content)
        return Written::Unchanged;
    existing.close();
    if (!QDir().mkpath(QFileInfo(path).path()))
        return Written::Failed;
    if (!platform::writeFileAtomically(path, content))
        return Written::Failed;
    return Written::Written;
}

bool updateMimeDatabase(const QString& mimeFolder)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
    if (program.isEmpty())
        return false;
    QProcess process;
    process.start(program, { mimeFolder });
    if (!process.waitForFinished(kMimeUpdateMilliseconds)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

QString PLPreviewRegistration::thumbnailerEntry(const QString& thumbnailerPath)
{
    const QString program = quotedArgument(thumbnailerPath);
    return QStringLiteral(
        "[Thumbnailer Entry]\nTryExec=%1\nExec=%1 -s %s %i %o\nMimeType=application/x-ploria;\n")
        .arg(program);
}

PLPreviewRegistration::Result PLPreviewRegistration::registerPreviewIfNeeded(
    const QString& thumbnailerPath, const QString& mimeXmlPath)
{
    if (inSystemDataFolders(kThumbnailerFile) && inSystemDataFolders(kMimeFile))
        return Result::InstalledSystemWide;
    const QFileInfo thumbnailer(thumbnailerPath);
    QFile mime(mimeXmlPath);
    if (!thumbnailer.isExecutable() || !mime.open(QIODevice::ReadOnly))
        return Result::Failed;
    const QByteArray mimeContent = mime.readAll();
    const QString user = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (user.isEmpty())
        return Result::Failed;

    const Written entry = writeIfChanged(
        user + u'/' + kThumbnailerFile, thumbnailerEntry(thumbnailer.absoluteFilePath()).toUtf8());
    const Written type = writeIfChanged(user + u'/' + kMimeFile, mimeContent);
    if (entry == Written::Failed || type == Written::Failed)
        return Result::Failed;
    // Without an updated database the type is unknown: the copy goes, so that the next
    // start tries again.
    if (type == Written::Written && !updateMimeDatabase(user + QStringLiteral("/mime"))) {
        QFile::remove(user + u'/' + kMimeFile);
        return Result::Failed;
    }
    return entry == Written::Unchanged && type == Written::Unchanged ? Result::AlreadyRegistered
                                                                     : Result::Registered;
}
