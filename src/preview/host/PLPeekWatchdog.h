// A time limit for one run of the thumbnailer: when the reading and drawing of a hostile
// document take too long, the process ends with a failure code before anything is
// written. The output is written only after claim() has succeeded, so the two never race.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

class PLPeekWatchdog {
public:
    // Ends the process with `exitCode` once `seconds` have passed without claim().
    PLPeekWatchdog(double seconds, int exitCode);
    ~PLPeekWatchdog();
    PLPeekWatchdog(const PLPeekWatchdog&) = delete;
    PLPeekWatchdog& operator=(const PLPeekWatchdog&) = delete;

    // Stops the clock; false when the time was already up (the process is ending).
    bool claim();

private:
    enum State { Running, Claimed, Expired };
    std::atomic<int> state_ { Running };
    std::mutex mutex_;
    std::condition_variable wake_;
    std::thread thread_;
};
