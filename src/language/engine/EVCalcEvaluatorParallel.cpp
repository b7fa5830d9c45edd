// A number pass shared out over threads: once a pass's first x is done its code is fixed, and
// a program without memories computes every run from the x index, parameter and pass alone,
// so blocks of x points run on copies of the evaluator and write their cells in place. The
// merge keeps the one-thread outcome: cells, rows and the consistency flag in order, and the
// first failure in x and parameter order with its code position.
#include "language/engine/EVCalcBatch.h"
#include "language/engine/EVCalcEvaluator.h"

#include "platform/runtime/Progress.h"

#include <QThread>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

// Runs each thread is to have at least, so that starting it, or its wait for a processor on
// a busy machine, costs little beside them.
constexpr qint64 kRunsPerWorkerMin = 8192;
// More threads than this start too late to take a share: at 16 the last ones began when the
// work was nearly done, and the largest program took about 40 % longer to evaluate than at 8.
constexpr int kWorkersMax = 8;
// Blocks per worker: enough for a pass whose later x points cost more (sums up to x) to
// stay balanced.
constexpr qint64 kBlocksPerWorker = 8;

// What one block of x points came to.
struct BlockOutcome {
    bool done = false;
    int result = 0;
    qint64 failedX = 0; // the failing run's x index and parameter
    qint64 failedParam = 0;
    qint64 revErrorCount = 0;
    bool matchFreadX = true;
    qint64 compiledRows = 0;
};

} // namespace

int EVCalcEvaluator::parallelWorkers() const
{
    if (usesMemories_ || fXCountMax_ < 2)
        return 0;
    const qint64 runs = (fXCountMax_ - 1) * program_.paramMax;
    // The processors this process may run on (its affinity), not all the machine has.
    const qint64 cores = std::max(QThread::idealThreadCount(), 1);
    return int(std::min<qint64>({ cores, kWorkersMax, runs / kRunsPerWorkerMin }));
}

int EVCalcEvaluator::calculateRowsInParallel(EVCalcResults& buffer, qint64 sParamLoop,
    bool& consistencyOfXDate, QList<qint64>* rowArrayForSourceOfData, int workers)
{
    const qint64 count = fXCountMax_;
    const qint64 paramMax = program_.paramMax;
    const qint64 width = paramMax + 1;
    QList<double>& values = buffer.values;
    // Row 0 of the pass is in place already.
    const qsizetype firstCell = values.size() - qsizetype(width);
    values.resize(firstCell + qsizetype(count * width));
    double* cells = values.data() + firstCell;
    const qsizetype firstRow = rowArrayForSourceOfData ? rowArrayForSourceOfData->size() - 1 : 0;
    qint64* rows = nullptr;
    if (rowArrayForSourceOfData) {
        rowArrayForSourceOfData->resize(firstRow + qsizetype(count));
        rows = rowArrayForSourceOfData->data() + firstRow;
    }

    // Blocks of x points from 1 on, each starting from the x register one thread would hold
    // there (x is summed step by step, so its value is found the same way).
    qint64 blockRows
        = std::max<qint64>(1, (count - 1 + workers * kBlocksPerWorker - 1) / (workers * kBlocksPerWorker));
    // Whole compiled blocks: a short one costs nearly as much as a full one.
    if (batch_)
        blockRows = (blockRows + EVCalcBatch::kRows - 1) / EVCalcBatch::kRows * EVCalcBatch::kRows;
    const qint64 blocks = (count - 1 + blockRows - 1) / blockRows;
    std::vector<double> blockX(std::size_t(blocks), 0.0);
    double x = fXRegister_;
    for (qint64 v = 1; v < count; ++v) {
        x += fXStep_;
        if ((v - 1) % blockRows == 0)
            blockX[std::size_t((v - 1) / blockRows)] = x;
    }
    const double lastX = x;

    std::vector<BlockOutcome> outcomes(static_cast<std::size_t>(blocks));
    std::atomic<qint64> nextBlock { 0 };
    std::atomic<qint64> firstFailedBlock { blocks };
    std::atomic<qint64> rowsDone { 0 };
    std::atomic<bool> stop { false };

    auto runBlocks = [&](EVCalcEvaluator& e, bool asksProgress) {
        Run run;
        for (;;) {
            const qint64 k = nextBlock.fetch_add(1);
            if (k >= blocks || stop.load(std::memory_order_relaxed))
                return;
            // Blocks after a failed one are not needed.
            if (k > firstFailedBlock.load())
                continue;
            // Filled in locally and stored once: blocks side by side share cache lines.
            BlockOutcome out;
            const qint64 from = 1 + k * blockRows;
            const qint64 to = std::min(count, from + blockRows);
            e.fXRegister_ = blockX[std::size_t(k)];
            // As in the one-thread loop: rows before batchEnd come from a compiled block, rows
            // before scalarUntil from the interpreter after a block that failed.
            qint64 batchEnd = from;
            qint64 scalarUntil = from;
            qint64 firstMismatch = -1;
            for (qint64 v = from; v < to && out.result == 0; ++v) {
                if (asksProgress) {
                    e.progressDone_ = (double(sParamLoop) + double(rowsDone.load()) / double(count))
                        / double(program_.serialParamMax);
                }
                if (!e.goOn()) {
                    out = BlockOutcome { true, platform::code::Cancelled, v, 0, e.fRevErrorCount_,
                        out.matchFreadX, out.compiledRows };
                    break;
                }
                if (v != from)
                    e.fXRegister_ += e.fXStep_;
                double* row = cells + v * width;
                if (e.batch_ && v >= batchEnd && v >= scalarUntil) {
                    EVCalcBatch::Block batch;
                    batch.firstRow = v;
                    batch.rows = std::min(EVCalcBatch::kRows, to - v);
                    batch.firstX = e.fXRegister_;
                    batch.step = e.fXStep_;
                    batch.cells = row;
                    batch.sourceRows = rows ? rows + v : nullptr;
                    if (e.batch_->run(batch, e.batchScratch_)) {
                        batchEnd = v + batch.rows;
                        firstMismatch = batch.firstMismatch;
                        out.compiledRows += batch.rows;
                    } else {
                        scalarUntil = v + batch.rows;
                    }
                }
                if (v < batchEnd) {
                    // The rounds of the row's sums count as the interpreter's steps do.
                    if (!e.goOnAfter(quint64(paramMax) * quint64(e.batch_->sumRoundsPerRun()))) {
                        out = BlockOutcome { true, platform::code::Cancelled, v, 0, e.fRevErrorCount_,
                            out.matchFreadX, out.compiledRows };
                        break;
                    }
                    if (firstMismatch >= 0 && v >= firstMismatch)
                        out.matchFreadX = false;
                    continue;
                }
                for (qint64 p = 0; p < paramMax; ++p) {
                    e.fParamIndex_ = p;
                    qint64 source = -1;
                    const int result
                        = e.getResult(e.fNumStack_, run, v, p, sParamLoop, out.matchFreadX, source);
                    if (result != 0) {
                        out.result = result;
                        out.failedX = v;
                        out.failedParam = p;
                        out.revErrorCount = e.fRevErrorCount_;
                        break;
                    }
                    if (p == 0) {
                        row[0] = run.x;
                        if (rows)
                            rows[v] = source;
                    }
                    row[1 + p] = run.y;
                }
            }
            out.done = true;
            outcomes[std::size_t(k)] = out;
            if (out.result == platform::code::Cancelled)
                stop.store(true);
            if (out.result != 0) {
                qint64 seen = firstFailedBlock.load();
                while (k < seen && !firstFailedBlock.compare_exchange_weak(seen, k)) { }
            }
            rowsDone.fetch_add(to - from);
        }
    };

    // The helpers work on copies of copies made before any of them starts (this thread changes
    // itself as it works); this thread alone talks to the progress monitor.
    std::vector<EVCalcEvaluator> helpers(std::size_t(workers - 1), *this);
    std::mutex mutex;
    std::condition_variable finished;
    int running = 0;
    std::vector<std::thread> threads;
    threads.reserve(helpers.size());
    for (EVCalcEvaluator& helper : helpers) {
        helper.stopFlag_ = &stop;
        {
            const std::lock_guard lock(mutex);
            ++running;
        }
        try {
            threads.emplace_back([&, h = &helper] {
                // Its own copy, made in its own thread: what the runs write every time (the
                // variables, the stack) then lies apart from the other threads' in memory.
                EVCalcEvaluator own(*h);
                runBlocks(own, false);
                const std::lock_guard lock(mutex);
                --running;
                finished.notify_one();
            });
        } catch (const std::system_error&) {
            // No more threads to be had: the ones running and this one share the work.
            const std::lock_guard lock(mutex);
            --running;
            break;
        }
    }
    threadsUsed_ = std::max(threadsUsed_, int(threads.size()) + 1);
    runBlocks(*this, true);
    {
        std::unique_lock lock(mutex);
        while (running > 0) {
            if (!finished.wait_for(lock, std::chrono::milliseconds(20), [&] { return running == 0; })
                && !stop.load()) {
                lock.unlock();
                progressDone_ = (double(sParamLoop) + double(rowsDone.load()) / double(count))
                    / double(program_.serialParamMax);
                if (!platform::reportProgress(progressDone_))
                    stop.store(true);
                lock.lock();
            }
        }
    }
    for (std::thread& t : threads)
        t.join();

    // The merge: blocks in order up to the first that failed or was not finished.
    fXRegister_ = lastX;
    for (qint64 k = 0; k < blocks; ++k) {
        const BlockOutcome& out = outcomes[std::size_t(k)];
        const qint64 from = 1 + k * blockRows;
        if (!out.done) {
            values.resize(firstCell + qsizetype(from * width));
            if (rowArrayForSourceOfData)
                rowArrayForSourceOfData->resize(firstRow + qsizetype(from));
            return platform::code::Cancelled;
        }
        consistencyOfXDate = consistencyOfXDate && out.matchFreadX;
        compiledRows_ += out.compiledRows;
        if (out.result != 0) {
            // As one thread leaves them: the rows before the failing run, and of its row the
            // X and the parameters before it.
            const qint64 cellsKept = out.failedX * width + (out.failedParam == 0 ? 0 : 1 + out.failedParam);
            values.resize(firstCell + qsizetype(cellsKept));
            if (rowArrayForSourceOfData)
                rowArrayForSourceOfData->resize(
                    firstRow + qsizetype(out.failedX + (out.failedParam == 0 ? 0 : 1)));
            fRevErrorCount_ = out.revErrorCount;
            return out.result;
        }
    }
    return 0;
}
