// The support folder's examples and sample data across launches: what is copied, what is
// replaced, what the user keeps, with modification times carried over.
#include "app/shell/PLSupportFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QDateTime kShipped = QDateTime::fromString(QStringLiteral("2026-03-01T10:00:00Z"), Qt::ISODate);

void writeFile(const QString& path, const QByteArray& bytes, const QDateTime& time = kShipped)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.flush();
    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A resource folder with two examples and two samples, made read-only as an installed
// copy is, and an empty support folder.
class SupportFolderTest : public ::testing::Test {
public:
    void SetUp() override
    {
        res = root.filePath("share");
        support = root.filePath("support/Ploria");
        writeFile(res + "/Examples/Lines.plox", "lines v1");
        writeFile(res + "/Examples/Bars.plox", "bars v1");
        writeFile(res + "/Examples/Unlisted.plox", "unlisted");
        writeFile(res + "/Data-text (utf-8)/alpha.txt", "alpha v1");
        writeFile(res + "/Data-text (utf-8)/beta.txt", "beta v1");
        for (const QString& f : QDir(res + "/Examples").entryList(QDir::Files))
            QFile::setPermissions(res + "/Examples/" + f, QFileDevice::ReadOwner | QFileDevice::ReadOther);
    }
    void launch() { PLSupportFolder::copyExamples(res, support, examples, samples); }
    QString example(const char* name) const { return support + "/Examples/" + name + ".plox"; }
    QString sample(const char* name) const { return support + "/Data-text (utf-8)/" + name + ".txt"; }

    QTemporaryDir root;
    QString res;
    QString support;
    QStringList examples { "Lines", "Bars" };
    QStringList samples { "alpha", "beta" };
};

} // namespace

TEST_F(SupportFolderTest, FirstLaunchCopiesBothFoldersWholeWithTheirTimes)
{
    launch();
    EXPECT_EQ(readFile(example("Lines")), "lines v1");
    EXPECT_EQ(readFile(example("Unlisted")), "unlisted") << "a missing folder is copied whole";
    EXPECT_EQ(readFile(sample("beta")), "beta v1");
    for (const QString& path : { example("Lines"), example("Bars"), sample("alpha") }) {
        EXPECT_EQ(QFileInfo(path).lastModified(), kShipped) << path.toStdString();
        EXPECT_TRUE(QFileInfo(path).isWritable()) << "copies of read-only resources stay the user's files";
    }
}

TEST_F(SupportFolderTest, LaterLaunchesRestoreReplaceAndKeepByTheRules)
{
    struct Case {
        const char* name;
        std::function<void(SupportFolderTest&)> change; // what the user did between launches
        const char* lines; // expected contents afterwards
        const char* alpha;
    };
    const QDateTime later = kShipped.addDays(3);
    const Case cases[] = {
        { "nothing changed", [](SupportFolderTest&) {}, "lines v1", "alpha v1" },
        { "example deleted", [](SupportFolderTest& t) { QFile::remove(t.example("Lines")); }, "lines v1",
            "alpha v1" },
        { "example saved over",
            [&](SupportFolderTest& t) { writeFile(t.example("Lines"), "user's lines", later); }, "lines v1",
            "alpha v1" },
        { "sample edited", [&](SupportFolderTest& t) { writeFile(t.sample("alpha"), "user's alpha", later); },
            "lines v1", "user's alpha" },
        { "sample deleted", [](SupportFolderTest& t) { QFile::remove(t.sample("alpha")); }, "lines v1",
            "alpha v1" },
        { "resource example missing",
            [&](SupportFolderTest& t) {
                writeFile(t.example("Lines"), "user's lines", later);
                QFile::setPermissions(
                    t.res + "/Examples/Lines.plox", QFileDevice::WriteOwner | QFileDevice::ReadOwner);
                QFile::remove(t.res + "/Examples/Lines.plox");
            },
            "user's lines", "alpha v1" },
        { "resource sample missing",
            [](SupportFolderTest& t) {
                QFile::remove(t.sample("alpha"));
                QFile::remove(t.res + "/Data-text (utf-8)/alpha.txt");
            },
            "lines v1", "<missing>" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(support).removeRecursively();
        launch();
        c.change(*this);
        launch();
        EXPECT_EQ(readFile(example("Lines")), c.lines);
        EXPECT_EQ(readFile(sample("alpha")), c.alpha);
        EXPECT_EQ(readFile(example("Bars")), "bars v1");
        if (QFileInfo::exists(res + "/Examples/Lines.plox")) {
            EXPECT_EQ(QFileInfo(example("Lines")).lastModified(), kShipped)
                << "a replaced copy takes the time";
        } else {
            writeFile(res + "/Examples/Lines.plox", "lines v1");
        }
        if (!QFileInfo::exists(res + "/Data-text (utf-8)/alpha.txt"))
            writeFile(res + "/Data-text (utf-8)/alpha.txt", "alpha v1");
    }
}

TEST_F(SupportFolderTest, LocalizedTitlesCannotLeaveTheirFolder)
{
    struct Case {
        const char* title;
        bool safe;
    };
    const Case cases[] = {
        { "Power Law", true },
        { "Données (été)", true },
        { "", false },
        { ".", false },
        { "..", false },
        { "../../.bashrc", false },
        { "sub/dir", false },
        { "a..b", false },
        { "/etc/passwd", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const QString title = QString::fromUtf8(c.title);
        EXPECT_EQ(PLSupportFolder::isSafeFileTitle(title), c.safe);
        EXPECT_EQ(PLSupportFolder::exampleFilePath("/s", title).isEmpty(), !c.safe);
    }
    EXPECT_EQ(PLSupportFolder::exampleFilePath("/s", "Power Law"), "/s/Examples/Power Law.plox");

    // A translated list that names a file outside the folder copies nothing there.
    writeFile(res + "/secret.plox", "outside");
    launch();
    examples = { "../secret" };
    QFile::remove(example("Lines"));
    launch();
    EXPECT_FALSE(QFileInfo::exists(support + "/secret.plox"));
}
