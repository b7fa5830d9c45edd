// The PDF reader module: Poppler behind the table of PdfReaderInterface.h. Poppler and the
// twenty or so libraries it needs come into a process only with this module.
#include "platform/drawing/pdf/PdfReaderInterface.h"

#include <QBuffer>
#include <QByteArray>
#include <QDeadlineTimer>
#include <QImage>
#include <QVariant>

#include <poppler-qt6.h>

#include <memory>

namespace {

std::unique_ptr<Poppler::Document> load(const QByteArray* pdf)
{
    if (!pdf)
        return nullptr;
    std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(*pdf);
    if (!document || document->isLocked() || document->numPages() < 1)
        return nullptr;
    document->setRenderHint(Poppler::Document::Antialiasing, true);
    document->setRenderHint(Poppler::Document::TextAntialiasing, true);
    return document;
}

bool firstPageSize(const QByteArray* pdf, double* width, double* height)
{
    const std::unique_ptr<Poppler::Document> document = load(pdf);
    const std::unique_ptr<Poppler::Page> page = document ? document->page(0) : nullptr;
    if (!page || !width || !height)
        return false;
    const QSizeF points = page->pageSizeF();
    *width = points.width();
    *height = points.height();
    return true;
}

// What Poppler's abort check sees: the deadline, and whether it was ever answered "stop",
// which is the only sure sign that part of the page was left out.
struct RenderStop {
    const QDeadlineTimer* deadline = nullptr;
    bool stopped = false;
};

bool shouldStop(const QVariant& payload)
{
    auto* stop = static_cast<RenderStop*>(payload.value<void*>());
    if (!stop || !stop->deadline || !stop->deadline->hasExpired())
        return false;
    stop->stopped = true;
    return true;
}

PLPdfRenderOutcome renderFirstPage(
    const QByteArray* pdf, double dpiX, double dpiY, const QDeadlineTimer* deadline, QImage* image)
{
    const std::unique_ptr<Poppler::Document> document = load(pdf);
    const std::unique_ptr<Poppler::Page> page = document ? document->page(0) : nullptr;
    if (!page || !image)
        return kPLPdfRenderFailed;
    RenderStop stop { deadline };
    QImage drawn = page->renderToImage(dpiX, dpiY, -1, -1, -1, -1, Poppler::Page::Rotate0, nullptr, nullptr,
        &shouldStop, QVariant::fromValue(static_cast<void*>(&stop)));
    if (stop.stopped) {
        *image = QImage();
        return kPLPdfRenderStopped;
    }
    *image = std::move(drawn);
    return image->isNull() ? kPLPdfRenderFailed : kPLPdfRendered;
}

bool epsOfFirstPage(const QByteArray* pdf, int width, int height, QByteArray* eps)
{
    const std::unique_ptr<Poppler::Document> document = load(pdf);
    if (!document || !eps)
        return false;
    std::unique_ptr<Poppler::PSConverter> converter = document->psConverter();
    eps->clear();
    QBuffer buffer(eps);
    buffer.open(QIODevice::WriteOnly);
    converter->setOutputDevice(&buffer);
    converter->setPageList({ 1 });
    converter->setPaperWidth(width);
    converter->setPaperHeight(height);
    converter->setPSOptions(Poppler::PSConverter::PrintToEPS | Poppler::PSConverter::HideAnnotations);
    return converter->convert();
}

constexpr PLPdfReaderTable kTable { kPLPdfReaderVersion, &firstPageSize, &renderFirstPage, &epsOfFirstPage };

} // namespace

extern "C" __attribute__((visibility("default"))) const PLPdfReaderTable* PloriaPdfReaderTable()
{
    return &kTable;
}
