// The geometry of one large series built once, as a change of data or style does: 10,000
// and 100,000 points with a line, solid circles and capped error bars. Reports the time of
// one build, the bytes the built geometry keeps per point (counted by the allocator), and
// the process's peak resident size.
#include "PLBenchMain.h"
#include "graph/series/PLPBlock.h"
#include "graph/series/PLPlotMapping.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

namespace {

// Live bytes on the heap, counted by the replaced global allocation functions below.
std::atomic<long long> gLiveBytes { 0 };

constexpr std::size_t kHeader = alignof(std::max_align_t);

void* countedAlloc(std::size_t size)
{
    void* block = std::malloc(size + kHeader);
    if (!block)
        throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    gLiveBytes += static_cast<long long>(size);
    return static_cast<char*>(block) + kHeader;
}

void countedFree(void* p) noexcept
{
    if (!p)
        return;
    void* block = static_cast<char*>(p) - kHeader;
    gLiveBytes -= static_cast<long long>(*static_cast<std::size_t*>(block));
    std::free(block);
}

std::shared_ptr<PLPBlock> makeSeries(qint64 points)
{
    auto s = PLPBlock::initWithXyDataCapacity(points);
    s->setFFlg(true);
    s->setFSymbol(2);
    s->setFLine(1);
    s->setFErrorBarsType(1);
    QVector<platform::Point> xy;
    QVector<platform::Point> bars;
    xy.reserve(points);
    bars.reserve(points);
    for (qint64 i = 0; i < points; ++i) {
        const double x = double(i) / double(points) * 100.0;
        const double y = 50.0 + 40.0 * std::sin(x);
        xy.append(platform::Point(x, y));
        bars.append(platform::Point(y + 2.0, y - 2.0));
    }
    s->setFXyDataArray(xy);
    s->setFNSample(points);
    s->setFEBarsDataArray(bars);
    return s;
}

PLPlotMapping mapping()
{
    PLPlotMapping m;
    m.xs = 1000;
    m.ys = 500;
    m.xClogspn = 100;
    m.yClogspn = 100;
    m.enableRect = platform::Rect(-1, -1, 1002, 502);
    m.baseLine = 500;
    return m;
}

long peakResidentKilobytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_BuildSeriesGeometry(benchmark::State& state)
{
    const qint64 points = state.range(0);
    const PLPlotMapping m = mapping();
    const auto series = makeSeries(points);
    long long kept = 0;
    for (auto _ : state) {
        state.PauseTiming();
        series->createPlotInPBlockScaleX(PLPlotMapping()); // frees the previous geometry
        state.ResumeTiming();
        const long long before = gLiveBytes.load();
        series->createPlotInPBlockScaleX(m);
        kept = gLiveBytes.load() - before;
        benchmark::DoNotOptimize(&series->fSymbolArray());
    }
    state.SetItemsProcessed(state.iterations() * points);
    state.counters["geometry_bytes_per_point"] = double(kept) / double(points);
    state.counters["geometry_MB"] = double(kept) / 1e6;
    state.counters["peak_rss_MB"] = double(peakResidentKilobytes()) / 1024.0;
}
BENCHMARK(BM_BuildSeriesGeometry)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

void* operator new(std::size_t size)
{
    return countedAlloc(size);
}
void* operator new[](std::size_t size)
{
    return countedAlloc(size);
}
void operator delete(void* p) noexcept
{
    countedFree(p);
}
void operator delete[](void* p) noexcept
{
    countedFree(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    countedFree(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    countedFree(p);
}

PL_BENCH_MAIN(QGuiApplication)
