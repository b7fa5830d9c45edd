// The colour picker's geometry, drawing and mouse handling.
#include "graph/widgets/PLColorTableView.h"

#include "platform/runtime/NotificationCenter.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

using platform::Point;
using platform::Rect;

namespace {

constexpr double kSwatchSide = 16.0;
constexpr double kSwatchPitch = 18.0;
constexpr double kSwatchMargin = 2.0;
// The grid with its margins: 9 columns and 3 rows of 18-point cells plus the last gap.
constexpr int kGridWidth = 164;
constexpr int kGridHeight = 56;

// A 1-point frame along the inside of `r` (widget coordinates).
void frameRect(QPainter& painter, const QRectF& r, const QColor& color)
{
    painter.fillRect(QRectF(r.left(), r.top(), r.width(), 1.0), color);
    painter.fillRect(QRectF(r.left(), r.bottom() - 1.0, r.width(), 1.0), color);
    painter.fillRect(QRectF(r.left(), r.top(), 1.0, r.height()), color);
    painter.fillRect(QRectF(r.right() - 1.0, r.top(), 1.0, r.height()), color);
}

} // namespace

PLColorTableView::PLColorTableView(QWidget* parent)
    : PLColorTableView(QRect(0, 0, kGridWidth, kGridHeight), parent)
{
}

PLColorTableView::PLColorTableView(const QRect& frame, QWidget* parent)
    : QWidget(parent)
{
    setGeometry(frame);
    for (int k = 0; k < kPLColorTableCount; ++k) {
        const int column = k / kColorTabRowN;
        const int row = k % kColorTabRowN; // from the top
        fColorTableRect_[static_cast<std::size_t>(k)] = Rect(kSwatchMargin + kSwatchPitch * column,
            kSwatchMargin + kSwatchPitch * (kColorTabRowN - 1 - row), kSwatchSide, kSwatchSide);
    }
    fColorTableImage_ = makeColorTableImage(fColorTableRect_);
}

QImage PLColorTableView::makeColorTableImage(const std::array<Rect, kPLColorTableCount>& swatches)
{
    // The picture of the palette is painted from the table itself, so its cells always
    // lie on the grid and show the table's colours.
    QImage image(kGridWidth, kGridHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    for (int k = 0; k < kPLColorTableCount; ++k) {
        const Rect& s = swatches[static_cast<std::size_t>(k)];
        // The image's rows run downward from its top, the view's y upward from its bottom.
        const QRectF cell(s.x(), kGridHeight - (s.y() + s.height()), s.width(), s.height());
        painter.fillRect(cell, rgbColorAtIndex(k).toQColor());
    }
    return image;
}

void PLColorTableView::setColorIndex(qint64 index)
{
    if (index < -1 || index >= kPLColorTableCount || index == fCurrentColorIndex_)
        return;
    if (fCurrentColorIndex_ >= 0)
        setNeedsDisplayInRect(rectForUpdateAtIndex(fCurrentColorIndex_));
    fCurrentColorIndex_ = index;
    if (fCurrentColorIndex_ >= 0)
        setNeedsDisplayInRect(rectForUpdateAtIndex(fCurrentColorIndex_));
}

void PLColorTableView::clearColorIndex()
{
    setColorIndex(-1);
}

Rect PLColorTableView::rectForUpdateAtIndex(qint64 index) const
{
    if (static_cast<quint64>(index) >= static_cast<quint64>(kPLColorTableCount))
        return Rect();
    return fColorTableRect_[static_cast<std::size_t>(index)].insetBy(-2.0, -2.0);
}

qint64 PLColorTableView::indexOfSwatchAtPoint(const Point& p) const
{
    // The mouse-in-rectangle rule of an unflipped view: the left and top edges belong to
    // a swatch, the right and bottom edges do not.
    for (int k = 0; k < kPLColorTableCount; ++k) {
        const Rect& r = fColorTableRect_[static_cast<std::size_t>(k)];
        if (p.x >= r.minX() && p.x < r.maxX() && p.y > r.minY() && p.y <= r.maxY())
            return k;
    }
    return -1;
}

Point PLColorTableView::viewPointFromWidget(const QPointF& widgetPoint) const
{
    return Point(widgetPoint.x(), height() - widgetPoint.y());
}

QRectF PLColorTableView::widgetRectFromView(const Rect& viewRect) const
{
    return QRectF(
        viewRect.x(), height() - (viewRect.y() + viewRect.height()), viewRect.width(), viewRect.height());
}

QSize PLColorTableView::sizeHint() const
{
    return QSize(kGridWidth, kGridHeight);
}

void PLColorTableView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!fColorTableImage_.isNull())
        painter.drawImage(QPointF(0.0, height() - fColorTableImage_.height()), fColorTableImage_);
    if (fCurrentColorIndex_ < 0 || fCurrentColorIndex_ >= kPLColorTableCount)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const Rect& swatch = fColorTableRect_[static_cast<std::size_t>(fCurrentColorIndex_)];
    frameRect(
        painter, widgetRectFromView(swatch.insetBy(-1.0, -1.0)), platform::Color::knobColor().toQColor());
    frameRect(painter, widgetRectFromView(swatch), Qt::white);
    painter.restore();
}

void PLColorTableView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    const qint64 index = indexOfSwatchAtPoint(viewPointFromWidget(event->position()));
    if (index < 0 || !fMouseDownEnabled_ || index == fCurrentColorIndex_ || fNoteName_.isEmpty())
        return;
    // One pick at a time: the owner enables picking again once it has applied the colour.
    fMouseDownEnabled_ = false;
    if (fCurrentColorIndex_ >= 0)
        setNeedsDisplayInRect(rectForUpdateAtIndex(fCurrentColorIndex_));
    fCurrentColorIndex_ = index;
    setNeedsDisplayInRect(rectForUpdateAtIndex(fCurrentColorIndex_));
    platform::NotificationCenter::defaultCenter().postNotification(fNoteName_, this);
}

void PLColorTableView::setNeedsDisplayInRect(const Rect& viewRect)
{
    update(widgetRectFromView(viewRect).toAlignedRect());
}
