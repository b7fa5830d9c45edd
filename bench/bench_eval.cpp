// Evaluation speed of a typical expression program, y = sin(x)*exp(-x/10) + x^2, over
// about a million x points (31 full x ranges of 32768 points each): the evaluator alone on
// ready code, and the expression source's whole run from the program's text to its table.
#include "EVCalcEvaluator.h"
#include "PLExpSource.h"

#include <benchmark/benchmark.h>

namespace {

EVEvalProgram typicalProgram()
{
    // x = <0 : 32.767 : 0.001> @ y = sin(x) * exp(-x / 10) + x ^ 2
    const quint16 x = EVCode::kVariable;
    auto literal = [](int i) { return quint16(EVCode::kLiteral + i); };
    EVEvalProgram program;
    program.literals = { 0.0, 32.767, 0.001, 10.0, 2.0 };
    program.revPolish = { literal(0), literal(1), literal(2), u'T', u'=', x, u'@', x, u'F', x, literal(3),
        u'/', u'L', u'D', u'*', x, literal(4), u'^', u'+', u'=', u'Y', u'~' };
    program.refTabTalkenRevP.resize(program.revPolish.size());
    program.variables.push_back(EVUserDefVar { QStringLiteral("x"), x, 0, 0.0, 1, {} });
    program.isVarXDef = false;
    program.userVarXTalken = x;
    program.varXDefStartIndex = 0;
    return program;
}

void BM_EvaluateTypicalProgram(benchmark::State& state)
{
    const EVEvalProgram program = typicalProgram();
    constexpr int kRanges = 31;
    qint64 points = 0;
    for (auto _ : state) {
        for (int r = 0; r < kRanges; ++r) {
            EVCalcEvaluator evaluator(program);
            QVariantList buffer;
            qint64 nData = 0;
            qint64 nParam = 0;
            QList<platform::Range> passes;
            bool consistent = false;
            if (evaluator.doCalculateBuffer(buffer, nData, nParam, passes, consistent, nullptr) != 0) {
                state.SkipWithError("evaluation failed");
                return;
            }
            benchmark::DoNotOptimize(buffer.constData());
            points += nData;
        }
    }
    state.SetItemsProcessed(points);
    state.counters["x_per_second"] = benchmark::Counter(double(points), benchmark::Counter::kIsRate);
}

void BM_ProgramTextToTable(benchmark::State& state)
{
    PLExpSource source(QStringLiteral("x = <0 : 32.767 : 0.001> @ y = sin(x) * exp(-x / 10) + x ^ 2"));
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

BENCHMARK(BM_EvaluateTypicalProgram)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgramTextToTable)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
