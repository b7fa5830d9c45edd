// Picture objects: reading a picture from a pasteboard, drawing it into its frame, and
// the keyed archive of its bytes.
#include "graph/objects/PLImageObject.h"

#include "graph/objects/PLObjectBounds.h"
#include "platform/archive/DrawingArchive.h"
#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"
#include "platform/drawing/DrawingContext.h"

#include <QImage>
#include <QMimeData>

using platform::Image;
using platform::Point;
using platform::Rect;

namespace {

Rect frameOfImage(const Rect& frame, const std::optional<Image>& image)
{
    if (!image || !image->isValid())
        return Rect(frame.origin, platform::Size());
    return Rect(frame.origin, image->size());
}

} // namespace

std::optional<Image> PLImageObject::imageFromPasteboard(const QMimeData* pb)
{
    if (!pb)
        return std::nullopt;
    static const char* const kPreferred[] = { "application/pdf", "image/tiff", "image/png" };
    QStringList formats;
    for (const char* type : kPreferred)
        formats << QString::fromLatin1(type);
    for (const QString& type : pb->formats()) {
        if (type.startsWith(QLatin1String("image/")) && !formats.contains(type))
            formats << type;
    }
    for (const QString& type : formats) {
        if (!pb->hasFormat(type))
            continue;
        const Image image = Image::fromData(pb->data(type));
        if (image.isValid())
            return image;
    }
    if (pb->hasImage()) {
        const Image image = Image::fromQImage(qvariant_cast<QImage>(pb->imageData()));
        if (image.isValid())
            return image;
    }
    return std::nullopt;
}

PLImageObject::PLImageObject(qint64 sign, qint64 objectId, qint64 motherId, qint64 option, qint64 service,
    std::optional<platform::Color> bGColor, const Rect& frame, const QMimeData* pb)
    : PLImageObject(
        sign, objectId, motherId, option, service, std::move(bGColor), frame, imageFromPasteboard(pb))
{
}

PLImageObject::PLImageObject(qint64 sign, qint64 objectId, qint64 motherId, qint64 option, qint64 service,
    std::optional<platform::Color> bGColor, const Rect& frame, std::optional<Image> image)
    : PLObject(sign, objectId, motherId, option, service, std::move(bGColor), frameOfImage(frame, image))
    , fImageData_(std::move(image))
{
}

PLImageObject::PLImageObject(platform::KeyedUnarchiver& coder)
    : PLObject(coder)
    , fImageData_(platform::decodeImageForKey(coder, kImageDataKey))
{
    // A picture is never resized, so its frame is the picture's size whatever the archive
    // says; without a readable picture it keeps the archived frame and draws nothing.
    const Rect f = PLBoundedObjectFrame(fObjectRect());
    setFObjectRect(fImageData_ && fImageData_->isValid() ? frameOfImage(f, fImageData_) : f);
}

QString PLImageObject::className() const
{
    return QStringLiteral("PLImageObject");
}

void PLImageObject::encodeWithCoder(platform::KeyedArchiver& coder) const
{
    PLObject::encodeWithCoder(coder);
    platform::encodeImage(coder, fImageData_, kImageDataKey);
}

Point PLImageObject::offsetHalfAndHalf()
{
    const Rect& f = fObjectRect();
    moveBy(Point(-f.width() * 0.5, -f.height() * 0.5));
    return fObjectRect().origin;
}

void PLImageObject::drawObjectInRect(platform::DrawingContext& ctx, const Rect&, bool isSelect)
{
    ctx.saveGraphicsState();
    ctx.clipToRect(drawingBounds());
    // Bytes that do not decode draw nothing.
    if (fImageData_ && fImageData_->isValid())
        fImageData_->drawInRect(ctx, fObjectRect());
    ctx.restoreGraphicsState();
    if (ctx.isDrawingToScreen())
        drawSelectionHandles(ctx, isSelect);
}

void PLImageObject::drawSelectionHandles(platform::DrawingContext& ctx, bool isSelect) const
{
    drawHandles(ctx, isSelect, false, false);
}

bool PLImageObject::resizeAvailableInCaseOfHitHandle(int) const
{
    return false;
}
