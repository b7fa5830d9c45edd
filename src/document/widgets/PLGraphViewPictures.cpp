// Pictures of the objects that are slow to draw: a page holding a graph of a million
// points is repainted after every edit, scroll and change of the window's size, and most
// of those leave the graph as it was.
#include "document/widgets/PLGraphView.h"

#include "document/PloriaDoc.h"
#include "platform/drawing/DrawingContext.h"

#include <QElapsedTimer>
#include <QPainter>

#include <cmath>

namespace {

// A picture larger than this on either side would cost more memory than it saves time.
constexpr double kLargestPictureSide = 4096;

bool isWhole(double v)
{
    return std::abs(v - std::round(v)) < 1e-9;
}

// The whole points an object's drawing covers.
platform::Rect pictureArea(const PLObject& object)
{
    return object.drawingBounds().standardized().integral();
}

// The object drawn as the page draws it, on the page's white, into an image of `area` at
// `ratio` pixels a point.
QImage drawPicture(PLObject& object, const platform::Rect& area, qreal ratio)
{
    QImage image(QSize(int(std::lround(area.width() * ratio)), int(std::lround(area.height() * ratio))),
        QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    QPainter painter(&image);
    painter.translate(-area.x(), -area.y());
    platform::DrawingContext ctx(painter, true);
    // The state the page leaves for each object: its white fill set and done.
    ctx.saveGraphicsState();
    ctx.setFillColor(platform::Color::whiteColor());
    ctx.fillRect(area);
    ctx.saveGraphicsState();
    object.drawObjectInRect(ctx, object.drawingBounds(), false);
    ctx.restoreGraphicsState();
    ctx.restoreGraphicsState();
    return image;
}

} // namespace

void PLGraphView::drawObject(platform::DrawingContext& ctx, const PLObjectRef& object, std::size_t index,
    const platform::Rect& bounds, bool isSelect)
{
    auto drawDirectly = [&] {
        ctx.saveGraphicsState();
        object->drawObjectInRect(ctx, bounds, isSelect);
        ctx.restoreGraphicsState();
    };
    const auto found = pictures_.find(object.get());
    if (!paintingScreen_ || found == pictures_.end() || found->second.object.lock() != object) {
        if (found != pictures_.end())
            pictures_.erase(found);
        QElapsedTimer clock;
        clock.start();
        drawDirectly();
        if (paintingScreen_ && double(clock.nsecsElapsed()) / 1e6 >= picturedDrawMs_)
            pictures_.emplace(object.get(), ObjectPicture { object, {}, {}, true });
        return;
    }
    ObjectPicture& picture = found->second;
    QPainter& painter = ctx.painter();
    const platform::Rect area = pictureArea(*object);
    // The picture's pixels are the page's only where they land on whole pixels, at the
    // ratio of pixels to points the painted device has (drawing takes other ways at other
    // ratios), with nothing below the object but the white page.
    const QTransform device = painter.deviceTransform();
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QPointF corner = device.map(area.toQRectF().topLeft());
    bool usable = device.type() <= QTransform::TxScale && device.m11() == ratio && device.m22() == ratio
        && isWhole(corner.x()) && isWhole(corner.y()) && isWhole(area.width() * ratio)
        && isWhole(area.height() * ratio) && !area.isEmpty() && area.width() * ratio <= kLargestPictureSide
        && area.height() * ratio <= kLargestPictureSide;
    const PLObjectArray& objects = ownerDocument().fObjectArray();
    for (std::size_t below = 0; usable && below < index; ++below) {
        const PLObjectRef& other = objects[below];
        usable = !other || other->fSelectState() == PLSelectState::kHidden
            || !other->drawingBounds().intersects(area);
    }
    if (!usable) {
        drawDirectly();
        return;
    }
    if (picture.stale || picture.area != area || picture.image.devicePixelRatio() != ratio) {
        picture.image = drawPicture(*object, area, ratio);
        picture.area = area;
        picture.stale = false;
    }
    painter.drawImage(area.toQRectF().topLeft(), picture.image);
    if (isSelect) {
        ctx.saveGraphicsState();
        object->drawSelectionHandles(ctx, true);
        ctx.restoreGraphicsState();
    }
}

void PLGraphView::objectDrawingChanged(const PLObject& object)
{
    const auto found = pictures_.find(&object);
    if (found != pictures_.end())
        found->second.stale = true;
}

void PLGraphView::forgetPicturesMeeting(const platform::Rect& rect)
{
    for (auto& [key, picture] : pictures_) {
        const PLObjectRef object = picture.object.lock();
        if (picture.area.intersects(rect) || (object && object->drawingBounds().intersects(rect)))
            picture.stale = true;
    }
}

void PLGraphView::prunePictures()
{
    std::erase_if(pictures_, [](const auto& entry) {
        const PLObjectRef object = entry.second.object.lock();
        return !object || object->fSelectState() == PLSelectState::kHidden;
    });
}
