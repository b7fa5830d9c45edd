// RasterMarks: shapes recognised by their device outline, sprites per quarter pixel, blits.
#include "platform/drawing/raster/RasterMarks.h"

#include "platform/runtime/Progress.h"

#include "platform/drawing/PlaceSet.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

namespace {

// Sprite offsets per pixel along each axis: a mark lands within an eighth of a pixel of
// its place.
constexpr int kPhases = 4;
// The largest sprite side, in pixels; a larger mark is painted as it is.
constexpr int kMaxSprite = 128;
// Two marks have one shape when their device points differ by less than this (pixels)
// after the move that brings their first points together.
constexpr double kSameShape = 1e-3;
// A mark this far out (pixels) lies off any image.
constexpr double kFar = 1e7;
constexpr std::size_t kMaxShapes = 8;

struct Outline {
    std::vector<BezierPath::ElementType> types;
    std::vector<QPointF> points; // device offsets from the first point
    QPointF origin; // the first point on the device
};

// False when the path is empty, starts other than with a move or has a point that is not
// finite.
bool outlineOf(const BezierPath& path, const QTransform& t, Outline& out)
{
    const auto& elements = path.elements();
    if (elements.empty() || elements.front().type != BezierPath::ElementType::MoveTo)
        return false;
    out.types.clear();
    out.points.clear();
    const Point first = elements.front().points[0];
    out.origin = t.map(QPointF(first.x, first.y));
    if (!std::isfinite(out.origin.x()) || !std::isfinite(out.origin.y()))
        return false;
    for (const auto& e : elements) {
        out.types.push_back(e.type);
        for (int i = 0; i < BezierPath::pointCount(e.type); ++i) {
            const Point p = e.points[std::size_t(i)];
            const QPointF d = t.map(QPointF(p.x, p.y)) - out.origin;
            if (!std::isfinite(d.x()) || !std::isfinite(d.y()))
                return false;
            out.points.push_back(d);
        }
    }
    return true;
}

bool sameOutline(const Outline& a, const Outline& b)
{
    if (a.types != b.types)
        return false;
    for (std::size_t i = 0; i < a.points.size(); ++i) {
        const QPointF d = a.points[i] - b.points[i];
        if (std::abs(d.x()) > kSameShape || std::abs(d.y()) > kSameShape)
            return false;
    }
    return true;
}

bool samePaintState(const BezierPath& a, const BezierPath& b)
{
    return a.lineWidth() == b.lineWidth() && a.lineCapStyle() == b.lineCapStyle()
        && a.lineJoinStyle() == b.lineJoinStyle() && a.miterLimit() == b.miterLimit()
        && a.windingRule() == b.windingRule() && a.lineDash() == b.lineDash()
        && a.lineDashPhase() == b.lineDashPhase();
}

long long floorDiv(long long a, long long b)
{
    const long long q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

class Shape {
public:
    Shape(const BezierPath& path, Outline outline, std::span<const MarkPaint> paints, const QTransform& t)
        : path_(path)
        , outline_(std::move(outline))
    {
        // Room beside the outline for the widest stroke and its miters, and antialiasing.
        const double stretch = std::abs(t.m11()) + std::abs(t.m12()) + std::abs(t.m21()) + std::abs(t.m22());
        double pad = 2.0;
        for (const MarkPaint& paint : paints) {
            if (paint.kind != MarkPaint::Kind::Stroke)
                continue;
            const double w = paint.lineWidth >= 0.0 ? paint.lineWidth : path.lineWidth();
            const double width = std::isfinite(w) && w > 0.0 ? w * stretch : 1.0;
            const double miter = std::isfinite(path.miterLimit()) ? std::max(path.miterLimit(), 1.0) : 1.0;
            pad = std::max(pad, width * miter / 2.0 + width + 2.0);
        }
        double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
        for (const QPointF& p : outline_.points) {
            minX = std::min(minX, p.x());
            minY = std::min(minY, p.y());
            maxX = std::max(maxX, p.x());
            maxY = std::max(maxY, p.y());
        }
        if (!std::isfinite(pad) || maxX - minX + 2 * pad > kMaxSprite || maxY - minY + 2 * pad > kMaxSprite)
            return;
        left_ = int(std::floor(minX - pad));
        top_ = int(std::floor(minY - pad));
        width_ = int(std::ceil(maxX + pad)) - left_ + 1;
        height_ = int(std::ceil(maxY + pad)) - top_ + 1;
    }

    bool fitsSprite() const { return width_ > 0; }
    bool matches(const BezierPath& path, const Outline& outline) const
    {
        return samePaintState(path_, path) && sameOutline(outline_, outline);
    }
    int left() const { return left_; }
    int top() const { return top_; }

    // The mark painted with its first point at (phaseX, phaseY) quarter pixels right and
    // down of the sprite's pixel (-left, -top), as a painter with transform `t` and
    // `hints` would paint it.
    const QImage& sprite(int phaseX, int phaseY, const QTransform& t, QPainter::RenderHints hints,
        std::span<const MarkPaint> paints)
    {
        QImage& image = sprites_[std::size_t(phaseY * kPhases + phaseX)];
        if (!image.isNull())
            return image;
        image = QImage(width_, height_, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        const Point first = path_.elements().front().points[0];
        QPainter p(&image);
        p.setRenderHints(hints);
        p.setTransform(QTransform::fromTranslate(-first.x, -first.y)
            * QTransform(t.m11(), t.m12(), t.m21(), t.m22(), 0.0, 0.0)
            * QTransform::fromTranslate(-left_ + double(phaseX) / kPhases, -top_ + double(phaseY) / kPhases));
        const QPainterPath outline = path_.toQPainterPath();
        for (const MarkPaint& paint : paints) {
            if (paint.kind == MarkPaint::Kind::Fill) {
                p.fillPath(outline, paint.color.toQColor());
                continue;
            }
            BezierPath stroked = path_;
            if (paint.lineWidth >= 0.0)
                stroked.setLineWidth(paint.lineWidth);
            p.strokePath(outline, stroked.pen(paint.color.toQColor(), p.paintEngine()));
        }
        return image;
    }

private:
    // A copy: the marks may be made one at a time in a scratch path.
    BezierPath path_;
    Outline outline_;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    std::array<QImage, kPhases * kPhases> sprites_;
};

} // namespace

bool RasterMarks::draw(QPainter& painter, const PathSequence& paths, std::span<const MarkPaint> paints,
    const std::function<void(const BezierPath&)>& drawOne, bool polls)
{
    const QTransform t = painter.combinedTransform();
    if (paints.empty() || t.type() == QTransform::TxProject || painter.opacity() < 1.0
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    const bool translucent = std::any_of(
        paints.begin(), paints.end(), [](const MarkPaint& p) { return p.color.toQColor().alpha() < 255; });
    // Painting an opaque mark again where it was just painted changes nothing; with a
    // single colour, the marks' union is the picture whatever their order.
    const bool anyOrder = !translucent && paints.size() == 1;

    std::vector<std::unique_ptr<Shape>> shapes;
    Outline outline;
    // The first mark decides whether sprites are worth it.
    BezierPath scratch;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const BezierPath* path = paths.at(i, scratch);
        if (path && outlineOf(*path, t, outline)) {
            auto first = std::make_unique<Shape>(*path, outline, paints, t);
            if (!first->fitsSprite())
                return false;
            shapes.push_back(std::move(first));
            break;
        }
    }

    const QPainter::RenderHints hints = painter.renderHints();
    PlaceSet painted(anyOrder ? paths.size() : 0);
    std::size_t lastShape = kMaxShapes;
    long long lastX = 0, lastY = 0;
    painter.save();
    painter.resetTransform();
    // Every moved path of a list is its shape moved: once one of them has found its
    // sprite, the others are placed by their first point alone, without being made.
    const MovedPaths* moved = paths.moved();
    std::optional<std::size_t> movedShape;
    const Point movedFirst
        = moved && !moved->shape().isEmpty() ? moved->shape().elements().front().points[0] : Point();
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (polls && (i & 0xfff) == 0xfff && !pollProgress())
            break;
        const bool isMoved = moved && moved->kindAt(i) == MovedPaths::Kind::Moved;
        std::size_t d = 0;
        QPointF origin;
        if (isMoved && movedShape) {
            const Point offset = moved->offsetAt(i);
            origin = t.map(QPointF(movedFirst.x + offset.x, movedFirst.y + offset.y));
            if (!std::isfinite(origin.x()) || !std::isfinite(origin.y()))
                continue;
            if (std::abs(origin.x()) > kFar || std::abs(origin.y()) > kFar)
                continue;
            d = *movedShape;
        } else {
            const BezierPath* path = paths.at(i, scratch);
            // A mark with a point that is not a number has no place to be drawn.
            if (!path || !outlineOf(*path, t, outline))
                continue;
            origin = outline.origin;
            if (std::abs(origin.x()) > kFar || std::abs(origin.y()) > kFar)
                continue;
            while (d < shapes.size() && !shapes[d]->matches(*path, outline))
                ++d;
            if (d == shapes.size() && shapes.size() < kMaxShapes) {
                auto shape = std::make_unique<Shape>(*path, outline, paints, t);
                if (shape->fitsSprite())
                    shapes.push_back(std::move(shape));
            }
            if (d == shapes.size()) {
                painter.restore();
                drawOne(*path);
                painter.save();
                painter.resetTransform();
                lastShape = kMaxShapes;
                continue;
            }
            if (isMoved)
                movedShape = d;
        }
        const long long x = std::llround(origin.x() * kPhases);
        const long long y = std::llround(origin.y() * kPhases);
        if (!translucent) {
            if (anyOrder) {
                if (!painted.insert(PlaceSet::key(d, x, y)))
                    continue;
            } else if (d == lastShape && x == lastX && y == lastY) {
                continue;
            }
        }
        lastShape = d;
        lastX = x;
        lastY = y;
        const long long px = floorDiv(x, kPhases);
        const long long py = floorDiv(y, kPhases);
        Shape& shape = *shapes[d];
        const QImage& sprite = shape.sprite(int(x - px * kPhases), int(y - py * kPhases), t, hints, paints);
        painter.drawImage(QPoint(int(px) + shape.left(), int(py) + shape.top()), sprite);
    }
    painter.restore();
    return true;
}

} // namespace platform
