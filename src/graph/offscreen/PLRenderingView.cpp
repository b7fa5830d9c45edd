// Off-screen drawing of an object list: the bounds-to-frame mapping, the object loop and
// the image and PDF outputs built on it.
#include "graph/offscreen/PLRenderingView.h"

#include "platform/drawing/DrawingContext.h"
#include "platform/drawing/pdf/PdfPageWriter.h"
#include "platform/runtime/Progress.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QThread>
#include <QtDebug>

#include <cmath>

using platform::Point;
using platform::Rect;

namespace {

constexpr double kPointsPerInch = 72.0;

} // namespace

PLRenderingView::PLRenderingView(
    const Rect& frame, double scaleFactor, const Point& offset, PLObjectArray objectArray)
    : frame_(frame)
    , scale_(std::isfinite(scaleFactor) && scaleFactor > 0.0 ? scaleFactor : 1.0)
    , fObjectArray_(std::move(objectArray))
    , ownerThread_(QThread::currentThread())
{
    bounds_ = Rect(offset.x, offset.y, frame.width() * scale_, frame.height() * scale_);
}

bool PLRenderingView::drawRect(platform::DrawingContext& ctx, const Rect& dirtyRect) const
{
    if (QThread::currentThread() != ownerThread_) {
        qWarning("PLRenderingView: refused to draw objects on a thread that does not own them");
        return false;
    }
    ctx.saveGraphicsState();
    for (const auto& object : fObjectArray_) {
        if (!object || object->fSelectState() == PLSelectState::kHidden)
            continue;
        const Rect drawn = object->drawingBounds();
        if (!drawn.intersects(dirtyRect))
            continue;
        if (reportsProgress_ && !platform::reportProgress(-1.0))
            break;
        object->drawObjectInRect(ctx, drawn, false);
    }
    ctx.restoreGraphicsState();
    return !(reportsProgress_ && platform::progressCancelled());
}

bool PLRenderingView::drawInPainter(QPainter& painter, bool drawingToScreen) const
{
    painter.save();
    painter.scale(1.0 / scale_, 1.0 / scale_);
    painter.translate(-bounds_.x(), -bounds_.y());
    bool drew = false;
    {
        platform::DrawingContext ctx(painter, drawingToScreen);
        ctx.setReportsProgress(reportsProgress_);
        ctx.clipToRect(bounds_);
        drew = drawRect(ctx, bounds_);
    }
    painter.restore();
    return drew;
}

bool PLRenderingView::drawOnDevice(QPaintDevice& device) const
{
    QPainter painter(&device);
    if (!painter.isActive())
        return false;
    const double unitsPerPoint = device.logicalDpiX() / kPointsPerInch;
    painter.scale(unitsPerPoint, device.logicalDpiY() / kPointsPerInch);
    return drawInPainter(painter);
}

QImage PLRenderingView::imageOfView(double pixelsPerPoint, const QColor& background) const
{
    QImage image = platform::DrawingContext::makeImage(frame_.size, pixelsPerPoint, background);
    drawOnDevice(image);
    return image;
}

QByteArray PLRenderingView::dataWithPDF() const
{
    return platform::PdfPageWriter::render(
        frame_.size, [this](QPdfWriter& writer) { return drawOnDevice(writer); });
}
