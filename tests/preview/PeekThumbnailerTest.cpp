// The thumbnailer run as the file browser runs it: thumbnails of the requested size drawn
// at that size, no handles, no hidden objects, older documents converted, the whole page
// as PDF and PNG, and every unreadable document refused with a failure and no output.
#include "PdfPixels.h"
#include "PeekDocuments.h"
#include "TestSupport.h"
#include "document/PloriaDoc.h"
#include "document/export/PLObjectExporter.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <poppler-qt6.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using peekdocs::kPage;

const QColor kGreen(0, 160, 0);

struct ThumbnailerRun {
    int exitCode = -1;
    bool crashed = true;
    QString errors;
};

// Runs the thumbnailer with sanitizer failures on exit codes of their own, so a refusal
// (1) cannot be mistaken for a fault found by a sanitizer.
ThumbnailerRun runThumbnailer(
    const QStringList& args, const QString& program = QStringLiteral(PLORIA_THUMBNAILER))
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ASAN_OPTIONS"),
        env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":exitcode=86"));
    env.insert(QStringLiteral("UBSAN_OPTIONS"),
        env.value(QStringLiteral("UBSAN_OPTIONS")) + QStringLiteral(":exitcode=87"));
    process.setProcessEnvironment(env);
    process.start(program, args);
    ThumbnailerRun run;
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.crashed = process.exitStatus() != QProcess::NormalExit;
    run.exitCode = process.exitCode();
    run.errors = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

bool isWhite(QRgb pixel)
{
    return qRed(pixel) > 245 && qGreen(pixel) > 245 && qBlue(pixel) > 245;
}

// Red, or a thin red line's antialiased pink at a small scale.
bool isRed(QRgb pixel)
{
    return qRed(pixel) - qGreen(pixel) > 40 && qRed(pixel) - qBlue(pixel) > 40;
}

bool isGreen(QRgb pixel)
{
    return qGreen(pixel) > 110 && qRed(pixel) < 60 && qBlue(pixel) < 60;
}

int countPixels(const QImage& image, bool (*test)(QRgb), const QRect& area)
{
    int n = 0;
    for (int y = std::max(area.top(), 0); y <= std::min(area.bottom(), image.height() - 1); ++y)
        for (int x = std::max(area.left(), 0); x <= std::min(area.right(), image.width() - 1); ++x)
            n += test(image.pixel(x, y)) ? 1 : 0;
    return n;
}

class PeekThumbnailerTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    QString writeDocument(const QString& name, const QByteArray& bytes)
    {
        EXPECT_TRUE(peekdocs::writeFile(path(name), bytes));
        return path(name);
    }
    QImage thumbnail(const QString& document, int size, const QString& name)
    {
        const QString out = path(name);
        const ThumbnailerRun run
            = runThumbnailer({ QStringLiteral("-s"), QString::number(size), document, out });
        EXPECT_FALSE(run.crashed) << run.errors.toStdString();
        EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
        QImage image(out);
        image.save(testsupport::outputPath(QStringLiteral("peek-") + name));
        return image.convertToFormat(QImage::Format_RGB32);
    }
    QTemporaryDir dir;
};

TEST_F(PeekThumbnailerTest, SavedDocumentGivesThumbnailOfRequestedSizeAtThatScale)
{
    PloriaDoc doc;
    doc.setFObjectArray({ peekdocs::graphOfPoints(200, platform::Rect(60, 40, 480, 320)),
        peekdocs::filledRect(2, platform::Rect(450, 300, 60, 40), kGreen) });
    doc.setDrawArea(kPage);
    QByteArray bytes;
    ASSERT_EQ(doc.dataOfType(PloriaDoc::PLDocumentTypeIdentifier, bytes), 0);
    const QString file = writeDocument(QStringLiteral("saved.plox"), bytes);

    for (int size : { 128, 256, 1024 }) {
        SCOPED_TRACE(size);
        const QImage image = thumbnail(file, size, QStringLiteral("saved-%1.png").arg(size));
        ASSERT_FALSE(image.isNull());
        // The larger side is the requested size; the page keeps its proportions.
        EXPECT_EQ(image.width(), size);
        EXPECT_EQ(image.height(), qRound(size * kPage.height / kPage.width));
        const double s = size / kPage.width;
        for (const QPoint corner : { QPoint(0, 0), QPoint(image.width() - 1, 0),
                 QPoint(0, image.height() - 1), QPoint(image.width() - 1, image.height() - 1) })
            EXPECT_TRUE(isWhite(image.pixel(corner))) << corner.x() << "," << corner.y();
        // The graph's red curve inside its frame, the rectangle where it stands.
        EXPECT_GT(
            countPixels(image, isRed, QRect(QPoint(60 * s, 40 * s), QPoint(540 * s, 360 * s))), size / 4);
        EXPECT_TRUE(isGreen(image.pixel(qRound(480 * s), qRound(320 * s))));
        EXPECT_EQ(countPixels(image, isGreen, QRect(0, 0, image.width(), qRound(280 * s))), 0);
    }
}

TEST_F(PeekThumbnailerTest, SelectedObjectsShowNoHandlesAndHiddenObjectsAreNotDrawn)
{
    auto rect = [](qint64 state) {
        auto r = peekdocs::filledRect(1, platform::Rect(200, 150, 200, 100), kGreen);
        r->setFSelectState(state);
        return r;
    };
    const QImage plain = thumbnail(writeDocument(QStringLiteral("plain.plox"),
                                       peekdocs::archiveOf({ rect(PLSelectState::kNotSelected) }, 11)),
        1200, QStringLiteral("plain.png"));
    const QImage selected = thumbnail(writeDocument(QStringLiteral("selected.plox"),
                                          peekdocs::archiveOf({ rect(PLSelectState::kSelected) }, 11)),
        1200, QStringLiteral("selected.png"));
    ASSERT_FALSE(plain.isNull());
    EXPECT_GT(countPixels(plain, isGreen, plain.rect()), 1000);
    EXPECT_EQ(selected, plain);

    const QImage hidden = thumbnail(writeDocument(QStringLiteral("hidden.plox"),
                                        peekdocs::archiveOf({ rect(PLSelectState::kHidden) }, 11)),
        256, QStringLiteral("hidden.png"));
    ASSERT_FALSE(hidden.isNull());
    EXPECT_EQ(countPixels(hidden, isWhite, hidden.rect()), hidden.width() * hidden.height());
}

TEST_F(PeekThumbnailerTest, OlderDocumentsAreConvertedBeforeDrawing)
{
    // Version-1 frames were stored with y growing upward: a frame stored at y 0 lies at
    // the bottom of the page once converted, as the application shows it.
    struct Case {
        const char* name;
        std::optional<qint64> version;
        bool atBottom;
    };
    for (const Case& c : { Case { "v1", 1, true }, Case { "no-version", std::nullopt, true },
             Case { "v5", 5, false }, Case { "v11", 11, false } }) {
        SCOPED_TRACE(c.name);
        const auto r = peekdocs::filledRect(1, platform::Rect(100, 0, 100, 50), kGreen);
        const QImage image = thumbnail(
            writeDocument(QString::fromLatin1(c.name) + ".plox", peekdocs::archiveOf({ r }, c.version)), 600,
            QString::fromLatin1(c.name) + ".png");
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(isGreen(image.pixel(150, 375)), c.atBottom);
        EXPECT_EQ(isGreen(image.pixel(150, 25)), !c.atBottom);
    }
}

TEST_F(PeekThumbnailerTest, PreviewIsTheWholePageAsPdfOrPng)
{
    const QString file = writeDocument(QStringLiteral("page.plox"),
        peekdocs::archiveOf({ peekdocs::filledRect(1, platform::Rect(500, 300, 80, 80), kGreen) }, 11));
    ThumbnailerRun run
        = runThumbnailer({ QStringLiteral("--preview"), file, path(QStringLiteral("page.pdf")) });
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    QFile pdfFile(path(QStringLiteral("page.pdf")));
    ASSERT_TRUE(pdfFile.open(QIODevice::ReadOnly));
    const std::unique_ptr<Poppler::Document> pdf = Poppler::Document::loadFromData(pdfFile.readAll());
    ASSERT_TRUE(pdf);
    ASSERT_EQ(pdf->numPages(), 1);
    const QSizeF pageSize = pdf->page(0)->pageSizeF();
    EXPECT_NEAR(pageSize.width(), kPage.width, 0.5);
    EXPECT_NEAR(pageSize.height(), kPage.height, 0.5);
    const QImage rendered = pdf->page(0)->renderToImage(72, 72);
    EXPECT_TRUE(isGreen(rendered.pixel(540, 340)));
    EXPECT_TRUE(isWhite(rendered.pixel(10, 10)));

    run = runThumbnailer({ QStringLiteral("--preview"), file, path(QStringLiteral("page.png")) });
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const QImage png(path(QStringLiteral("page.png")));
    EXPECT_EQ(png.size(), QSize(600, 400));
    EXPECT_TRUE(isGreen(png.pixel(540, 340)));
}

int darkPixels(const QByteArray& pdf)
{
    return testsupport::darkPixelsOfPdf(pdf, 160);
}

TEST_F(PeekThumbnailerTest, APreviewPdfHoldsALongSeriesAsCompactlyAsAnExport)
{
    const auto graph = peekdocs::graphOfPoints(100000, platform::Rect(50, 40, 500, 300));
    const QString file = writeDocument(QStringLiteral("series.plox"), peekdocs::archiveOf({ graph }, 11));
    const ThumbnailerRun run
        = runThumbnailer({ QStringLiteral("--preview"), file, path(QStringLiteral("series.pdf")) });
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    QFile pdfFile(path(QStringLiteral("series.pdf")));
    ASSERT_TRUE(pdfFile.open(QIODevice::ReadOnly));
    const QByteArray preview = pdfFile.readAll();
    const QByteArray exported = PLObjectExporter::pdfData(
        { graph }, platform::Rect(0, 0, kPage.width, kPage.height), PLObjectExporter::Background::White);
    ASSERT_FALSE(exported.isEmpty());
    // Qt's PDF writer alone makes a file several times larger.
    EXPECT_LT(double(preview.size()), exported.size() * 1.1) << preview.size() << " vs " << exported.size();
    const int exportedDark = darkPixels(exported);
    EXPECT_GT(exportedDark, 1000);
    EXPECT_NEAR(darkPixels(preview), exportedDark, exportedDark * 0.03) << "the whole series is drawn";
}

TEST_F(PeekThumbnailerTest, UnreadableDocumentsFailWithoutOutput)
{
    const QByteArray valid
        = peekdocs::archiveOf({ peekdocs::graphOfPoints(50, platform::Rect(60, 40, 480, 320)) }, 11);
    QByteArray noise(4096, Qt::Uninitialized);
    QRandomGenerator random(16);
    for (char& byte : noise)
        byte = char(random.bounded(256));
    // A self-described archive whose object array declares 2^64 - 1 elements, and one
    // whose text declares a length far past the end.
    const QByteArray hugeCount = QByteArray::fromHex("d9d9f7a16c734f626a656374417272617"
                                                     "99bffffffffffffffff");
    const QByteArray hugeText = QByteArray::fromHex("d9d9f7a17bffffffffffffff00");
    const struct Case {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        { "later-version", peekdocs::archiveOf({}, 12) },
        { "much-later-version", peekdocs::archiveOf({}, 1000000) },
        { "truncated", valid.left(valid.size() / 2) },
        { "random", noise },
        { "huge-count", hugeCount },
        { "huge-text", hugeText },
        { "empty", QByteArray() },
        { "no-drawing-area", peekdocs::archiveOf({}, 11, platform::Size(0, 0)) },
        { "infinite-drawing-area", peekdocs::archiveOf({}, 11, platform::Size(qInf(), 400)) },
        { "nan-drawing-area", peekdocs::archiveOf({}, 11, platform::Size(600, qQNaN())) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = writeDocument(QString::fromLatin1(c.name) + ".plox", c.bytes);
        for (const QStringList& mode : { QStringList { QStringLiteral("-s"), QStringLiteral("256") },
                 QStringList { QStringLiteral("--preview") } }) {
            const QString out = path(QString::fromLatin1(c.name) + (mode.size() == 2 ? ".png" : ".pdf"));
            const ThumbnailerRun run = runThumbnailer(mode + QStringList { file, out });
            EXPECT_FALSE(run.crashed);
            EXPECT_EQ(run.exitCode, 1) << run.errors.toStdString();
            EXPECT_FALSE(QFile::exists(out));
        }
    }
    const QString missing = path(QStringLiteral("missing.png"));
    EXPECT_EQ(runThumbnailer({ "-s", "256", path(QStringLiteral("none.plox")), missing }).exitCode, 1);
    EXPECT_FALSE(QFile::exists(missing));
}

// A file browser that creates the output itself and reads it back through the descriptor
// it holds (as tumbler does) gets the picture through that descriptor; a shorter picture
// over a longer file leaves none of the old bytes behind.
TEST_F(PeekThumbnailerTest, AnOutputTheCallerHoldsOpenReceivesThePicture)
{
    PloriaDoc doc;
    doc.setFObjectArray({ peekdocs::graphOfPoints(50, platform::Rect(60, 40, 480, 320)) });
    doc.setDrawArea(kPage);
    QByteArray bytes;
    ASSERT_EQ(doc.dataOfType(PloriaDoc::PLDocumentTypeIdentifier, bytes), 0);
    const QString document = writeDocument(QStringLiteral("held.plox"), bytes);

    const QString out = path(QStringLiteral("held.png"));
    const int fd = ::open(QFile::encodeName(out).constData(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    const QByteArray stale(200000, 'x');
    ASSERT_EQ(::write(fd, stale.constData(), std::size_t(stale.size())), ssize_t(stale.size()));
    const ThumbnailerRun run = runThumbnailer({ QStringLiteral("-s"), QStringLiteral("128"), document, out });
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();

    struct stat info = {};
    ASSERT_EQ(::fstat(fd, &info), 0);
    QByteArray seen(qsizetype(info.st_size), '\0');
    ASSERT_EQ(::pread(fd, seen.data(), std::size_t(seen.size()), 0), ssize_t(seen.size()));
    ::close(fd);
    EXPECT_LT(seen.size(), stale.size());
    const QImage image = QImage::fromData(seen, "PNG");
    ASSERT_FALSE(image.isNull()) << "the held descriptor sees " << seen.size() << " bytes that are no PNG";
    EXPECT_EQ(image.width(), 128);
}

TEST_F(PeekThumbnailerTest, FailuresKeepAnEarlierOutputAndBadArgumentsAreRefused)
{
    // An output already there is left as it was when the new one cannot be made.
    const QString out = path(QStringLiteral("kept.png"));
    ASSERT_TRUE(peekdocs::writeFile(out, "earlier"));
    const QString late = writeDocument(QStringLiteral("late.plox"), peekdocs::archiveOf({}, 12));
    EXPECT_EQ(runThumbnailer({ "-s", "256", late, out }).exitCode, 1);
    QFile kept(out);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "earlier");

    // A run over its time limit ends with its own code and writes nothing.
    const QString valid = writeDocument(QStringLiteral("valid.plox"), peekdocs::archiveOf({}, 11));
    const QString slow = path(QStringLiteral("slow.png"));
    EXPECT_EQ(runThumbnailer({ "--time-limit", "0", "-s", "256", valid, slow }).exitCode, 3);
    EXPECT_FALSE(QFile::exists(slow));

    for (const QStringList& args : { QStringList {}, QStringList { "-s", "0", valid, slow },
             QStringList { "-s", "abc", valid, slow }, QStringList { "-s", "99999", valid, slow },
             QStringList { "-s", "256", valid }, QStringList { "--preview", valid, path("page.jpg") },
             QStringList { "-s", "256", "--preview", valid, slow } }) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        EXPECT_EQ(runThumbnailer(args).exitCode, 2);
    }
    EXPECT_FALSE(QFile::exists(slow));
}

TEST_F(PeekThumbnailerTest, AFifoIsRefusedWithoutBlocking)
{
    // Opening a FIFO with no writer would wait for ever; the thumbnailer refuses it.
    const QString fifo = path(QStringLiteral("pipe.plox"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString out = path(QStringLiteral("pipe.png"));
    const ThumbnailerRun run = runThumbnailer({ QStringLiteral("-s"), QStringLiteral("256"), fifo, out });
    EXPECT_FALSE(run.crashed) << "ended by the test's time-out";
    EXPECT_EQ(run.exitCode, 1) << run.errors.toStdString();
    EXPECT_FALSE(QFile::exists(out));
}

} // namespace
