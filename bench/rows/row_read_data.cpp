// One read of a data file into a checked source, as the worksheet's "add file" does it,
// so that timing the whole process measures reading: row_read_data DATA-FILE.
#include "language/datasource/PLDataSource.h"
#include "PLRowSession.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: row_read_data DATA-FILE\n");
        return 2;
    }
    PLRowSession session;
    if (!session.addDataFile(QString::fromLocal8Bit(argv[1])))
        return PLRowSession::fail("row_read_data", QStringLiteral("the data file did not read and parse"));
    session.mark("read");
    std::printf("rows %lld\nvalues %lld\n", qlonglong(session.source(0).fTBlockCount()),
        qlonglong(session.tableValues(0)));
    session.exitNow(session.noAlerts() ? 0 : 1);
}
