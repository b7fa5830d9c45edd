// A long list of paths most of which are one shape moved to a place of its own, as a
// series holds one symbol a point: the shape is held once with each path's move, empty
// paths cost a byte, and only paths of another shape are held whole. A path of the list
// is made when asked for, so a million symbols never stand as a million paths at once.
#pragma once

#include "platform/drawing/BezierPath.h"
#include "platform/drawing/Geometry.h"

#include <cstdint>
#include <span>
#include <vector>

namespace platform {

class AffineTransform;

class MovedPaths {
public:
    enum class Kind : std::uint8_t { Moved = 0, Own = 1, Empty = 2 };

    MovedPaths() = default;
    // Paths made by moving `shape`, which carries the stroke state they share.
    explicit MovedPaths(BezierPath shape) { setShape(std::move(shape)); }

    std::size_t size() const { return kinds_.size(); }
    bool empty() const { return kinds_.empty(); }
    // No paths; the shape stays.
    void clear();
    void reserve(std::size_t count);

    // The shape a moved path is made from, at offset (0, 0).
    const BezierPath& shape() const { return shape_; }
    // Only while the list is empty: a moved path must keep meaning what it meant.
    void setShape(BezierPath shape);

    // The shape moved by `offset` (each point plus the offset); an empty shape gives an
    // empty path.
    void appendMoved(Point offset);
    // An empty path with the default stroke state.
    void appendEmpty();
    // Any path: held as the shape moved when it is exactly that (the shape is taken from
    // the first path of a list without one), as an empty path when it is one, else whole.
    void append(const BezierPath& path);

    // For a long list filled in pieces side by side: grows the list by `count` paths, each
    // to be written through the answer, before the list is used again, as a moved path
    // (kind Moved and its move) or an empty one (kind Empty and a move of (0, 0)). With an
    // empty shape there is no room for moves (`offsets` is null) and every path is empty.
    struct Room {
        Kind* kinds = nullptr;
        Point* offsets = nullptr;
    };
    Room appendRoom(std::size_t count);

    Kind kindAt(std::size_t index) const { return kinds_[index]; }
    // The move of a moved path; (0, 0) for the other kinds.
    Point offsetAt(std::size_t index) const;
    // The path at `index`, made.
    BezierPath pathAt(std::size_t index) const;
    // The path at `index`: the list's own copy of a whole path, or `scratch` made into
    // the moved shape or emptied (its storage kept, so a loop allocates nothing).
    const BezierPath& pathAt(std::size_t index, BezierPath& scratch) const;
    // How many paths are held whole.
    std::size_t ownCount() const { return own_.size(); }

    // Applies `t` to every path: the shape takes the linear part and each move the whole.
    void transform(const AffineTransform& t);

    // Equal when every path is equal, however it is held.
    friend bool operator==(const MovedPaths& a, const MovedPaths& b);

private:
    void growOffsets();

    BezierPath shape_;
    std::vector<Kind> kinds_;
    // One a path once any path is not empty (a list of empty paths holds none); a whole
    // path's entry holds its index in `own_` as x.
    std::vector<Point> offsets_;
    std::vector<BezierPath> own_;
};

} // namespace platform
