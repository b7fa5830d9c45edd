// Fuzz entry point for whole documents, the files users open: any bytes are refused with
// an alert or read, installed as a window installs them, drawn to an image and a PDF and
// saved again, without a crash, a hang or unbounded memory. Built as a libFuzzer target
// with clang (PLORIA_FUZZ), and run over the seed corpus by a CTest with every build.
#include "Alerts.h"
#include "PLRenderingView.h"
#include "PLScopedPrefs.h"
#include "PloriaDoc.h"

#include <QByteArray>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

// The process-wide objects a document reads through, made once: an offscreen application
// with the pinned fonts, throw-away preferences and an alert recorder.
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
    PloriaDoc doc;
    if (doc.readFromData(bytes, PloriaDoc::PLDocumentTypeIdentifier) != 0)
        return 0;
    doc.windowControllerDidLoadNib();
    const platform::Size area = doc.drawArea();
    PLRenderingView view(platform::Rect(0, 0, area.width, area.height), 1.0, platform::Point(0, 0),
        doc.fObjectArray());
    // A small image is enough to run every drawing path; the page may be 14400 points wide.
    const double side = std::max({ area.width, area.height, 1.0 });
    view.imageOfView(std::min(1.0, 256.0 / side));
    view.dataWithPDF();
    QByteArray saved;
    if (doc.dataOfType(PloriaDoc::PLDocumentTypeIdentifier, saved) == 0) {
        PloriaDoc again;
        again.readFromData(saved, PloriaDoc::PLDocumentTypeIdentifier);
    }
    return 0;
}
