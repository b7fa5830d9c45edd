// Long lists of points written side by side. Touching fresh memory for the first time is
// most of what filling a list of a million points costs, and one core does that slowly, so
// a long list is allocated once and its pieces are written on threads of their own.
#pragma once

#include "platform/drawing/Geometry.h"

#include <QVector>

#include <functional>

namespace platform {

// Writes points from .. to - 1 of a list at out[0] .. out[to - from - 1]; every one of
// them must be written.
using PointFill = std::function<void(qsizetype from, qsizetype to, Point* out)>;

// A list of `count` points filled by `fill` in up to `pieces` pieces, each on a thread of
// its own (the first on this one). The list holds no more room than its points, and is the
// same whatever the number of pieces, as `fill` writes each point from its index alone.
QVector<Point> pointsInPieces(qsizetype count, std::size_t pieces, const PointFill& fill);
// As above, in as many pieces as suit the length: one below a quarter of a million points,
// then up to pieceThreads() of at least 65536 points each.
QVector<Point> pointsInPieces(qsizetype count, const PointFill& fill);

} // namespace platform
