// Fuzz entry point for the program's own clipboard type: any bytes under the type are
// pasted onto a canvas as the Paste command pastes them, refused or added, then the canvas
// is painted and its document saved and read again, without a crash, a hang or unbounded
// memory. Built as a libFuzzer target with clang (PLORIA_FUZZ), and run over the seed
// corpus by a CTest with every build.
#include "document/PloriaDoc.h"
#include "document/clipboard/PLPasteboardTypes.h"
#include "document/widgets/PLGraphView.h"
#include "platform/runtime/Alerts.h"
#include "shared/PLScopedPrefs.h"

#include <QApplication>
#include <QByteArray>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

// The process-wide objects a canvas works with, made once.
struct PasteEnvironment {
    PasteEnvironment()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("FONTCONFIG_FILE", PLORIA_FUZZ_FONTCONFIG);
        qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
        qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
        app = std::make_unique<QApplication>(argc, argv);
        prefs = std::make_unique<PLScopedPrefs>();
        alerts = std::make_unique<platform::ScopedScriptedAlerts>();
    }
    QTemporaryDir home;
    int argc = 1;
    char name[8] = "fuzz";
    char* argv[2] = { name, nullptr };
    std::unique_ptr<QApplication> app;
    std::unique_ptr<PLScopedPrefs> prefs;
    std::unique_ptr<platform::ScopedScriptedAlerts> alerts;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static PasteEnvironment environment;
    (*environment.alerts)->clear();
    auto* mime = new QMimeData;
    mime->setData(PLObjectsPasteboardType, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    QApplication::clipboard()->setMimeData(mime);
    PloriaDoc doc;
    PLGraphView view(doc);
    view.setViewFrameSize({ 600, 500 });
    view.paste();
    // A small image is enough to run every drawing path of what was added.
    QImage image(150, 125, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.scale(0.25, 0.25);
        view.render(&painter);
    }
    QByteArray saved;
    if (doc.dataOfType(PloriaDoc::PLDocumentTypeIdentifier, saved) == 0) {
        PloriaDoc again;
        again.readFromData(saved, PloriaDoc::PLDocumentTypeIdentifier);
    }
    return 0;
}
