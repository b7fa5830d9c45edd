// Whole-process cost of a thumbnail: the thumbnailer run on a document holding a graph of
// 100,000 or 1,000,000 points, timed from start to exit, with the child's peak memory.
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

// One document per point count, written once.
const QString& documentOf(qint64 points, QTemporaryDir& dir)
{
    static std::map<qint64, QString> paths;
    auto it = paths.find(points);
    if (it == paths.end()) {
        const QString path = dir.filePath(QStringLiteral("graph-%1.plox").arg(points));
        peekdocs::writeFile(path,
            peekdocs::archiveOf({ peekdocs::graphOfPoints(points, platform::Rect(60, 40, 480, 320)) }, 11));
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
    for (auto _ : state) {
        pid_t child = 0;
        if (posix_spawn(&child, program.constData(), nullptr, nullptr, argv, environ) != 0) {
            state.SkipWithError("cannot start the thumbnailer");
            return;
        }
        int status = 0;
        rusage usage {};
        wait4(child, &status, 0, &usage);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the thumbnailer failed");
            return;
        }
        peakKilobytes = std::max(peakKilobytes, usage.ru_maxrss);
    }
    state.counters["file_MB"] = double(QFileInfo(QFile::decodeName(document)).size()) / 1e6;
    state.counters["peak_MB"] = double(peakKilobytes) / 1024.0;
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
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
