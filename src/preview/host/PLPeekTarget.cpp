// The thumbnail and page targets: sizes fitted at the target scale, a white page, and the
// PNG or PDF bytes once the plug-in has drawn.
#include "preview/host/PLPeekTarget.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>

namespace {

// 72 per inch, so that any device-dependent drawing sees points.
constexpr int kDotsPerMeter72 = 2835;

bool usable(double side)
{
    return std::isfinite(side) && side > 0.0;
}

int pixelsOf(double points, double scale, int limit)
{
    return int(std::clamp(std::lround(points * scale), 1L, long(limit)));
}

} // namespace

PLPeekTarget::PLPeekTarget(Kind kind, int maxSide, platform::PdfPageWriter::Series series)
    : kind_(kind)
    , maxSide_(std::clamp(maxSide, 1, kMaxThumbnailSide))
    , request_ { this, &PLPeekTarget::createContext, &PLPeekTarget::flushContext }
    , series_(series)
{
}

PLPeekTarget::~PLPeekTarget()
{
    if (painter_ && painter_->isActive())
        painter_->end();
}

QPainter* PLPeekTarget::createContext(PLPeekRequest* request, double width, double height)
{
    return request && request->host ? static_cast<PLPeekTarget*>(request->host)->begin(width, height)
                                    : nullptr;
}

void PLPeekTarget::flushContext(PLPeekRequest* request, QPainter* context)
{
    if (request && request->host)
        static_cast<PLPeekTarget*>(request->host)->finish(context);
}

QPainter* PLPeekTarget::begin(double width, double height)
{
    if (painter_ || !usable(width) || !usable(height))
        return nullptr;
    switch (kind_) {
    case Kind::Thumbnail:
        return beginImage(maxSide_ / std::max(width, height), width, height);
    case Kind::PagePng:
        return beginImage(std::min(1.0, kMaxPagePixels / std::max(width, height)), width, height);
    case Kind::PagePdf: {
        // The plug-in's drawing finds the page writer through the QPdfWriter it paints on.
        pdfPage_ = std::make_unique<platform::PdfPageWriter>(platform::Size(width, height), series_);
        painter_ = std::make_unique<QPainter>();
        if (!painter_->begin(&pdfPage_->writer()))
            return nullptr;
        return painter_.get();
    }
    }
    return nullptr;
}

QPainter* PLPeekTarget::beginImage(double scale, double width, double height)
{
    image_ = QImage(pixelsOf(width, scale, kMaxThumbnailSide), pixelsOf(height, scale, kMaxThumbnailSide),
        QImage::Format_RGB32);
    if (image_.isNull())
        return nullptr;
    image_.setDotsPerMeterX(kDotsPerMeter72);
    image_.setDotsPerMeterY(kDotsPerMeter72);
    image_.fill(Qt::white);
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(&image_))
        return nullptr;
    painter_->setRenderHint(QPainter::Antialiasing);
    painter_->setRenderHint(QPainter::TextAntialiasing);
    painter_->setRenderHint(QPainter::SmoothPixmapTransform);
    painter_->scale(scale, scale);
    return painter_.get();
}

void PLPeekTarget::finish(QPainter* context)
{
    if (!painter_ || context != painter_.get() || flushed_)
        return;
    painter_->end();
    flushed_ = true;
    if (kind_ == Kind::PagePdf) {
        encoded_ = pdfPage_->finish();
        return;
    }
    QBuffer buffer(&encoded_);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image_))
        encoded_.clear();
}
