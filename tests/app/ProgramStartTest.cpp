// The real program, started as a user starts it on a document: its first window shows
// the document's graph with its axes without loading what only PDF pictures, EPS and
// images of other formats need, and a termination request ends it cleanly through the
// quit order (the expression store is on disk afterwards).
#include "app/shell/PLExampleMaker.h"

#include "TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// The longest run of dark pixels along any one row or column of the picture.
int longestDarkRun(const QImage& image, bool rows)
{
    int best = 0;
    const int lines = rows ? image.height() : image.width();
    const int length = rows ? image.width() : image.height();
    for (int l = 0; l < lines; ++l) {
        int run = 0;
        for (int i = 0; i < length; ++i) {
            const QRgb pixel = rows ? image.pixel(i, l) : image.pixel(l, i);
            run = qGray(pixel) < 100 ? run + 1 : 0;
            best = std::max(best, run);
        }
    }
    return best;
}

} // namespace

TEST(ProgramStartTest, OpensADocumentShowsItsAxesAndQuitsCleanly)
{
    QTemporaryDir home;
    const QString document = home.filePath("Measured.plox");
    PLExampleMaker::Example example;
    example.title = "Measured";
    example.sources = { "L measured\nSYMBOL b\n0 1\n1 3\n2 2\n3 5\n4 4\n" };
    QString error;
    ASSERT_TRUE(PLExampleMaker::makeDocument(example, document, error)) << error.toStdString();

    for (const char* sub : { "config", "data", "runtime" })
        QDir(home.path()).mkpath(sub);
    QFile::setPermissions(
        home.filePath("runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString snapshot = testsupport::outputPath("program_start_window.png");
    QFile::remove(snapshot);

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_RUNTIME_DIR", home.filePath("runtime"));
    env.insert("PLORIA_SNAPSHOT", snapshot);
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(PLORIA_TEST_PROGRAM), { document });
    ASSERT_TRUE(program.waitForStarted(10000));

    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(snapshot) && waited.elapsed() < 60000 && program.state() == QProcess::Running)
        QTest::qWait(50);
    ASSERT_TRUE(QFile::exists(snapshot)) << "no window was painted";

    const QImage window(snapshot);
    ASSERT_FALSE(window.isNull());
    // The graph's frame: its X axis runs most of the graph's 397-point width and its Y axis
    // most of the 206-point height; nothing else on the page is that long and dark.
    EXPECT_GT(longestDarkRun(window, true), 300);
    EXPECT_GT(longestDarkRun(window, false), 150);

    // Poppler reads PDF pictures and makes EPS; the first window needs neither, so the
    // program has not loaded it (nor the libraries it pulls in).
    QFile maps(QStringLiteral("/proc/%1/maps").arg(program.processId()));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    EXPECT_FALSE(mapped.contains("libpoppler")) << "Poppler loaded before it was needed";
    EXPECT_FALSE(mapped.contains("PloriaPdf.so"));
    // Nor the network library, which only the version check needs.
    EXPECT_FALSE(mapped.contains("libQt6Network")) << "the network library loaded before it was needed";
    // Nor any image-format plug-in (the style's pictures are PNG, which Qt reads itself).
    EXPECT_FALSE(mapped.contains("/imageformats/")) << "an image-format plug-in loaded for the first window";

    ::kill(pid_t(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(QFile::exists(home.filePath("data/Ploria/expressions.xml")));
    EXPECT_TRUE(QFile::exists(home.filePath("data/Ploria/Examples/Power Law.plox")));
}
