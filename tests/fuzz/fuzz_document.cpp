// Fuzz entry point for whole documents, the files users open: any bytes are refused with
// an alert or read, installed as a window installs them, drawn to an image and a PDF and
// saved again, without a crash, a hang or unbounded memory. Built as a libFuzzer target
// with clang (PLORIA_FUZZ), and run over the seed corpus by a CTest with every build.
#include "FuzzDocumentEnvironment.h"
#include "document/PloriaDoc.h"
#include "graph/offscreen/PLRenderingView.h"

#include <QByteArray>
#include <QImage>

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzDocumentEnvironment<> environment;
    (*environment.alerts)->clear();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    PloriaDoc doc;
    if (doc.readFromData(bytes, PloriaDoc::PLDocumentTypeIdentifier) != 0)
        return 0;
    doc.windowControllerDidLoadNib();
    const platform::Size area = doc.drawArea();
    PLRenderingView view(
        platform::Rect(0, 0, area.width, area.height), 1.0, platform::Point(0, 0), doc.fObjectArray());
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
