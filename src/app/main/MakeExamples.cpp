// Build-time tool: writes the shipped sample data and example documents into the given
// share folder, computing and plotting them with the program's own libraries.
#include "shared/PLCoreDataSta.h"
#include "app/shell/PLExampleMaker.h"
#include "shared/PLScopedPrefs.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv)
{
    // Fonts measure the labels, which needs a GUI application but no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: ploria-make-examples SHARE-FOLDER\n");
        return 2;
    }
    // Registered defaults only, and a throw-away store for the preset constants (pi),
    // so nothing of the user who builds ends up in a shipped file.
    PLScopedPrefs prefs;
    QTemporaryDir storeFolder;
    PLCoreDataSta store(storeFolder.filePath(QStringLiteral("Ploria")));
    store.expressionAndConstantPreProcess();

    QString error;
    if (!PLExampleMaker::writeAll(QString::fromLocal8Bit(argv[1]), error)) {
        std::fprintf(stderr, "ploria-make-examples: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
