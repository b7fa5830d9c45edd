// Points, sizes and rectangles in canvas points, with the rules the drawing code relies on
// where they differ from QRectF: sizes may be negative, a hit includes only the min edges,
// unions and intersections treat rectangles of zero or negative size as empty.
#pragma once

#include <QMetaType>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace platform {

struct Point {
    double x = 0.0;
    double y = 0.0;

    constexpr Point() = default;
    constexpr Point(double px, double py)
        : x(px)
        , y(py)
    {
    }
    explicit Point(const QPointF& p)
        : x(p.x())
        , y(p.y())
    {
    }
    QPointF toQPointF() const { return { x, y }; }
    friend constexpr bool operator==(const Point&, const Point&) = default;
};

struct Size {
    double width = 0.0;
    double height = 0.0;

    constexpr Size() = default;
    constexpr Size(double w, double h)
        : width(w)
        , height(h)
    {
    }
    explicit Size(const QSizeF& s)
        : width(s.width())
        , height(s.height())
    {
    }
    QSizeF toQSizeF() const { return { width, height }; }
    friend constexpr bool operator==(const Size&, const Size&) = default;
};

// An origin and a size, as stored; the width and height may be negative (a frame dragged
// out backwards). Queries that need a proper rectangle use standardized().
struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(double x, double y, double w, double h)
        : origin(x, y)
        , size(w, h)
    {
    }
    constexpr Rect(Point o, Size s)
        : origin(o)
        , size(s)
    {
    }
    explicit Rect(const QRectF& r)
        : origin(r.x(), r.y())
        , size(r.width(), r.height())
    {
    }
    QRectF toQRectF() const { return { origin.x, origin.y, size.width, size.height }; }

    double x() const { return origin.x; }
    double y() const { return origin.y; }
    double width() const { return size.width; }
    double height() const { return size.height; }
    // Edges of the stored origin and size; with a negative size max lies below min.
    double minX() const { return origin.x; }
    double minY() const { return origin.y; }
    double midX() const { return origin.x + size.width * 0.5; }
    double midY() const { return origin.y + size.height * 0.5; }
    double maxX() const { return origin.x + size.width; }
    double maxY() const { return origin.y + size.height; }

    // Zero or negative width or height: such a rectangle holds no point and is skipped by
    // unions and intersections.
    bool isEmpty() const { return !(size.width > 0.0) || !(size.height > 0.0); }

    // The same area with a non-negative width and height.
    Rect standardized() const;

    // Hit test on the flipped canvas: the left and top edges belong to the rectangle, the
    // right and bottom edges do not, so neighbouring rectangles never both claim a point.
    bool containsPoint(Point p) const;
    // Every point of `other` lies in this rectangle (edges included); false when `other`
    // is empty.
    bool containsRect(const Rect& other) const;
    // The two share an area of positive size.
    bool intersects(const Rect& other) const;

    // The common area, or the zero rectangle when there is none.
    Rect intersected(const Rect& other) const;
    // The smallest rectangle holding both; an empty operand is skipped, and two empty
    // operands give the zero rectangle.
    Rect united(const Rect& other) const;
    // Moves every edge inward by dx and dy (outward for negative values).
    Rect insetBy(double dx, double dy) const;
    Rect offsetBy(double dx, double dy) const;
    // The smallest rectangle with whole-number edges holding this one; the zero rectangle
    // for an empty one.
    Rect integral() const;

    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// The hit test as a free function, for call sites that read better that way.
inline bool pointInRect(Point p, const Rect& r)
{
    return r.containsPoint(p);
}

} // namespace platform

Q_DECLARE_METATYPE(platform::Point)
Q_DECLARE_METATYPE(platform::Size)
Q_DECLARE_METATYPE(platform::Rect)
