// An event filter on the application while it waits; removed as soon as it has seen its
// paint, so later events pass through nothing extra.
#include "platform/widgets/FirstPaint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace platform {
namespace {

class FirstPaintWatcher final : public QObject {
public:
    FirstPaintWatcher(
        QObject* owner, std::function<bool(QWidget*)> counts, std::function<void()> then, int latestMs)
        : QObject(owner)
        , counts_(std::move(counts))
        , then_(std::move(then))
    {
        QCoreApplication::instance()->installEventFilter(this);
        QTimer::singleShot(latestMs, this, [this] { finish(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!seen_ && event->type() == QEvent::Paint && watched->isWidgetType()
            && counts_(static_cast<QWidget*>(watched)->window())) {
            seen_ = true;
            QCoreApplication::instance()->removeEventFilter(this);
            // The rest of this paint pass first.
            QTimer::singleShot(0, this, [this] { finish(); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void finish()
    {
        if (done_)
            return;
        done_ = true;
        QCoreApplication::instance()->removeEventFilter(this);
        const std::function<void()> then = std::move(then_);
        deleteLater();
        then();
    }

    std::function<bool(QWidget*)> counts_;
    std::function<void()> then_;
    bool seen_ = false;
    bool done_ = false;
};

} // namespace

void afterFirstPaint(
    QObject* owner, std::function<bool(QWidget*)> counts, std::function<void()> then, int latestMs)
{
    new FirstPaintWatcher(owner, std::move(counts), std::move(then), latestMs);
}

} // namespace platform
