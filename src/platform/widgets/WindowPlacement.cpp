// First places beside or cascaded from the main window, and frames kept on their screen.
#include "platform/widgets/WindowPlacement.h"

#include "platform/widgets/MainWindowTracker.h"
#include "platform/widgets/WindowDecoration.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <optional>

namespace platform {

namespace {

// The window manager frames a window some time after it is mapped; the frame is
// checked once it has had that time, and again later for a busy manager.
constexpr int kFramedAfterMs[] = { 200, 1000 };
constexpr int kCascadeStep = 28;
// What a first place allows for a frame when the window manager gives no estimate and
// has framed none of the program's windows yet: room for a title bar and borders as
// large as common themes draw them, so a neighbour is never placed under the title bar.
constexpr QMargins kUnknownDecoration(6, 32, 6, 6);

QRect availableAreaOf(const QWidget* window)
{
    const QScreen* screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QMargins marginsBetween(const QRect& frame, const QRect& client)
{
    return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
        frame.bottom() - client.bottom());
}

bool isFramed(const QWidget& window)
{
    return window.frameGeometry() != window.geometry();
}

// The decoration the window manager gave one of the program's shown windows, if it has
// framed one.
std::optional<QMargins> decorationOfShownWindows(const QWidget* except)
{
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other == except || !other->isVisible() || other->isMinimized() || !isFramed(*other))
            continue;
        return marginsBetween(other->frameGeometry(), other->geometry());
    }
    return std::nullopt;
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

    static ScreenKeeper* of(const QWidget* window)
    {
        if (!window)
            return nullptr;
        for (QObject* child : window->children())
            if (auto* keeper = dynamic_cast<ScreenKeeper*>(child))
                return keeper;
        return nullptr;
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
        // A frame restored from an earlier session on a larger screen comes in at once.
        keepFrameInside(*window_);
        QPointer<ScreenKeeper> self = this;
        for (const int after : kFramedAfterMs) {
            QTimer::singleShot(after, this, [self] {
                if (self && self->window_->isVisible())
                    self->settle();
            });
        }
        return false;
    }

    // Once framed, the frame is kept on the screen, and a first place that allowed for
    // another frame than the window got is made again with the frames now known.
    void settle()
    {
        if (awaitingFrame_ && isFramed(*window_)) {
            awaitingFrame_ = false;
            const QMargins got = decorationOf(*window_);
            if (got != decoration_) {
                decoration_ = got;
                placeFirstTime();
            }
        }
        keepFrameInside(*window_);
    }

    // Where `window`'s frame is, or is about to be: its frame once the window manager has
    // framed it, else its client area with the decoration it is expected to get.
    static QRect knownFrameOf(const QWidget& window)
    {
        if (!windowManagerRunning())
            return window.frameGeometry();
        const ScreenKeeper* keeper = of(&window);
        const QMargins expected
            = keeper && keeper->decoration_ ? *keeper->decoration_ : expectedDecoration(&window);
        return expectedFrame(window.frameGeometry(), window.geometry(), expected);
    }

private:
    static QMargins decorationOf(const QWidget& window)
    {
        return marginsBetween(window.frameGeometry(), window.geometry());
    }

    // The decoration a window not framed yet will get, as far as the program can know it
    // without the window manager's answer for that window.
    static QMargins expectedDecoration(const QWidget* window)
    {
        if (isFramed(*window))
            return decorationOf(*window);
        if (const std::optional<QMargins> shown = decorationOfShownWindows(window))
            return *shown;
        if (!windowManagerRunning())
            return {};
        return lastAnswer().value_or(kUnknownDecoration);
    }

    static std::optional<QMargins>& lastAnswer()
    {
        static std::optional<QMargins> answer;
        return answer;
    }

    void placeFirstTime()
    {
        const QRect available = availableAreaOf(window_);
        if (available.isEmpty())
            return;
        // Placed before the window manager frames it, the window is placed by its client
        // area with the frame the manager says it will give it, so neither this window
        // nor the next one placed beside it depends on when the manager frames them.
        if (!decoration_) {
            if (const std::optional<QMargins> answered = askedDecoration(window_))
                decoration_ = lastAnswer() = answered;
            else
                decoration_ = expectedDecoration(window_);
            awaitingFrame_ = windowManagerRunning();
        }
        const QMargins decoration = *decoration_;
        // Placed again once framed, the window keeps the anchor it had.
        if (!anchorChosen_) {
            anchorChosen_ = true;
            anchor_ = MainWindowTracker::shared().mainWindow();
            if (!anchor_ || anchor_ == window_ || !anchor_->isVisible())
                anchor_ = firstPlace_ == FirstPlace::CascadeFromMainWindow ? lastCascaded().data() : nullptr;
        }
        QWidget* main = anchor_;
        const QRect anchor = main && main != window_ && main->isVisible() ? knownFrameOf(*main) : QRect();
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
        if (firstPlace_ == FirstPlace::CascadeFromMainWindow)
            lastCascaded() = window_;
        // By the client area: the window manager puts the frame around it, where a
        // position of the frame would be taken as the client's until the window is framed.
        window_->setGeometry(frame.marginsRemoved(decoration));
    }

    // The document window placed last, from which the next one cascades while the
    // windows opened together at start have not become main yet.
    static QPointer<QWidget>& lastCascaded()
    {
        static QPointer<QWidget> window;
        return window;
    }

    // The frames of the program's other shown windows that never become main.
    QList<QRect> otherPanels() const
    {
        QList<QRect> frames;
        const MainWindowTracker& tracker = MainWindowTracker::shared();
        for (const QWidget* other : QApplication::topLevelWidgets()) {
            if (other != window_ && other->isVisible() && !tracker.canBecomeMain(other))
                frames << knownFrameOf(*other);
        }
        return frames;
    }

    // Before the window manager has framed the window as well as after: with the frame
    // it is about to get, by its client area.
    static void keepFrameInside(QWidget& window)
    {
        const QRect available = availableAreaOf(&window);
        const QRect frame = knownFrameOf(window);
        if (available.isEmpty() || available.contains(frame))
            return;
        window.setGeometry(
            clampedInto(frame, available).marginsRemoved(marginsBetween(frame, window.geometry())));
    }

    QWidget* window_;
    FirstPlace firstPlace_;
    std::function<bool()> hasOwnPlace_;
    bool placed_ = false;
    // The decoration the first place allowed for, and whether the window manager has yet
    // to frame the window so the allowance can be checked.
    std::optional<QMargins> decoration_;
    bool awaitingFrame_ = false;
    bool anchorChosen_ = false;
    QPointer<QWidget> anchor_;
};

} // namespace

QRect expectedFrame(const QRect& frame, const QRect& client, const QMargins& expected)
{
    return frame != client ? frame : client.marginsAdded(expected);
}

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
    // The anchor's top first, then from the top of the screen down: of places that cover
    // as much, the highest, whatever order the taken frames come in.
    QList<int> below { available.top() };
    for (const QRect& t : taken)
        below << t.bottom() + 1;
    std::sort(below.begin(), below.end());
    const QList<int> tops = QList<int> { anchor.top() } + below;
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
