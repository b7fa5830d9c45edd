// Progress monitors: nesting, cancellation sticking, and removal in any order.
#include "platform/runtime/Progress.h"

#include <gtest/gtest.h>
#include <memory>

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
