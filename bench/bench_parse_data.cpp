// Parsing speed of a numeric data source: 1,000,000 rows of two columns, read from the text
// file named on the command line or generated. Reports rows and bytes per second.
#include "language/datasource/PLDataSource.h"

#include <QFile>
#include <QString>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>

namespace {

QString& sourceText()
{
    static QString text;
    return text;
}

std::int64_t& utf8Size()
{
    static std::int64_t size = 0;
    return size;
}

QString generatedText(int rows)
{
    std::mt19937_64 random(42);
    std::uniform_real_distribution<double> value(-1000.0, 1000.0);
    QString text;
    text.reserve(rows * 24);
    for (int i = 0; i < rows; ++i) {
        text += QString::number(i * 0.001, 'f', 3);
        text += u'\t';
        text += QString::number(value(random), 'g', 9);
        text += u'\n';
    }
    return text;
}

void BM_ParseNumericRows(benchmark::State& state)
{
    PLDataSource source;
    source.setFDataBlockStrWithTerm(sourceText());
    std::int64_t rows = 0;
    for (auto _ : state) {
        bool useFread = false;
        if (source.textToDoubleUseFread(useFread, true) != 0) {
            state.SkipWithError("the data source did not parse");
            break;
        }
        rows = source.fTBlockCount();
        benchmark::DoNotOptimize(source.fTBlockDataArray().constData());
    }
    state.counters["rows/s"]
        = benchmark::Counter(double(rows), benchmark::Counter::kIsIterationInvariantRate);
    state.SetBytesProcessed(state.iterations() * utf8Size());
}
BENCHMARK(BM_ParseNumericRows)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (argc > 1) {
        QFile file(QString::fromLocal8Bit(argv[1]));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", argv[1]);
            return 1;
        }
        const QByteArray bytes = file.readAll();
        utf8Size() = bytes.size();
        sourceText() = QString::fromUtf8(bytes);
    } else {
        sourceText() = generatedText(1000000);
        utf8Size() = sourceText().toUtf8().size();
    }
    std::printf("data source: %lld bytes of text\n", static_cast<long long>(utf8Size()));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
