// The frame keeper is an event filter owned by its window.
#include "document/widgets/PLWindowFrame.h"

#include "platform/widgets/WindowPlacement.h"
#include "shared/PLPrefModel.h"

#include <QEvent>
#include <QWidget>

#include <memory>

namespace {

class FrameKeeper : public QObject {
public:
    FrameKeeper(QWidget* window, QString name, std::shared_ptr<bool> restored)
        : QObject(window)
        , window_(window)
        , name_(std::move(name))
        , restoredFrame_(std::move(restored))
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != window_ || !gPrefs)
            return false;
        const QString key = PLWindowFrame::keyOfFrame(name_);
        if (event->type() == QEvent::Show && !restored_) {
            restored_ = true;
            QByteArray geometry = gPrefs->prefsObjectForKey(key).toByteArray();
            // Frames saved by earlier versions, under the key they used then.
            if (geometry.isEmpty())
                geometry = gPrefs->prefsObjectForKey(PLWindowFrame::legacyKeyOfFrame(name_)).toByteArray();
            *restoredFrame_ = !geometry.isEmpty() && window_->restoreGeometry(geometry);
        } else if (event->type() == QEvent::Hide) {
            gPrefs->setPrefsObject(window_->saveGeometry(), key);
        }
        return false;
    }

private:
    QWidget* window_;
    QString name_;
    std::shared_ptr<bool> restoredFrame_;
    bool restored_ = false;
};

} // namespace

namespace PLWindowFrame {

void autosave(QWidget* window, const QString& name)
{
    auto restored = std::make_shared<bool>(false);
    // Filters run newest first: the frame is restored before the placement asks for it.
    platform::keepOnScreen(window, platform::FirstPlace::BesideMainWindow, [restored] { return *restored; });
    window->installEventFilter(new FrameKeeper(window, name, restored));
}

QString keyOfFrame(const QString& name)
{
    return QStringLiteral("PLWindowFrame ") + name;
}

QString legacyKeyOfFrame(const QString& name)
{
    return QStringLiteral("NSWindow Frame ") + name;
}

} // namespace PLWindowFrame
