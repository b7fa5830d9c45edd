// Progress of long work on the GUI thread: once the work has run for half a second a modal
// progress window with a Cancel button appears over a window, and the events it needs are
// handled while the work polls. Before that a poll lets the event loop turn without user
// input (windows repaint) under the busy cursor once a quarter of kTurnMs has passed since
// the last turn, so the loop is held no longer than that quarter and the work's longest
// step between two polls.
#pragma once

#include "platform/runtime/Progress.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>
#include <QString>

class QWidget;

namespace platform {

class ProgressWindow : public ProgressMonitor {
public:
    static constexpr qint64 kDelayMs = 500;
    static constexpr qint64 kTurnMs = 100;

    // `modality` is that of the window: a job that reads state other windows can change
    // blocks the whole application.
    ProgressWindow(
        QWidget* parent, QString label, QString cancelText, Qt::WindowModality modality = Qt::WindowModal);
    ~ProgressWindow() override;
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;

    // Starts timing a new job; the window of an earlier one is closed. The outermost scope
    // of this monitor does this itself.
    void restart();
    bool progress(double fraction) override;
    bool poll() override;
    void scopeBegan() override;
    void scopeEnded() override;

    // Whether the window of the present job has been shown, and the window itself (null
    // until then, and again once the job has ended).
    bool dialogShown() const { return shown_; }
    QProgressDialog* dialog() const { return dialog_; }

private:
    QWidget* parent_;
    QString label_;
    QString cancelText_;
    Qt::WindowModality modality_;
    void turnWithoutInput();
    void endJob();
    bool step(const double* fraction);

    QElapsedTimer clock_;
    QElapsedTimer sinceTurn_;
    QPointer<QProgressDialog> dialog_;
    bool busyCursor_ = false;
    int depth_ = 0;
    bool shown_ = false;
    bool cancelled_ = false;
};

} // namespace platform
