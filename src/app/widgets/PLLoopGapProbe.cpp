// The loop-gap probe: a short timer whose late arrivals are the loop's gaps.
#include "app/widgets/PLLoopGapProbe.h"

#include <QTimer>

#include <cstdio>
#include <ctime>

namespace {

qint64 threadCpuNs()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

} // namespace

PLLoopGapProbe::PLLoopGapProbe(const QString& path, QObject* parent)
    : QObject(parent)
    , file_(path)
{
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        std::fprintf(stderr, "ploria: the loop-gap file %s cannot be written\n", qPrintable(path));
        return;
    }
    timer_ = new QTimer(this);
    timer_->setTimerType(Qt::PreciseTimer);
    timer_->setInterval(2);
    connect(timer_, &QTimer::timeout, this, &PLLoopGapProbe::beat);
    sinceBeat_.start();
    cpuAtBeatNs_ = threadCpuNs();
    timer_->start();
}

void PLLoopGapProbe::beat()
{
    // The loop may have been held from a little after the last beat on, so the time
    // between beats is the gap, less at most the timer's short interval.
    const double wallMs = double(sinceBeat_.nsecsElapsed()) / 1e6;
    const qint64 cpuNs = threadCpuNs();
    if (wallMs >= double(kReportedMs)) {
        QElapsedTimer now;
        now.start();
        char line[96];
        const int n = std::snprintf(line, sizeof line, "%lld %.1f %.1f\n", now.msecsSinceReference(), wallMs,
            double(cpuNs - cpuAtBeatNs_) / 1e6);
        file_.write(line, n);
    }
    sinceBeat_.restart();
    cpuAtBeatNs_ = cpuNs;
}
