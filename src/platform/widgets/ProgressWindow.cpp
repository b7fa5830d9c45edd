// The progress window over QProgressDialog.
#include "platform/widgets/ProgressWindow.h"

#include <QApplication>

#include <algorithm>

namespace platform {

ProgressWindow::ProgressWindow(
    QWidget* parent, QString label, QString cancelText, Qt::WindowModality modality)
    : parent_(parent)
    , label_(std::move(label))
    , cancelText_(std::move(cancelText))
    , modality_(modality)
{
    clock_.start();
}

ProgressWindow::~ProgressWindow()
{
    endJob();
}

void ProgressWindow::endJob()
{
    delete dialog_;
    if (busyCursor_)
        QApplication::restoreOverrideCursor();
    busyCursor_ = false;
}

void ProgressWindow::restart()
{
    endJob();
    shown_ = false;
    cancelled_ = false;
    clock_.restart();
    sinceTurn_.restart();
}

void ProgressWindow::turnWithoutInput()
{
    if (!busyCursor_) {
        QApplication::setOverrideCursor(Qt::BusyCursor);
        busyCursor_ = true;
    }
    // Clicks and keys wait until the work is done, and so do other processes' requests: the
    // work's own state is not to change under it.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
    sinceTurn_.restart();
}

void ProgressWindow::scopeBegan()
{
    if (depth_++ == 0)
        restart();
}

void ProgressWindow::scopeEnded()
{
    if (depth_ > 0 && --depth_ == 0)
        endJob();
}

bool ProgressWindow::progress(double fraction)
{
    return step(&fraction);
}

bool ProgressWindow::poll()
{
    return step(nullptr);
}

bool ProgressWindow::step(const double* fraction)
{
    if (cancelled_)
        return false;
    if (!shown_ && clock_.elapsed() < kDelayMs) {
        if (sinceTurn_.elapsed() >= kTurnMs / 4)
            turnWithoutInput();
        return true;
    }
    if (!shown_) {
        dialog_ = new QProgressDialog(label_, cancelText_, 0, 1000, parent_);
        dialog_->setWindowModality(modality_);
        dialog_->setMinimumDuration(0);
        dialog_->setAutoClose(false);
        dialog_->setAutoReset(false);
        dialog_->show();
        shown_ = true;
    }
    // A window closed by other means than its button cancels as well.
    if (dialog_) {
        if (fraction && *fraction >= 0.0)
            dialog_->setValue(int(std::clamp(*fraction, 0.0, 1.0) * 1000));
        else if (fraction)
            dialog_->setMaximum(0);
        QApplication::processEvents();
    }
    cancelled_ = !dialog_ || dialog_->wasCanceled();
    return !cancelled_;
}

} // namespace platform
