// The longest the GUI thread's event loop went without a turn while a job ran: a timer
// asks for a turn every millisecond, and each turn notes the time since the last.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

class PLBenchLoopGaps {
public:
    PLBenchLoopGaps()
    {
        beat_.setInterval(1);
        QObject::connect(&beat_, &QTimer::timeout, [this] {
            longest_ = std::max(longest_, double(clock_.nsecsElapsed()) / 1e6);
            clock_.restart();
        });
        beat_.start();
    }

    // Measuring begins here, so what came before the job is not counted.
    void start() { clock_.start(); }
    void stop() { beat_.stop(); }
    double longestMs() const { return longest_; }

private:
    QTimer beat_;
    QElapsedTimer clock_;
    double longest_ = 0;
};
