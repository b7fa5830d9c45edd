// Pieces of one job on plain threads, joined before the job returns.
#include "platform/runtime/Parallel.h"

#include <QThread>

#include <algorithm>
#include <cstring>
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

void copyInPieces(void* to, const void* from, std::size_t bytes)
{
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
