// Watches the GUI thread's event loop for turns that came late: each time the loop went
// longer than a bound without turning, one line is appended to a file, for scripts that
// drive the running program from outside and cannot see inside it.
#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QString>

class QTimer;

class PLLoopGapProbe : public QObject {
    Q_OBJECT

public:
    // The environment variable naming the file to append to; unset, no probe is made.
    static inline const char* const kFileVariable = "PLORIA_LOOP_GAPS";
    // Gaps shorter than this are not written.
    static constexpr qint64 kReportedMs = 40;

    // Each line is "<end> <wall> <cpu>": when the gap ended on the system's monotonic clock
    // (CLOCK_MONOTONIC, in milliseconds), how long the loop went without turning, and how
    // much of that the GUI thread spent working (its processor time, which a loaded
    // machine does not stretch), both in milliseconds.
    PLLoopGapProbe(const QString& path, QObject* parent = nullptr);

private:
    void beat();

    QFile file_;
    QTimer* timer_ = nullptr;
    QElapsedTimer sinceBeat_;
    qint64 cpuAtBeatNs_ = 0;
};
