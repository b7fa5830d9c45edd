// The shape held once, each path as its move, and the paths of other shapes whole.
#include "platform/drawing/MovedPaths.h"

#include "platform/drawing/AffineTransform.h"

#include <cmath>
#include <optional>

namespace platform {

namespace {

using Type = BezierPath::ElementType;

BezierPath strokeStateOf(const BezierPath& path)
{
    BezierPath state;
    state.copyStrokeStateFrom(path);
    return state;
}

bool sameStrokeState(const BezierPath& a, const BezierPath& b)
{
    return strokeStateOf(a) == strokeStateOf(b);
}

// `path` made into `shape` moved by `d`, its storage reused.
void makeMoved(const BezierPath& shape, Point d, BezierPath& path)
{
    path.removeAllPoints();
    path.copyStrokeStateFrom(shape);
    path.reserve(shape.elements().size());
    const auto at = [d](Point p) { return Point(p.x + d.x, p.y + d.y); };
    for (const BezierPath::Element& e : shape.elements()) {
        switch (e.type) {
        case Type::MoveTo:
            path.moveTo(at(e.points[0]));
            break;
        case Type::LineTo:
            path.lineTo(at(e.points[0]));
            break;
        case Type::CurveTo:
            path.curveTo(at(e.points[2]), at(e.points[0]), at(e.points[1]));
            break;
        case Type::ClosePath:
            path.closePath();
            break;
        }
    }
}

// The move that makes `shape` into `path` exactly, if there is one.
std::optional<Point> exactMove(const BezierPath& shape, const BezierPath& path)
{
    if (shape.isEmpty() || path.elementCount() != shape.elementCount() || !sameStrokeState(shape, path))
        return std::nullopt;
    const Point s0 = shape.elementAt(0).points[0];
    const Point p0 = path.elementAt(0).points[0];
    const Point d(p0.x - s0.x, p0.y - s0.y);
    if (!std::isfinite(d.x) || !std::isfinite(d.y))
        return std::nullopt;
    const auto& a = shape.elements();
    const auto& b = path.elements();
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].type != b[i].type)
            return std::nullopt;
        for (int k = 0; k < BezierPath::pointCount(a[i].type); ++k) {
            const auto j = std::size_t(k);
            if (a[i].points[j].x + d.x != b[i].points[j].x || a[i].points[j].y + d.y != b[i].points[j].y)
                return std::nullopt;
        }
    }
    return d;
}

} // namespace

void MovedPaths::clear()
{
    kinds_.clear();
    offsets_.clear();
    own_.clear();
}

void MovedPaths::reserve(std::size_t count)
{
    kinds_.reserve(count);
    if (!shape_.isEmpty())
        offsets_.reserve(count);
}

void MovedPaths::setShape(BezierPath shape)
{
    if (empty())
        shape_ = std::move(shape);
}

void MovedPaths::growOffsets()
{
    if (offsets_.size() < kinds_.size())
        offsets_.resize(kinds_.size());
}

void MovedPaths::appendMoved(Point offset)
{
    if (shape_.isEmpty()) {
        appendEmpty();
        return;
    }
    growOffsets();
    kinds_.push_back(Kind::Moved);
    offsets_.push_back(offset);
}

void MovedPaths::appendEmpty()
{
    kinds_.push_back(Kind::Empty);
    if (!offsets_.empty())
        offsets_.emplace_back();
}

void MovedPaths::append(const BezierPath& path)
{
    if (path.isEmpty() && path == BezierPath()) {
        appendEmpty();
        return;
    }
    if (shape_.isEmpty() && own_.empty() && !path.isEmpty()) {
        // Moves are then taken from this path's own place, so it is moved by (0, 0).
        shape_ = path;
        appendMoved(Point());
        return;
    }
    if (const auto d = exactMove(shape_, path)) {
        appendMoved(*d);
        return;
    }
    growOffsets();
    kinds_.push_back(Kind::Own);
    offsets_.emplace_back(double(own_.size()), 0.0);
    own_.push_back(path);
}

MovedPaths::Room MovedPaths::appendRoom(std::size_t count)
{
    const std::size_t before = kinds_.size();
    kinds_.resize(before + count, Kind::Empty);
    if (shape_.isEmpty())
        return { kinds_.data() + before, nullptr };
    offsets_.resize(kinds_.size());
    return { kinds_.data() + before, offsets_.data() + before };
}

Point MovedPaths::offsetAt(std::size_t index) const
{
    return kinds_[index] == Kind::Moved ? offsets_[index] : Point();
}

BezierPath MovedPaths::pathAt(std::size_t index) const
{
    BezierPath scratch;
    return pathAt(index, scratch);
}

const BezierPath& MovedPaths::pathAt(std::size_t index, BezierPath& scratch) const
{
    switch (kinds_[index]) {
    case Kind::Own:
        return own_[std::size_t(offsets_[index].x)];
    case Kind::Moved:
        makeMoved(shape_, offsets_[index], scratch);
        return scratch;
    case Kind::Empty:
        break;
    }
    scratch.removeAllPoints();
    scratch.copyStrokeStateFrom(BezierPath());
    return scratch;
}

void MovedPaths::transform(const AffineTransform& t)
{
    const AffineTransform linear(t.m11(), t.m12(), t.m21(), t.m22(), 0.0, 0.0);
    shape_.transformUsingAffineTransform(linear);
    for (std::size_t i = 0; i < kinds_.size(); ++i) {
        if (kinds_[i] == Kind::Moved)
            offsets_[i] = t.transformPoint(offsets_[i]);
    }
    for (BezierPath& path : own_)
        path.transformUsingAffineTransform(t);
}

bool operator==(const MovedPaths& a, const MovedPaths& b)
{
    if (a.size() != b.size())
        return false;
    BezierPath sa, sb;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!(a.pathAt(i, sa) == b.pathAt(i, sb)))
            return false;
    }
    return true;
}

} // namespace platform
