// PDF, EPS, TIFF and PNG output of canvas objects.
#include "document/export/PLObjectExporter.h"

#include "graph/offscreen/PLRenderingView.h"
#include "platform/drawing/DrawingContext.h"
#include "platform/drawing/ImagePlugins.h"
#include "platform/drawing/pdf/PdfPageWriter.h"
#include "platform/drawing/pdf/PdfReader.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>

using platform::Rect;

namespace {

bool gTiffSuppressed = false;

// Rounding up forgives the last bits of a sum of fractions, so 30.0000000001 stays 30.
double wholePoints(double length)
{
    return std::max(1.0, std::ceil(length - 1e-6));
}

QByteArray imageData(const QImage& image, const char* format)
{
    // TIFF is written by a plug-in.
    platform::ImagePlugins::restore();
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    return writer.write(image) ? data : QByteArray();
}

} // namespace

Rect PLObjectExporter::pageRect(const Rect& rect)
{
    const Rect r = rect.standardized();
    return Rect(r.x(), r.y(), wholePoints(r.width()), wholePoints(r.height()));
}

QByteArray PLObjectExporter::pdfData(const PLObjectArray& objects, const Rect& rect, Background background)
{
    const Rect page = pageRect(rect);
    const PLRenderingView view(Rect(0, 0, page.width(), page.height()), 1.0, page.origin, objects);
    return platform::PdfPageWriter::render(page.size, [&](QPdfWriter& writer) {
        QPainter painter(&writer);
        if (!painter.isActive())
            return false;
        painter.scale(writer.logicalDpiX() / 72.0, writer.logicalDpiY() / 72.0);
        if (background == Background::White)
            painter.fillRect(QRectF(0, 0, page.width(), page.height()), Qt::white);
        return view.drawInPainter(painter);
    });
}

QByteArray PLObjectExporter::epsData(const PLObjectArray& objects, const Rect& rect)
{
    const Rect page = pageRect(rect);
    const QByteArray pdf = pdfData(objects, page, Background::White);
    if (pdf.isEmpty())
        return {};
    const QByteArray eps = platform::PdfReader::epsOfFirstPage(pdf, int(page.width()), int(page.height()));
    if (!eps.startsWith("%!PS-Adobe"))
        return {};
    return eps;
}

QImage PLObjectExporter::selectionImage(const PLObjectArray& objects, const Rect& rect)
{
    const Rect r = rect.standardized();
    QImage image = platform::DrawingContext::makeImage(r.size, 1.0, Qt::transparent);
    QPainter painter(&image);
    painter.translate(-r.x(), -r.y());
    painter.fillRect(r.insetBy(-1.0, -1.0).toQRectF(), Qt::white);
    platform::DrawingContext ctx(painter, false);
    ctx.setShouldAntialias(true);
    for (const auto& object : objects) {
        if (object && object->fSelectState() == PLSelectState::kSelected)
            object->drawObjectInRect(ctx, object->drawingBounds(), false);
    }
    return image;
}

QByteArray PLObjectExporter::tiffData(const PLObjectArray& objects, const Rect& rect)
{
    if (!canWriteTiff())
        return {};
    return imageData(selectionImage(objects, rect), "tiff");
}

QByteArray PLObjectExporter::pngData(const PLObjectArray& objects, const Rect& rect)
{
    return imageData(selectionImage(objects, rect), "png");
}

bool PLObjectExporter::canWriteTiff()
{
    platform::ImagePlugins::restore();
    return !gTiffSuppressed && QImageWriter::supportedImageFormats().contains("tiff");
}

void PLObjectExporter::setTiffWritingSuppressed(bool suppressed)
{
    gTiffSuppressed = suppressed;
}
