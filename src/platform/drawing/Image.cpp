// Image decoding: raster formats through QImageReader (with Qt's allocation limit), PDF
// through the PDF reader, whose first page is the picture.
#include "platform/drawing/Image.h"

#include "platform/drawing/DrawingContext.h"
#include "platform/drawing/ImagePlugins.h"
#include "platform/drawing/pdf/PdfReader.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QImageReader>
#include <QImageWriter>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <set>

namespace platform {

struct Image::RenderCache {
    std::mutex mutex;
    double scale = 0.0;
    QImage image; // the last rendering drawn whole, at `scale`
    bool gaveUp = false; // a rendering was stopped at the bound: none is tried again
    bool askedGivenUp = false; // whether the process-wide memory was asked
};

namespace {
constexpr double kMaxRenderSide = 4096.0;
// A picture larger than this many points a side is treated as damaged.
constexpr double kMaxPoints = 1e5;

std::atomic<qint64> gPixelBudget { -1 };

// Takes the bytes of a width x height picture from the budget; false when they do not fit.
bool chargePixels(qint64 width, qint64 height)
{
    if (gPixelBudget.load() < 0)
        return true;
    const qint64 side = qint64(1) << 20; // larger sides are refused by Qt anyway
    const qint64 bytes = std::clamp<qint64>(width, 1, side) * std::clamp<qint64>(height, 1, side) * 4;
    qint64 left = gPixelBudget.load();
    while (left >= 0) {
        if (bytes > left)
            return false;
        if (gPixelBudget.compare_exchange_weak(left, left - bytes))
            return true;
    }
    return true;
}

// The pictures whose rendering was given up in this process, by the digest of their bytes:
// the same picture read again (pasted, undone, reopened) is not tried again either.
struct GivenUp {
    std::mutex mutex;
    std::set<QByteArray> digests;
};

GivenUp& givenUp()
{
    static GivenUp* memory = new GivenUp;
    return *memory;
}

std::atomic<bool> gAnyGivenUp { false };

QByteArray digestOf(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256);
}

bool wasGivenUp(const QByteArray& data)
{
    if (!gAnyGivenUp.load()) // the common case costs no digest
        return false;
    const QByteArray digest = digestOf(data);
    GivenUp& memory = givenUp();
    const std::lock_guard<std::mutex> lock(memory.mutex);
    return memory.digests.count(digest) > 0;
}

void rememberGivenUp(const QByteArray& data)
{
    const QByteArray digest = digestOf(data);
    GivenUp& memory = givenUp();
    const std::lock_guard<std::mutex> lock(memory.mutex);
    memory.digests.insert(digest);
    gAnyGivenUp = true;
}

} // namespace

Image Image::fromData(const QByteArray& data)
{
    Image img;
    img.data_ = data;
    if (data.isEmpty())
        return img;
    if (data.startsWith("%PDF")) {
        img.format_ = QStringLiteral("pdf");
        const std::optional<Size> points = PdfReader::firstPageSize(data);
        if (!points || !(points->width > 0) || !(points->height > 0) || points->width > kMaxPoints
            || points->height > kMaxPoints)
            return img;
        img.size_ = *points;
        img.rendered_ = std::make_shared<RenderCache>();
        img.valid_ = true;
        return img;
    }
    // A picture may be of any format a plug-in reads.
    ImagePlugins::restore();
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    img.format_ = QString::fromLatin1(reader.format());
    const QSize declared = reader.size();
    if (declared.isValid() && !chargePixels(declared.width(), declared.height()))
        return img;
    QImage decoded;
    if (!reader.read(&decoded) || decoded.isNull())
        return img;
    if (!declared.isValid() && !chargePixels(decoded.width(), decoded.height()))
        return img;
    // 0 dots per metre means "unknown": take 72 per inch.
    const double dpmX = decoded.dotsPerMeterX() > 0 ? decoded.dotsPerMeterX() : 72 / 0.0254;
    const double dpmY = decoded.dotsPerMeterY() > 0 ? decoded.dotsPerMeterY() : 72 / 0.0254;
    const Size points(decoded.width() * 72.0 / (dpmX * 0.0254), decoded.height() * 72.0 / (dpmY * 0.0254));
    if (!(points.width > 0) || !(points.height > 0) || points.width > kMaxPoints
        || points.height > kMaxPoints)
        return img;
    img.size_ = points;
    img.pixels_ = std::make_shared<const QImage>(std::move(decoded));
    img.valid_ = true;
    return img;
}

void Image::setPixelBudget(qint64 bytes)
{
    gPixelBudget.store(bytes < 0 ? -1 : bytes);
}

Image Image::fromQImage(const QImage& image)
{
    if (image.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        return {};
    buffer.close();
    return fromData(bytes);
}

QImage Image::toQImage(double scale) const
{
    if (!valid_)
        return {};
    if (pixels_)
        return *pixels_;
    const double s = std::isfinite(scale) && scale > 0.0 ? scale : 1.0;
    const double longest = std::max(size_.width, size_.height) * s;
    const double fitted = longest > kMaxRenderSide ? s * kMaxRenderSide / longest : s;
    const std::lock_guard<std::mutex> lock(rendered_->mutex);
    if (rendered_->scale == fitted && !rendered_->image.isNull())
        return rendered_->image;
    if (!rendered_->askedGivenUp) {
        rendered_->askedGivenUp = true;
        rendered_->gaveUp = wasGivenUp(data_);
    }
    if (rendered_->gaveUp)
        return rendered_->image;
    if (!chargePixels(qint64(std::ceil(size_.width * fitted)), qint64(std::ceil(size_.height * fitted))))
        return {};
    PdfReader::Rendering rendering
        = PdfReader::renderFirstPage(data_, 72.0 * fitted, 72.0 * fitted, QDeadlineTimer(kMaxRenderMs));
    if (rendering.stopped) {
        // A picture this costly is given up rather than tried again at each repaint; an
        // earlier rendering at another resolution still stands in for it.
        rendered_->gaveUp = true;
        rememberGivenUp(data_);
        return rendered_->image;
    }
    rendered_->image = std::move(rendering.image);
    rendered_->scale = fitted;
    return rendered_->image;
}

bool Image::renderingGaveUp() const
{
    if (!rendered_)
        return false;
    const std::lock_guard<std::mutex> lock(rendered_->mutex);
    return rendered_->gaveUp;
}

void Image::drawInRect(DrawingContext& ctx, const Rect& rect) const
{
    if (!valid_ || rect.standardized().isEmpty()) {
        ctx.drawImage(QImage(), rect);
        return;
    }
    double scale = 1.0;
    if (isPdf()) {
        // Device pixels per point of the picture: the target's resolution times the
        // current scaling times how far the picture is stretched into the rectangle.
        QPainter& p = ctx.painter();
        const QTransform& t = p.worldTransform();
        const double worldScale = std::sqrt(std::abs(t.determinant()));
        const double deviceScale = p.device() ? p.device()->logicalDpiX() / 72.0 : 1.0;
        const Rect r = rect.standardized();
        const double stretch = std::max(r.width() / size_.width, r.height() / size_.height);
        scale = worldScale * deviceScale * stretch;
        // Vector targets (PDF, printers) get the picture at 288 per inch at least.
        if (p.paintEngine() && p.paintEngine()->type() == QPaintEngine::Pdf)
            scale = std::max(scale, 4.0);
        scale = std::clamp(std::isfinite(scale) ? scale : 1.0, 0.25, 16.0);
    }
    const QImage pixels = toQImage(scale);
    if (pixels.isNull() && renderingGaveUp()) {
        drawPlaceholder(ctx, rect);
        return;
    }
    ctx.drawImage(pixels, rect);
}

void Image::drawPlaceholder(DrawingContext& ctx, const Rect& rect)
{
    // A grey box crossed from corner to corner: the picture is there, not shown.
    const QRectF box = rect.standardized().toQRectF();
    QPainter& p = ctx.painter();
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(150, 150, 150), 0));
    p.setBrush(QColor(235, 235, 235));
    p.drawRect(box);
    p.drawLine(box.topLeft(), box.bottomRight());
    p.drawLine(box.topRight(), box.bottomLeft());
    p.restore();
}

} // namespace platform
