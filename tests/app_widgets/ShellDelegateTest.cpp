// The application delegate with real windows: what start-up leaves behind (store, Help
// menus, support folder), the Help menu's commands, and examples opening as untitled
// copies so the support folder's examples stay as shipped.
#include "app/shell/PLNumberedKeys.h"
#include "app/widgets/EVManReader.h"
#include "app/widgets/PLAppActions.h"
#include "app/widgets/PLDelegate.h"
#include "app/widgets/PLMainMenu.h"
#include "document/PloriaDoc.h"
#include "document/widgets/PLDocumentWindow.h"
#include "language/datasource/PLDataSource.h"

#include "shared/PLCoreDataSta.h"
#include "shared/PLPrefKeys.h"
#include "shared/PLPrefModel.h"

#include "TestSupport.h"
#include "platform/document/DocumentController.h"
#include "platform/runtime/Alerts.h"
#include "platform/runtime/FileDialogs.h"
#include "platform/widgets/ActionRegistry.h"
#include "platform/widgets/MainWindowTracker.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The visible texts of a menu, submenus by their title, separators as "-".
QStringList texts(const QMenu& menu)
{
    QStringList out;
    for (const QAction* action : menu.actions())
        out << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return out;
}

class ShellDelegateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        delegate_.setUrlOpener([this](const QUrl& url) {
            opened_ << url;
            return true;
        });

        PLAppLifecycle::launch(delegate_, {});
    }
    void TearDown() override
    {
        for (platform::Document* d : controller_.documents()) {
            d->updateChangeCount(platform::ChangeKind::Cleared);
            controller_.closeDocument(*d);
        }
        controller_.releaseClosedDocuments();
        EVManReader::sharedEVManReader()->hide();
    }
    PLDocumentWindow& windowOf(platform::Document* document)
    {
        return *dynamic_cast<PLDocumentWindow*>(document->windowController());
    }
    QMenu& menu(platform::Document* document, const QString& id)
    {
        QMenu* found = PLMainMenu::menuNamed(*windowOf(document).menuBar(), id);
        EXPECT_NE(found, nullptr) << id.toStdString();
        return *found;
    }
    QAction* item(QMenu& menu, const QString& text)
    {
        for (QAction* action : menu.actions())
            if (action->text() == text)
                return action;
        ADD_FAILURE() << "no item " << text.toStdString();
        return nullptr;
    }

    platform::ScopedScriptedAlerts alerts_;
    platform::ScopedScriptedFileDialogs panels_;
    QTemporaryDir root_;
    QString support_ = root_.filePath("Ploria");
    platform::DocumentController& controller_ = platform::DocumentController::sharedDocumentController();
    PLDelegate delegate_ { QStringLiteral(PLORIA_TEST_SHARE), support_ };
    QList<QUrl> opened_;
};

} // namespace

TEST_F(ShellDelegateTest, StartUpLeavesTheStoreTheHelpMenusAndTheSupportFolder)
{
    ASSERT_NE(gPrefs, nullptr);
    ASSERT_EQ(controller_.documents().size(), 1u) << "one untitled document when none is named";
    EXPECT_TRUE(PLDelegate::mainWindowIsDocument()) << "the panels shown at start-up need it";
    // The store opened after the preferences existed, so it seeded itself from them.
    EXPECT_TRUE(QFile::exists(support_ + "/expressions.xml"));
    EXPECT_FALSE(gCoreData->expressionObjects().empty());
    EXPECT_GE(gCoreData->countConstants(), 6);

    const QStringList examples = PLNumberedKeys::texts(PLNumberedKeys::kExamplePrefix);
    ASSERT_FALSE(examples.isEmpty());
    for (const QString& title : examples)
        EXPECT_TRUE(QFile::exists(support_ + "/Examples/" + title + ".plox")) << title.toStdString();
    EXPECT_TRUE(QFile::exists(support_ + "/Data-text (utf-8)/910626_s1.txt"));

    // The window made before the Help menu was filled, and one made after, list the same.
    platform::Document* first = controller_.documents().front();
    platform::Document* second = controller_.openUntitledDocument();
    for (platform::Document* document : { first, second }) {
        QMenu& help = menu(document, PLMainMenu::kHelpMenu);
        EXPECT_EQ(texts(help),
            (QStringList { "Read Me", "Data Texts", "Expressions", "Open Example", "-", "Ploria on the &Web",
                "Open Application &Folder", "Check for a &Newer Version…" }));
        EXPECT_EQ(texts(menu(document, PLAppAction::kOpenExampleMenu)), examples);
    }
}

TEST_F(ShellDelegateTest, ExamplesOpenAsUntitledCopiesThatSaveElsewhere)
{
    const QString shipped = support_ + "/Examples/Power Law.plox";
    const QByteArray before = readFile(shipped);
    ASSERT_FALSE(before.isEmpty());
    platform::Document* first = controller_.documents().front();
    QAction* example = item(menu(first, PLAppAction::kOpenExampleMenu), "Power Law");
    ASSERT_NE(example, nullptr);
    example->trigger();

    ASSERT_EQ(controller_.documents().size(), 2u);
    auto* copy = dynamic_cast<PloriaDoc*>(controller_.documents().back());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->fileURL().isEmpty()) << "the copy is untitled";
    EXPECT_EQ(copy->displayName(), "Power Law");
    EXPECT_EQ(copy->countRealObjects(), 1) << "the example's graph";

    // Saving asks for a place and never writes over the support folder's example.
    const QString mine = root_.filePath("My power law.plox");
    panels_->answerNext({ mine });
    EXPECT_EQ(controller_.saveDocument(*copy), 0);
    EXPECT_EQ(copy->fileURL(), mine);
    EXPECT_EQ(readFile(mine).isEmpty(), false);
    EXPECT_EQ(readFile(shipped), before);

    // A second choice of the same example is a second copy, not the first one again.
    example->trigger();
    EXPECT_EQ(controller_.documents().size(), 3u);
}

TEST_F(ShellDelegateTest, HelpCommandsOpenManualsWebPageAndFolder)
{
    platform::Document* document = controller_.documents().front();
    platform::MainWindowTracker::shared().setMainWindow(&windowOf(document));
    QMenu& help = menu(document, PLMainMenu::kHelpMenu);
    platform::ActionRegistry& registry = platform::ActionRegistry::shared();

    // The application's commands are enabled with and without a main document window,
    // except those that show the worksheet and the panels, which need one; an open panel
    // leaves its command enabled, to bring the panel forward.
    const QStringList needDocument { PLAppAction::kShowReserveExpPanel, PLAppAction::kShowReserveConstPanel,
        PLAppAction::kShowWorkSheet, PLAppAction::kShowToolPalette, PLAppAction::kShowAttributes };
    for (QWidget* main : { static_cast<QWidget*>(&windowOf(document)), static_cast<QWidget*>(nullptr) }) {
        platform::MainWindowTracker::shared().setMainWindow(main);
        for (const PLMenuItem& row : PLMainMenu::items()) {
            if (row.target != PLMenuTarget::Application || row.actionId.isEmpty() || row.submenu)
                continue;
            QAction* action = registry.action(row.actionId);
            ASSERT_NE(action, nullptr) << row.actionId.toStdString();
            const bool enabled = main != nullptr || !needDocument.contains(row.actionId);
            EXPECT_EQ(registry.validate(*action), enabled) << row.actionId.toStdString();
        }
    }

    EVManReader* reader = EVManReader::sharedEVManReader();
    item(help, "Expressions")->trigger();
    EXPECT_TRUE(reader->isVisible());
    EXPECT_EQ(reader->windowTitle(), "Expressions");
    EXPECT_TRUE(reader->currentFile().endsWith("/Manuals/Expressions.html"));
    EXPECT_FALSE(reader->readerView()->toPlainText().isEmpty());
    ASSERT_TRUE(registry.trigger(PLAppAction::kShowManReader));
    EXPECT_EQ(reader->windowTitle(), "Read Me");
    EXPECT_TRUE(reader->currentFile().endsWith("/Manuals/Read Me.html"));
    // Context help lands in the manual that defines the anchor.
    ASSERT_TRUE(reader->openAnchor(delegate_.helpBook(), "HE09-2"));
    EXPECT_TRUE(reader->currentFile().endsWith("/Manuals/Data Texts.html"));
    reader->grab().save(testsupport::outputPath("manual_reader_HE09-2.png"));

    struct Case {
        const char* address;
        bool opens;
    };
    for (const Case& c : { Case { "https://ploria.example.org/", true },
             Case { "http://ploria.example.org/", false }, Case { "file:///etc/passwd", false } }) {
        SCOPED_TRACE(c.address);
        opened_.clear();
        gPrefs->setPrefsObject(QString::fromLatin1(c.address), PLWebSiteLocationKey);
        registry.trigger(PLAppAction::kOpenPloriaOnTheWeb);
        EXPECT_EQ(opened_.size(), c.opens ? 1 : 0);
    }
    opened_.clear();
    registry.trigger(PLAppAction::kOpenApplicationFolder);
    ASSERT_EQ(opened_.size(), 1);
    EXPECT_EQ(opened_[0], QUrl::fromLocalFile(support_));
    platform::MainWindowTracker::shared().setMainWindow(nullptr);
}

TEST_F(ShellDelegateTest, ExportItemsWriteTheirFormatFromTheDocumentsFolder)
{
    const QString power = support_ + "/Examples/Power Law.plox";
    platform::Document* document = controller_.openDocumentWithContentsOfURL(power);
    ASSERT_NE(document, nullptr);
    platform::MainWindowTracker::shared().setMainWindow(&windowOf(document));
    QMenu& file = menu(document, PLMainMenu::kFileMenu);
    QMenu& exports = menu(document, PLMainMenu::kExportMenu);
    EXPECT_EQ(file.actions().contains(exports.menuAction()), true);
    EXPECT_EQ(texts(exports), (QStringList { "&PDF…", "&EPS…" }));
    platform::ActionRegistry& registry = platform::ActionRegistry::shared();

    const QString out = root_.filePath("out");
    ASSERT_TRUE(QDir().mkpath(out));
    struct Case {
        const char* item;
        const char* file;
        QByteArray begins;
        const char* filter;
    };
    const Case cases[] = {
        { "&EPS…", "graph.eps", "%!PS-Adobe", "EPS (*.eps)" },
        { "&PDF…", "graph.pdf", "%PDF", "PDF (*.pdf)" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        QAction* action = item(exports, c.item);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(registry.identifierOf(action), "exportAs");
        ASSERT_TRUE(registry.validate(*action));
        const std::size_t shown = panels_->shown().size();
        panels_->answerNext({ out + "/" + c.file });
        action->trigger();
        ASSERT_EQ(panels_->shown().size(), shown + 1);
        const platform::FilePanelRequest& request = panels_->shown().back();
        EXPECT_EQ(request.nameFilters, QStringList { c.filter });
        EXPECT_EQ(request.directory, support_ + "/Examples") << "the panel starts in the document's folder";
        EXPECT_TRUE(readFile(out + "/" + c.file).startsWith(c.begins));
    }

    // A document never saved: the panel starts where the last file was chosen.
    platform::Document* untitled = controller_.openUntitledDocument();
    platform::MainWindowTracker::shared().setMainWindow(&windowOf(untitled));
    panels_->answerNext({});
    ASSERT_TRUE(registry.trigger(PLAppAction::kOpenDocument));
    EXPECT_EQ(panels_->shown().back().directory, out);
    // With no folder chosen yet either, the user's documents folder (or home), never the
    // process's current folder.
    platform::FileDialogs::setLastFolder(QString());
    EXPECT_NE(platform::FileDialogs::startingFolder({}), QString());
    EXPECT_NE(platform::FileDialogs::startingFolder({}), QDir::currentPath());
    platform::MainWindowTracker::shared().setMainWindow(nullptr);
}

TEST_F(ShellDelegateTest, OpenRequestsFromTheMenuAndFromASecondStart)
{
    const QString power = support_ + "/Examples/Power Law.plox";
    const QString bars = support_ + "/Examples/Rainfall Bars.plox";
    platform::ActionRegistry& registry = platform::ActionRegistry::shared();

    // File > Open: the panel's choice opens as the file itself (not a copy).
    panels_->answerNext({ power });
    ASSERT_TRUE(registry.trigger(PLAppAction::kOpenDocument));
    ASSERT_EQ(controller_.documents().size(), 2u);
    EXPECT_EQ(controller_.documents().back()->fileURL(), power);

    // A second start's paths: an open file comes forward, a new one opens and is main.
    delegate_.openRequested({ power, bars });
    ASSERT_EQ(controller_.documents().size(), 3u);
    platform::Document* opened = controller_.documents().back();
    EXPECT_EQ(opened->fileURL(), bars);
    EXPECT_EQ(platform::MainWindowTracker::shared().mainWindow(), &windowOf(opened));
    // A second start without paths opens nothing while a document window exists.
    delegate_.openRequested({});
    EXPECT_EQ(controller_.documents().size(), 3u);
    platform::MainWindowTracker::shared().setMainWindow(nullptr);
}

TEST_F(ShellDelegateTest, SiblingDocumentsOpenByTheirContents)
{
    // A keyed document of the sibling program, under a name without any extension: the
    // open panel offers every file, and the contents choose the import.
    const QString path = QDir(support_).filePath("old results");
    ASSERT_TRUE(QFile::copy(QStringLiteral(PLORIA_TEST_FIXTURES "/tallyrun/keyed_full.plist"), path));
    EXPECT_EQ(controller_.typeForContentsOfURL(path), PloriaDoc::TRDocumentTypeIdentifier);
    const std::size_t before = controller_.documents().size();
    panels_->answerNext({ path });
    ASSERT_TRUE(platform::ActionRegistry::shared().trigger(PLAppAction::kOpenDocument));
    ASSERT_EQ(controller_.documents().size(), before + 1);
    auto* doc = dynamic_cast<PloriaDoc*>(controller_.documents().back());
    ASSERT_TRUE(doc);
    EXPECT_FALSE(doc->sourceArray()[0]->fDataBlockStrWithoutTerm().isEmpty()) << "the data text was imported";
    platform::MainWindowTracker::shared().setMainWindow(nullptr);
}
