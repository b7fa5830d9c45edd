// Fuzz entry point for the sibling program's documents, one program per archive kind
// (PLORIA_FUZZ_TALLYRUN_KIND 1 keyed, 2 positional): any bytes are refused or imported
// whole, the sources checked, and the imported document saved again, without a crash, a
// hang or unbounded memory. Built as a libFuzzer target with clang (PLORIA_FUZZ), and run
// over the seed corpus by a CTest with every build.
#include "Alerts.h"
#include "PLScopedPrefs.h"
#include "PloriaDoc.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

struct Environment {
    Environment()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("FONTCONFIG_FILE", PLORIA_FUZZ_FONTCONFIG);
        qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
        qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
        app = std::make_unique<QGuiApplication>(argc, argv);
        prefs = std::make_unique<PLScopedPrefs>();
        alerts = std::make_unique<platform::ScopedScriptedAlerts>();
    }
    QTemporaryDir home;
    int argc = 1;
    char name[8] = "fuzz";
    char* argv[2] = { name, nullptr };
    std::unique_ptr<QGuiApplication> app;
    std::unique_ptr<PLScopedPrefs> prefs;
    std::unique_ptr<platform::ScopedScriptedAlerts> alerts;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Environment environment;
    (*environment.alerts)->clear();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString type = PLORIA_FUZZ_TALLYRUN_KIND == 1 ? QStringLiteral("Tallyrun Document 2")
                                                        : QStringLiteral("Tallyrun Document");
    PloriaDoc doc;
    if (doc.readFromData(bytes, type) != 0)
        return 0;
    doc.windowControllerDidLoadNib();
    QByteArray saved;
    doc.dataOfType(PloriaDoc::PLDocumentTypeIdentifier, saved);
    return 0;
}
