// A data file plotted on the default page, the document saved, and the file opened again
// into a new document: row_document DATA-FILE OUT.plox. Prints the time of each step and
// the saved bytes a point, of the whole file (which keeps the data source's text and
// table too) and of the graph alone; fails when the opened document lost points.
#include "PLRowSession.h"
#include "platform/drawing/FontSetUp.h"

#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::startFontSetUp();
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: row_document DATA-FILE OUT.plox\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[2]);
    PLRowSession session;
    if (!session.addDataFile(QString::fromLocal8Bit(argv[1])))
        return PLRowSession::fail("row_document", QStringLiteral("the data file did not read and parse"));
    session.mark("read");
    if (!session.plot())
        return PLRowSession::fail("row_document", QStringLiteral("no graph was built"));
    session.mark("plot");
    if (session.document().saveDocumentAs(path, PloriaDoc::PLDocumentTypeIdentifier) != 0)
        return PLRowSession::fail("row_document", QStringLiteral("the document was not saved"));
    session.mark("save");
    PloriaDoc opened;
    if (opened.openURL(path, PloriaDoc::PLDocumentTypeIdentifier) != 0)
        return PLRowSession::fail("row_document", QStringLiteral("the saved document did not open"));
    opened.windowControllerDidLoadNib();
    session.mark("open");
    const qint64 points = PLRowSession::seriesPoints(session.document());
    if (PLRowSession::seriesPoints(opened) != points || points == 0)
        return PLRowSession::fail("row_document", QStringLiteral("the opened document lost points"));
    const qint64 bytes = QFileInfo(path).size();
    PloriaDoc graphOnly;
    graphOnly.setFVersion(session.document().fVersion());
    graphOnly.setFObjectArray(session.document().fObjectArray());
    graphOnly.setDrawArea(session.document().drawArea());
    QByteArray graphBytes;
    if (graphOnly.dataOfType(PloriaDoc::PLDocumentTypeIdentifier, graphBytes) != 0)
        return PLRowSession::fail("row_document", QStringLiteral("the graph alone could not be archived"));
    std::printf("points %lld\nbytes %lld\nbytes_per_point %.1f\ngraph_bytes_per_point %.1f\n",
        qlonglong(points), qlonglong(bytes), double(bytes) / double(points),
        double(graphBytes.size()) / double(points));
    return session.noAlerts() ? 0 : 1;
}
