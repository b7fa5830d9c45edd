// One page holding a graph of 100,000 filled circles, exported as PDF and printed to a PDF
// file (our own page writer, as the print dialog's "Print to File" does it), and printed as
// a grey PDF, which Qt's printer draws a mark at a time. Counter: the file's size.
#include "PLBenchGraph.h"
#include "PLBenchMain.h"

#include "document/PLPrintLayout.h"
#include "document/PloriaDoc.h"
#include "document/export/PLObjectExporter.h"
#include "document/widgets/PLDocumentWindow.h"
#include "platform/runtime/AtomicFile.h"
#include "shared/PLScopedPrefs.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>

namespace {

enum Way { Export, PrintPdf, PrintGrey };

void BM_GraphPage(benchmark::State& state)
{
    PLScopedPrefs prefs;
    PloriaDoc doc;
    doc.setFObjectArray({ benchgraph::makeGraph(state.range(0), platform::Rect(70, 40, 520, 380)) });
    const auto way = Way(state.range(1));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.pdf"));
    qint64 bytes = 0;
    for (auto _ : state) {
        if (way == Export) {
            const platform::Rect r
                = PLPrintLayout::rectForVisibleObjects(doc.fObjectArray(), PLPrintLayout::kPrintMargin);
            QString reason;
            const QByteArray pdf
                = PLObjectExporter::pdfData(doc.fObjectArray(), r, PLObjectExporter::Background::White);
            if (!platform::writeFileAtomically(path, pdf, &reason))
                state.SkipWithError("the export was not written");
        } else {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            printer.setPageSize(QPageSize(QPageSize::A4));
            if (way == PrintGrey)
                printer.setColorMode(QPrinter::GrayScale);
            if (!PLDocumentWindow::printDocumentOnPrinter(doc, printer))
                state.SkipWithError("the page was not printed");
        }
        bytes = QFileInfo(path).size();
    }
    state.counters["file_kB"] = double(bytes) / 1e3;
}

BENCHMARK(BM_GraphPage)
    ->ArgNames({ "points", "way" })
    ->Args({ 100000, Export })
    ->Args({ 100000, PrintPdf })
    ->Args({ 100000, PrintGrey })
    ->Unit(benchmark::kMillisecond);

} // namespace

PL_BENCH_MAIN(QApplication)
