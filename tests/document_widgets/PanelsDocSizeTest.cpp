// The document-size sheet on a real document window: the minimums, the truncated fields,
// fitting into the window, Cancel, the edited mark, and texts that are no size.
#include "CanvasTestSupport.h"

#include "platform/runtime/Alerts.h"
#include "platform/document/DocumentController.h"
#include "platform/widgets/MainWindowTracker.h"
#include "platform/runtime/Modal.h"
#include "document/widgets/panels/PLDocSizeController.h"
#include "document/widgets/PLDocumentActions.h"
#include "document/widgets/PLDocumentWindow.h"
#include "document/widgets/PLGraphView.h"
#include "shared/PLScopedPrefs.h"
#include "document/PloriaDoc.h"
#include "TestSupport.h"

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class PanelsDocSize : public ::testing::Test {
protected:
    void SetUp() override
    {
        controller_.setDocumentFactory([] { return std::make_unique<PloriaDoc>(); });
        controller_.setWindowFactory(PLDocumentWindow::makeWindowController);
        document_ = dynamic_cast<PloriaDoc*>(controller_.openUntitledDocument());
        ASSERT_NE(document_, nullptr);
        window_ = PLDocumentWindow::windowOf(document_->graphView());
        ASSERT_NE(window_, nullptr);
        window_->resize(640, 480);
        window_->show();
        platform::MainWindowTracker::shared().setMainWindow(window_);
    }
    void TearDown() override
    {
        for (platform::Document* d : controller_.documents()) {
            d->updateChangeCount(platform::ChangeKind::Cleared);
            controller_.closeDocument(*d);
        }
        controller_.releaseClosedDocuments();
    }
    // Runs the sheet from the window's menu command; `step` works the sheet as a person.
    void runSheet(std::function<void(PLDocSizeController&)> step)
    {
        modal_->answerNext([step](QObject& window) {
            auto& sheet = dynamic_cast<PLDocSizeController&>(window);
            step(sheet);
            return sheet.result();
        });
        QAction action;
        window_->performAction(PLDocumentAction::kShowDocumentSize, action);
    }
    static void type(QLineEdit* field, const QString& text)
    {
        field->selectAll();
        QTest::keyClicks(field, text);
    }

    PLScopedPrefs prefs_;
    platform::ScopedScriptedAlerts alerts_;
    platform::ScopedScriptedModal modal_;
    platform::DocumentController& controller_ = platform::DocumentController::sharedDocumentController();
    PloriaDoc* document_ = nullptr;
    PLDocumentWindow* window_ = nullptr;
};

} // namespace

TEST_F(PanelsDocSize, TypedSizesKeepTheMinimumsAndMarkTheDocumentEdited)
{
    document_->setDrawArea(platform::Size(620, 530));
    runSheet([this](PLDocSizeController& sheet) {
        EXPECT_EQ(sheet.fTargetDocument(), document_);
        EXPECT_EQ(sheet.widthTextField()->text(), QStringLiteral("620"));
        EXPECT_EQ(sheet.heightTextField()->text(), QStringLiteral("530"));
        type(sheet.widthTextField(), QStringLiteral("300"));
        type(sheet.heightTextField(), QStringLiteral("200"));
        QTest::mouseClick(sheet.doOkButton(), Qt::LeftButton);
    });
    EXPECT_EQ(modal_->sheets(), std::vector<bool> { true });
    EXPECT_EQ(document_->drawArea(), platform::Size(485, 347));
    EXPECT_EQ(window_->graphView().size(), QSize(485, 347));
    EXPECT_TRUE(document_->isDocumentEdited());

    // OK with the size unchanged still marks the document edited.
    document_->updateChangeCount(platform::ChangeKind::Cleared);
    runSheet([](PLDocSizeController& sheet) { QTest::mouseClick(sheet.doOkButton(), Qt::LeftButton); });
    EXPECT_EQ(document_->drawArea(), platform::Size(485, 347));
    EXPECT_TRUE(document_->isDocumentEdited());
}

TEST_F(PanelsDocSize, FractionalAreasAreKeptAndShownTruncated)
{
    // The canvas widget is whole pixels; the drawing area stays what it was given, in the
    // fields (truncated) and in the saved file.
    document_->setDrawArea(platform::Size(574.6, 542.9));
    EXPECT_EQ(document_->drawArea(), platform::Size(574.6, 542.9));
    runSheet([](PLDocSizeController& sheet) {
        EXPECT_EQ(sheet.widthTextField()->text(), QStringLiteral("574"));
        EXPECT_EQ(sheet.heightTextField()->text(), QStringLiteral("542"));
        type(sheet.widthTextField(), QStringLiteral("485.5"));
        QTest::mouseClick(sheet.doOkButton(), Qt::LeftButton);
    });
    EXPECT_EQ(document_->drawArea(), platform::Size(485.5, 542));
    QByteArray saved;
    ASSERT_EQ(document_->dataOfType(PloriaDoc::PLDocumentTypeIdentifier, saved), 0);
    PloriaDoc again;
    ASSERT_EQ(again.readFromData(saved, PloriaDoc::PLDocumentTypeIdentifier), 0);
    again.windowControllerDidLoadNib();
    EXPECT_EQ(again.drawArea(), platform::Size(485.5, 542));
}

TEST_F(PanelsDocSize, FitThenCancelChangesNothing)
{
    const platform::Size before = document_->drawArea();
    runSheet([this, before](PLDocSizeController& sheet) {
        QTest::mouseClick(sheet.fitButton(), Qt::LeftButton);
        const QSize visible = window_->scrollView().viewport()->size();
        EXPECT_EQ(sheet.widthTextField()->text(), QString::number(visible.width()));
        EXPECT_EQ(sheet.heightTextField()->text(), QString::number(visible.height()));
        EXPECT_EQ(document_->drawArea(), before);
        QTest::mouseClick(sheet.doCancelButton(), Qt::LeftButton);
    });
    EXPECT_EQ(document_->drawArea(), before);
    EXPECT_FALSE(document_->isDocumentEdited());
}

TEST_F(PanelsDocSize, TextsThatAreNoSizeAreRefusedOrClamped)
{
    struct Case {
        const char* width;
        const char* height;
        bool accepted;
        platform::Size area;
    };
    const Case cases[] = {
        { "1e9", "600", true, { 16384, 600 } },
        { "-20", "-1", true, { 485, 347 } },
        { "nan", "600", false, {} },
        { "700", "inf", false, {} },
        { "seven", "600", false, {} },
    };
    for (const Case& c : cases) {
        document_->setDrawArea(platform::Size(600, 500));
        document_->updateChangeCount(platform::ChangeKind::Cleared);
        alerts_->clear();
        runSheet([&](PLDocSizeController& sheet) {
            type(sheet.widthTextField(), QString::fromLatin1(c.width));
            type(sheet.heightTextField(), QString::fromLatin1(c.height));
            EXPECT_EQ(sheet.pushButton(sheet.doOkButton()), c.accepted) << c.width << " " << c.height;
            if (!c.accepted)
                sheet.pushButton(sheet.doCancelButton());
        });
        EXPECT_EQ(document_->drawArea(), c.accepted ? c.area : platform::Size(600, 500)) << c.width;
        EXPECT_EQ(document_->isDocumentEdited(), c.accepted) << c.width;
        EXPECT_EQ(alerts_->shown().size(), c.accepted ? 0u : 1u) << c.width;
    }
}

TEST_F(PanelsDocSize, WithoutADocumentWindowOkChangesNoDocument)
{
    PLDocSizeController sheet;
    platform::MainWindowTracker::shared().setMainWindow(nullptr);
    sheet.presetParameters();
    EXPECT_EQ(sheet.fTargetDocument(), nullptr);
    EXPECT_TRUE(sheet.pushButton(sheet.doOkButton()));
    EXPECT_FALSE(document_->isDocumentEdited());
}

TEST_F(PanelsDocSize, ScreenshotOfTheSheetOverAGraph)
{
    document_->setFObjectArray({ canvastest::graph(
        1, platform::Rect(40, 40, 300, 200), canvastest::parsedSource("1 2\n2 3\n3 1\n4 5")) });
    PLDocSizeController& sheet = PLDocSizeController::sharedPLDocSizeController();
    sheet.presetParameters();
    sheet.adjustSize();
    QCoreApplication::processEvents();
    const QImage window = window_->grab().toImage();
    const QImage shown = sheet.grab().toImage();
    QImage shot = window.convertToFormat(QImage::Format_ARGB32);
    QPainter painter(&shot);
    painter.drawImage((shot.width() - shown.width()) / 2, 30, shown);
    painter.end();
    EXPECT_TRUE(shot.save(testsupport::outputPath(QStringLiteral("panel_document_size.png"))));
}
