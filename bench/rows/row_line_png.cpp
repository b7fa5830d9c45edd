// A data file plotted on a 1200 x 800 point page, the graph fitted to it, and the page's
// objects selected and copied as the PNG picture the clipboard gives (one pixel a point):
// row_line_png DATA-FILE OUT.png.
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
        std::fprintf(stderr, "usage: row_line_png DATA-FILE OUT.png\n");
        return 2;
    }
    PLRowSession session;
    session.setPage(platform::Size(1200, 800), 2);
    if (!session.addDataFile(QString::fromLocal8Bit(argv[1])))
        return PLRowSession::fail("row_line_png", QStringLiteral("the data file did not read and parse"));
    session.mark("read");
    if (!session.plot())
        return PLRowSession::fail("row_line_png", QStringLiteral("no graph was built"));
    session.mark("plot");
    const PLObjectArray& objects = session.document().fObjectArray();
    for (const auto& object : objects) {
        if (object && object->fSelectState() == PLSelectState::kNotSelected)
            object->setFSelectState(PLSelectState::kSelected);
    }
    const platform::Rect area(platform::Point(), session.document().drawArea());
    const QByteArray png = PLObjectExporter::pngData(objects, area);
    if (png.isEmpty())
        return PLRowSession::fail("row_line_png", QStringLiteral("the picture could not be made"));
    session.mark("png");
    if (!PLRowSession::writeFile(png, QString::fromLocal8Bit(argv[2])))
        return 1;
    session.mark("write");
    std::printf("points %lld\nbytes %lld\n", qlonglong(PLRowSession::seriesPoints(session.document())),
        qlonglong(png.size()));
    return session.noAlerts() ? 0 : 1;
}
