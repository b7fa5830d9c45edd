// A point list's storage taken whole and its pieces written in place.
#include "platform/drawing/PointList.h"

#include "platform/runtime/ListForOverwrite.h"
#include "platform/runtime/Parallel.h"

#include <algorithm>

namespace platform {

QVector<Point> pointsInPieces(qsizetype count, std::size_t pieces, const PointFill& fill)
{
    if (count <= 0)
        return {};
    pieces = std::clamp<std::size_t>(pieces, 1, std::size_t(count));
    QVector<Point> points = listForOverwrite<Point>(count);
    Point* out = points.data();
    const auto piece = [&](std::size_t k) {
        const qsizetype from = qsizetype(std::size_t(count) * k / pieces);
        const qsizetype to = qsizetype(std::size_t(count) * (k + 1) / pieces);
        fill(from, to, out + from);
    };
    if (pieces == 1)
        piece(0);
    else
        runPieces(pieces, piece);
    return points;
}

QVector<Point> pointsInPieces(qsizetype count, const PointFill& fill)
{
    constexpr qsizetype kPiecePoints = qsizetype(1) << 16;
    const qsizetype pieces
        = count < 4 * kPiecePoints ? 1 : std::min<qsizetype>(pieceThreads(), count / kPiecePoints);
    return pointsInPieces(count, std::size_t(pieces), fill);
}

} // namespace platform
