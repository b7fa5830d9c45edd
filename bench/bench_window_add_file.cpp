// Add Files in the worksheet window with a data file of a million rows (about 27 MB), from
// the open panel's OK to the painted worksheet: reading, the check, auto-scale and the
// editor showing the text. Counters: the longest time the event loop went without turning
// (a timer's largest gap while the job and the editor's later steps run) and the time
// until the editor holds the whole text.
#include "PLBenchLoopGaps.h"
#include "PLBenchMain.h"
#include "app/widgets/windows/PLMainTextView.h"
#include "app/widgets/worksheet/PLWorkSheetWindow.h"
#include "document/PloriaDoc.h"
#include "language/datasource/PLDataSource.h"
#include "platform/runtime/Alerts.h"
#include "platform/runtime/FileDialogs.h"
#include "shared/PLScopedPrefs.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// x and a damped sine of x, tab separated, as the timing against other programs reads it.
QString writeDataFile(const QTemporaryDir& dir, qint64 rows)
{
    const QString path = dir.filePath(QStringLiteral("damped-sine.txt"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    QByteArray chunk;
    char line[64];
    for (qint64 i = 0; i < rows; ++i) {
        const double x = double(i) * 0.001;
        const int n
            = std::snprintf(line, sizeof line, "%.6f\t%.12g\n", x, std::exp(-x / 300.0) * std::sin(x));
        chunk.append(line, n);
        if (chunk.size() > (1 << 20)) {
            file.write(chunk);
            chunk.clear();
        }
    }
    file.write(chunk);
    return path;
}

void BM_AddFileToPaintedWorksheet(benchmark::State& state)
{
    const qint64 rows = state.range(0);
    QTemporaryDir dir;
    const QString path = writeDataFile(dir, rows);
    PLScopedPrefs prefs;
    platform::ScopedScriptedAlerts alerts;
    platform::ScopedScriptedFileDialogs dialogs;
    double longestGap = 0;
    double filled = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PloriaDoc doc;
        doc.presetParamRec();
        PLWorkSheetWindow window;
        window.show();
        QApplication::processEvents();
        window.controller().setMainWindow(&doc);
        dialogs->answerNext({ path });
        PLBenchLoopGaps gaps;
        QApplication::processEvents();
        state.ResumeTiming();

        QElapsedTimer clock;
        clock.start();
        gaps.start();
        window.button(PLWorkSheetWindow::Button::AddFile)->click();
        window.grab();

        state.PauseTiming();
        auto* editor = static_cast<PLMainTextView*>(window.mainTextView());
        while (editor->isFilling())
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        QApplication::processEvents();
        filled += double(clock.nsecsElapsed()) / 1e9;
        longestGap = std::max(longestGap, gaps.longestMs());
        if (doc.sourceArray().at(0)->fSyntaxStatus() != 1 || editor->toPlainText().size() < rows)
            state.SkipWithError("the file was not read, checked and shown whole");
        state.ResumeTiming();
    }
    state.counters["longest_block_ms"] = longestGap;
    state.counters["editor_whole_s"] = filled / double(state.iterations());
}

BENCHMARK(BM_AddFileToPaintedWorksheet)->Arg(1000000)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

PL_BENCH_MAIN(QApplication)
