// One run of an expression program typed into the worksheet and checked, to its table,
// so that timing the whole process measures evaluation: row_eval_program PROGRAM-FILE.
// It ends as soon as its figures are out, as nothing it made outlives it.
#include "PLRowSession.h"
#include "language/datasource/PLDataSource.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: row_eval_program PROGRAM-FILE\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly))
        return PLRowSession::fail("row_eval_program", QStringLiteral("cannot read ") + file.fileName());
    const QString program = QString::fromUtf8(file.readAll());
    PLRowSession session;
    if (!session.checkProgram(program)) {
        session.noAlerts();
        const platform::Range at = session.source(PloriaDoc::kExpressionSlot).fErrRange();
        return PLRowSession::fail("row_eval_program",
            QStringLiteral("the program did not run (error at %1, length %2)")
                .arg(at.location)
                .arg(at.length));
    }
    session.mark("eval");
    const PLDataSource& source = session.source(PloriaDoc::kExpressionSlot);
    std::printf("rows %lld\nvalues %lld\n", qlonglong(source.fTBlockCount()),
        qlonglong(session.tableValues(PloriaDoc::kExpressionSlot)));
    session.exitNow(session.noAlerts() ? 0 : 1);
}
