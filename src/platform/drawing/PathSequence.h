// The paths a drawing pass paints one after the other, handed out one at a time: a plain
// list of paths, or a list of moved paths whose paths are made only as they are drawn.
#pragma once

#include "platform/drawing/BezierPath.h"
#include "platform/drawing/MovedPaths.h"

#include <span>
#include <vector>

namespace platform {

class PathSequence {
public:
    PathSequence(std::span<const BezierPath* const> paths)
        : paths_(paths)
    {
    }
    PathSequence(const std::vector<const BezierPath*>& paths)
        : paths_(paths)
    {
    }
    PathSequence(const MovedPaths& moved)
        : moved_(&moved)
    {
    }

    std::size_t size() const { return moved_ ? moved_->size() : paths_.size(); }
    // The path at `index`, or null for none; it may live in `scratch`, so it is valid
    // until `scratch` changes.
    const BezierPath* at(std::size_t index, BezierPath& scratch) const
    {
        return moved_ ? &moved_->pathAt(index, scratch) : paths_[index];
    }
    // The moved paths behind the sequence, or null for a plain list.
    const MovedPaths* moved() const { return moved_; }

private:
    std::span<const BezierPath* const> paths_;
    const MovedPaths* moved_ = nullptr;
};

} // namespace platform
