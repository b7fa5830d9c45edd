// The colour picker: a small view showing the 27 colours of the palette on a 3 x 9 grid,
// marking one of them and announcing a colour picked with the mouse by a notification.
#pragma once

#include "platform/drawing/Color.h"
#include "platform/drawing/Geometry.h"
#include "graph/render/PLColorTable.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <array>

// Swatch frames and the mark are in the view's own coordinates, which are not flipped:
// the origin is the bottom-left corner and y grows upward, as the palette's geometry is
// defined.
class PLColorTableView : public QWidget {
public:
    // Shows the palette with no mark, an empty note name and picking disabled, so clicks
    // are ignored until the owner names the notification and enables picking.
    explicit PLColorTableView(QWidget* parent = nullptr);
    PLColorTableView(const QRect& frame, QWidget* parent);

    static platform::Color rgbColorAtIndex(qint64 index) { return PLColorTable::rgbColorAtIndex(index); }

    const QImage& fColorTableImage() const { return fColorTableImage_; }
    const std::array<platform::Rect, kPLColorTableCount>& fColorTableRect() const { return fColorTableRect_; }
    qint64 fCurrentColorIndex() const { return fCurrentColorIndex_; }
    // Only stores the index; nothing is redrawn.
    void setFCurrentColorIndex(qint64 index) { fCurrentColorIndex_ = index; }
    const QString& fNoteName() const { return fNoteName_; }
    void setFNoteName(const QString& name) { fNoteName_ = name; }
    bool fMouseDownEnabled() const { return fMouseDownEnabled_; }
    void setFMouseDownEnabled(bool enabled) { fMouseDownEnabled_ = enabled; }

    // Marks a colour (-1 none); other values and the index already marked are ignored.
    // Redraws the old and the new swatch; posts nothing.
    void setColorIndex(qint64 index);
    void clearColorIndex();
    // The swatch frame grown by 2 points on every side, which covers its mark; the zero
    // rectangle for an index outside 0 to 26.
    platform::Rect rectForUpdateAtIndex(qint64 index) const;
    // The swatch under a point of the view's coordinates, or -1 (a gap or outside).
    qint64 indexOfSwatchAtPoint(const platform::Point& point) const;
    // A point of the widget (y down) in the view's coordinates (y up), and back for
    // rectangles.
    platform::Point viewPointFromWidget(const QPointF& widgetPoint) const;
    QRectF widgetRectFromView(const platform::Rect& viewRect) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // Marks an area of the view's coordinates as needing display.
    virtual void setNeedsDisplayInRect(const platform::Rect& viewRect);

private:
    static QImage makeColorTableImage(const std::array<platform::Rect, kPLColorTableCount>& swatches);

    QImage fColorTableImage_;
    std::array<platform::Rect, kPLColorTableCount> fColorTableRect_ {};
    qint64 fCurrentColorIndex_ = -1;
    QString fNoteName_;
    bool fMouseDownEnabled_ = false;
};
