// The watchdog thread: waits for the claim or the limit, whichever comes first.
#include "preview/host/PLPeekWatchdog.h"

#include <unistd.h>

#include <chrono>
#include <cmath>

PLPeekWatchdog::PLPeekWatchdog(double seconds, int exitCode)
{
    const auto limit = std::chrono::milliseconds(
        std::isfinite(seconds) && seconds > 0.0 ? std::llround(std::min(seconds, 3600.0) * 1000.0) : 0);
    thread_ = std::thread([this, limit, exitCode] {
        std::unique_lock<std::mutex> lock(mutex_);
        if (wake_.wait_for(lock, limit, [this] { return state_.load() != Running; }))
            return;
        int expected = Running;
        if (state_.compare_exchange_strong(expected, Expired))
            _exit(exitCode);
    });
}

PLPeekWatchdog::~PLPeekWatchdog()
{
    claim();
    if (thread_.joinable())
        thread_.join();
}

bool PLPeekWatchdog::claim()
{
    int expected = Running;
    const bool claimed = state_.compare_exchange_strong(expected, Claimed) || expected == Claimed;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
    }
    wake_.notify_all();
    return claimed;
}
