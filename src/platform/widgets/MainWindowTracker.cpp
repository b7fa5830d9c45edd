// The main-window bookkeeping over window activation, closing and destruction.
#include "platform/widgets/MainWindowTracker.h"

#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/ProcessObjects.h"

#include <QEvent>

namespace platform {

MainWindowTracker& MainWindowTracker::shared()
{
    return ProcessObjects::shared<MainWindowTracker>([] { return new MainWindowTracker; });
}

void MainWindowTracker::registerWindow(QWidget* window, bool canBecomeMain)
{
    if (!window || isRegistered(window))
        return;
    entries_.append(Entry { window, canBecomeMain });
    window->installEventFilter(this);
    connect(window, &QObject::destroyed, this, [this](QObject* gone) { forget(gone); });
}

bool MainWindowTracker::isRegistered(const QWidget* window) const
{
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.window == window; });
}

bool MainWindowTracker::canBecomeMain(const QWidget* window) const
{
    return std::any_of(entries_.begin(), entries_.end(),
        [&](const Entry& e) { return e.window == window && e.canBecomeMain; });
}

void MainWindowTracker::setMainWindow(QWidget* window)
{
    if (window && !canBecomeMain(window))
        return;
    if (window == main_)
        return;
    if (QWidget* old = main_) {
        main_ = nullptr;
        mainIdentity_ = nullptr;
        NotificationCenter::defaultCenter().postNotification(WindowDidResignMainNotification, old);
    }
    main_ = window;
    mainIdentity_ = window;
    if (window) {
        recency_.removeAll(QPointer<QWidget>(window));
        recency_.append(window);
        NotificationCenter::defaultCenter().postNotification(WindowDidBecomeMainNotification, window);
    }
    emit mainWindowChanged(window);
}

bool MainWindowTracker::canAnyWindowBecomeMain() const
{
    return std::any_of(entries_.begin(), entries_.end(),
        [](const Entry& e) { return e.window && e.canBecomeMain && e.window->isVisible(); });
}

void MainWindowTracker::chooseNextMain(QWidget* leaving)
{
    recency_.removeAll(QPointer<QWidget>(leaving));
    recency_.removeAll(QPointer<QWidget>());
    QWidget* next = nullptr;
    for (auto it = recency_.rbegin(); it != recency_.rend(); ++it) {
        if ((*it)->isVisible()) {
            next = *it;
            break;
        }
    }
    // A window opened beside the main one may never have been activated (documents
    // opened together at start, or while a window manager gave the focus elsewhere); it
    // can still take over, the most recently opened first.
    for (auto it = entries_.rbegin(); !next && it != entries_.rend(); ++it) {
        if (it->window && it->window != leaving && it->canBecomeMain && it->window->isVisible())
            next = it->window;
    }
    if (main_ == leaving || !main_)
        setMainWindow(next);
}

void MainWindowTracker::windowWillClose(QWidget* window)
{
    if (!isRegistered(window))
        return;
    NotificationCenter::defaultCenter().postNotification(WindowWillCloseNotification, window);
    // The window is still visible while it closes; it must not be chosen again.
    recency_.removeAll(QPointer<QWidget>(window));
    if (main_ == window)
        chooseNextMain(window);
}

void MainWindowTracker::forget(QObject* window)
{
    const bool wasMain = mainIdentity_ == window;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return !e.window || e.window == window; }),
        entries_.end());
    recency_.removeAll(QPointer<QWidget>());
    if (wasMain) {
        // A destroyed main window resigns without being announced: it is half gone.
        main_ = nullptr;
        mainIdentity_ = nullptr;
        emit mainWindowChanged(nullptr);
        chooseNextMain(nullptr);
    }
}

bool MainWindowTracker::eventFilter(QObject* watched, QEvent* event)
{
    auto* window = qobject_cast<QWidget*>(watched);
    if (window && event->type() == QEvent::WindowActivate && canBecomeMain(window))
        setMainWindow(window);
    return QObject::eventFilter(watched, event);
}

} // namespace platform
