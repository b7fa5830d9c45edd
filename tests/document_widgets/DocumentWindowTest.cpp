// The document window: its layout around the canvas, its title and edited mark, and the
// close request that asks about unsaved changes.
#include "CanvasTestSupport.h"
#include "document/widgets/PLGraphView.h"

#include "TestSupport.h"
#include "document/widgets/PLCanvasActions.h"
#include "document/widgets/PLDocumentActions.h"
#include "document/widgets/PLDocumentWindow.h"
#include "graph/objects/PLTextObject.h"
#include "platform/document/DocumentController.h"
#include "platform/runtime/Alerts.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/widgets/ActionRegistry.h"
#include "platform/widgets/MainWindowTracker.h"
#include "shared/PLScopedPrefs.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QScrollArea>

namespace {

class DocumentWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        controller_.setDocumentFactory([] { return std::make_unique<PloriaDoc>(); });
        controller_.setWindowFactory(PLDocumentWindow::makeWindowController);
    }
    void TearDown() override
    {
        for (platform::Document* d : controller_.documents()) {
            d->updateChangeCount(platform::ChangeKind::Cleared);
            controller_.closeDocument(*d);
        }
        controller_.releaseClosedDocuments();
    }
    static PLDocumentWindow& windowOf(platform::Document* document)
    {
        return *dynamic_cast<PLDocumentWindow*>(document->windowController());
    }

    PLScopedPrefs prefs_;
    platform::ScopedScriptedAlerts alerts_;
    platform::DocumentController& controller_ = platform::DocumentController::sharedDocumentController();
};

TEST_F(DocumentWindowTest, UntitledWindowShowsThePageOnAGreyClipArea)
{
    platform::Document* document = controller_.openUntitledDocument();
    ASSERT_NE(document, nullptr);
    PLDocumentWindow& window = windowOf(document);
    auto& doc = dynamic_cast<PloriaDoc&>(*document);
    EXPECT_EQ(doc.graphView(), &window.graphView());
    EXPECT_EQ(window.graphView().size(), QSize(574, 542)) << "the preferences' drawing area";
    auto graph = canvastest::graph(
        1, platform::Rect(200, 180, 330, 300), canvastest::parsedSource("1 2\n2 4\n3 5\n"));
    graph->setFSelectState(PLSelectState::kSelected);
    doc.setFObjectArray(
        { canvastest::figure(0, platform::Rect(40, 40, 120, 80), platform::Color::calibratedRGB(1, 0, 0)),
            graph });
    window.resize(700, 650);
    QCoreApplication::processEvents();

    const QImage shot = window.grab().toImage();
    shot.save(testsupport::outputPath("document-window-untitled.png"));
    const QPoint page = window.graphView().mapTo(&window, QPoint(0, 0));
    EXPECT_EQ(shot.pixelColor(page + QPoint(100, 80)).rgb(), QColor(Qt::red).rgb());
    EXPECT_EQ(shot.pixelColor(page + QPoint(300, 300)).rgb(), QColor(Qt::white).rgb());
    const QColor clip = shot.pixelColor(page + QPoint(590, 300));
    EXPECT_EQ(clip.rgb(), window.scrollView().viewport()->palette().color(QPalette::Dark).rgb())
        << "grey beside the page";
    EXPECT_LT(clip.lightness(), 200);
    // The first untitled document of a process is "Untitled", later ones are numbered:
    // the title follows whichever name the controller gave.
    EXPECT_TRUE(document->displayName().startsWith(QStringLiteral("Untitled")));
    EXPECT_EQ(window.windowTitle(), document->displayName() + QStringLiteral("[*]"));
}

TEST_F(DocumentWindowTest, EditedMarkAndCloseAskAboutUnsavedChanges)
{
    platform::Document* document = controller_.openUntitledDocument();
    PLDocumentWindow& window = windowOf(document);
    document->updateChangeCount(platform::ChangeKind::Done);
    EXPECT_TRUE(window.isWindowModified());

    // Cancel keeps the window and the document.
    alerts_->answerNext(1);
    window.close();
    ASSERT_EQ(alerts_->shown().size(), 1u);
    EXPECT_EQ(alerts_->shown()[0].buttons.value(2), QStringLiteral("Don’t Save"));
    EXPECT_EQ(controller_.documents().size(), 1u);
    EXPECT_TRUE(window.isVisible());

    // Don't Save closes both.
    alerts_->answerNext(2);
    window.close();
    EXPECT_TRUE(controller_.documents().empty());
    QCoreApplication::processEvents();
}

TEST_F(DocumentWindowTest, ClosingTheMainWindowHandsMainToTheOtherDocument)
{
    platform::MainWindowTracker& tracker = platform::MainWindowTracker::shared();
    platform::Document* first = controller_.openUntitledDocument();
    platform::Document* second = controller_.openUntitledDocument();
    PLDocumentWindow& closing = windowOf(second);
    tracker.setMainWindow(&closing);
    QStringList announced;
    platform::NotificationCenter::defaultCenter().addObserver(
        &announced, platform::WindowWillCloseNotification, nullptr, [&](const platform::Notification& note) {
            announced << (note.object == &closing ? QStringLiteral("closing") : QStringLiteral("other"));
        });

    closing.close(); // what File > Close does
    platform::NotificationCenter::defaultCenter().removeObserver(&announced);
    EXPECT_EQ(controller_.documents(), (std::vector<platform::Document*> { first }));
    EXPECT_FALSE(closing.isVisible()) << "the window goes when its document closes";
    EXPECT_EQ(announced, QStringList { "closing" }) << "its close is announced once";
    EXPECT_EQ(tracker.mainWindow(), &windowOf(first));
    controller_.releaseClosedDocuments();
    EXPECT_EQ(tracker.mainWindow(), &windowOf(first)) << "the destroyed window was no longer main";
}

TEST_F(DocumentWindowTest, TextToolEndsFirstAndTheCloseIsAskedAgain)
{
    platform::Document* document = controller_.openUntitledDocument();
    PLDocumentWindow& window = windowOf(document);
    PLGraphView& canvas = window.graphView();

    // An edit in progress ends and the window closes at once.
    auto text = std::make_shared<PLTextObject>(PLSign::kText, 0, -1, 0, 0, std::nullopt,
        platform::Rect(20, 20, 100, 20), "text", platform::Font("Helvetica", 12),
        platform::Color::blackColor(), true, true);
    dynamic_cast<PloriaDoc&>(*document).setFObjectArray({ text });
    canvas.editor().setFKindOfTool(1);
    canvas.startTEModeWithObject(text);
    ASSERT_EQ(canvas.fEditingObject(), text);
    EXPECT_TRUE(window.windowShouldClose());
    EXPECT_EQ(canvas.editor().fKindOfTool(), 0);
    EXPECT_EQ(canvas.fEditingObject(), nullptr);

    // The text tool without an edit: this request is refused and the close is asked again.
    document->undoManager().endEventGroup();
    document->updateChangeCount(platform::ChangeKind::Cleared);
    canvas.editor().setFKindOfTool(1);
    window.close();
    EXPECT_EQ(controller_.documents().size(), 1u);
    EXPECT_EQ(canvas.editor().fKindOfTool(), 0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(controller_.documents().empty()) << "the second request closed the unedited document";
    QCoreApplication::processEvents();
}

TEST_F(DocumentWindowTest, MainDocumentWindowTakesTheDocumentAndCanvasActions)
{
    platform::ActionRegistry& registry = platform::ActionRegistry::shared();
    QAction* revert = registry.registerAction(PLDocumentAction::kRevertDocumentToSaved, "Revert");
    QAction* front = registry.registerAction(PLCanvasAction::kBringToFront, "Bring to Front");
    platform::Document* document = controller_.openUntitledDocument();
    PLDocumentWindow& window = windowOf(document);
    platform::MainWindowTracker::shared().setMainWindow(&window);

    EXPECT_EQ(registry.targetForAction(PLCanvasAction::kBringToFront), &window.graphView());
    EXPECT_EQ(registry.targetForAction(PLDocumentAction::kSaveDocument), &window);
    EXPECT_FALSE(registry.validate(*revert)) << "an untitled document has no file to revert to";
    EXPECT_FALSE(registry.validate(*front)) << "nothing selected";

    auto back = canvastest::figure(0, platform::Rect(10, 10, 20, 20));
    auto top = canvastest::figure(1, platform::Rect(10, 10, 20, 20));
    back->setFSelectState(PLSelectState::kSelected);
    dynamic_cast<PloriaDoc&>(*document).setFObjectArray({ back, top });
    EXPECT_TRUE(registry.trigger(PLCanvasAction::kBringToFront));
    EXPECT_EQ(canvastest::idsOf(dynamic_cast<PloriaDoc&>(*document).fObjectArray()),
        (std::vector<qint64> { 1, 0 }));
    document->undoManager().endEventGroup();
    EXPECT_TRUE(window.isWindowModified()) << "the step marks the document edited";
}

} // namespace
