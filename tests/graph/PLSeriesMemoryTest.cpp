// What building the geometry of a long series holds at its peak, counted through the
// sanitizer's allocation hooks: every path object or element kept a point shows here as
// bytes a point, long before it shows as a slow or swapping program.
#include "graph/series/PLPBlock.h"
#include "graph/series/PLPlotMapping.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define PLORIA_COUNTS_ALLOCATIONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PLORIA_COUNTS_ALLOCATIONS 1
#endif
#endif
#ifdef PLORIA_COUNTS_ALLOCATIONS
// The sanitizer runtime's own interface; its header is not always installed.
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(
    void (*mallocHook)(const volatile void*, std::size_t), void (*freeHook)(const volatile void*));
std::size_t __sanitizer_get_allocated_size(const volatile void* p);
}
#endif

namespace {

#ifdef PLORIA_COUNTS_ALLOCATIONS
std::atomic<long long> gLive { 0 };
std::atomic<long long> gPeak { 0 };
std::atomic<bool> gCounting { false };

void countMalloc(const volatile void*, std::size_t size)
{
    if (!gCounting.load(std::memory_order_relaxed))
        return;
    const long long live = gLive.fetch_add(static_cast<long long>(size)) + static_cast<long long>(size);
    long long peak = gPeak.load();
    while (live > peak && !gPeak.compare_exchange_weak(peak, live)) { }
}

void countFree(const volatile void* p)
{
    if (gCounting.load(std::memory_order_relaxed))
        gLive.fetch_sub(static_cast<long long>(__sanitizer_get_allocated_size(p)));
}

// The highest number of bytes held at once by what `work` allocated, above what was held
// when it began.
template <typename Work> long long peakBytesOf(Work&& work)
{
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(countMalloc, countFree) != 0;
    EXPECT_TRUE(installed);
    gLive = 0;
    gPeak = 0;
    gCounting = true;
    work();
    gCounting = false;
    return gPeak.load();
}

PLPlotMapping plotOf100By100()
{
    PLPlotMapping m;
    m.xs = 100;
    m.ys = 100;
    m.xClogspn = 1e5;
    m.yClogspn = 2;
    m.ydei = -1;
    m.enableRect = platform::Rect(-1, -1, 102, 102);
    m.baseLine = 100;
    return m;
}
#endif

} // namespace

TEST(PLSeriesMemory, BuildingALongSeriesHoldsAFewBytesAPoint)
{
#ifndef PLORIA_COUNTS_ALLOCATIONS
    GTEST_SKIP() << "allocations are counted in the sanitized build";
#else
    constexpr qint64 kPoints = 100000;
    QVector<platform::Point> points;
    points.reserve(kPoints);
    for (qint64 i = 0; i < kPoints; ++i)
        points.append({ double(i), std::sin(double(i) / 100.0) });
    // The bounds hold the geometry the archive keeps (a line element, or a symbol's place,
    // a point) with room to spare, and are far below a path object a point.
    struct Case {
        const char* name;
        qint64 symbol;
        qint64 line;
        long long bytesAPoint;
    } const cases[] = {
        { "line without symbols", 0, 1, 24 },
        { "solid circles", 2, 0, 24 },
        { "open squares and a line", 5, 1, 44 },
    };
    for (const Case& c : cases) {
        auto series = PLPBlock::initWithXyDataCapacity(kPoints);
        series->setFFlg(true);
        series->setFXyDataArray(points);
        series->setFNSample(kPoints);
        series->setFSymbol(c.symbol);
        series->setFLine(c.line);
        const PLPlotMapping m = plotOf100By100();
        const long long peak = peakBytesOf([&] { series->createPlotInPBlockScaleX(m); });
        EXPECT_EQ(series->fSymbolArray().size(), std::size_t(kPoints)) << c.name;
        EXPECT_LE(peak, c.bytesAPoint * kPoints)
            << c.name << ": " << double(peak) / kPoints << " bytes a point";
    }
#endif
}
