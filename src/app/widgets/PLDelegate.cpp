// The delegate's start-up steps, menus and commands.
#include "app/widgets/PLDelegate.h"

#include "app/desktop/PLPreviewRegistration.h"
#include "app/shell/PLNumberedKeys.h"
#include "app/shell/PLSupportFolder.h"
#include "app/shell/PLWebAddress.h"
#include "app/widgets/EVManReader.h"
#include "app/widgets/PLAppActions.h"
#include "app/widgets/PLMainMenu.h"
#include "app/widgets/windows/PLVersionInfoController.h"
#include "app/widgets/worksheet/PLWorkSheetProgress.h"
#include "app/widgets/worksheet/PLWorkSheetWindow.h"
#include "document/PloriaDoc.h"
#include "document/widgets/PLDocumentWindow.h"

#include "shared/PLCoreDataSta.h"
#include "shared/PLPrefKeys.h"
#include "shared/PLPrefModel.h"

#include "platform/document/DocumentController.h"
#include "platform/runtime/FileDialogs.h"
#include "platform/runtime/Strings.h"
#include "platform/runtime/SupportFolder.h"
#include "platform/widgets/ActionRegistry.h"
#include "platform/widgets/FloatingPanel.h"
#include "platform/widgets/MainWindowTracker.h"
#include "platform/widgets/ProcessObjectsOrder.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace {

platform::DocumentController& controller()
{
    return platform::DocumentController::sharedDocumentController();
}

} // namespace

PLDelegate::PLDelegate(const QString& resources, const QString& supportFolder, QObject* parent)
    : QObject(parent)
    , resources_(resources)
    , helpBook_(resources)
    , store_(std::make_unique<PLCoreDataSta>(supportFolder))
    , urlOpener_([](const QUrl& url) { return QDesktopServices::openUrl(url); })
{
    // Windows outlive neither the tracker nor the centre they tell: those are made first,
    // so that they are released last.
    platform::makeProcessObjects();
    platform::DocumentController& documents = controller();
    if (documents.documentTypes().empty()) {
        documents.addDocumentType({ PloriaDoc::PLDocumentTypeIdentifier, { PloriaDoc::kFileExtension },
            QByteArray("\xd9\xd9\xf7", 3),
            platform::localizedString(QStringLiteral("documentTypeName"), PLMainMenu::kStringsTable) });
        // The sibling program's documents carry no extension of their own: they are told
        // by their contents, a binary property list (keyed) or a typed stream (positional),
        // and imported; saving writes our own type.
        const QString sibling
            = platform::localizedString(QStringLiteral("siblingDocumentTypeName"), PLMainMenu::kStringsTable);
        documents.addDocumentType(
            { PloriaDoc::TRDocumentTypeIdentifier, {}, QByteArray("bplist00"), sibling });
        documents.addDocumentType(
            { QStringLiteral("Tallyrun Document"), {}, QByteArray("\x04\x0bstreamtyped", 13), sibling });
    }
    documents.setDocumentFactory([] { return std::make_unique<PloriaDoc>(); });
    // Opening a large document shows progress with Cancel after half a second.
    documents.setOpeningProgress([] {
        return std::make_unique<PLWorkSheetProgress>(platform::MainWindowTracker::shared().mainWindow());
    });
    documents.setWindowFactory([](platform::Document& document) {
        auto window = PLDocumentWindow::makeWindowController(document);
        // A document window that has loaded shows the worksheet when it is hidden.
        PLWorkSheetWindow::sharedPLWorkSheetController().showWorkSheet();
        return window;
    });
    platform::ActionRegistry::shared().addFallbackTarget(this);
    // A panel starts in the folder of the document it is for: the document of the window
    // it is attached to, or of the main window for the worksheet's and the application's.
    platform::FileDialogs::setDocumentFolderResolver([](QObject* parentWindow) {
        auto* parent = qobject_cast<QWidget*>(parentWindow);
        PLDocumentWindow* window = PLDocumentWindow::windowOf(parent);
        if (!window)
            window = PLDocumentWindow::windowOf(platform::MainWindowTracker::shared().mainWindow());
        const QString file = window ? window->document().fileURL() : QString();
        return file.isEmpty() ? QString() : QFileInfo(file).absolutePath();
    });
    PLDocumentWindow::setMenuBarFiller(
        [this](QMenuBar& menuBar, PLDocumentWindow&) { fillMenuBar(menuBar); });
}

PLDelegate::~PLDelegate()
{
    PLDocumentWindow::setMenuBarFiller({});
    platform::FileDialogs::setDocumentFolderResolver({});
    platform::ActionRegistry::shared().removeFallbackTarget(this);
    if (prefs_)
        applicationWillTerminate();
}

QString PLDelegate::applicationSupportFolder() const
{
    return store_ ? store_->applicationSupportFolder() : platform::supportFolder();
}

bool PLDelegate::mainWindowIsDocument()
{
    QWidget* main = platform::MainWindowTracker::shared().mainWindow();
    return main && PLDocumentWindow::windowOf(main) != nullptr;
}

// --- start-up ---------------------------------------------------------------------------

void PLDelegate::applicationWillFinishLaunching()
{
    prefs_ = std::make_unique<PLPrefModel>();
    PLPrefModel::installShared(prefs_.get());
}

void PLDelegate::expressionAndConstantPreProcess()
{
    store_->expressionAndConstantPreProcess();
}

void PLDelegate::openLaunchDocuments(const QStringList& paths)
{
    platform::Document* last = nullptr;
    if (paths.isEmpty()) {
        last = controller().openUntitledDocument();
    } else {
        for (const QString& path : paths)
            if (platform::Document* opened = controller().openDocumentWithContentsOfURL(path))
                last = opened;
    }
    // The window just shown is the one the user sees first; it is main before the event
    // loop gets to activate it, so the steps after this one find a main document window.
    if (auto* window = last ? dynamic_cast<QWidget*>(last->windowController()) : nullptr)
        platform::MainWindowTracker::shared().setMainWindow(window);
}

void PLDelegate::showWorkSheet()
{
    showSharedWindow(PLAppAction::kShowWorkSheet);
}

void PLDelegate::showToolPalette()
{
    showSharedWindow(PLAppAction::kShowToolPalette);
}

void PLDelegate::showAttributes()
{
    showSharedWindow(PLAppAction::kShowAttributes);
}

void PLDelegate::copyQuickLookGenerator()
{
    // The desktop finds previews through a thumbnailer entry, not a plug-in inside the
    // program: the entry and the document type are written for the user when the system
    // has neither.
    PLPreviewRegistration::registerPreviewIfNeeded(
        QCoreApplication::applicationDirPath() + QStringLiteral("/ploria-thumbnailer"),
        QStringLiteral(":/ploria/desktop/ploria.xml"));
}

void PLDelegate::copyManualItems()
{
    manualTitles_ = PLNumberedKeys::texts(PLNumberedKeys::kManualPrefix);
    for (QMenuBar* bar : liveMenuBars())
        if (QMenu* help = PLMainMenu::menuNamed(*bar, PLMainMenu::kHelpMenu))
            addManualItems(*help);
}

void PLDelegate::copyExamples()
{
    exampleTitles_ = PLNumberedKeys::texts(PLNumberedKeys::kExamplePrefix);
    for (QMenuBar* bar : liveMenuBars())
        if (QMenu* examples = PLMainMenu::menuNamed(*bar, PLAppAction::kOpenExampleMenu))
            addExampleItems(*examples);
    PLSupportFolder::copyExamples(resources_, applicationSupportFolder(), exampleTitles_,
        PLNumberedKeys::texts(PLNumberedKeys::kSampleDataPrefix));
}

// --- quit -------------------------------------------------------------------------------

int PLDelegate::beforeTermination()
{
    return store_ ? store_->beforeTermination() : 1;
}

bool PLDelegate::reviewUnsavedDocuments()
{
    return controller().reviewUnsavedDocumentsAndQuit();
}

void PLDelegate::applicationWillTerminate()
{
    if (!prefs_)
        return;
    PLPrefModel::removeShared(prefs_.get());
    prefs_.reset();
}

void PLDelegate::requestTermination()
{
    // A second request while the questions of the first are open is the same request.
    if (terminating_)
        return;
    terminating_ = true;
    const bool quit = PLAppLifecycle::shouldTerminate(*this);
    terminating_ = false;
    if (quit) {
        QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
        return;
    }
    // A quit cancelled after the last window closed must not leave a program nobody can
    // reach.
    const QWidgetList windows = QApplication::topLevelWidgets();
    if (std::none_of(windows.begin(), windows.end(), [](QWidget* w) { return w->isVisible(); }))
        controller().openUntitledDocument();
}

void PLDelegate::openRequested(const QStringList& paths)
{
    if (!paths.isEmpty()) {
        openLaunchDocuments(paths);
        return;
    }
    if (QWidget* main = platform::MainWindowTracker::shared().mainWindow()) {
        main->raise();
        main->activateWindow();
    } else {
        controller().openUntitledDocument();
    }
}

// --- menus ------------------------------------------------------------------------------

QList<QMenuBar*> PLDelegate::liveMenuBars()
{
    QList<QMenuBar*> bars;
    menuBars_.removeAll(nullptr);
    for (const QPointer<QMenuBar>& bar : menuBars_)
        bars << bar.data();
    return bars;
}

void PLDelegate::fillMenuBar(QMenuBar& menuBar)
{
    PLMainMenu::fillMenuBar(menuBar);
    menuBars_ << QPointer<QMenuBar>(&menuBar);
    if (QMenu* help = PLMainMenu::menuNamed(menuBar, PLMainMenu::kHelpMenu))
        addManualItems(*help);
    if (QMenu* examples = PLMainMenu::menuNamed(menuBar, PLAppAction::kOpenExampleMenu))
        addExampleItems(*examples);
}

void PLDelegate::addManualItems(QMenu& help)
{
    // After the read-me item, in key order; at the top when there is none.
    const QString readMe = PLNumberedKeys::text(PLNumberedKeys::kReadMeKey);
    QList<QAction*> actions = help.actions();
    qsizetype next = 0;
    for (qsizetype i = 0; i < actions.size(); ++i) {
        if (actions[i]->text() == readMe) {
            next = i + 1;
            break;
        }
    }
    for (const QString& title : manualTitles_) {
        if (help.findChild<QAction*>(QStringLiteral("manual:") + title))
            continue;
        auto* item = new QAction(title, &help);
        item->setObjectName(QStringLiteral("manual:") + title);
        connect(item, &QAction::triggered, this, [this, title] { showManReader(title); });
        QAction* before = next < actions.size() ? actions[next] : nullptr;
        help.insertAction(before, item);
    }
}

void PLDelegate::addExampleItems(QMenu& examples)
{
    examples.clear();
    for (const QString& title : exampleTitles_) {
        QAction* item = examples.addAction(title);
        connect(item, &QAction::triggered, this, [this, title] { openExample(title); });
    }
}

// --- commands ---------------------------------------------------------------------------

void PLDelegate::showManReader(const QString& title)
{
    EVManReader* reader = EVManReader::sharedEVManReader();
    reader->showWindow();
    reader->setWindowTitle(title);
    reader->readContentsFromFile(helpBook_.manualFilePath(title));
}

void PLDelegate::openExample(const QString& title)
{
    const QString path = PLSupportFolder::exampleFilePath(applicationSupportFolder(), title);
    if (path.isEmpty())
        return;
    controller().openUntitledCopyOfURL(path);
}

bool PLDelegate::openPloriaOnTheWeb()
{
    const QString text = gPrefs ? gPrefs->prefsStringForKey(PLWebSiteLocationKey) : QString();
    const QUrl url = PLWebAddress::openableAddress(text);
    return url.isValid() && urlOpener_(url);
}

void PLDelegate::openApplicationFolder()
{
    urlOpener_(QUrl::fromLocalFile(applicationSupportFolder()));
}

const PLSharedWindow* PLDelegate::sharedWindow(const QString& id) const
{
    for (const PLSharedWindow& entry : sharedWindows())
        if (entry.actionId == id)
            return &entry;
    return nullptr;
}

void PLDelegate::showSharedWindow(const QString& id, bool byCommand)
{
    const PLSharedWindow* entry = sharedWindow(id);
    if (!entry)
        return;
    QWidget* window = entry->window();
    if (!window)
        return;
    // A window the user asks for comes to the front and, when it takes typing, gets the
    // keyboard; one that start-up shows leaves the keyboard with the document.
    const bool takesKeyboard = !window->testAttribute(Qt::WA_ShowWithoutActivating)
        && !window->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus);
    if (window->isVisible()) {
        if (byCommand)
            platform::orderFront(window, takesKeyboard);
        return;
    }
    if (!PLPanelRules::shouldShow(entry->rule, mainWindowIsDocument(), false))
        return;
    if (entry->show)
        entry->show(*window);
    else
        window->show();
    platform::orderFront(window, byCommand && takesKeyboard);
}

bool PLDelegate::respondsToAction(const QString& id) const
{
    static const QStringList own { PLAppAction::kNewDocument, PLAppAction::kOpenDocument,
        PLAppAction::kTerminate, PLAppAction::kShowManReader, PLAppAction::kOpenPloriaOnTheWeb,
        PLAppAction::kOpenApplicationFolder, PLAppAction::kShowCheckVersionPanel };
    return own.contains(id) || sharedWindow(id) != nullptr;
}

bool PLDelegate::validateAction(const QString& id, QAction&)
{
    if (const PLSharedWindow* entry = sharedWindow(id)) {
        QWidget* window = entry->window();
        return window && PLPanelRules::isEnabled(entry->rule, mainWindowIsDocument(), window->isVisible());
    }
    return true;
}

void PLDelegate::performAction(const QString& id, QAction& action)
{
    if (id == PLAppAction::kNewDocument)
        controller().openUntitledDocument();
    else if (id == PLAppAction::kOpenDocument)
        controller().openDocument();
    else if (id == PLAppAction::kTerminate)
        requestTermination();
    else if (id == PLAppAction::kShowManReader)
        showManReader(action.text());
    else if (id == PLAppAction::kOpenPloriaOnTheWeb)
        openPloriaOnTheWeb();
    else if (id == PLAppAction::kOpenApplicationFolder)
        openApplicationFolder();
    else if (id == PLAppAction::kShowCheckVersionPanel)
        PLVersionInfoController::runVersionCheck(platform::MainWindowTracker::shared().mainWindow());
    else
        showSharedWindow(id, true);
}
