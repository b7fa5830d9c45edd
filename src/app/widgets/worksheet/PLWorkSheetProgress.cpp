// The worksheet's progress dialog over QProgressDialog.
#include "app/widgets/worksheet/PLWorkSheetProgress.h"

#include "platform/runtime/Strings.h"

#include <QApplication>
#include <QProgressDialog>

PLWorkSheetProgress::PLWorkSheetProgress(QWidget* parent)
    : parent_(parent)
{
    clock_.start();
}

PLWorkSheetProgress::~PLWorkSheetProgress()
{
    delete dialog_;
}

void PLWorkSheetProgress::restart()
{
    delete dialog_;
    cancelled_ = false;
    clock_.restart();
}

bool PLWorkSheetProgress::progress(double fraction)
{
    if (cancelled_)
        return false;
    if (!dialog_ && clock_.elapsed() >= kDelayMs) {
        const QString table = QStringLiteral("PLLocalizable2");
        dialog_ = new QProgressDialog(platform::localizedString(QStringLiteral("ws_progress"), table),
            platform::localizedString(QStringLiteral("ws_progress_cancel"), table), 0, 1000, parent_);
        dialog_->setWindowModality(Qt::WindowModal);
        dialog_->setMinimumDuration(0);
        dialog_->setAutoClose(false);
        dialog_->setAutoReset(false);
        dialog_->show();
    }
    if (dialog_) {
        if (fraction >= 0.0)
            dialog_->setValue(int(std::clamp(fraction, 0.0, 1.0) * 1000));
        else
            dialog_->setMaximum(0);
        QApplication::processEvents();
        cancelled_ = !dialog_ || dialog_->wasCanceled();
    }
    return !cancelled_;
}
