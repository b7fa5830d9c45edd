// The main window: only windows that can become main do, palettes never change it, and a
// closing main window hands over to the most recent other one, each change announced.
#include "platform/widgets/MainWindowTracker.h"
#include "platform/runtime/NotificationCenter.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace {

struct Announcements {
    Announcements()
    {
        for (const QString& name : { platform::WindowDidBecomeMainNotification,
                 platform::WindowDidResignMainNotification, platform::WindowWillCloseNotification })
            platform::NotificationCenter::defaultCenter().addObserver(
                this, name, nullptr, [this](const platform::Notification& n) {
                    log << n.name.left(n.name.indexOf("Notification")) + ":"
                            + static_cast<const QWidget*>(n.object)->objectName();
                });
    }
    ~Announcements() { platform::NotificationCenter::defaultCenter().removeObserver(this); }
    QStringList log;
};

std::unique_ptr<QWidget> window(const char* name, bool canBecomeMain)
{
    auto w = std::make_unique<QWidget>();
    w->setObjectName(name);
    w->show();
    platform::MainWindowTracker::shared().registerWindow(w.get(), canBecomeMain);
    return w;
}

void activate(QWidget* w)
{
    QEvent event(QEvent::WindowActivate);
    QCoreApplication::sendEvent(w, &event);
}

TEST(MainWindowTracker, DocumentWindowsBecomeMainPalettesNever)
{
    platform::MainWindowTracker& tracker = platform::MainWindowTracker::shared();
    tracker.setMainWindow(nullptr);
    Announcements announced;
    auto a = window("a", true);
    auto b = window("b", true);
    auto palette = window("palette", false);

    activate(a.get());
    activate(palette.get());
    EXPECT_EQ(tracker.mainWindow(), a.get()) << "a palette clicked leaves the main window as it was";
    activate(b.get());
    EXPECT_EQ(tracker.mainWindow(), b.get());
    EXPECT_EQ(announced.log,
        QStringList({ "WindowDidBecomeMain:a", "WindowDidResignMain:a", "WindowDidBecomeMain:b" }));

    // The main window closes: the most recent other window takes over.
    announced.log.clear();
    tracker.windowWillClose(b.get());
    b->hide();
    EXPECT_EQ(tracker.mainWindow(), a.get());
    EXPECT_EQ(announced.log,
        QStringList({ "WindowWillClose:b", "WindowDidResignMain:b", "WindowDidBecomeMain:a" }));

    // A destroyed main window leaves no main window behind when no other can take over.
    b.reset();
    a.reset();
    EXPECT_EQ(tracker.mainWindow(), nullptr);
    EXPECT_FALSE(tracker.canAnyWindowBecomeMain()) << "only a palette is left";
    tracker.setMainWindow(palette.get());
    EXPECT_EQ(tracker.mainWindow(), nullptr);
}

TEST(MainWindowTracker, AWindowNeverActivatedTakesOverFromAClosingMainWindow)
{
    platform::MainWindowTracker& tracker = platform::MainWindowTracker::shared();
    tracker.setMainWindow(nullptr);
    // Two documents opened together: the last one is made main, the first was never
    // activated.
    auto first = window("first", true);
    auto palette = window("palette", false);
    auto last = window("last", true);
    tracker.setMainWindow(last.get());
    Announcements announced;

    tracker.windowWillClose(last.get());
    last->hide();
    EXPECT_EQ(tracker.mainWindow(), first.get()) << "not left without a main window";
    EXPECT_EQ(announced.log,
        QStringList({ "WindowWillClose:last", "WindowDidResignMain:last", "WindowDidBecomeMain:first" }));
    tracker.windowWillClose(first.get());
    first->hide();
    EXPECT_EQ(tracker.mainWindow(), nullptr) << "a palette never takes over";
}

} // namespace
