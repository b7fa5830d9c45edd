// Documents through the controller and their windows: open by path, save and reopen to the
// same bytes, revert (refused files keep the document), close and quit with scripted
// answers, damaged files that leave the open document untouched.
#include "CanvasTestSupport.h"
#include "TestSupport.h"

#include "document/widgets/PLDocumentWindow.h"
#include "document/widgets/PLGraphView.h"
#include "platform/archive/KeyedArchiver.h"
#include "platform/document/DocumentController.h"
#include "platform/runtime/Alerts.h"
#include "platform/runtime/FileDialogs.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/Progress.h"
#include "shared/PLScopedPrefs.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

namespace {

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class DocumentControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        controller_.setDocumentFactory([] { return std::make_unique<PloriaDoc>(); });
        controller_.setWindowFactory(PLDocumentWindow::makeWindowController);
        if (controller_.documentTypes().empty())
            controller_.addDocumentType(
                { PloriaDoc::PLDocumentTypeIdentifier, { "plox" }, {}, "Ploria documents" });
    }
    void TearDown() override
    {
        for (platform::Document* d : controller_.documents()) {
            d->updateChangeCount(platform::ChangeKind::Cleared);
            controller_.closeDocument(*d);
        }
        controller_.releaseClosedDocuments();
    }

    // A saved document holding one figure, at `name` in the test folder.
    QString savedDocument(const QString& name, double x = 40)
    {
        PloriaDoc doc;
        doc.setFObjectArray({ canvastest::figure(0, platform::Rect(x, 40, 100, 60)) });
        const QString path = dir_.filePath(name);
        EXPECT_EQ(doc.saveDocumentAs(path, PloriaDoc::PLDocumentTypeIdentifier), 0);
        return path;
    }
    static PloriaDoc& doc(platform::Document* d) { return dynamic_cast<PloriaDoc&>(*d); }
    static PLDocumentWindow& windowOf(platform::Document* d)
    {
        return *dynamic_cast<PLDocumentWindow*>(d->windowController());
    }

    PLScopedPrefs prefs_;
    platform::ScopedScriptedAlerts alerts_;
    platform::ScopedScriptedFileDialogs panels_;
    QTemporaryDir dir_;
    platform::DocumentController& controller_ = platform::DocumentController::sharedDocumentController();
};

TEST_F(DocumentControllerTest, OpenByPathShowsTheWindowAndSavingAgainGivesTheSameBytes)
{
    const QString path = savedDocument("a.plox");
    platform::Document* opened = controller_.openDocumentWithContentsOfURL(path);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(doc(opened).fObjectArray().size(), 1u);
    EXPECT_TRUE(windowOf(opened).isVisible());
    EXPECT_EQ(windowOf(opened).windowTitle(), QStringLiteral("a.plox[*]"));
    EXPECT_EQ(controller_.openDocumentWithContentsOfURL(path), opened)
        << "a file open already is not read twice";

    ASSERT_EQ(controller_.saveDocument(*opened), 0);
    const QByteArray resaved = readFile(path);
    PloriaDoc reread;
    ASSERT_EQ(reread.openURL(path, PloriaDoc::PLDocumentTypeIdentifier), 0);
    reread.windowControllerDidLoadNib();
    QByteArray again;
    ASSERT_EQ(reread.dataOfType(PloriaDoc::PLDocumentTypeIdentifier, again), 0);
    EXPECT_EQ(again, resaved) << "read and written again, a document keeps every byte";
}

// A page that takes long to draw is drawn while the document opens, polling the opening's
// monitor; its first paint shows that picture unless the page changed first, and a cancel
// while it is drawn opens nothing.
TEST_F(DocumentControllerTest, ALargePageIsDrawnWhileOpeningAndACancelThereOpensNothing)
{
    PLObjectArray many;
    for (int i = 0; i < 5000; ++i)
        many.push_back(canvastest::figure(i, platform::Rect(double(i % 400), double(i / 400 * 8), 10, 6)));
    const QString path = dir_.filePath("many.plox");
    {
        PloriaDoc saved;
        saved.setFObjectArray(many);
        ASSERT_EQ(saved.saveDocumentAs(path, PloriaDoc::PLDocumentTypeIdentifier), 0);
    }
    struct Monitor : platform::ProgressMonitor {
        std::function<bool()> stopWhen;
        int polls = 0;
        bool progress(double) override { return true; }
        bool poll() override
        {
            ++polls;
            return !(stopWhen && stopWhen());
        }
    };
    // Each opening gets a monitor of its own; its polls are counted here as they come.
    int polls = 0;
    std::function<bool()> stopWhen;
    controller_.setOpeningProgress([&] {
        auto monitor = std::make_unique<Monitor>();
        monitor->stopWhen = [&, m = monitor.get()] {
            polls = m->polls;
            return stopWhen && stopWhen();
        };
        return monitor;
    });
    auto open = [&] { return controller_.openDocumentWithContentsOfURL(path); };

    // Stopped once the document has its window: the page was being drawn.
    stopWhen = [this] { return !controller_.documents().empty(); };
    EXPECT_EQ(open(), nullptr);
    EXPECT_TRUE(controller_.documents().empty());
    EXPECT_TRUE(alerts_->shown().empty()) << "the user stopped it";
    controller_.releaseClosedDocuments();

    stopWhen = nullptr;
    platform::Document* opened = open();
    ASSERT_NE(opened, nullptr);
    EXPECT_GE(polls, 5000 / 256 - 1) << "the page's objects were drawn between polls";
    PLGraphView& canvas = windowOf(opened).graphView();
    const QImage first = canvas.grab().toImage();
    first.save(testsupport::outputPath(QStringLiteral("opened-large-page.png")));
    EXPECT_EQ(first, canvas.grab().toImage()) << "the picture drawn while opening is the page";

    // A change before the first paint: the paint draws the page as it is then.
    controller_.closeDocument(*opened);
    controller_.releaseClosedDocuments();
    opened = open();
    ASSERT_NE(opened, nullptr);
    PLGraphView& moved = windowOf(opened).graphView();
    moved.editor().moveObject(doc(opened).fObjectArray().front(), { 0, 300 });
    const QImage changed = moved.grab().toImage();
    EXPECT_NE(changed, first);
    EXPECT_EQ(changed, moved.grab().toImage());
    controller_.setOpeningProgress(nullptr);
}

TEST_F(DocumentControllerTest, TypeComesFromContentThenExtension)
{
    controller_.addDocumentType({ "Other", { "oth" }, QByteArray("OTHR"), "Other documents" });
    writeFile(dir_.filePath("x.plox"), "OTHR....");
    writeFile(dir_.filePath("y.oth"), "....");
    writeFile(dir_.filePath("z.txt"), "....");
    EXPECT_EQ(controller_.typeForContentsOfURL(dir_.filePath("x.plox")), "Other");
    EXPECT_EQ(controller_.typeForContentsOfURL(dir_.filePath("y.oth")), "Other");
    EXPECT_EQ(controller_.typeForContentsOfURL(dir_.filePath("z.txt")), PloriaDoc::PLDocumentTypeIdentifier);
}

TEST_F(DocumentControllerTest, DamagedFileOpensNothingAndLeavesTheOpenDocumentUntouched)
{
    platform::Document* open = controller_.openDocumentWithContentsOfURL(savedDocument("good.plox"));
    ASSERT_NE(open, nullptr);
    doc(open).mutableObjectArray().push_back(canvastest::figure(1, platform::Rect(0, 0, 5, 5)));
    open->updateChangeCount(platform::ChangeKind::Done);
    const QString damaged = dir_.filePath("damaged.plox");
    QByteArray bytes = readFile(savedDocument("tmp.plox"));
    bytes.truncate(bytes.size() / 2);
    writeFile(damaged, bytes);

    EXPECT_EQ(controller_.openDocumentWithContentsOfURL(damaged), nullptr);
    EXPECT_EQ(alerts_->shown().size(), 1u);
    EXPECT_EQ(controller_.documents().size(), 1u);
    EXPECT_EQ(doc(open).fObjectArray().size(), 2u);
    EXPECT_TRUE(open->isDocumentEdited());
}

TEST_F(DocumentControllerTest, UntitledSaveAsksForAPlaceAndAddsTheExtension)
{
    platform::Document* untitled = controller_.openUntitledDocument();
    untitled->updateChangeCount(platform::ChangeKind::Done);
    EXPECT_EQ(controller_.saveDocument(*untitled), platform::code::Cancelled) << "the panel was cancelled";
    EXPECT_TRUE(untitled->isDocumentEdited());
    panels_->answerNext({ dir_.filePath("named") });
    ASSERT_EQ(controller_.saveDocument(*untitled), 0);
    EXPECT_EQ(untitled->fileURL(), dir_.filePath("named.plox"));
    EXPECT_FALSE(untitled->isDocumentEdited());
    EXPECT_EQ(windowOf(untitled).windowTitle(), QStringLiteral("named.plox[*]"));
    ASSERT_EQ(panels_->shown().size(), 2u);
    EXPECT_TRUE(panels_->shown()[0].fileName.endsWith(".plox"));
}

TEST_F(DocumentControllerTest, RevertRedrawsAndNotifiesOrKeepsTheDocumentWhenRefused)
{
    const QString path = savedDocument("r.plox");
    platform::Document* opened = controller_.openDocumentWithContentsOfURL(path);
    ASSERT_NE(opened, nullptr);
    PloriaDoc& d = doc(opened);
    int posted = 0;
    int observer = 0;
    platform::NotificationCenter::defaultCenter().addObserver(
        &observer, PLRevertDocumentNotification, &d, [&posted](const platform::Notification&) { ++posted; });
    auto edit = [&] {
        d.graphView()->editor().moveObject(d.fObjectArray()[0], { 30, 0 });
        d.undoManager().endEventGroup();
    };

    edit();
    alerts_->answerNext(1);
    EXPECT_EQ(controller_.revertDocumentToSaved(*opened), platform::code::Cancelled)
        << "the question was cancelled";
    EXPECT_DOUBLE_EQ(d.fObjectArray()[0]->fObjectRect().x(), 70.0);

    alerts_->answerNext(0);
    ASSERT_EQ(controller_.revertDocumentToSaved(*opened), 0);
    EXPECT_DOUBLE_EQ(d.fObjectArray()[0]->fObjectRect().x(), 40.0);
    EXPECT_FALSE(opened->isDocumentEdited());
    EXPECT_FALSE(d.undoManager().canUndo()) << "the history referred to the replaced objects";
    EXPECT_EQ(posted, 1);

    // A file replaced by a later format is refused on revert as on opening.
    edit();
    platform::KeyedArchiver coder;
    coder.encodeInteger(12, PloriaDoc::kVersionKey);
    coder.encodeObjectArray(PLObjectArray {}, PloriaDoc::kObjectArrayKey);
    coder.encodeDictionary(d.fWorkSheetParamRecDic(), PloriaDoc::kWorkSheetParamRecDicKey);
    writeFile(path, coder.encodedData());
    alerts_->clear();
    alerts_->answerNext(0);
    EXPECT_NE(controller_.revertDocumentToSaved(*opened), 0);
    ASSERT_EQ(d.fObjectArray().size(), 1u);
    EXPECT_DOUBLE_EQ(d.fObjectArray()[0]->fObjectRect().x(), 70.0);
    EXPECT_TRUE(opened->isDocumentEdited());
    EXPECT_EQ(posted, 1);
    platform::NotificationCenter::defaultCenter().removeObserver(&observer);
}

TEST_F(DocumentControllerTest, CloseAnswersSaveCancelAndDontSave)
{
    struct Case {
        const char* name;
        int answer;
        QStringList panel;
        bool closed;
        bool written;
    };
    const Case cases[] = {
        { "cancel", 1, {}, false, false },
        { "don't save", 2, {}, true, false },
        { "save, panel cancelled", 0, {}, false, false },
        { "save", 0, { "saved" }, true, true },
    };
    for (const Case& c : cases) {
        platform::Document* d = controller_.openUntitledDocument();
        d->updateChangeCount(platform::ChangeKind::Done);
        alerts_->answerNext(c.answer);
        if (!c.panel.isEmpty())
            panels_->answerNext({ dir_.filePath(c.panel[0]) });
        EXPECT_EQ(controller_.closeDocument(*d), c.closed) << c.name;
        const auto docs = controller_.documents();
        EXPECT_EQ(std::find(docs.begin(), docs.end(), d) == docs.end(), c.closed) << c.name;
        EXPECT_EQ(QFile::exists(dir_.filePath("saved.plox")), c.written) << c.name;
        QCoreApplication::processEvents();
    }
}

TEST_F(DocumentControllerTest, QuitReviewsEveryUnsavedDocumentAndCanBeCancelled)
{
    platform::Document* a = controller_.openUntitledDocument();
    platform::Document* b = controller_.openUntitledDocument();
    controller_.openUntitledDocument();
    a->updateChangeCount(platform::ChangeKind::Done);
    b->updateChangeCount(platform::ChangeKind::Done);

    alerts_->answerNext(1);
    EXPECT_FALSE(controller_.reviewUnsavedDocumentsAndQuit()) << "cancelled at the review question";
    EXPECT_EQ(controller_.documents().size(), 3u);

    // Review: the first is not saved, the second's question is cancelled.
    alerts_->clear();
    alerts_->answerNext(0);
    alerts_->answerNext(2);
    alerts_->answerNext(1);
    EXPECT_FALSE(controller_.reviewUnsavedDocumentsAndQuit());
    EXPECT_EQ(alerts_->shown().size(), 3u);
    EXPECT_EQ(controller_.documents().size(), 2u);

    alerts_->clear();
    alerts_->answerNext(2);
    EXPECT_TRUE(controller_.reviewUnsavedDocumentsAndQuit()) << "one unsaved document: its own question";
    EXPECT_EQ(alerts_->shown().size(), 1u);
}

TEST_F(DocumentControllerTest, DiscardedChangesAreNotAskedAboutAgainAsTheWindowsClose)
{
    platform::Document* a = controller_.openUntitledDocument();
    platform::Document* b = controller_.openUntitledDocument();
    a->updateChangeCount(platform::ChangeKind::Done);
    b->updateChangeCount(platform::ChangeKind::Done);
    alerts_->answerNext(2); // Discard Changes
    EXPECT_TRUE(controller_.reviewUnsavedDocumentsAndQuit());
    // Quitting then closes every window.
    EXPECT_TRUE(controller_.closeDocument(*a));
    EXPECT_TRUE(controller_.closeDocument(*b));
    EXPECT_EQ(alerts_->shown().size(), 1u) << "only the review question";
    EXPECT_TRUE(controller_.documents().empty());
}

TEST_F(DocumentControllerTest, OpenPanelOpensEveryChosenFile)
{
    const QString a = savedDocument("one.plox", 10);
    const QString b = savedDocument("two.plox", 20);
    panels_->answerNext({ a, b });
    const std::vector<platform::Document*> opened = controller_.openDocument();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_DOUBLE_EQ(doc(opened[1]).fObjectArray()[0]->fObjectRect().x(), 20.0);
    ASSERT_EQ(panels_->shown().size(), 1u);
    EXPECT_TRUE(panels_->shown()[0].allowsMultipleSelection);
    EXPECT_EQ(panels_->shown()[0].nameFilters.value(0), QStringLiteral("Ploria documents (*.plox)"));
    EXPECT_TRUE(controller_.openDocument().empty()) << "a cancelled panel opens nothing";
}

} // namespace
