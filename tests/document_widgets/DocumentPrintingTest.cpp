// Printing a document: through the print dialog's modal seam to a PDF printer, one page,
// drawn on the GUI thread, with the graph's texts on it; a page printed to a PDF file as
// compact as an export and looking the same; a long print that offers Cancel, and a
// cancelled or failed one that leaves an earlier file alone.
#include "CanvasTestSupport.h"

#include "PdfPixels.h"
#include "TestSupport.h"
#include "document/PLPrintLayout.h"
#include "document/export/PLObjectExporter.h"
#include "document/widgets/PLDocumentWindow.h"
#include "platform/drawing/DrawingContext.h"
#include "platform/runtime/Alerts.h"
#include "platform/runtime/Modal.h"
#include "shared/PLScopedPrefs.h"

#include <gtest/gtest.h>

#include <poppler-qt6.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <cmath>
#include <sys/stat.h>

namespace {

// A figure that notes the thread it is drawn on.
class ThreadNotingFigure final : public PLFigureObject {
public:
    explicit ThreadNotingFigure(const platform::Rect& frame)
        : PLFigureObject(
            PLSign::kFigure, 5, -1, 0, 0, std::nullopt, frame, 0, 1.0, platform::Color::blackColor(), 0, 0)
    {
    }
    void drawObjectInRect(platform::DrawingContext& ctx, const platform::Rect& rect, bool isSelect) override
    {
        drawnOn = QThread::currentThread();
        PLFigureObject::drawObjectInRect(ctx, rect, isSelect);
    }
    QThread* drawnOn = nullptr;
};

TEST(DocumentPrinting, PrintDialogThenOnePageWithTheGraphsTextsOnTheGuiThread)
{
    PLScopedPrefs prefs;
    platform::ScopedScriptedAlerts alerts;
    platform::ScopedScriptedModal modal;
    PloriaDoc doc;
    doc.setUntitledName("Sales graph");
    PLDocumentWindow window(doc);
    auto g
        = canvastest::graph(0, platform::Rect(40, 40, 360, 260), canvastest::parsedSource("1 2\n2 4\n3 5\n"));
    auto spy = std::make_shared<ThreadNotingFigure>(platform::Rect(420, 40, 40, 40));
    doc.setFObjectArray({ g, spy });

    const QString path = testsupport::outputPath("document-print.pdf");
    QFile::remove(path);
    modal->answerNext([&path](QObject& window) {
        auto* dialog = qobject_cast<QPrintDialog*>(&window);
        EXPECT_NE(dialog, nullptr);
        dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog->printer()->setOutputFileName(path);
        return platform::modal::Accepted;
    });
    window.printDocument();
    ASSERT_EQ(modal->shown(), (std::vector<QString> { "printDialog" }));
    EXPECT_EQ(modal->sheets(), (std::vector<bool> { true }));
    EXPECT_EQ(spy->drawnOn, QThread::currentThread())
        << "drawn before printDocument returned, on this thread";

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::unique_ptr<Poppler::Document> pdf = Poppler::Document::loadFromData(file.readAll());
    ASSERT_TRUE(pdf);
    ASSERT_EQ(pdf->numPages(), 1);
    EXPECT_EQ(pdf->info("Title"), "Sales graph") << "the job carries the document's name";
    QStringList texts;
    for (const auto& box : pdf->page(0)->textList())
        texts << box->text();
    EXPECT_TRUE(texts.contains("8")) << texts.join(' ').toStdString() << ": the Y axis's last label";
    EXPECT_TRUE(texts.contains("4")) << texts.join(' ').toStdString();

    // Cancelling the dialog prints nothing.
    spy->drawnOn = nullptr;
    modal->answerNext(platform::modal::Rejected);
    window.printDocument();
    EXPECT_EQ(spy->drawnOn, nullptr);
}

// A graph of `points` symbols scattered over its frame.
std::shared_ptr<PLGraphObject> scatterGraph(int points)
{
    QString rows = QStringLiteral("SYMBOL b\n");
    for (int i = 0; i < points; ++i)
        rows += QString::number(4.0 * i / points) + u' ' + QString::number(4.0 + 3.5 * std::sin(i * 0.37))
            + u'\n';
    return canvastest::graph(0, platform::Rect(40, 40, 360, 260), canvastest::parsedSource(rows));
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int darkPixels(const QByteArray& pdf)
{
    return testsupport::darkPixelsOfPdf(pdf, 128);
}

TEST(DocumentPrinting, APageToAPdfFileIsAsCompactAsAnExportAndLooksTheSame)
{
    PLScopedPrefs prefs;
    platform::ScopedScriptedAlerts alerts;
    PloriaDoc doc;
    doc.setFObjectArray({ scatterGraph(20000) });
    const QString path = testsupport::outputPath("document-print-series.pdf");
    QFile::remove(path);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::A4));
    ASSERT_TRUE(PLDocumentWindow::printDocumentOnPrinter(doc, printer));
    EXPECT_TRUE(alerts->shown().empty());

    const QByteArray printed = fileBytes(path);
    const QByteArray exported = PLObjectExporter::pdfData(doc.fObjectArray(),
        PLPrintLayout::rectForVisibleObjects(doc.fObjectArray(), PLPrintLayout::kPrintMargin),
        PLObjectExporter::Background::White);
    ASSERT_FALSE(exported.isEmpty());
    // Qt's printer writes such a page several times larger.
    EXPECT_LT(double(printed.size()), exported.size() * 1.1) << printed.size() << " vs " << exported.size();
    const std::unique_ptr<Poppler::Document> pdf = Poppler::Document::loadFromData(printed);
    ASSERT_TRUE(pdf);
    ASSERT_EQ(pdf->numPages(), 1);
    EXPECT_NEAR(pdf->page(0)->pageSizeF().width(), 595.0, 1.0) << "the paper, not the objects";
    EXPECT_NEAR(pdf->page(0)->pageSizeF().height(), 842.0, 1.0);
    // Every symbol is on the page: it is as dark as the export.
    const int printedDark = darkPixels(printed);
    const int exportedDark = darkPixels(exported);
    EXPECT_GT(exportedDark, 1000);
    EXPECT_NEAR(printedDark, exportedDark, exportedDark * 0.03);
}

TEST(DocumentPrinting, ALongPrintOffersCancelWhichLeavesTheEarlierFile)
{
    PLScopedPrefs prefs;
    platform::ScopedScriptedAlerts alerts;
    QTemporaryDir dir;
    const QString path = dir.filePath("page.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    // A grey page is Qt's to draw, a mark at a time.
    printer.setColorMode(QPrinter::GrayScale);

    PloriaDoc small;
    small.setFObjectArray({ scatterGraph(50) });
    ASSERT_TRUE(PLDocumentWindow::printDocumentOnPrinter(small, printer));
    const QByteArray earlier = fileBytes(path);
    ASSERT_TRUE(earlier.startsWith("%PDF"));
    struct stat info { };
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask) << "the modes of a new file, not a temporary one's";

    PloriaDoc large;
    large.setFObjectArray({ scatterGraph(100000) });
    QWidget parent;
    bool sawWindow = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QProgressDialog*>(top);
            if (dialog && dialog->isVisible() && !sawWindow) {
                sawWindow = true;
                EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
                dialog->grab().save(testsupport::outputPath(QStringLiteral("document-print-progress.png")));
                dialog->cancel();
            }
        }
    });
    poll.start(20);
    EXPECT_FALSE(PLDocumentWindow::printDocumentOnPrinter(large, printer, &parent));
    poll.stop();
    EXPECT_TRUE(sawWindow);
    EXPECT_TRUE(alerts->shown().empty()) << "a cancelled print is no failure to report";
    EXPECT_EQ(fileBytes(path), earlier);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { "page.pdf" }) << "no part left behind";
    EXPECT_EQ(printer.outputFileName(), path);
}

TEST(DocumentPrinting, AFileThatCannotBeWrittenIsReportedWithItsReason)
{
    PLScopedPrefs prefs;
    platform::ScopedScriptedAlerts alerts;
    PloriaDoc doc;
    doc.setFObjectArray({ scatterGraph(10) });
    for (QPrinter::ColorMode mode : { QPrinter::Color, QPrinter::GrayScale }) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QStringLiteral("/nonexistent-folder/page.pdf"));
        printer.setColorMode(mode);
        EXPECT_FALSE(PLDocumentWindow::printDocumentOnPrinter(doc, printer));
    }
    ASSERT_EQ(alerts->shown().size(), 2u);
    for (const auto& alert : alerts->shown()) {
        EXPECT_EQ(alert.title, QStringLiteral("Printing failed"));
        EXPECT_TRUE(alert.text.contains(QStringLiteral("/nonexistent-folder/page.pdf")))
            << alert.text.toStdString();
        EXPECT_TRUE(alert.text.contains(QStringLiteral("No such file"))) << alert.text.toStdString();
    }
}

} // namespace
