// Tokenizing and converting the longest program the engine's tables hold (about 1000
// tokens of statements), the work done once before every evaluation of a program.
#include "language/engine/EVCalcEngine.h"

#include <benchmark/benchmark.h>

namespace {

QString longProgram()
{
    // Each statement is 15 tokens; 60 of them, the x range and the y statement make 918.
    QString text = QStringLiteral("x = <0 : 10 : 0.01> @\n");
    for (int i = 0; i < 60; ++i)
        text += QStringLiteral("a%1 = sin(x) * 2.5e-1 + x ^ 2 - _M1 @\n").arg(i);
    text += QStringLiteral("y = a0 + a59 | x < 1");
    return text;
}

void BM_TokenizeAndConvert(benchmark::State& state)
{
    const QString text = longProgram();
    qint64 talkens = 0;
    for (auto _ : state) {
        EVCalcEngine engine(text, 1, true);
        if (engine.makeTalkenTrain() != 0 || engine.convRevPolish() != 0) {
            state.SkipWithError("conversion failed");
            return;
        }
        benchmark::DoNotOptimize(engine.fRevPolishArray().data());
        talkens += 1;
    }
    state.SetItemsProcessed(talkens);
}

} // namespace

BENCHMARK(BM_TokenizeAndConvert)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
