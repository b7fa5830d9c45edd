// A data file plotted on the default page, then the page printed to a PDF file the way the
// document window prints it, and exported as PDF the way the canvas exports it, for the two to
// be set side by side: row_print_pdf DATA-FILE PRINTED.pdf EXPORTED.pdf. Prints the time and
// the bytes of each.
#include "PLRowSession.h"
#include "document/clipboard/PLObjectRects.h"
#include "document/export/PLObjectExporter.h"
#include "document/widgets/PLDocumentWindow.h"
#include "platform/drawing/FontSetUp.h"

#include <QApplication>
#include <QFileInfo>
#include <QPrinter>

#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::startFontSetUp();
    QApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: row_print_pdf DATA-FILE PRINTED.pdf EXPORTED.pdf\n");
        return 2;
    }
    PLRowSession session;
    if (!session.addDataFile(QString::fromLocal8Bit(argv[1])))
        return PLRowSession::fail("row_print_pdf", QStringLiteral("the data file did not read and parse"));
    session.mark("read");
    if (!session.plot())
        return PLRowSession::fail("row_print_pdf", QStringLiteral("no graph was built"));
    session.mark("plot");

    const PLObjectArray& objects = session.document().fObjectArray();
    const platform::Rect page
        = PLObjectExporter::pageRect(PLObjectRects::rectForAllObjectsIncludeMargin(objects, true));
    // The first page written in a process pays for what every later one shares (the page
    // writer's fonts and code, the compressor, memory taken from the system), and would
    // charge it to whichever of the two goes first: one page is written untimed before both.
    if (PLObjectExporter::pdfData(objects, page, PLObjectExporter::Background::White).isEmpty())
        return PLRowSession::fail("row_print_pdf", QStringLiteral("the PDF could not be made"));
    session.mark("warm_up");

    const QString printed = QString::fromLocal8Bit(argv[2]);
    {
        // The window makes its printer before it shows the print dialog, which sets it
        // up; printing begins when the dialog is accepted.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        session.mark("printer");
        if (!PLDocumentWindow::printDocumentOnPrinter(session.document(), printer))
            return PLRowSession::fail("row_print_pdf", QStringLiteral("the page did not print"));
        session.mark("print");
    }

    const QByteArray pdf = PLObjectExporter::pdfData(objects, page, PLObjectExporter::Background::White);
    if (pdf.isEmpty() || !PLRowSession::writeFile(pdf, QString::fromLocal8Bit(argv[3])))
        return PLRowSession::fail("row_print_pdf", QStringLiteral("the PDF could not be exported"));
    session.mark("export");
    std::printf("points %lld\nprint_bytes %lld\nexport_bytes %lld\n",
        qlonglong(PLRowSession::seriesPoints(session.document())), qlonglong(QFileInfo(printed).size()),
        qlonglong(pdf.size()));
    return session.noAlerts() ? 0 : 1;
}
