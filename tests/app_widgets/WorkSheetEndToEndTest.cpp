// The main road with the real windows: the program starts, data typed into slot A is
// checked, auto-scaled and plotted; a changed value plots again into the same graph; the
// document is saved, closed and reopened, and the worksheet shows its record again. The
// graph's tick labels are read back from a PDF export of the canvas with Poppler.
#include "TestSupport.h"
#include "app/shell/PLAppLifecycle.h"
#include "app/widgets/PLDelegate.h"
#include "app/widgets/worksheet/PLWorkSheetWindow.h"
#include "document/PloriaDoc.h"
#include "document/export/PLObjectExporter.h"
#include "document/widgets/PLDocumentWindow.h"
#include "document/widgets/PLGraphView.h"
#include "platform/document/DocumentController.h"
#include "platform/document/UndoManager.h"
#include "platform/runtime/Alerts.h"
#include "platform/runtime/FileDialogs.h"
#include "platform/runtime/Strings.h"
#include "platform/widgets/MainWindowTracker.h"
#include "shared/PLPrefKeys.h"
#include "shared/PLPrefModel.h"

#include <gtest/gtest.h>

#include <poppler-qt6.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

using Button = PLWorkSheetWindow::Button;

void typeLines(QWidget* editor, const QString& text)
{
    editor->setFocus();
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            QTest::keyClick(editor, Qt::Key_Return);
        QTest::keyClicks(editor, lines[i]);
    }
}

void click(PLWorkSheetWindow& worksheet, Button which)
{
    QPushButton* b = worksheet.button(which);
    ASSERT_TRUE(b->isEnabled()) << b->text().toStdString();
    QTest::mouseClick(b, Qt::LeftButton);
}

std::shared_ptr<PLObject> onlyGraph(const PloriaDoc& doc)
{
    std::shared_ptr<PLObject> graph;
    for (const auto& o : doc.fObjectArray()) {
        if (o->fSign() == 0 && o->fSelectState() != -1) {
            EXPECT_FALSE(graph) << "a second graph";
            graph = o;
        }
    }
    return graph;
}

bool hasLegendOf(const PloriaDoc& doc, qint64 graphId)
{
    for (const auto& o : doc.fObjectArray()) {
        if (o->fSign() == 5 && o->fMotherObjectId() == graphId && o->fSelectState() != -1)
            return true;
    }
    return false;
}

PLDocumentWindow& windowOf(PloriaDoc& doc)
{
    return *dynamic_cast<PLDocumentWindow*>(doc.windowController());
}

TEST(WorkSheetEndToEnd, TypeCheckScalePlotRenewSaveCloseReopen)
{
    QTemporaryDir support;
    QTemporaryDir files;
    platform::ScopedScriptedAlerts alerts;
    platform::ScopedScriptedFileDialogs dialogs;
    auto& documents = platform::DocumentController::sharedDocumentController();
    auto& tracker = platform::MainWindowTracker::shared();

    PLDelegate delegate(QStringLiteral(PLORIA_TEST_SHARE), support.path());
    PLAppLifecycle::launch(delegate, {});
    ASSERT_TRUE(gPrefs);
    // A legend per series, so the plotted graph shows one.
    gPrefs->setPrefsInt(1, PLDefaultRegendInitShowKey);
    ASSERT_EQ(documents.documents().size(), 1u);
    auto* doc = dynamic_cast<PloriaDoc*>(documents.documents().front());
    ASSERT_TRUE(doc);
    tracker.setMainWindow(&windowOf(*doc));
    PLWorkSheetWindow& worksheet = PLWorkSheetWindow::sharedPLWorkSheetController();
    ASSERT_TRUE(worksheet.isVisible());
    ASSERT_EQ(worksheet.controller().fTargetDocument(), doc);

    // Type, check, auto-scale, plot.
    typeLines(worksheet.mainTextView(), QStringLiteral("1 2\n2 4\n3 9"));
    click(worksheet, Button::Syntax);
    EXPECT_EQ(worksheet.syntaxMark(0)->text(), QStringLiteral("Ok"));
    click(worksheet, Button::AutoScale);
    const QString xMax = worksheet.fieldWidget(PLWSField::XMax)->text();
    EXPECT_FALSE(xMax.isEmpty());
    worksheet.fieldWidget(PLWSField::Title)->setFocus();
    QTest::keyClicks(worksheet.fieldWidget(PLWSField::Title), QStringLiteral("Growth"));
    click(worksheet, Button::Plot);
    const std::shared_ptr<PLObject> graph = onlyGraph(*doc);
    ASSERT_TRUE(graph) << "the plot made no graph";
    EXPECT_TRUE(hasLegendOf(*doc, graph->fObjectId()));
    EXPECT_EQ(
        worksheet.button(Button::Plot)->text(), platform::localizedString("ws_update", "PLLocalizable2"));

    // Change a value and plot again: the same graph, renewed, with no undo left.
    worksheet.mainTextView()->setFocus();
    QTest::keyClick(worksheet.mainTextView(), Qt::Key_A, Qt::ControlModifier);
    typeLines(worksheet.mainTextView(), QStringLiteral("1 2\n2 5\n3 7"));
    click(worksheet, Button::Syntax);
    click(worksheet, Button::Plot);
    EXPECT_EQ(onlyGraph(*doc), graph);
    EXPECT_FALSE(windowOf(*doc).graphView().undoManager().canUndo());
    QApplication::processEvents();
    worksheet.grab().save(testsupport::outputPath("end-to-end-worksheet.png"));
    windowOf(*doc).grab().save(testsupport::outputPath("end-to-end-document.png"));

    // An edit still in the editor reaches the saved file.
    worksheet.mainTextView()->setFocus();
    QTest::keyClick(worksheet.mainTextView(), Qt::Key_End, Qt::ControlModifier);
    typeLines(worksheet.mainTextView(), QStringLiteral("\n4 8"));
    const QString path = files.filePath("road.plox");
    dialogs->answerNext({ path });
    ASSERT_EQ(documents.saveDocument(*doc), 0);
    EXPECT_FALSE(doc->isDocumentEdited());

    // Close: the worksheet unbinds and closes with the last document window.
    ASSERT_TRUE(documents.closeDocument(*doc));
    QApplication::processEvents();
    documents.releaseClosedDocuments();
    EXPECT_EQ(worksheet.controller().fTargetDocument(), nullptr);
    EXPECT_FALSE(worksheet.isVisible());

    // Reopen: the worksheet shows the record again.
    auto* reopened = dynamic_cast<PloriaDoc*>(documents.openDocumentWithContentsOfURL(path));
    ASSERT_TRUE(reopened);
    tracker.setMainWindow(&windowOf(*reopened));
    ASSERT_EQ(worksheet.controller().fTargetDocument(), reopened);
    EXPECT_TRUE(worksheet.isVisible());
    EXPECT_EQ(worksheet.mainTextView()->toPlainText(), QStringLiteral("1 2\n2 5\n3 7\n4 8"));
    EXPECT_EQ(worksheet.fieldWidget(PLWSField::Title)->text(), QStringLiteral("Growth"));
    EXPECT_EQ(worksheet.fieldWidget(PLWSField::XMax)->text(), xMax);
    EXPECT_EQ(worksheet.syntaxMark(0)->text(), QStringLiteral("-"));
    ASSERT_TRUE(onlyGraph(*reopened));
    QApplication::processEvents();
    worksheet.grab().save(testsupport::outputPath("end-to-end-worksheet-reopened.png"));
    windowOf(*reopened).grab().save(testsupport::outputPath("end-to-end-document-reopened.png"));

    // The tick labels as a PDF export of the canvas draws them.
    const platform::Size area = reopened->drawArea();
    const QByteArray pdf = PLObjectExporter::pdfData(reopened->fObjectArray(),
        platform::Rect(0, 0, area.width, area.height), PLObjectExporter::Background::White);
    ASSERT_FALSE(pdf.isEmpty());
    std::unique_ptr<Poppler::Document> rendered = Poppler::Document::loadFromData(pdf);
    ASSERT_TRUE(rendered);
    std::unique_ptr<Poppler::Page> page = rendered->page(0);
    ASSERT_TRUE(page);
    QStringList words;
    for (const auto& box : page->textList())
        words << box->text();
    EXPECT_TRUE(words.contains(xMax)) << words.join(u' ').toStdString();
    EXPECT_TRUE(words.contains(QStringLiteral("0"))) << words.join(u' ').toStdString();
    EXPECT_TRUE(words.contains(QStringLiteral("Growth"))) << words.join(u' ').toStdString();

    reopened->updateChangeCount(platform::ChangeKind::Cleared);
    documents.closeDocument(*reopened);
    QApplication::processEvents();
    documents.releaseClosedDocuments();
    PLAppLifecycle::terminate(delegate);
}

} // namespace
