// Our own PDF content for what Qt writes at great length. A long path becomes one fill or
// stroke with whole-numbered vertices on a fine grid, consecutive vertices that land on
// one grid point merged. Repeated marks become one definition per shape placed by small
// moves, and marks that land on a grid point already painted the same way are drawn once.
#pragma once

#include "platform/drawing/BezierPath.h"
#include "platform/drawing/MarkPaint.h"
#include "platform/drawing/PathSequence.h"
#include "platform/drawing/pdf/PdfForm.h"

#include <QTransform>

#include <optional>
#include <span>

namespace platform {

class PdfSeriesContent {
public:
    // `toGrid` maps path coordinates to grid units (device coordinates times the grid).
    // Nothing when the transform is not a uniform scale with rotation and translation, or
    // a coordinate lies too far out for the grid; Qt then draws the path itself.
    static std::optional<PdfForm> pathForm(
        const BezierPath& path, const MarkPaint& paint, const QTransform& toGrid);
    // The same form written in pieces that start at the elements `starts` (those that are
    // not increasing or lie outside the path are left out), side by side; pathForm
    // chooses the pieces by the path's length and the processors.
    static std::optional<PdfForm> pathFormInPieces(const BezierPath& path, const MarkPaint& paint,
        const QTransform& toGrid, std::span<const std::size_t> starts);
    // Every path painted with `paints` in order, as drawing them one after the other would.
    static std::optional<PdfForm> marksForm(
        const PathSequence& paths, std::span<const MarkPaint> paints, const QTransform& toGrid);
};

} // namespace platform
