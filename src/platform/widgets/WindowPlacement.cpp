// First places beside or cascaded from the main window, and frames kept on their screen.
#include "platform/widgets/WindowPlacement.h"

#include "platform/widgets/MainWindowTracker.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace platform {

namespace {

// The window manager frames a window some time after it is mapped; the frame is
// checked once it has had that time, and again later for a busy manager.
constexpr int kFramedAfterMs[] = { 200, 1000 };
constexpr int kCascadeStep = 28;

QRect availableAreaOf(const QWidget* window)
{
    const QScreen* screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

class ScreenKeeper : public QObject {
public:
    ScreenKeeper(QWidget* window, FirstPlace firstPlace, std::function<bool()> hasOwnPlace)
        : QObject(window)
        , window_(window)
        , firstPlace_(firstPlace)
        , hasOwnPlace_(std::move(hasOwnPlace))
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != window_ || event->type() != QEvent::Show)
            return false;
        if (!placed_) {
            placed_ = true;
            if (!hasOwnPlace_ || !hasOwnPlace_())
                placeFirstTime();
        }
        QPointer<ScreenKeeper> self = this;
        for (const int after : kFramedAfterMs) {
            QTimer::singleShot(after, this, [self] {
                if (self && self->window_->isVisible())
                    self->settle();
            });
        }
        return false;
    }

    // Once framed, the frame is kept on the screen.
    void settle() { keepFrameInside(*window_); }

private:
    void placeFirstTime()
    {
        const QRect available = availableAreaOf(window_);
        if (available.isEmpty())
            return;
        QWidget* main = MainWindowTracker::shared().mainWindow();
        const QRect anchor = main && main != window_ && main->isVisible() ? main->frameGeometry() : QRect();
        // Not yet framed, the window takes a position as its client area's: it is placed
        // with the frame the window manager gives the program's other windows.
        const QMargins decoration = decorationOfShownWindows();
        const QSize size = window_->size().grownBy(decoration);
        QRect frame;
        if (firstPlace_ == FirstPlace::CascadeFromMainWindow)
            frame = placeCascaded(size, anchor, available);
        else if (anchor.isValid())
            frame = placeBeside(size, anchor, available, otherPanels());
        else
            // Before any document window is shown (the worksheet comes up as the first
            // document loads), the right of the screen, where the documents do not start.
            frame = clampedInto(
                QRect(QPoint(available.right() - size.width() + 1, available.top()), size), available);
        window_->move(frame.topLeft() + QPoint(decoration.left(), decoration.top()));
        if (frame.size() != size)
            window_->resize(frame.size().shrunkBy(decoration));
    }

    // The frames of the program's other shown windows that never become main.
    QList<QRect> otherPanels() const
    {
        QList<QRect> frames;
        const MainWindowTracker& tracker = MainWindowTracker::shared();
        for (const QWidget* other : QApplication::topLevelWidgets()) {
            if (other != window_ && other->isVisible() && !tracker.canBecomeMain(other))
                frames << other->frameGeometry();
        }
        return frames;
    }

    QMargins decorationOfShownWindows() const
    {
        for (const QWidget* other : QApplication::topLevelWidgets()) {
            if (other == window_ || !other->isVisible() || other->isMinimized())
                continue;
            const QRect frame = other->frameGeometry();
            const QRect client = other->geometry();
            if (frame != client)
                return QMargins(client.left() - frame.left(), client.top() - frame.top(),
                    frame.right() - client.right(), frame.bottom() - client.bottom());
        }
        return {};
    }

    static void keepFrameInside(QWidget& window)
    {
        const QRect available = availableAreaOf(&window);
        const QRect frame = window.frameGeometry();
        if (available.isEmpty() || available.contains(frame))
            return;
        const QRect inside = clampedInto(frame, available);
        if (inside.size() != frame.size())
            window.resize(window.size() - (frame.size() - inside.size()));
        window.move(inside.topLeft());
    }

    QWidget* window_;
    FirstPlace firstPlace_;
    std::function<bool()> hasOwnPlace_;
    bool placed_ = false;
};

} // namespace

QRect clampedInto(const QRect& frame, const QRect& available)
{
    QRect r(frame.topLeft(), frame.size().boundedTo(available.size()));
    r.moveLeft(std::clamp(r.left(), available.left(), available.right() - r.width() + 1));
    r.moveTop(std::clamp(r.top(), available.top(), available.bottom() - r.height() + 1));
    return r;
}

QRect placeBeside(const QSize& size, const QRect& anchor, const QRect& available, const QList<QRect>& taken)
{
    const auto covered = [](const QRect& a, const QRect& b) {
        const QRect both = a.intersected(b);
        return both.isEmpty() ? qint64(0) : qint64(both.width()) * both.height();
    };
    QList<int> tops { anchor.top(), available.top() };
    for (const QRect& t : taken)
        tops << t.bottom() + 1;
    QRect best;
    qint64 bestCost = -1;
    for (const int left : { anchor.right() + 1, anchor.left() - size.width() }) {
        for (const int top : tops) {
            const QRect r = clampedInto(QRect(QPoint(left, top), size), available);
            // Covering another panel costs more than covering the document.
            qint64 cost = covered(r, anchor);
            for (const QRect& t : taken)
                cost += 4 * covered(r, t);
            if (bestCost < 0 || cost < bestCost) {
                best = r;
                bestCost = cost;
            }
        }
    }
    return best;
}

QRect placeCascaded(const QSize& size, const QRect& anchor, const QRect& available)
{
    QRect r(available.topLeft(), size);
    if (anchor.isValid()) {
        r.moveTopLeft(anchor.topLeft() + QPoint(kCascadeStep, kCascadeStep));
        // A cascade that would leave the screen starts again at the top left.
        if (r.bottom() > available.bottom() || r.right() > available.right())
            r.moveTopLeft(available.topLeft());
    }
    return clampedInto(r, available);
}

void keepOnScreen(QWidget* window, FirstPlace firstPlace, std::function<bool()> hasOwnPlace)
{
    if (window)
        window->installEventFilter(new ScreenKeeper(window, firstPlace, std::move(hasOwnPlace)));
}

} // namespace platform
