// Which window is the main window. Qt knows only the active window, and a palette becomes
// active when clicked; the main window is the last activated window that can become main
// (document windows), while the worksheet, palettes and panels never do. The tracker
// announces changes through the notification centre with the window as object.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace platform {

inline const QString WindowDidBecomeMainNotification = QStringLiteral("WindowDidBecomeMainNotification");
inline const QString WindowDidResignMainNotification = QStringLiteral("WindowDidResignMainNotification");
inline const QString WindowWillCloseNotification = QStringLiteral("WindowWillCloseNotification");

class MainWindowTracker : public QObject {
    Q_OBJECT
public:
    static MainWindowTracker& shared();

    // Follows a top-level window: its activation, closing and destruction.
    void registerWindow(QWidget* window, bool canBecomeMain);
    bool isRegistered(const QWidget* window) const;
    bool canBecomeMain(const QWidget* window) const;

    QWidget* mainWindow() const { return main_; }
    // Makes `window` main (it must be able to become main; null resigns the present one).
    // Activation does this; tests call it directly.
    void setMainWindow(QWidget* window);
    // Whether a visible window that can become main exists.
    bool canAnyWindowBecomeMain() const;

    // The window is about to close: announced once; a main window resigns and the most
    // recently main of the other visible windows takes its place.
    void windowWillClose(QWidget* window);

signals:
    void mainWindowChanged(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        QPointer<QWidget> window;
        bool canBecomeMain = false;
    };
    void forget(QObject* window);
    void chooseNextMain(QWidget* leaving);

    QList<Entry> entries_;
    // Windows that can become main, most recently main last.
    QList<QPointer<QWidget>> recency_;
    QPointer<QWidget> main_;
    // The main window's address, to recognise it while it is destroyed.
    const QObject* mainIdentity_ = nullptr;
};

} // namespace platform
