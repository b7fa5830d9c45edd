// The frame keeper is an event filter owned by its window.
#include "app/widgets/windows/PLWindowFrame.h"

#include "shared/PLPrefModel.h"

#include <QEvent>
#include <QWidget>

namespace {

class FrameKeeper : public QObject {
public:
    FrameKeeper(QWidget* window, QString name)
        : QObject(window)
        , window_(window)
        , name_(std::move(name))
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != window_ || !gPrefs)
            return false;
        const QString key = PLWindowFrame::keyOfFrame(name_);
        if (event->type() == QEvent::Show && !restored_) {
            restored_ = true;
            const QByteArray geometry = gPrefs->prefsObjectForKey(key).toByteArray();
            if (!geometry.isEmpty())
                window_->restoreGeometry(geometry);
        } else if (event->type() == QEvent::Hide) {
            gPrefs->setPrefsObject(window_->saveGeometry(), key);
        }
        return false;
    }

private:
    QWidget* window_;
    QString name_;
    bool restored_ = false;
};

} // namespace

namespace PLWindowFrame {

void autosave(QWidget* window, const QString& name)
{
    window->installEventFilter(new FrameKeeper(window, name));
}

QString keyOfFrame(const QString& name)
{
    return QStringLiteral("NSWindow Frame ") + name;
}

} // namespace PLWindowFrame
