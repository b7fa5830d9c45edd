// A series' plot geometry: its points mapped through the axes into symbols, bars, texts,
// error bars and the joined line or area, built once per change and kept (and archived)
// until the next change; plus the per-point text entries and labels the canvas asks for.
#include "graph/series/PLPBlock.h"

#include "graph/render/PLColorTable.h"
#include "graph/render/PLDrawingTextBuffer.h"
#include "graph/series/PLPlotMapping.h"
#include "graph/series/PLRegressionCurve.h"
#include "platform/drawing/AffineTransform.h"
#include "platform/drawing/AttributedString.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/Parallel.h"
#include "shared/PLNumberFormat.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numeric>
#include <utility>

namespace {

bool finitePoint(platform::Point p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// One point mapped into the canvas; `ok` is false when it has no finite position.
struct MappedPoint {
    platform::Point view;
    double baseY = 0.0;
    platform::Point high;
    platform::Point low;
    qint64 index = 0; // the point's index in the stored order
    bool ok = false;
};

// The base of a stacked bar for value y: the positive total for y >= 0, else the negative.
double stackBase(const std::optional<QVector<platform::Point>>& piled, qint64 index, double y)
{
    if (!piled || index < 0 || index >= piled->size())
        return 0.0;
    const platform::Point q = piled->at(index);
    return y >= 0.0 ? q.x : q.y;
}

// The canvas y of an error bound: on a logarithmic axis a bound at or below zero stops at
// the bottom of the axis instead of producing an infinite coordinate; a bound that still
// maps to no finite y collapses onto the point.
double boundY(const PLPlotMapping& m, double scaled, double pointY)
{
    if (m.scaleY == 0 && !(scaled > 0.0))
        return m.y0 + m.ys;
    const double y = m.viewYOfScaled(scaled);
    return std::isfinite(y) ? y : pointY;
}

// The joined line's steps, written to a path or, for a long series built in pieces, first
// counted and then written into the path's storage: one implementation for both, so the
// pieces give exactly the elements a single pass gives.
template <typename Sink>
void lineSegment(Sink& sink, platform::Point fromPrevPt, platform::Point toPt, bool likeSteps)
{
    if (likeSteps)
        sink.lineTo(platform::Point(toPt.x, fromPrevPt.y));
    sink.lineTo(toPt);
}

// Joins the right end of the previous bar's top to the left end of this one's and skips
// across the bar itself.
template <typename Sink> void barTopSegment(Sink& sink, platform::Point toPt, double barWidth)
{
    sink.lineTo(platform::Point(toPt.x - barWidth / 2.0, toPt.y));
    sink.moveTo(platform::Point(toPt.x + barWidth / 2.0, toPt.y));
}

// Counts the elements a piece of the line will hold.
struct CountingSink {
    std::size_t elements = 0;
    void moveTo(platform::Point) { ++elements; }
    void lineTo(platform::Point) { ++elements; }
};

// Writes a piece of the line into the room counted for it. A piece that continues a
// subpath begun in an earlier piece starts with a line, which the path would otherwise
// begin with a move to (0, 0).
struct SlotSink {
    platform::BezierPath::ElementType* types;
    platform::Point* points;
    void moveTo(platform::Point p)
    {
        *types++ = platform::BezierPath::ElementType::MoveTo;
        *points++ = p;
    }
    void lineTo(platform::Point p)
    {
        *types++ = platform::BezierPath::ElementType::LineTo;
        *points++ = p;
    }
};

// Long series are built in pieces side by side; see PLPBlock::setPlotPieces.
std::atomic<qint64> gPiecePoints { qint64(1) << 16 };
std::atomic<int> gPieceThreads { 0 };

std::size_t piecesFor(qint64 count)
{
    const qint64 minimum = std::max<qint64>(gPiecePoints.load(std::memory_order_relaxed), 1);
    const int asked = gPieceThreads.load(std::memory_order_relaxed);
    const qint64 threads = asked > 0 ? asked : platform::pieceThreads();
    return std::size_t(std::clamp<qint64>(std::min(threads, count / minimum), 1, std::max<qint64>(count, 1)));
}

} // namespace

void PLPBlock::setPlotPieces(qint64 minimumPoints, int threads)
{
    gPiecePoints.store(minimumPoints, std::memory_order_relaxed);
    gPieceThreads.store(threads, std::memory_order_relaxed);
}

void PLPBlock::createFLineOnPath(platform::BezierPath& path, platform::Point fromPrevPt, platform::Point toPt,
    qint64 lineType, const platform::Rect&, bool likeSteps) const
{
    if (PLLineCode::isLine(lineType))
        lineSegment(path, fromPrevPt, toPt, likeSteps);
}

void PLPBlock::createFLineOfBarOnPath(platform::BezierPath& path, platform::Point, platform::Point toPt,
    qint64 lineType, const platform::Rect&, double barWidth) const
{
    if (PLLineCode::isLine(lineType))
        barTopSegment(path, toPt, barWidth);
}

void PLPBlock::createPlotInPBlockScaleX(const PLPlotMapping& m)
{
    // The old geometry goes before the new is built, and the line and error bars are built
    // in the storage of the last build, emptied: a long series would otherwise hold the old
    // and the new geometry at once and fault in fresh pages for the new one.
    fSymbolArray_ = PLSymbolArray();
    std::vector<platform::BezierPath> errorBars = std::exchange(fEBarsPathArray_, {});
    errorBars.clear();
    platform::BezierPath line = std::exchange(fLinePath_, {});
    line.removeAllPoints();
    line.copyStrokeStateFrom(platform::BezierPath());

    const qint64 count = std::clamp<qint64>(fNSample_, 0, fXyDataArray_.size());
    if (!fFlg_ || count < 1) {
        setFSymbolArray(PLSymbolArray());
        setFEBarsPathArray({});
        setFLinePath({});
        return;
    }

    quint32 glyph = 0;
    platform::Point glyphOffset;
    platform::Font symbolFont = m.sFont;
    platform::Rect symbolRect;
    const bool pointSymbol = fSymbol_ >= 0 && fSymbol_ <= PLSymbolCode::kDigitLast;
    const bool barSymbol = !pointSymbol && PLSymbolCode::isBar(fSymbol_);
    const bool drawsErrorBars = PLErrorBarsType::isDrawn(fErrorBarsType_);
    // Every point symbol is one shape moved to its point: the shape is built once, at the
    // origin, and each point keeps only its place.
    platform::MovedPaths symbolPaths;
    std::vector<PLPointTextEntry> symbolTexts;
    if (pointSymbol) {
        symbolRect = fPointRectOfSymbol(fSymbol_, glyph, glyphOffset, symbolFont);
        platform::BezierPath shape;
        createFPointOnPath(shape, platform::Point(), fSymbol_, symbolRect, glyph, glyphOffset, symbolFont,
            platform::Rect(-1.0, -1.0, 2.0, 2.0), m.rotate);
        symbolPaths = platform::MovedPaths(std::move(shape));
    }
    const qint64 n = std::abs(fLine_);
    const bool steps = fLine_ < 0;
    const bool joined = fKindRegress_ == 0 && PLLineCode::isLine(n);
    const bool piled = m.arrayForPiled.has_value();
    const double halfBar = m.barWidth / 2.0;

    // The order to walk: the stored one, or by ascending x. Sorting an index (stable, so
    // equal x keep their order) lets texts, error pairs and stacked bases follow their points.
    // The points are read through a constant view: the series may share them with its
    // source or a copy, and a writable read would copy them all.
    const QVector<platform::Point>& data = fXyDataArray_;
    std::vector<qint64> order;
    const auto sortByX = [&]() {
        order.resize(static_cast<std::size_t>(count));
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(
            order.begin(), order.end(), [&data](qint64 a, qint64 b) { return data[a].x < data[b].x; });
    };
    if (fKindRegress_ != 0) {
        PLRegressionCurve::createRegressLineOnPath(*this, line, m.scaleX, m.scaleY, m.x0, m.y0, m.xs, m.ys,
            m.xdei, m.ydei, m.xClogspn, m.yClogspn, m.xexp, m.yexp, m.decade, m.enableRect, m.xOffset,
            m.baseLine);
    } else if (fIsAscendingOrderX_ || fPlaneAppearance_) {
        sortByX();
    }
    const auto at = [&order](qint64 k) { return order.empty() ? k : order[std::size_t(k)]; };

    // Each point's symbol has its place in the list from the start, so pieces write them
    // side by side.
    const platform::MovedPaths::Room symbolRoom
        = pointSymbol ? symbolPaths.appendRoom(std::size_t(count)) : platform::MovedPaths::Room();
    if (barSymbol)
        symbolPaths.reserve(std::size_t(count));
    if (drawsErrorBars)
        errorBars.reserve(std::size_t(count));

    // The same quotients as d.y / yexp + b / yexp, without dividing where the divisor is
    // one or the base is the constant zero of an unstacked series.
    const double unstackedBase = 0.0 / m.yexp;
    const auto mapPoint = [&](qint64 index) {
        MappedPoint mp;
        mp.index = index;
        const platform::Point d = data[index];
        const double b = piled ? stackBase(m.arrayForPiled, index, d.y) : 0.0;
        const double yv = (m.yexp == 1.0 ? d.y : d.y / m.yexp) + (piled ? b / m.yexp : unstackedBase);
        mp.view = platform::Point(m.viewX(d.x), m.viewYOfScaled(yv));
        mp.baseY = piled ? m.viewYOfScaled(b / m.yexp) : m.baseLine;
        mp.ok = finitePoint(mp.view) && std::isfinite(mp.baseY);
        if (mp.ok && drawsErrorBars) {
            const platform::Point e = eBarsDataAtIndex(index);
            mp.high = platform::Point(mp.view.x, boundY(m, e.x / m.yexp + b / m.yexp, mp.view.y));
            mp.low = platform::Point(mp.view.x, boundY(m, e.y / m.yexp + b / m.yexp, mp.view.y));
        }
        return mp;
    };

    // The geometry of the point at walk position k.
    const auto pointGeometry = [&](const MappedPoint& mp, qint64 k) {
        if (drawsErrorBars) {
            platform::BezierPath path;
            if (mp.ok)
                createErrorBarsOnPath(path, mp.view, mp.high, mp.low, fErrorBarsType_, m.enableRect);
            errorBars.push_back(std::move(path));
        }
        if (pointSymbol) {
            // A point outside the plot gets an empty path; so does every point when the
            // symbol has no shape.
            const std::size_t at = std::size_t(k);
            if (mp.ok && symbolRoom.offsets && m.enableRect.containsPoint(mp.view)) {
                symbolRoom.kinds[at] = platform::MovedPaths::Kind::Moved;
                symbolRoom.offsets[at] = mp.view;
            } else {
                symbolRoom.kinds[at] = platform::MovedPaths::Kind::Empty;
                if (symbolRoom.offsets)
                    symbolRoom.offsets[at] = platform::Point();
            }
        } else if (barSymbol) {
            platform::BezierPath path;
            if (mp.ok)
                createBarOnPath(
                    path, mp.view, fSymbol_, platform::Point(mp.view.x, mp.baseY), m.barWidth, m.enableRect);
            symbolPaths.append(path);
        } else if (mp.ok) {
            std::optional<PLPointTextEntry> entry;
            createFStringsOnDictionary(entry, mp.view, mp.index, m.sFont, m.enableRect);
            if (entry)
                symbolTexts.push_back(std::move(*entry));
        }
    };

    // The joined line breaks at a point without a finite position and starts again at the
    // next one, so no path ever holds an infinite or undefined coordinate.
    const auto startLine = [&](auto& sink, const MappedPoint& mp) {
        const double x = mp.view.x + halfBar;
        if (piled) {
            sink.moveTo(platform::Point(x, mp.view.y));
        } else if (fPlaneAppearance_) {
            sink.moveTo(platform::Point(x, mp.baseY));
            sink.lineTo(platform::Point(x, mp.view.y));
        } else {
            sink.moveTo(mp.view);
        }
    };

    // Walks positions from .. to - 1 after the point `previous` with the line open or not,
    // writing the line to `sink` and each point's geometry with `geometry`; answers the
    // last point drawn, if any.
    const auto walk
        = [&](qint64 from, qint64 to, MappedPoint previous, bool lineOpen, auto& sink, const auto& geometry) {
              MappedPoint lastDrawn;
              for (qint64 k = from; k < to; ++k) {
                  const MappedPoint mp = mapPoint(at(k));
                  if (joined && mp.ok) {
                      if (!lineOpen) {
                          startLine(sink, mp);
                          lineOpen = true;
                      } else if (piled) {
                          barTopSegment(sink, mp.view, m.barWidth);
                      } else {
                          lineSegment(sink, previous.view, mp.view, steps);
                      }
                  } else if (joined && !fPlaneAppearance_) {
                      lineOpen = false;
                  }
                  geometry(mp, k);
                  previous = mp;
                  if (mp.ok)
                      lastDrawn = mp;
              }
              return lastDrawn;
          };

    // Pieces side by side where a point's geometry is its place alone: error bars, bars and
    // texts make a path or a text a point, which costs the allocator more than a single
    // pass costs, and are built in one.
    const std::size_t pieces = pointSymbol && !drawsErrorBars ? piecesFor(count) : 1;
    MappedPoint lastDrawn;
    if (pieces == 1) {
        // A segment a point (two for steps and bar tops), with room for an area's ends.
        if (joined)
            line.reserve(std::size_t(count) * (steps || piled ? 2 : 1) + 3);
        lastDrawn = walk(0, count, MappedPoint(), false, line, pointGeometry);
    } else {
        // Each piece starts from the point before it, as the single pass would reach it:
        // the line is open there after a drawn point, or for an area after any drawn point
        // before. A first pass counts each piece's elements, so that the second writes
        // them straight into their place in the path.
        const auto bound = [&](std::size_t k) { return qint64(std::size_t(count) * k / pieces); };
        std::vector<std::size_t> elements(pieces, 0);
        std::vector<MappedPoint> lastOfPiece(pieces);
        std::vector<MappedPoint> before(pieces);
        const auto none = [](const MappedPoint&, qint64) {};
        platform::runPieces(pieces, [&](std::size_t k) {
            const qint64 from = bound(k);
            if (k > 0)
                before[k] = mapPoint(at(from - 1));
            if (!joined)
                return;
            CountingSink counter;
            lastOfPiece[k] = walk(from, bound(k + 1), before[k], before[k].ok, counter, none);
            elements[k] = counter.elements;
        });
        std::vector<bool> openAtStart(pieces, false);
        bool anyDrawn = false;
        for (std::size_t k = 0; k < pieces; ++k) {
            openAtStart[k] = k > 0 && (fPlaneAppearance_ ? anyDrawn : before[k].ok);
            if (lastOfPiece[k].ok) {
                anyDrawn = true;
                lastDrawn = lastOfPiece[k];
            }
        }
        // An area's piece that starts after a drawn point continues the line; its count
        // above assumed the line open only after a drawn point just before it.
        if (joined && fPlaneAppearance_) {
            platform::runPieces(pieces, [&](std::size_t k) {
                if (openAtStart[k] == before[k].ok)
                    return;
                CountingSink counter;
                walk(bound(k), bound(k + 1), before[k], openAtStart[k], counter, none);
                elements[k] = counter.elements;
            });
        }
        std::vector<std::size_t> firstElement(pieces, 0);
        std::size_t total = 0;
        for (std::size_t k = 0; k < pieces; ++k) {
            firstElement[k] = total;
            total += elements[k];
        }
        if (joined)
            line.reserve(total + (fPlaneAppearance_ ? 2 : 0)); // an area's ends follow
        const platform::BezierPath::LineSlots room
            = joined ? line.appendLineSlots(total) : platform::BezierPath::LineSlots();
        platform::runPieces(pieces, [&](std::size_t k) {
            SlotSink sink { room.types + (joined ? firstElement[k] : 0),
                room.points + (joined ? firstElement[k] : 0) };
            walk(bound(k), bound(k + 1), before[k], openAtStart[k], sink, pointGeometry);
        });
    }
    if (joined && fPlaneAppearance_ && lastDrawn.ok) {
        line.lineTo(platform::Point(lastDrawn.view.x + halfBar, lastDrawn.baseY));
        line.closePath();
    }

    setFSymbolArray(PLSymbolArray(std::move(symbolPaths), std::move(symbolTexts)));
    setFEBarsPathArray(std::move(errorBars));
    setFLinePath(std::move(line));
}

void PLPBlock::createFStringsOnDictionary(std::optional<PLPointTextEntry>& dictionary, platform::Point atPt,
    qint64 index, const platform::Font& font, const platform::Rect& enableRect) const
{
    dictionary.reset();
    const double size = fSymbolSize_ == -1 ? 7.2 : (fSymbolSize_ == 0 ? 9.0 : 12.0);
    const platform::Font textFont = font.withSize(size);
    if (!enableRect.containsPoint(atPt))
        return;
    PLPointTextEntry entry;
    entry.labelAttString = platform::AttributedString(
        pTextAtIndex(index), textFont, PLColorTable::rgbColorAtIndex(fColorSymbol_));
    entry.labelStrWidth = entry.labelAttString.size().width;
    entry.labelAscent = textFont.ascender();
    entry.positionX = atPt.x - entry.labelStrWidth / 2.0;
    entry.positionY = atPt.y + entry.labelAscent / 2.0;
    dictionary = std::move(entry);
}

platform::Rect PLPBlock::rectIncludingScatterLabels()
{
    if (fSymbol_ >= 0)
        return platform::Rect();
    // The series' own buffer lays the texts out; a series made without one uses a scratch one.
    PLDrawingTextBuffer scratch;
    PLDrawingTextBuffer& buffer = fTextBuff_ ? *fTextBuff_ : scratch;
    platform::Rect result;
    bool first = true;
    for (PLPointTextEntry& text : fSymbolArray_.texts()) {
        PLPointTextEntry* entry = &text;
        buffer.setTextStorage(entry->labelAttString);
        const platform::Point loc = buffer.locationForGlyphAtIndex(0);
        const platform::Rect used = buffer.usedRectForTextContainer();
        entry->labelSizeWidth = used.width();
        entry->labelSizeHeight = used.height();
        entry->labelXOffset = loc.x;
        entry->labelYOffset = loc.y;
        const platform::Rect r(
            entry->positionX - loc.x, entry->positionY - loc.y, used.width(), used.height());
        result = first ? r : result.united(r);
        first = false;
    }
    return result;
}

QString PLPBlock::scatterStrAtIndex(qint64 index, platform::Point& drawPoint, const PLPlotMapping& m) const
{
    const platform::Point d = xyDataAtIndex(index);
    drawPoint = platform::Point(m.viewX(d.x, false), m.viewYOfScaled(d.y / m.yexp));
    if (!finitePoint(drawPoint) || !m.enableRect.containsPoint(drawPoint))
        drawPoint = platform::Point(0.0, 0.0);
    return pTextAtIndex(index);
}

QString PLPBlock::barLabelStrAtIndex(
    qint64 index, platform::Point& drawPoint, const PLPlotMapping& m, qint64 labelType) const
{
    const platform::Point d = xyDataAtIndex(index);
    double yv = d.y / m.yexp;
    if (m.arrayForPiled && m.scaleY != 0)
        yv += stackBase(m.arrayForPiled, index, d.y) / m.yexp;
    drawPoint = platform::Point(m.viewX(d.x), m.viewYOfScaled(yv));
    if (!finitePoint(drawPoint) || !m.enableRect.containsPoint(drawPoint))
        drawPoint = platform::Point(0.0, 0.0);
    const double value = d.y / m.yexp;
    qint64 decimals = 0;
    QString text = platform::formatDouble(getProperFormat(value, decimals).toLatin1().constData(), value);
    if (labelType == 2) {
        const char16_t prefix = getAppendingCharForEngineering(text, qint64(std::log10(m.yexp)));
        if (prefix != 0)
            text += QChar(prefix);
    }
    return text;
}

void PLPBlock::adaptForTransMatrix(const platform::AffineTransform& t)
{
    // In place: a copy of a long line or of a path a point would double the memory held.
    for (platform::BezierPath& path : fEBarsPathArray_)
        path.transformUsingAffineTransform(t);
    if (fSymbol_ >= 0)
        fSymbolArray_.paths().transform(t);
    fLinePath_.transformUsingAffineTransform(t);
}
