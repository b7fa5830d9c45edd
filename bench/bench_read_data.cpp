// Reading a data file from its bytes to a checked source: file read, decoding, line-end
// conversion, end mark and parse, on a 1,000,000-row two-column file named on the command
// line or generated (with LF and with CRLF line ends), with tabs kept or made spaces.
// Reports rows and bytes per second.
#include "language/fread/EVTextFileReader.h"
#include "language/datasource/PLDataSource.h"

#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <utility>

namespace {

QString& dataPath(int lineEnds)
{
    static QString paths[2];
    return paths[lineEnds];
}

// A damped sine written line by line, so making the file costs no memory worth noting.
bool writeDataFile(const QString& path, int rows, const char* lineEnd)
{
    std::FILE* file = std::fopen(path.toLocal8Bit().constData(), "wb");
    if (!file)
        return false;
    for (int i = 0; i < rows; ++i) {
        const double x = i * 0.001;
        std::fprintf(file, "%.3f\t%.9g%s", x, std::exp(-x / 300.0) * std::sin(x), lineEnd);
    }
    return std::fclose(file) == 0;
}

void BM_ReadDataFile(benchmark::State& state)
{
    const QString& path = dataPath(int(state.range(0)));
    const bool tabToSpace = state.range(1) != 0;
    if (path.isEmpty()) {
        state.SkipWithError("no data file for these line ends");
        return;
    }
    std::int64_t rows = 0;
    std::int64_t size = 0;
    for (auto _ : state) {
        QString text;
        if (!EVReadTextFile(path, 4, text) || text.isNull()) {
            state.SkipWithError("the data file could not be read");
            break;
        }
        size = QFileInfo(path).size();
        PLDataSource source;
        source.setFDataBlockStrWithTerm(
            PLDataSource::returnProcessForStr(std::move(text), tabToSpace, false, false));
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
    state.SetBytesProcessed(state.iterations() * size);
}
// "tabs" 1 turns tabs into spaces as the preferences do by default.
BENCHMARK(BM_ReadDataFile)
    ->ArgNames({ "crlf", "tabs" })
    ->ArgsProduct({ { 0, 1 }, { 0, 1 } })
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    QTemporaryDir folder;
    if (argc > 1) {
        dataPath(0) = QString::fromLocal8Bit(argv[1]);
    } else {
        if (!folder.isValid())
            return 1;
        dataPath(0) = folder.filePath(QStringLiteral("lf.txt"));
        dataPath(1) = folder.filePath(QStringLiteral("crlf.txt"));
        if (!writeDataFile(dataPath(0), 1000000, "\n") || !writeDataFile(dataPath(1), 1000000, "\r\n")) {
            std::fprintf(stderr, "cannot write the data files\n");
            return 1;
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
