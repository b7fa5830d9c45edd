// A vector path as the canvas objects store and archive it: a list of move, line, curve
// and close elements plus the path's own stroke state (width, cap, join, miter limit,
// winding rule, dash), which travels with the path and decides how it strokes and fills.
#pragma once

#include "platform/drawing/Geometry.h"

#include <QList>
#include <QMetaType>
#include <QPainterPath>
#include <QPen>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

class QPaintEngine;

namespace platform {

class AffineTransform;
class DrawingContext;
class Font;

class BezierPath {
public:
    enum class ElementType : std::uint8_t { MoveTo = 0, LineTo = 1, CurveTo = 2, ClosePath = 3 };
    enum class LineCap { Butt = 0, Round = 1, Square = 2 };
    enum class LineJoin { Miter = 0, Round = 1, Bevel = 2 };
    enum class WindingRule { NonZero = 0, EvenOdd = 1 };

    // How many of an element's points are used: a curve's two control points and end
    // point, a move's or line's one point, a close's none.
    static constexpr int pointCount(ElementType type)
    {
        switch (type) {
        case ElementType::MoveTo:
        case ElementType::LineTo:
            return 1;
        case ElementType::CurveTo:
            return 3;
        case ElementType::ClosePath:
            return 0;
        }
        return 0;
    }

    // A curve holds its two control points, then its end point; a move or line holds its
    // point in points[0]; a close holds nothing.
    struct Element {
        ElementType type = ElementType::MoveTo;
        std::array<Point, 3> points {};
        friend bool operator==(const Element&, const Element&) = default;
    };

private:
    // What the path holds: a type an element and the points one after the other (one for
    // a move or a line, three for a curve, and the subpath's start for a close), so a line
    // element costs 17 bytes rather than the 56 of an element with room for a curve.
    // Leaves what a resize adds unwritten, for appendLineSlots: the pieces that fill a
    // long path then touch its fresh pages themselves, side by side, instead of one thread
    // clearing them first. Only for types one write makes whole.
    template <typename T> struct UnsetAllocator : std::allocator<T> {
        static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
        template <typename U> struct rebind {
            using other = UnsetAllocator<U>;
        };
        UnsetAllocator() = default;
        template <typename U> UnsetAllocator(const UnsetAllocator<U>&) noexcept { }
        template <typename U> void construct(U*) noexcept { }
        template <typename U, typename... Args> void construct(U* at, Args&&... args)
        {
            ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
        }
    };
    struct Storage {
        std::vector<ElementType, UnsetAllocator<ElementType>> types;
        std::vector<Point, UnsetAllocator<Point>> points;
        std::size_t curves = 0;
        friend bool operator==(const Storage& a, const Storage& b)
        {
            return a.types == b.types && a.points == b.points;
        }
    };
    static constexpr std::size_t storedPoints(ElementType type)
    {
        return type == ElementType::CurveTo ? 3 : 1;
    }

public:
    // The elements of a path, each made when read; valid while the path is unchanged.
    class Elements {
    public:
        class const_iterator {
        public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = Element;
            using difference_type = std::ptrdiff_t;
            using pointer = void;
            using reference = Element;
            const_iterator() = default;
            const_iterator(const Storage* s, std::size_t element, std::size_t point)
                : s_(s)
                , element_(element)
                , point_(point)
            {
            }
            Element operator*() const { return make(*s_, element_, point_); }
            const_iterator& operator++()
            {
                point_ += storedPoints(s_->types[element_]);
                ++element_;
                return *this;
            }
            const_iterator operator++(int)
            {
                const_iterator before = *this;
                ++*this;
                return before;
            }
            friend bool operator==(const const_iterator& a, const const_iterator& b)
            {
                return a.element_ == b.element_;
            }

        private:
            const Storage* s_ = nullptr;
            std::size_t element_ = 0;
            std::size_t point_ = 0;
        };

        explicit Elements(const Storage& s)
            : s_(&s)
        {
        }
        std::size_t size() const { return s_->types.size(); }
        bool empty() const { return s_->types.empty(); }
        // Reading in order costs a step each, also where curves make the points uneven.
        Element operator[](std::size_t index) const;
        Element front() const { return (*this)[0]; }
        Element back() const;
        // An iterator at element `index` (at most size()); reached as operator[] reaches
        // an element, so asking in increasing order stays linear.
        const_iterator iteratorAt(std::size_t index) const;
        const_iterator begin() const { return { s_, 0, 0 }; }
        const_iterator end() const { return { s_, s_->types.size(), s_->points.size() }; }
        friend bool operator==(const Elements& a, const Elements& b) { return *a.s_ == *b.s_; }

    private:
        const Storage* s_;
        mutable std::size_t cursorElement_ = 0;
        mutable std::size_t cursorPoint_ = 0;
    };

    static constexpr double kDefaultLineWidth = 1.0;
    static constexpr double kDefaultMiterLimit = 10.0;

    BezierPath() = default;

    static BezierPath pathWithRect(const Rect& r);
    static BezierPath pathWithOvalInRect(const Rect& r);
    static BezierPath pathWithRoundedRect(const Rect& r, double xRadius, double yRadius);

    // Building. lineTo and curveTo without a current point start the subpath at (0, 0).
    void moveTo(Point p);
    void lineTo(Point p);
    void curveTo(Point end, Point control1, Point control2);
    void closePath();
    void appendPath(const BezierPath& other);
    // A closed subpath: min corner, along the top edge (flipped canvas), down, back.
    void appendRect(const Rect& r);
    // Four curves from (maxX, midY), closed; an empty rectangle adds nothing.
    void appendOvalInRect(const Rect& r);
    // Radii are clamped to half the width and height; zero radii give a plain rectangle.
    void appendRoundedRect(const Rect& r, double xRadius, double yRadius);
    // Glyph outlines with their origin at the current point ((0, 0) when there is none),
    // in glyph orientation: the outline grows towards +y, so on the flipped canvas it
    // reads upside down until mirrored. Each glyph is a closed subpath; successive glyphs
    // advance along +x.
    void appendGlyph(quint32 glyph, const Font& font);
    void appendGlyphs(const QList<quint32>& glyphs, const Font& font);
    // The glyphs of one line of `text` laid out in `font` (with fallback fonts for
    // characters the font lacks), placed as appendGlyphs places them.
    void appendText(const QString& text, const Font& font);
    void removeAllPoints();
    // Room for `count` elements, so a path built point by point grows without copying.
    void reserve(std::size_t count);
    // For a long path built in pieces side by side: grows the path by `count` elements,
    // each a move or a line, whose types and points the caller writes through the answer
    // (one point an element), all of them before the path is used again.
    struct LineSlots {
        ElementType* types = nullptr;
        Point* points = nullptr;
    };
    LineSlots appendLineSlots(std::size_t count);

    // Queries.
    bool isEmpty() const { return elements_.get().types.empty(); }
    int elementCount() const { return static_cast<int>(elements_.get().types.size()); }
    // Throws std::out_of_range past the end, as a vector's at() does.
    Element elementAt(int index) const;
    Elements elements() const { return Elements(elements_.get()); }
    bool hasCurrentPoint() const { return !isEmpty(); }
    // The end of the last element (a close returns to its subpath's start); (0, 0) for
    // an empty path.
    Point currentPoint() const;
    // The smallest rectangle holding every point of the curves; the zero rectangle for an
    // empty path.
    Rect bounds() const;
    // The smallest rectangle holding every element point, control points included.
    Rect controlPointBounds() const;
    // Inside the filled area under the path's winding rule (open subpaths count as closed).
    bool containsPoint(Point p) const;

    void transformUsingAffineTransform(const AffineTransform& t);
    QPainterPath toQPainterPath() const;
    // Closes a subpath explicitly where the Qt path returns to its start point.
    static BezierPath fromQPainterPath(const QPainterPath& qpath);

    // Stroke state.
    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double width);
    LineCap lineCapStyle() const { return cap_; }
    void setLineCapStyle(LineCap cap) { cap_ = cap; }
    LineJoin lineJoinStyle() const { return join_; }
    void setLineJoinStyle(LineJoin join) { join_ = join; }
    // The longest miter, as a multiple of the line width, before a join is bevelled.
    double miterLimit() const { return miterLimit_; }
    void setMiterLimit(double limit);
    WindingRule windingRule() const { return winding_; }
    void setWindingRule(WindingRule rule) { winding_ = rule; }
    // Dash lengths in points, alternately drawn and left out; empty for a solid line.
    const std::vector<double>& lineDash() const { return dash_; }
    double lineDashPhase() const { return dashPhase_; }
    void setLineDash(const std::vector<double>& pattern, double phase);
    void setLineDash(const double* pattern, int count, double phase);
    void copyStrokeStateFrom(const BezierPath& other);

    // The pen that strokes this path with `color` on `engine` (null: a raster device).
    // Every attribute is set explicitly, since Qt's pen defaults differ; dash and miter
    // limit are converted to the units each kind of Qt paint engine expects.
    QPen pen(const QColor& color, const QPaintEngine* engine = nullptr) const;

    // Paint with the context's stroke or fill colour.
    void stroke(DrawingContext& ctx) const;
    void fill(DrawingContext& ctx) const;

    friend bool operator==(const BezierPath& a, const BezierPath& b);

private:
    Point subpathStart() const;
    // Appends a y-down Qt outline mirrored to y-up at `origin`.
    void appendMirrored(const QPainterPath& outline, Point origin);

    static Element make(const Storage& s, std::size_t element, std::size_t point);
    void append(ElementType type, Point a, Point b = {}, Point c = {});

    // The elements, shared between copies until one of them changes: copying a long path
    // to stroke it in another width, or to keep it, then costs no memory.
    class SharedElements {
    public:
        const Storage& get() const { return data_ ? *data_ : none(); }
        // The elements for changing; a copy of its own first when they are shared.
        Storage& edit();
        // Empty, keeping the storage only when it is not shared.
        void clear();

    private:
        static const Storage& none();
        std::shared_ptr<Storage> data_;
    };
    Storage& edit() { return elements_.edit(); }

    SharedElements elements_;
    double lineWidth_ = kDefaultLineWidth;
    LineCap cap_ = LineCap::Butt;
    LineJoin join_ = LineJoin::Miter;
    double miterLimit_ = kDefaultMiterLimit;
    WindingRule winding_ = WindingRule::NonZero;
    std::vector<double> dash_;
    double dashPhase_ = 0.0;
};

} // namespace platform

Q_DECLARE_METATYPE(platform::BezierPath)
