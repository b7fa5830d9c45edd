// Whole-process cost of a thumbnail: the thumbnailer run on a document holding a graph of
// 100,000 or 1,000,000 points, timed from start to exit, with the child's peak memory and
// its exit code (a document past the thumbnailer's size bound is refused, not drawn).
#include "PeekDocuments.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <map>

extern char** environ;

namespace {

QByteArray gSelf;

// Runs a program to its end; its exit status, and its peak memory in kilobytes. The
// figures are the child's own, as long as the parent stays small while it is started.
int runProcess(char* const argv[], long& peakKilobytes)
{
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv, environ) != 0)
        return -1;
    int status = 0;
    rusage usage {};
    wait4(child, &status, 0, &usage);
    peakKilobytes = usage.ru_maxrss;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// One document per point count, written once by a process of its own, so that building
// a graph of a million points does not swell this process.
const QString& documentOf(qint64 points, QTemporaryDir& dir)
{
    static std::map<qint64, QString> paths;
    auto it = paths.find(points);
    if (it == paths.end()) {
        const QString path = dir.filePath(QStringLiteral("graph-%1.plox").arg(points));
        QByteArray count = QByteArray::number(points);
        QByteArray file = QFile::encodeName(path);
        char* argv[]
            = { gSelf.data(), const_cast<char*>("--write-document"), count.data(), file.data(), nullptr };
        long unused = 0;
        runProcess(argv, unused);
        it = paths.emplace(points, path).first;
    }
    return it->second;
}

void BM_ThumbnailProcess(benchmark::State& state)
{
    static QTemporaryDir dir;
    const QByteArray document = QFile::encodeName(documentOf(state.range(0), dir));
    const QByteArray output = QFile::encodeName(dir.filePath(QStringLiteral("out.png")));
    const QByteArray size = QByteArray::number(state.range(1));
    QByteArray program = PLORIA_THUMBNAILER;
    char* argv[] = { program.data(), const_cast<char*>("-s"), const_cast<char*>(size.constData()),
        const_cast<char*>(document.constData()), const_cast<char*>(output.constData()), nullptr };
    long peakKilobytes = 0;
    int exitCode = 0;
    for (auto _ : state) {
        long peak = 0;
        exitCode = runProcess(argv, peak);
        if (exitCode < 0) {
            state.SkipWithError("the thumbnailer did not run to its end");
            return;
        }
        peakKilobytes = std::max(peakKilobytes, peak);
    }
    state.counters["file_MB"] = double(QFileInfo(QFile::decodeName(document)).size()) / 1e6;
    state.counters["peak_MB"] = double(peakKilobytes) / 1024.0;
    state.counters["exit_code"] = exitCode;
}

// Arguments: point count, thumbnail size.
BENCHMARK(BM_ThumbnailProcess)
    ->Args({ 100000, 256 })
    ->Args({ 1000000, 256 })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    gSelf = QFile::encodeName(QCoreApplication::applicationFilePath());
    if (argc == 4 && qstrcmp(argv[1], "--write-document") == 0) {
        const auto graph
            = peekdocs::graphOfPoints(QByteArray(argv[2]).toLongLong(), platform::Rect(60, 40, 480, 320));
        return peekdocs::writeFile(QFile::decodeName(argv[3]), peekdocs::archiveOf({ graph }, 11)) ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
