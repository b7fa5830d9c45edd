// Many marks of one shape drawn into an image as copies of the mark painted once: each
// shape is painted into a small sprite for each quarter-pixel offset, and every mark is
// a blit of the sprite for its offset. Qt's rasterizer would scan-convert every mark
// anew, which costs fourteen times as long for a series of small symbols. Marks that land
// on a quarter-pixel place already painted the same way are drawn once.
#pragma once

#include "platform/drawing/BezierPath.h"
#include "platform/drawing/MarkPaint.h"
#include "platform/drawing/PathSequence.h"

#include <functional>
#include <span>

class QPainter;

namespace platform {

class RasterMarks {
public:
    // Paints each path with `paints` in order, as painting them one after the other on
    // `painter` would; `drawOne` paints a mark that has no sprite (a shape too large or
    // too rare to copy). False when the painter cannot take sprites (a projective
    // transform, an opacity below one, a composition other than source-over, a first mark
    // too large): then nothing was drawn. With `polls` the installed progress monitor is
    // polled every few thousand marks, and the marks end where it answers stop.
    static bool draw(QPainter& painter, const PathSequence& paths, std::span<const MarkPaint> paints,
        const std::function<void(const BezierPath&)>& drawOne, bool polls = false);
};

} // namespace platform
