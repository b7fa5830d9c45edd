// Printing a document: the system print dialog through the modal seam, then one page drawn
// on the GUI thread, under a progress window that offers Cancel.
#include "document/widgets/PLDocumentWindow.h"

#include "document/PLPrintLayout.h"
#include "document/PLPrintedPage.h"
#include "document/PloriaDoc.h"
#include "graph/offscreen/PLRenderingView.h"
#include "platform/document/DocumentController.h"
#include "platform/runtime/Alerts.h"
#include "platform/runtime/AtomicFile.h"
#include "platform/runtime/Modal.h"
#include "platform/runtime/Strings.h"
#include "platform/widgets/ProgressWindow.h"

#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

QString text(const char* key, const char* table)
{
    return platform::localizedString(QString::fromLatin1(key), QString::fromLatin1(table));
}

void alertPrintFailed(const QString& message)
{
    platform::Alerts::run({ text("errOnPrint_01", "PLErrorLocalizable"), message, { QStringLiteral("Ok") } });
}

// Our page writer makes colour pages only; Qt's printer writes a grey PDF itself.
bool printsToPdfFile(const QPrinter& printer)
{
    return printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()
        && printer.colorMode() == QPrinter::Color;
}

bool printPdfFile(const PloriaDoc& document, QPrinter& printer)
{
    const QByteArray pdf = PLPrintedPage::pdfData(
        document.fObjectArray(), printer.pageLayout(), printer.docName(), printer.creator());
    if (platform::progressCancelled())
        return false;
    if (pdf.isEmpty()) {
        alertPrintFailed(text("errOnPrint_0102", "PLErrorLocalizable"));
        return false;
    }
    QString reason;
    if (!platform::writeFileAtomically(printer.outputFileName(), pdf, &reason)) {
        alertPrintFailed(platform::substitutePlaceholders(
            text("errOnPrint_0101", "PLErrorLocalizable"), { printer.outputFileName(), reason }));
        return false;
    }
    return true;
}

bool drawWithQt(const PloriaDoc& document, QPrinter& printer)
{
    const QRectF printable = printer.pageLayout().paintRect(QPageLayout::Point);
    const PLPrintLayout layout = PLPrintLayout::forObjects(
        document.fObjectArray(), platform::Size(printable.width(), printable.height()));
    PLRenderingView view(layout.frame, layout.scale, layout.offset, document.fObjectArray());
    view.setReportsProgress(true);
    QPainter painter;
    if (!painter.begin(&printer)) {
        alertPrintFailed(text("errOnPrint_0102", "PLErrorLocalizable"));
        return false;
    }
    painter.scale(printer.logicalDpiX() / 72.0, printer.logicalDpiY() / 72.0);
    const bool drawn = view.drawInPainter(painter);
    if (!drawn) {
        // A print job that was begun is withdrawn, so a cancelled page never comes out.
        printer.abort();
        painter.end();
        if (!platform::progressCancelled())
            alertPrintFailed(text("errOnPrint_0102", "PLErrorLocalizable"));
        return false;
    }
    return painter.end();
}

// Qt's printer writes a PDF file as it draws: it goes to a file beside the chosen one that
// takes the chosen name only once the page is whole, so a cancelled or failed print leaves
// an earlier file as it was.
bool printWithQt(const PloriaDoc& document, QPrinter& printer)
{
    const QString target
        = printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
    if (target.isEmpty())
        return drawWithQt(document, printer);
    QTemporaryFile part(target + QStringLiteral(".XXXXXX"));
    if (!part.open()) {
        alertPrintFailed(platform::substitutePlaceholders(
            text("errOnPrint_0101", "PLErrorLocalizable"), { target, part.errorString() }));
        return false;
    }
    part.close();
    // A temporary file is private to its owner; the print gets the modes a new file gets.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(QFile::encodeName(part.fileName()).constData(), 0666 & ~mask);
    printer.setOutputFileName(part.fileName());
    const bool printed = drawWithQt(document, printer);
    printer.setOutputFileName(target);
    if (!printed)
        return false;
    if (std::rename(QFile::encodeName(part.fileName()).constData(), QFile::encodeName(target).constData())
        != 0) {
        alertPrintFailed(platform::substitutePlaceholders(text("errOnPrint_0101", "PLErrorLocalizable"),
            { target, QString::fromLocal8Bit(std::strerror(errno)) }));
        return false;
    }
    part.setAutoRemove(false);
    return true;
}

} // namespace

void PLDocumentWindow::printDocument()
{
    platform::DocumentController::sharedDocumentController().commitPendingEdits();
    QPrinter printer(QPrinter::HighResolution);
    // The print queue and a printed PDF's title show the job's name.
    printer.setDocName(document_->displayName());
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("printDialog"));
    if (platform::Modal::runModal(dialog, true) != platform::modal::Accepted)
        return;
    printDocumentOnPrinter(*document_, printer, this);
}

bool PLDocumentWindow::printDocumentOnPrinter(PloriaDoc& document, QPrinter& printer, QWidget* parent)
{
    // Application-modal: the worksheet could otherwise replace the objects being drawn.
    platform::ProgressWindow progress(parent, text("print_progress", "PLLocalizable2"),
        text("print_progress_cancel", "PLLocalizable2"), Qt::ApplicationModal);
    const platform::ProgressScope scope(&progress);
    return printsToPdfFile(printer) ? printPdfFile(document, printer) : printWithQt(document, printer);
}
