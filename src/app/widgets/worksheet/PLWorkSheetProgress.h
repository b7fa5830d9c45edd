// Progress of a long check, auto-scale or plot: after about half a second a window-modal
// progress dialog with a Cancel button appears over the worksheet, and the events it
// needs are handled while the computation polls.
#pragma once

#include "platform/runtime/Progress.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>

class QWidget;

class PLWorkSheetProgress : public platform::ProgressMonitor {
public:
    // Computations shorter than this show nothing.
    static constexpr qint64 kDelayMs = 500;

    explicit PLWorkSheetProgress(QWidget* parent);
    ~PLWorkSheetProgress() override;

    // Starts timing a new run; the dialog of an earlier run is closed.
    void restart();
    bool progress(double fraction) override;
    // Whether the dialog of the present run has been shown.
    bool dialogShown() const { return dialog_ != nullptr; }
    QProgressDialog* dialog() const { return dialog_; }

private:
    QWidget* parent_;
    QElapsedTimer clock_;
    QPointer<QProgressDialog> dialog_;
    bool cancelled_ = false;
};
