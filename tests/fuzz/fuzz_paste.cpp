// Fuzz entry point for the program's own clipboard type: any bytes under the type are
// pasted onto a canvas as the Paste command pastes them, refused or added, then the canvas
// is painted and its document saved and read again, without a crash, a hang or unbounded
// memory. Built as a libFuzzer target with clang (PLORIA_FUZZ), and run over the seed
// corpus by a CTest with every build.
#include "FuzzDocumentEnvironment.h"

#include "document/PloriaDoc.h"
#include "document/clipboard/PLPasteboardTypes.h"
#include "document/widgets/PLGraphView.h"

#include <QApplication>
#include <QByteArray>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QPainter>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzDocumentEnvironment<QApplication> environment;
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
