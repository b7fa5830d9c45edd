// A data file plotted on the default page and exported as PDF the way the canvas's
// export does it: row_graph_pdf DATA-FILE OUT.pdf. The data file's header chooses the
// series' look (a line, filled circles), so one program serves both PDF jobs.
#include "PLRowSession.h"
#include "document/clipboard/PLObjectRects.h"
#include "document/export/PLObjectExporter.h"
#include "platform/drawing/FontSetUp.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::startFontSetUp();
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: row_graph_pdf DATA-FILE OUT.pdf\n");
        return 2;
    }
    PLRowSession session;
    if (!session.addDataFile(QString::fromLocal8Bit(argv[1])))
        return PLRowSession::fail("row_graph_pdf", QStringLiteral("the data file did not read and parse"));
    session.mark("read");
    if (!session.plot())
        return PLRowSession::fail("row_graph_pdf", QStringLiteral("no graph was built"));
    session.mark("plot");
    const PLObjectArray& objects = session.document().fObjectArray();
    const platform::Rect page
        = PLObjectExporter::pageRect(PLObjectRects::rectForAllObjectsIncludeMargin(objects, true));
    const QByteArray pdf = PLObjectExporter::pdfData(objects, page, PLObjectExporter::Background::White);
    if (pdf.isEmpty())
        return PLRowSession::fail("row_graph_pdf", QStringLiteral("the PDF could not be made"));
    session.mark("pdf");
    if (!PLRowSession::writeFile(pdf, QString::fromLocal8Bit(argv[2])))
        return 1;
    session.mark("write");
    std::printf("points %lld\nbytes %lld\n", qlonglong(PLRowSession::seriesPoints(session.document())),
        qlonglong(pdf.size()));
    session.exitNow(session.noAlerts() ? 0 : 1);
}
