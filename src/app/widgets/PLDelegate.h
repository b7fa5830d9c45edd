// The application's delegate: it starts and quits the program in order, owns the
// process-wide preferences model and expression store, fills the Help menu with the
// manuals and the examples, keeps the support folder supplied, and takes the
// application's own menu commands (new, open, quit, showing the shared windows, the
// manuals, the web page and the support folder).
#pragma once

#include "app/shell/PLAppLifecycle.h"
#include "app/shell/PLHelpBook.h"
#include "app/shell/PLPanelRules.h"

#include "platform/widgets/ActionTarget.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class PLCoreDataSta;
class PLPrefModel;
class QMenu;
class QMenuBar;
class QUrl;
class QWidget;

// A window another part of the program makes once per process, shown by a command.
struct PLSharedWindow {
    QString actionId;
    PLPanelRule rule;
    std::function<QWidget*()> window; // the shared instance, made on first use
    std::function<void(QWidget&)> show; // how to show it (default: show, raise, activate)
};

class PLDelegate : public QObject, public platform::ActionTarget, public PLLaunchSteps {
    Q_OBJECT

public:
    // `resources` holds "Manuals", "Examples" and "Data-text (utf-8)"; `supportFolder`
    // replaces the per-user support folder (tests). The expression store is made here, as
    // the program's first objects are, and opens its file only at launch.
    explicit PLDelegate(
        const QString& resources, const QString& supportFolder = QString(), QObject* parent = nullptr);
    ~PLDelegate() override;

    // The shared windows the commands show: the table in PLDelegateWindows.cpp.
    static const std::vector<PLSharedWindow>& sharedWindows();

    // Fills a document window's menu bar: the menu table, then the Help menu's manuals
    // and examples as start-up found them.
    void fillMenuBar(QMenuBar& menuBar);

    // A quit request (the Quit command, the last window closed, a termination signal):
    // runs the quit order and ends the event loop when it may.
    void requestTermination();
    // Paths a second start handed over; none means the user started the program again.
    void openRequested(const QStringList& paths);

    QString applicationSupportFolder() const;
    const QStringList& manualTitles() const { return manualTitles_; }
    const QStringList& exampleTitles() const { return exampleTitles_; }
    const PLHelpBook& helpBook() const { return helpBook_; }

    // Menu commands that take their sender's title.
    void showManReader(const QString& title);
    // Opens an example as an untitled copy, so the support folder's copy stays pristine
    // and the user's work is saved elsewhere. A missing example is not reported.
    void openExample(const QString& title);
    // The preference's web address, when it is an https address.
    bool openPloriaOnTheWeb();
    void openApplicationFolder();

    // How addresses and folders reach the desktop (tests record them).
    void setUrlOpener(std::function<bool(const QUrl&)> opener) { urlOpener_ = std::move(opener); }

    // platform::ActionTarget
    bool respondsToAction(const QString& id) const override;
    bool validateAction(const QString& id, QAction& action) override;
    void performAction(const QString& id, QAction& action) override;

    // PLLaunchSteps
    void applicationWillFinishLaunching() override;
    void expressionAndConstantPreProcess() override;
    void openLaunchDocuments(const QStringList& paths) override;
    void showWorkSheet() override;
    void showToolPalette() override;
    void showAttributes() override;
    void copyQuickLookGenerator() override;
    void copyManualItems() override;
    void copyExamples() override;
    int beforeTermination() override;
    bool reviewUnsavedDocuments() override;
    void applicationWillTerminate() override;

    // Whether the main window belongs to a document.
    static bool mainWindowIsDocument();

private:
    const PLSharedWindow* sharedWindow(const QString& id) const;
    // Shows the window of a show command (`byCommand`: the user's, else start-up's).
    void showSharedWindow(const QString& id, bool byCommand = false);
    void addManualItems(QMenu& help);
    void addExampleItems(QMenu& examples);
    QList<QMenuBar*> liveMenuBars();

    QString resources_;
    PLHelpBook helpBook_;
    std::unique_ptr<PLCoreDataSta> store_;
    std::unique_ptr<PLPrefModel> prefs_;
    QStringList manualTitles_;
    QStringList exampleTitles_;
    QList<QPointer<QMenuBar>> menuBars_;
    std::function<bool(const QUrl&)> urlOpener_;
    bool terminating_ = false;
};
