// Evaluation speed of expression programs: the typical y = sin(x)*exp(-x/10) + x^2 over about
// a million x points (31 full x ranges of 32768 points each), a sum of ten terms over a full
// x range, and the largest program the language allows, a full x range with a list of 16
// parameters (524,288 values). Each is
// timed on the evaluator alone, on ready code, and the typical one also as the expression
// source's whole run from the program's text to its table.
#include "language/engine/EVCalcEngine.h"
#include "language/engine/EVCalcEvaluator.h"
#include "language/expsource/PLExpSource.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

const QString kTypical = QStringLiteral("x = <0 : 32.767 : 0.001> @ y = sin(x) * exp(-x / 10) + x ^ 2");
// A Fourier sum of ten terms, the manual's example of a sum, over a full x range.
const QString kSum
    = QStringLiteral("x = <0 : 32.767 : 0.001> @ y = sum(sin((2 * k - 1) * x) / (2 * k - 1), k = 1 : 10)");
const QString kLargest = QStringLiteral("x = <0 : 32.767 : 0.001> @ "
                                        "a = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16} @ "
                                        "y = sin(a * x) * exp(-x / 10) + x ^ 2");

// The program's code as the expression source hands it to the evaluator.
std::unique_ptr<EVCalcEngine> converted(const QString& text)
{
    auto engine = std::make_unique<EVCalcEngine>(text, 1, true);
    if (engine->makeTalkenTrain() != 0 || engine->convRevPolish() != 0)
        return nullptr;
    return engine;
}

void evaluate(benchmark::State& state, const QString& text, int repeats, bool texts, bool compiled = true)
{
    const std::unique_ptr<EVCalcEngine> engine = converted(text);
    if (!engine) {
        state.SkipWithError("conversion failed");
        return;
    }
    const EVEvalProgram program = engine->evalProgram();
    qint64 values = 0;
    for (auto _ : state) {
        for (int r = 0; r < repeats; ++r) {
            EVCalcEvaluator evaluator(program);
            evaluator.setAlwaysTexts(texts);
            evaluator.setCompiledRuns(compiled);
            EVCalcResults buffer;
            qint64 nData = 0;
            qint64 nParam = 0;
            QList<platform::Range> passes;
            bool consistent = false;
            if (evaluator.doCalculateBuffer(buffer, nData, nParam, passes, consistent, nullptr) != 0) {
                state.SkipWithError("evaluation failed");
                return;
            }
            benchmark::DoNotOptimize(buffer.values.constData());
            values += nData * nParam;
        }
    }
    state.SetItemsProcessed(values);
    // Values per nanosecond, inverted.
    state.counters["ns_per_value"]
        = benchmark::Counter(double(values) / 1e9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_EvaluateTypicalProgram(benchmark::State& state)
{
    evaluate(state, kTypical, 31, false);
}

void BM_EvaluateTypicalProgramOnTexts(benchmark::State& state)
{
    evaluate(state, kTypical, 31, true);
}

void BM_EvaluateSumProgram(benchmark::State& state)
{
    evaluate(state, kSum, 2, false);
}

void BM_EvaluateLargestProgram(benchmark::State& state)
{
    evaluate(state, kLargest, 2, false);
}

// The interpreter on plain numbers, as before the code was compiled.
void BM_EvaluateLargestProgramInterpreted(benchmark::State& state)
{
    evaluate(state, kLargest, 2, false, false);
}

void BM_EvaluateSumProgramInterpreted(benchmark::State& state)
{
    evaluate(state, kSum, 2, false, false);
}

void BM_EvaluateLargestProgramOnTexts(benchmark::State& state)
{
    evaluate(state, kLargest, 2, true);
}

void BM_ProgramTextToTable(benchmark::State& state)
{
    PLExpSource source(kTypical);
    constexpr int kRanges = 31;
    qint64 points = 0;
    for (auto _ : state) {
        for (int r = 0; r < kRanges; ++r) {
            bool useFread = false;
            if (source.textToDoubleUseFread(useFread, true) != 0) {
                state.SkipWithError("run failed");
                return;
            }
            benchmark::DoNotOptimize(source.fTBlockDataArray().constData());
            points += source.fTBlockCount();
        }
    }
    state.SetItemsProcessed(points);
    state.counters["x_per_second"] = benchmark::Counter(double(points), benchmark::Counter::kIsRate);
}

} // namespace

// Real time: a number pass shares its x points out over threads.
BENCHMARK(BM_EvaluateTypicalProgram)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EvaluateTypicalProgramOnTexts)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EvaluateSumProgram)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EvaluateLargestProgram)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EvaluateLargestProgramInterpreted)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EvaluateSumProgramInterpreted)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EvaluateLargestProgramOnTexts)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ProgramTextToTable)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
