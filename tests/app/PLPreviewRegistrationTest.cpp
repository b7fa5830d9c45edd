// The registration of the thumbnailer and the MIME type in the user's data folder: left
// alone when the system has them, written once with the program's absolute path, and
// refused when the thumbnailer is missing.
#include "app/desktop/PLPreviewRegistration.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& content, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    if (executable)
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

class PLPreviewRegistrationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedHome = qgetenv("XDG_DATA_HOME");
        savedDirs = qgetenv("XDG_DATA_DIRS");
        qputenv("XDG_DATA_HOME", QFile::encodeName(root.filePath(QStringLiteral("user"))));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(root.filePath(QStringLiteral("system"))));
        // A program folder with a space, as an unpacked download may have.
        thumbnailer = root.filePath(QStringLiteral("my programs/ploria-thumbnailer"));
        writeFile(thumbnailer, "#!/bin/sh\n", true);
        mime = root.filePath(QStringLiteral("resources/ploria.xml"));
        writeFile(mime,
            "<?xml version=\"1.0\"?>\n<mime-info "
            "xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
            "  <mime-type type=\"application/x-ploria\"><glob "
            "pattern=\"*.plox\"/></mime-type>\n</mime-info>\n");
    }
    void TearDown() override
    {
        qputenv("XDG_DATA_HOME", savedHome);
        qputenv("XDG_DATA_DIRS", savedDirs);
    }
    QString user(const QString& relative) const { return root.filePath(QStringLiteral("user/") + relative); }

    QTemporaryDir root;
    QByteArray savedHome;
    QByteArray savedDirs;
    QString thumbnailer;
    QString mime;
};

TEST_F(PLPreviewRegistrationTest, WritesUserCopiesOnceWithTheProgramsPath)
{
    using R = PLPreviewRegistration::Result;
    ASSERT_EQ(PLPreviewRegistration::registerPreviewIfNeeded(thumbnailer, mime), R::Registered);
    const QString entry = QString::fromUtf8(readAll(user(PLPreviewRegistration::kThumbnailerFile)));
    const QString quoted = u'"' + thumbnailer + u'"';
    EXPECT_EQ(entry,
        QStringLiteral(
            "[Thumbnailer Entry]\nTryExec=%1\nExec=%1 -s %s %i %o\nMimeType=application/x-ploria;\n")
            .arg(quoted));
    EXPECT_EQ(readAll(user(PLPreviewRegistration::kMimeFile)), readAll(mime));
    // The user's MIME database knows the type afterwards.
    EXPECT_TRUE(QFile::exists(user(QStringLiteral("mime/application/x-ploria.xml"))));

    EXPECT_EQ(PLPreviewRegistration::registerPreviewIfNeeded(thumbnailer, mime), R::AlreadyRegistered);
}

TEST_F(PLPreviewRegistrationTest, SystemWideInstallationAndMissingFilesWriteNothing)
{
    using R = PLPreviewRegistration::Result;
    EXPECT_EQ(PLPreviewRegistration::registerPreviewIfNeeded(root.filePath(QStringLiteral("none")), mime),
        R::Failed);
    EXPECT_EQ(PLPreviewRegistration::registerPreviewIfNeeded(
                  thumbnailer, root.filePath(QStringLiteral("none.xml"))),
        R::Failed);
    EXPECT_FALSE(QFile::exists(user(PLPreviewRegistration::kThumbnailerFile)));

    writeFile(root.filePath(QStringLiteral("system/") + PLPreviewRegistration::kThumbnailerFile), "x");
    writeFile(root.filePath(QStringLiteral("system/") + PLPreviewRegistration::kMimeFile), "x");
    EXPECT_EQ(PLPreviewRegistration::registerPreviewIfNeeded(thumbnailer, mime), R::InstalledSystemWide);
    EXPECT_FALSE(QDir(root.filePath(QStringLiteral("user"))).exists());
}

TEST(PLPreviewRegistrationEntryTest, PlainPathsStayUnquoted)
{
    EXPECT_TRUE(PLPreviewRegistration::thumbnailerEntry(QStringLiteral("/usr/bin/ploria-thumbnailer"))
                    .contains(QLatin1String("\nExec=/usr/bin/ploria-thumbnailer -s %s %i %o\n")));
    EXPECT_TRUE(PLPreviewRegistration::thumbnailerEntry(QStringLiteral("/opt/a$b/t"))
                    .contains(QLatin1String("\nExec=\"/opt/a\\$b/t\" -s")));
}

} // namespace
