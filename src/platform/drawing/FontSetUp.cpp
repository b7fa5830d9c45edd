// FontSetUp: fontconfig initialised on a thread of its own, waited for by the first text
// and joined when the process ends.
#include "platform/drawing/FontSetUp.h"

#include <fontconfig/fontconfig.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace platform {

namespace {

// Whether a set-up runs: read without the lock on every measurement of text.
std::atomic<bool> gRunning { false };

struct SetUp {
    std::mutex mutex;
    std::condition_variable ended;
    std::thread thread;
    // Joins the set-up at exit, so that it never runs while the process takes itself down.
    ~SetUp()
    {
        if (thread.joinable())
            thread.join();
    }
};

SetUp& setUp()
{
    static SetUp s;
    return s;
}

} // namespace

void startFontSetUp()
{
    static std::once_flag once;
    std::call_once(once, [] {
        SetUp& s = setUp();
        gRunning.store(true, std::memory_order_release);
        try {
            // fontconfig makes its default configuration once, whichever thread asks first;
            // Qt's font database asks for that same configuration.
            s.thread = std::thread([&s] {
                FcInit();
                const std::lock_guard lock(s.mutex);
                gRunning.store(false, std::memory_order_release);
                s.ended.notify_all();
            });
        } catch (const std::system_error&) {
            // No thread: the first text sets fontconfig up, as it always could.
            gRunning.store(false, std::memory_order_release);
        }
    });
}

void awaitFontSetUp()
{
    if (!gRunning.load(std::memory_order_acquire))
        return;
    SetUp& s = setUp();
    std::unique_lock lock(s.mutex);
    s.ended.wait(lock, [] { return !gRunning.load(std::memory_order_acquire); });
}

} // namespace platform
