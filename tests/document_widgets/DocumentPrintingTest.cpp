// Printing a document: through the print dialog's modal seam to a PDF printer, one page,
// drawn on the GUI thread, with the graph's texts on it.
#include "CanvasTestSupport.h"

#include "TestSupport.h"
#include "document/widgets/PLDocumentWindow.h"
#include "platform/drawing/DrawingContext.h"
#include "platform/runtime/Alerts.h"
#include "platform/runtime/Modal.h"
#include "shared/PLScopedPrefs.h"

#include <gtest/gtest.h>

#include <poppler-qt6.h>

#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QThread>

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

} // namespace
