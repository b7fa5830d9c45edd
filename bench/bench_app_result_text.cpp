// The calculation-result text of a large computed table: every value goes through its
// column format, so the text grows linearly with rows times columns.
#include "app/windows/PLCalcResultText.h"
#include "language/expsource/PLExpSource.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

void resultText(benchmark::State& state, int formatCode)
{
    const qint64 rows = state.range(0);
    const qint64 curves = 3;
    PLExpSource source;
    source.setFDataBlockStrWithTerm(QStringLiteral("x=<0:1:100000>@y={sin(x),cos(x),x^2}\n"));
    source.setFNPlotData(curves);
    source.setFTBlockCount(rows);
    QList<double> table;
    table.reserve(rows * (curves + 1));
    for (qint64 r = 0; r < rows; ++r) {
        const double x = double(r) / double(rows);
        table << x << std::sin(x) << std::cos(x) << x * x * 1e6;
    }
    source.setFTBlockDataArray(table);
    QList<QVariantMap> curvesHeader;
    for (qint64 c = 0; c < curves; ++c)
        curvesHeader << QVariantMap { { sDataLabelIndex, QStringLiteral("c%1").arg(c) },
            { sSymbolLineIndex, 2 } };
    source.setFHeaderContainer(curvesHeader);
    source.setFFmtHeaderContainer(QList<int>(curves + 1, formatCode));
    PLCalcResultOptions options;
    options.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    for (auto _ : state)
        benchmark::DoNotOptimize(PLCalcResultText::transResults(source, options));
    state.SetItemsProcessed(state.iterations() * rows * (curves + 1));
}

void BM_ResultTextExponent(benchmark::State& state)
{
    resultText(state, 0);
}
void BM_ResultTextGrouped(benchmark::State& state)
{
    resultText(state, 3);
}

} // namespace

BENCHMARK(BM_ResultTextExponent)->Arg(1000)->Arg(100000);
BENCHMARK(BM_ResultTextGrouped)->Arg(1000)->Arg(100000);
BENCHMARK_MAIN();
