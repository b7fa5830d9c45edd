// Progress monitors: nesting, cancellation sticking, removal in any order, threads that
// are not the GUI thread; and pieces of work that run while the GUI thread polls.
#include "platform/runtime/Progress.h"

#include "platform/runtime/Parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {
struct CountingMonitor : platform::ProgressMonitor {
    int calls = 0;
    int cancelAt = -1;
    bool progress(double) override { return ++calls != cancelAt; }
};
} // namespace

TEST(Progress, NoMonitorGoesOn)
{
    EXPECT_TRUE(platform::reportProgress(0.5));
    EXPECT_FALSE(platform::progressCancelled());
}

TEST(Progress, InnermostMonitorIsAskedAndCancellationSticks)
{
    CountingMonitor outer, inner;
    inner.cancelAt = 2;
    platform::ProgressScope a(&outer);
    {
        platform::ProgressScope b(&inner);
        EXPECT_TRUE(platform::reportProgress(0.1));
        EXPECT_FALSE(platform::reportProgress(0.2));
        EXPECT_FALSE(platform::reportProgress(0.3)); // not asked again once cancelled
        EXPECT_EQ(inner.calls, 2);
        EXPECT_TRUE(platform::progressCancelled());
    }
    EXPECT_TRUE(platform::reportProgress(0.4));
    EXPECT_EQ(outer.calls, 1);
}

TEST(Progress, ScopesRemovedOutOfOrderLeaveTheOtherInstalled)
{
    CountingMonitor first, second;
    auto a = std::make_unique<platform::ProgressScope>(&first);
    auto b = std::make_unique<platform::ProgressScope>(&second);
    a.reset();
    EXPECT_TRUE(platform::reportProgress(0.5));
    EXPECT_EQ(second.calls, 1);
    b.reset();
    EXPECT_TRUE(platform::reportProgress(0.5));
    EXPECT_EQ(first.calls, 0);
}

TEST(Progress, AStepCancelledCancelsTheJobOfTheSameMonitor)
{
    CountingMonitor job, other;
    job.cancelAt = 1;
    const platform::ProgressScope outer(&job);
    {
        const platform::ProgressScope unrelated(&other);
        {
            const platform::ProgressScope step(&job);
            EXPECT_FALSE(platform::reportProgress(0.5));
        }
        EXPECT_FALSE(platform::progressCancelled()) << "another monitor's job goes on";
    }
    EXPECT_FALSE(platform::progressCancelled()) << "only the scope just below is the job";
    {
        const platform::ProgressScope step(&job);
        EXPECT_TRUE(platform::reportProgress(0.6));
        job.cancelAt = job.calls + 1;
        EXPECT_FALSE(platform::reportProgress(0.7));
    }
    EXPECT_TRUE(platform::progressCancelled());
    EXPECT_FALSE(platform::reportProgress(0.8));
}

TEST(Progress, OnlyTheGuiThreadAsksItsMonitors)
{
    CountingMonitor monitor;
    monitor.cancelAt = 1;
    const platform::ProgressScope scope(&monitor);
    EXPECT_TRUE(platform::progressWatched());
    bool answered = false, watched = true, cancelled = true;
    std::thread other([&] {
        answered = platform::reportProgress(0.5) && platform::pollProgress();
        watched = platform::progressWatched();
        cancelled = platform::progressCancelled();
    });
    other.join();
    EXPECT_TRUE(answered) << "another thread is never stopped by the GUI thread's monitor";
    EXPECT_FALSE(watched);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(monitor.calls, 0);
    // A poll asks the monitor as a report of an unknown part does.
    EXPECT_FALSE(platform::pollProgress());
    EXPECT_EQ(monitor.calls, 1);
}

// Pieces that end only once the GUI thread has polled: the polls come while they run.
TEST(Progress, PiecesRunWhileTheWatchedThreadPollsAndAStopWaitsForThemAll)
{
    struct Monitor : platform::ProgressMonitor {
        std::atomic<int> polls { 0 };
        bool goOn = true;
        bool progress(double) override { return goOn; }
        bool poll() override
        {
            ++polls;
            return goOn;
        }
    };
    for (const bool goOn : { true, false }) {
        SCOPED_TRACE(goOn ? "going on" : "stopped");
        Monitor monitor;
        monitor.goOn = goOn;
        const platform::ProgressScope scope(&monitor);
        std::atomic<int> ended { 0 };
        const bool finished = platform::runPiecesPolling(4, [&](std::size_t) {
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (monitor.polls.load() == 0 && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ++ended;
        });
        EXPECT_EQ(finished, goOn);
        EXPECT_EQ(ended.load(), 4) << "every piece ran to its end";
        EXPECT_GT(monitor.polls.load(), 0);
    }

    // Unwatched, the pieces run as runPieces runs them, and nothing is asked.
    std::atomic<int> ran { 0 };
    EXPECT_TRUE(platform::runPolling([&] { ++ran; }));
    EXPECT_EQ(ran.load(), 1);
}
