// Pieces of one job on plain threads, joined before the job returns.
#include "platform/runtime/Parallel.h"

#include "platform/runtime/Progress.h"

#include <QThread>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace platform {

int pieceThreads()
{
    // The processors this process may run on, not those of the machine.
    static const int threads = std::clamp(QThread::idealThreadCount(), 1, 8);
    return threads;
}

int computeThreads()
{
    static const int threads = std::clamp(QThread::idealThreadCount(), 1, 32);
    return threads;
}

void runPieces(std::size_t count, const std::function<void(std::size_t)>& work)
{
    std::vector<std::thread> threads;
    threads.reserve(count > 0 ? count - 1 : 0);
    for (std::size_t k = 1; k < count; ++k) {
        try {
            threads.emplace_back(work, k);
        } catch (const std::system_error&) {
            work(k);
        }
    }
    if (count > 0)
        work(0);
    for (std::thread& thread : threads)
        thread.join();
}

bool runPiecesPolling(std::size_t count, const std::function<void(std::size_t)>& work)
{
    if (!progressWatched()) {
        runPieces(count, work);
        return true;
    }
    std::mutex mutex;
    std::condition_variable ended;
    std::size_t running = 0;
    std::vector<std::thread> threads;
    threads.reserve(count);
    for (std::size_t k = 0; k < count; ++k) {
        {
            const std::lock_guard lock(mutex);
            ++running;
        }
        try {
            threads.emplace_back([&, k] {
                work(k);
                const std::lock_guard lock(mutex);
                --running;
                ended.notify_one();
            });
        } catch (const std::system_error&) {
            {
                const std::lock_guard lock(mutex);
                --running;
            }
            work(k);
        }
    }
    bool goOn = true;
    {
        std::unique_lock lock(mutex);
        while (running > 0) {
            if (ended.wait_for(lock, std::chrono::milliseconds(10), [&] { return running == 0; }))
                break;
            // The monitor is asked without the lock, which the pieces take to end; once
            // stopped it answers at once.
            lock.unlock();
            if (!pollProgress())
                goOn = false;
            lock.lock();
        }
    }
    for (std::thread& thread : threads)
        thread.join();
    return goOn;
}

bool runPolling(const std::function<void()>& work)
{
    return runPiecesPolling(1, [&work](std::size_t) { work(); });
}

void copyInPieces(void* to, const void* from, std::size_t bytes)
{
    if (bytes == 0)
        return; // either pointer may be null then, which memcpy does not allow
    constexpr std::size_t kPieceBytes = std::size_t(4) << 20;
    const std::size_t pieces = std::min<std::size_t>(std::size_t(pieceThreads()), bytes / kPieceBytes);
    if (pieces < 2) {
        std::memcpy(to, from, bytes);
        return;
    }
    runPieces(pieces, [&](std::size_t k) {
        const std::size_t first = bytes * k / pieces, last = bytes * (k + 1) / pieces;
        std::memcpy(static_cast<char*>(to) + first, static_cast<const char*>(from) + first, last - first);
    });
}

} // namespace platform
