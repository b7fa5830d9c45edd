// Pictures of the objects that are slow to draw: a page holding a graph of a million
// points is repainted after every edit, scroll and change of the window's size, and most
// of those leave the graph as it was. A picture to be made again is made on a worker from
// a copy of its object, so the GUI thread only copies the object and goes on showing the
// picture it had.
#include "document/widgets/PLGraphView.h"

#include "document/PloriaDoc.h"
#include "platform/drawing/DrawingContext.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QThreadPool>

#include <cmath>
#include <set>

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
// `ratio` pixels a point. Safe on any thread for an object no other thread changes.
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

// The canvases' picture workers. A process ended by exit() (the display lost) destroys no
// canvas: its workers are waited for here, before the statics they draw with go.
class PictureWorkers {
public:
    static PictureWorkers& all()
    {
        static PictureWorkers workers;
        return workers;
    }
    void enlist(QThreadPool* pool, bool on)
    {
        if (on)
            pools_.insert(pool);
        else
            pools_.erase(pool);
    }
    ~PictureWorkers()
    {
        for (QThreadPool* pool : pools_) {
            pool->clear();
            pool->waitForDone();
        }
    }

private:
    std::set<QThreadPool*> pools_;
};

} // namespace

void PLGraphView::enlistPicturePool(bool on)
{
    PictureWorkers::all().enlist(picturePool_.get(), on);
}

void PLGraphView::drawObject(platform::DrawingContext& ctx, const PLObjectRef& object, std::size_t index,
    const platform::Rect& bounds, bool isSelect)
{
    auto drawDirectly = [&] {
        ctx.saveGraphicsState();
        object->drawObjectInRect(ctx, bounds, isSelect);
        ctx.restoreGraphicsState();
    };
    if (!paintingScreen_) {
        drawDirectly();
        return;
    }
    auto found = pictures_.find(object.get());
    if (found != pictures_.end() && found->second.object.lock() != object) {
        pictures_.erase(found);
        found = pictures_.end();
    }
    QPainter& painter = ctx.painter();
    const platform::Rect area = pictureArea(*object);
    // The picture's pixels are the page's only where they land on whole pixels, at the
    // ratio of pixels to points the painted device has (drawing takes other ways at other
    // ratios), with nothing below the object but the white page.
    const QTransform device = painter.deviceTransform();
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    auto usable = [&] {
        const QPointF corner = device.map(area.toQRectF().topLeft());
        if (device.type() > QTransform::TxScale || device.m11() != ratio || device.m22() != ratio
            || !isWhole(corner.x()) || !isWhole(corner.y()) || !isWhole(area.width() * ratio)
            || !isWhole(area.height() * ratio) || area.isEmpty() || area.width() * ratio > kLargestPictureSide
            || area.height() * ratio > kLargestPictureSide)
            return false;
        const PLObjectArray& objects = ownerDocument().fObjectArray();
        for (std::size_t below = 0; below < index; ++below) {
            const PLObjectRef& other = objects[below];
            if (other && other->fSelectState() != PLSelectState::kHidden
                && other->drawingBounds().intersects(area))
                return false;
        }
        return true;
    };
    if (found == pictures_.end()) {
        QElapsedTimer clock;
        clock.start();
        drawDirectly();
        if (double(clock.nsecsElapsed()) / 1e6 < picturedDrawMs_)
            return;
        // Found slow: the picture is begun now, for the next paint.
        ObjectPicture& picture
            = pictures_
                  .emplace(object.get(), ObjectPicture { object, {}, {}, true, 0, false, ++pictureSerial_ })
                  .first->second;
        if (usable())
            startPicture(object, picture, area, ratio);
        return;
    }
    ObjectPicture& picture = found->second;
    if (!usable()) {
        drawDirectly();
        return;
    }
    const bool current = !picture.stale && picture.area == area && !picture.image.isNull()
        && picture.image.devicePixelRatio() == ratio;
    if (!current && !picture.making && !startPicture(object, picture, area, ratio)) {
        // A kind that makes no copies is drawn into its picture here.
        picture.image = drawPicture(*object, area, ratio);
        picture.area = area;
        picture.stale = false;
    }
    // While the new picture is made, the one before shows at the object's place.
    if (picture.image.isNull()) {
        drawDirectly();
        return;
    }
    painter.drawImage(area.toQRectF().topLeft(), picture.image);
    if (isSelect) {
        ctx.saveGraphicsState();
        object->drawSelectionHandles(ctx, true);
        ctx.restoreGraphicsState();
    }
}

bool PLGraphView::startPicture(
    const PLObjectRef& object, ObjectPicture& picture, const platform::Rect& area, qreal ratio)
{
    std::shared_ptr<PLObject> copy = object->drawingCopy();
    if (!copy)
        return false;
    picture.making = true;
    const PLObject* key = object.get();
    const quint64 serial = picture.serial;
    const quint64 changes = picture.changes;
    // The view waits for its workers as it goes, so the worker's call comes to a living
    // view; the copy is the worker's alone.
    picturePool_->start([this, copy = std::move(copy), key, serial, changes, area, ratio]() mutable {
        copy->prepareDrawingOnThisThread();
        QImage image = drawPicture(*copy, area, ratio);
        copy.reset();
        QMetaObject::invokeMethod(
            this,
            [this, key, serial, changes, image = std::move(image), area]() mutable {
                pictureMade(key, serial, changes, std::move(image), area);
            },
            Qt::QueuedConnection);
    });
    return true;
}

void PLGraphView::pictureMade(
    const PLObject* key, quint64 serial, quint64 changes, QImage image, const platform::Rect& area)
{
    const auto found = pictures_.find(key);
    if (found == pictures_.end() || found->second.serial != serial)
        return;
    ObjectPicture& picture = found->second;
    picture.making = false;
    const PLObjectRef object = picture.object.lock();
    if (!object)
        return;
    picture.image = std::move(image);
    picture.area = area;
    // A change while it was made leaves it the latest picture, shown until the next.
    picture.stale = picture.changes != changes;
    setNeedsDisplayOfMarksInRect(object->drawingBounds().united(area));
}

bool PLGraphView::picturesPending() const
{
    for (const auto& [key, picture] : pictures_) {
        if (picture.making)
            return true;
    }
    return false;
}

void PLGraphView::markStale(ObjectPicture& picture)
{
    picture.stale = true;
    ++picture.changes;
}

void PLGraphView::objectDrawingChanged(const PLObject& object)
{
    const auto found = pictures_.find(&object);
    if (found != pictures_.end())
        markStale(found->second);
}

void PLGraphView::forgetPicturesMeeting(const platform::Rect& rect)
{
    for (auto& [key, picture] : pictures_) {
        const PLObjectRef object = picture.object.lock();
        if (picture.area.intersects(rect) || (object && object->drawingBounds().intersects(rect)))
            markStale(picture);
    }
}

void PLGraphView::prunePictures()
{
    std::erase_if(pictures_, [](const auto& entry) {
        const PLObjectRef object = entry.second.object.lock();
        return !object || object->fSelectState() == PLSelectState::kHidden;
    });
}
