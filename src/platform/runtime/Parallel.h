// Work split into pieces run side by side, one thread a piece and the caller's thread
// taking the first, for long passes over memory that one core cannot saturate.
#pragma once

#include <cstddef>
#include <functional>

namespace platform {

// The most threads a job of pieces uses: the processors the process may use, at most
// eight (passes over text are bound by memory beyond that).
int pieceThreads();
// The threads a job bound by computing rather than by memory uses (compressing, say):
// the processors the process may use, at most 32.
int computeThreads();

// Runs work(0) to work(count - 1) each on a thread of its own, work(0) on this thread,
// and returns when all are done. A piece whose thread cannot be started runs on this
// thread. The pieces must not throw.
void runPieces(std::size_t count, const std::function<void(std::size_t)>& work);

// As runPieces, but where a progress monitor watches this thread (progressWatched) every
// piece runs on a thread of its own while this one polls the monitor about every 10 ms,
// so the event loop keeps turning however long the pieces take. Answers false when the
// monitor asked to stop; the pieces have all ended by then as well (they are not
// interrupted). A piece whose thread cannot be started runs on this thread.
bool runPiecesPolling(std::size_t count, const std::function<void(std::size_t)>& work);

// One piece of work so, for a job that cannot be split but must not hold the event loop:
// reading and decoding a large file.
bool runPolling(const std::function<void()>& work);

// Copies `bytes` bytes between buffers that do not overlap; a large copy into fresh memory
// is split into pieces, as touching new pages for the first time is what costs there.
void copyInPieces(void* to, const void* from, std::size_t bytes);

} // namespace platform
