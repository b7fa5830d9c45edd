// Copying of examples and sample data into the per-user support folder.
#include "app/shell/PLSupportFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr QFileDevice::Permissions kUserFilePermissions
    = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;

QString childPath(const QString& folder, const QString& title, const QString& extension)
{
    return folder + u'/' + title + u'.' + extension;
}

} // namespace

bool PLSupportFolder::isSafeFileTitle(const QString& title)
{
    return !title.isEmpty() && !title.contains(u'/') && !title.contains(QChar(0)) && !title.contains(u"..")
        && title != u".";
}

QString PLSupportFolder::exampleFilePath(const QString& support, const QString& title)
{
    if (!isSafeFileTitle(title))
        return QString();
    return childPath(support + u'/' + kExamplesFolder, title, kExampleExtension);
}

bool PLSupportFolder::copyFileKeepingTime(const QString& from, const QString& to)
{
    const QFileInfo source(from);
    if (!source.isFile() || QFileInfo::exists(to))
        return false;
    // QFile::copy writes a temporary file beside the target and renames it, so a failed
    // copy leaves nothing behind.
    if (!QFile::copy(from, to))
        return false;
    QFile copy(to);
    const bool timed = copy.open(QIODevice::ReadWrite)
        && copy.setFileTime(source.lastModified(), QFileDevice::FileModificationTime);
    copy.close();
    const bool permitted = copy.setPermissions(kUserFilePermissions);
    if (!timed || !permitted) {
        // A copy without the source's time would be replaced again at every launch.
        QFile::remove(to);
        return false;
    }
    return true;
}

bool PLSupportFolder::copyFolderKeepingTimes(const QString& from, const QString& to)
{
    const QFileInfo source(from);
    if (!source.isDir() || source.isSymLink() || !QDir().mkpath(to))
        return false;
    bool complete = true;
    const QFileInfoList entries = QDir(from).entryInfoList(
        QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QFileInfo& entry : entries) {
        const QString target = to + u'/' + entry.fileName();
        if (entry.isSymLink())
            continue;
        if (entry.isDir())
            complete = copyFolderKeepingTimes(entry.filePath(), target) && complete;
        else
            complete = copyFileKeepingTime(entry.filePath(), target) && complete;
    }
    return complete;
}

void PLSupportFolder::copyExamples(const QString& resources, const QString& support,
    const QStringList& exampleTitles, const QStringList& sampleDataTitles)
{
    const QString bundleExamples = resources + u'/' + kExamplesFolder;
    const QString examples = support + u'/' + kExamplesFolder;
    const bool existed = QFileInfo::exists(examples);
    if (!existed)
        copyFolderKeepingTimes(bundleExamples, examples);
    if (existed) {
        for (const QString& title : exampleTitles) {
            if (!isSafeFileTitle(title))
                continue;
            const QString src = childPath(bundleExamples, title, kExampleExtension);
            const QString dst = childPath(examples, title, kExampleExtension);
            const QFileInfo srcInfo(src);
            if (!srcInfo.isFile())
                continue; // nothing to restore from: keep what the user has
            const QFileInfo dstInfo(dst);
            if (dstInfo.exists()) {
                const QDateTime have = dstInfo.lastModified();
                if (have.isValid() && have == srcInfo.lastModified())
                    continue;
                if (!QFile::remove(dst))
                    continue;
            }
            copyFileKeepingTime(src, dst);
        }
    }

    const QString bundleData = resources + u'/' + kSampleDataFolder;
    const QString data = support + u'/' + kSampleDataFolder;
    const bool existed2 = QFileInfo::exists(data);
    if (!existed2) {
        copyFolderKeepingTimes(bundleData, data);
        return;
    }
    for (const QString& title : sampleDataTitles) {
        if (!isSafeFileTitle(title))
            continue;
        const QString dst = childPath(data, title, kSampleDataExtension);
        if (!QFileInfo::exists(dst))
            copyFileKeepingTime(childPath(bundleData, title, kSampleDataExtension), dst);
    }
}
