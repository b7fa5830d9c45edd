// PdfSeriesContent: grid coordinates, stroke and fill state, definitions and placements.
#include "platform/drawing/pdf/PdfSeriesContent.h"

#include "platform/drawing/PlaceSet.h"
#include "platform/drawing/pdf/PdfContent.h"
#include "platform/runtime/Parallel.h"

#include <QColor>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

namespace {

// Grid coordinates stay within 2^24, where a reader's single-precision arithmetic is still
// exact for whole numbers; anything further out is far off any page.
constexpr double kGuard = 16777216.0;
// A mark larger than this many grid units (256 points) is not drawn from a definition.
constexpr double kMarkExtent = 4096.0;
// Two marks have one shape when their points differ by less than this (in grid units)
// after the move that brings their first points together.
constexpr double kSameShape = 0.01;
// Distinct shapes kept as definitions in one run of marks; further shapes are written out.
constexpr std::size_t kMaxDefinitions = 8;
// Moves placed one after another before the position is set afresh, which bounds the
// error a reader that adds in single precision may collect.
constexpr int kMovesPerRun = 256;

struct GridPoint {
    double x = 0.0;
    double y = 0.0;
};

class GridMap {
public:
    explicit GridMap(const QTransform& t)
        : a_(t.m11())
        , b_(t.m12())
        , c_(t.m21())
        , d_(t.m22())
        , e_(t.dx())
        , f_(t.dy())
    {
    }
    GridPoint operator()(const Point& p) const
    {
        return { a_ * p.x + c_ * p.y + e_, b_ * p.x + d_ * p.y + f_ };
    }

private:
    double a_, b_, c_, d_, e_, f_;
};

// The scale of a transform that only scales uniformly, rotates, mirrors and moves.
std::optional<double> uniformScale(const QTransform& t)
{
    if (t.type() == QTransform::TxProject)
        return std::nullopt;
    const double a = t.m11(), b = t.m12(), c = t.m21(), d = t.m22();
    const double det = a * d - b * c;
    if (!std::isfinite(det) || !std::isfinite(t.dx()) || !std::isfinite(t.dy()) || std::abs(det) < 1e-12)
        return std::nullopt;
    const double rowA = a * a + b * b;
    const double rowB = c * c + d * d;
    const double tolerance = 1e-9 * (rowA + rowB);
    if (std::abs(rowA - rowB) > tolerance || std::abs(a * c + b * d) > tolerance)
        return std::nullopt;
    return std::sqrt(std::abs(det));
}

bool finite(const GridPoint& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

bool inGuard(const GridPoint& p)
{
    return std::abs(p.x) <= kGuard && std::abs(p.y) <= kGuard;
}

struct Rgba {
    double r, g, b, a;
};

Rgba rgba(const Color& color)
{
    const QColor c = color.toQColor();
    return { c.redF(), c.greenF(), c.blueF(), c.alphaF() };
}

// An ExtGState entry painting with `alpha` over whatever state the drawer left.
QByteArray graphicsState(const char* name, double alpha)
{
    PdfContent text;
    text.text(name).text(" << /ca ").number(alpha, 4).text("/CA ").number(alpha, 4);
    text.text("/BM /Normal /SMask /None /AIS false >> ");
    return text.takeBytes();
}

double strokeWidth(const BezierPath& path, const MarkPaint& paint)
{
    const double w = paint.lineWidth >= 0.0 ? paint.lineWidth : path.lineWidth();
    return std::isfinite(w) && w > 0.0 ? w : 0.0;
}

// Colour, and for a stroke the line state, of one paint, with lengths scaled to grid units.
void writePaintState(PdfContent& out, const BezierPath& path, const MarkPaint& paint, double scale)
{
    const Rgba c = rgba(paint.color);
    out.number(c.r, 4).number(c.g, 4).number(c.b, 4);
    if (paint.kind == MarkPaint::Kind::Fill) {
        out.op("rg");
        return;
    }
    out.op("RG");
    out.number(strokeWidth(path, paint) * scale, 3).text("w ");
    out.integer(int(path.lineCapStyle())).text("J ").integer(int(path.lineJoinStyle())).text("j ");
    const double miter = path.miterLimit();
    out.number(std::isfinite(miter) ? std::clamp(miter, 1.0, 1e4) : 10.0, 3).text("M ");
    // A dash pattern that cannot be drawn (a negative or endless length, nothing drawn
    // at all) strokes a solid line.
    const std::vector<double>& dash = path.lineDash();
    const bool drawable = !dash.empty()
        && std::all_of(dash.begin(), dash.end(), [](double d) { return std::isfinite(d) && d >= 0.0; })
        && std::any_of(dash.begin(), dash.end(), [](double d) { return d > 0.0; });
    out.text("[ ");
    if (drawable) {
        for (double d : dash)
            out.number(d * scale, 3);
    }
    const double phase = path.lineDashPhase();
    out.text("] ").number(drawable && std::isfinite(phase) ? phase * scale : 0.0, 3).op("d");
}

void writePaintOp(PdfContent& out, const BezierPath& path, const MarkPaint& paint)
{
    if (paint.kind == MarkPaint::Kind::Stroke)
        out.op("S");
    else
        out.op(path.windingRule() == BezierPath::WindingRule::EvenOdd ? "f*" : "f");
}

bool samePaintState(const BezierPath& a, const BezierPath& b)
{
    return a.lineWidth() == b.lineWidth() && a.lineCapStyle() == b.lineCapStyle()
        && a.lineJoinStyle() == b.lineJoinStyle() && a.miterLimit() == b.miterLimit()
        && a.windingRule() == b.windingRule() && a.lineDash() == b.lineDash()
        && a.lineDashPhase() == b.lineDashPhase();
}

// A mark's path in grid units less `origin`, every point finite.
struct MarkShape {
    std::vector<BezierPath::ElementType> types;
    std::vector<GridPoint> points;
    GridPoint origin;
    double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
};

// The path's shape in `shape` (whose storage is reused); false when a point is not
// finite, or the path is empty or starts other than with a move.
bool shapeOf(const BezierPath& path, const GridMap& map, MarkShape& shape)
{
    const auto& elements = path.elements();
    if (elements.empty() || elements.front().type != BezierPath::ElementType::MoveTo)
        return false;
    shape.types.clear();
    shape.points.clear();
    shape.minX = shape.minY = shape.maxX = shape.maxY = 0.0;
    shape.origin = map(elements.front().points[0]);
    if (!finite(shape.origin))
        return false;
    for (const auto& e : elements) {
        shape.types.push_back(e.type);
        for (int i = 0; i < BezierPath::pointCount(e.type); ++i) {
            const GridPoint g = map(e.points[std::size_t(i)]);
            const GridPoint p { g.x - shape.origin.x, g.y - shape.origin.y };
            if (!finite(p))
                return false;
            shape.points.push_back(p);
            shape.minX = std::min(shape.minX, p.x);
            shape.minY = std::min(shape.minY, p.y);
            shape.maxX = std::max(shape.maxX, p.x);
            shape.maxY = std::max(shape.maxY, p.y);
        }
    }
    return true;
}

bool sameShape(const MarkShape& a, const MarkShape& b)
{
    if (a.types != b.types)
        return false;
    for (std::size_t i = 0; i < a.points.size(); ++i) {
        if (std::abs(a.points[i].x - b.points[i].x) > kSameShape
            || std::abs(a.points[i].y - b.points[i].y) > kSameShape)
            return false;
    }
    return true;
}

void writeShape(PdfContent& out, const MarkShape& shape, GridPoint at)
{
    std::size_t k = 0;
    const auto point = [&]() {
        const GridPoint& p = shape.points[k++];
        out.number(p.x + at.x, 2).number(p.y + at.y, 2);
    };
    for (BezierPath::ElementType type : shape.types) {
        switch (type) {
        case BezierPath::ElementType::MoveTo:
            point();
            out.op("m");
            break;
        case BezierPath::ElementType::LineTo:
            point();
            out.op("l");
            break;
        case BezierPath::ElementType::CurveTo:
            point();
            point();
            point();
            out.op("c");
            break;
        case BezierPath::ElementType::ClosePath:
            out.op("h");
            break;
        }
    }
}

// Every paint of a mark at `at` (grid units); graphics states /p0, /p1, ... when a paint
// is translucent.
void writeMark(PdfContent& out, const MarkShape& shape, const BezierPath& path,
    std::span<const MarkPaint> paints, bool translucent, double scale, GridPoint at)
{
    for (std::size_t i = 0; i < paints.size(); ++i) {
        if (translucent)
            out.text("/p").integer(qint64(i)).op("gs");
        writePaintState(out, path, paints[i], scale);
        writeShape(out, shape, at);
        writePaintOp(out, path, paints[i]);
    }
}

QByteArray paintStates(std::span<const MarkPaint> paints)
{
    QByteArray states;
    for (std::size_t i = 0; i < paints.size(); ++i)
        states += graphicsState(("/p" + std::to_string(i)).c_str(), rgba(paints[i].color).a);
    return states;
}

// Writes a path's subpaths, leaving out line vertices that the lines between the kept
// ones pass within kTolerance of: a run of vertices is joined into one line while every
// vertex lies within the cone of directions from the run's start that passes near all of
// them, and the run moves steadily away from its start. A run that turns or comes back
// ends at its last vertex, so corners and spikes beyond the tolerance are kept.
double cross(const GridPoint& a, const GridPoint& b)
{
    return a.x * b.y - a.y * b.x;
}

// What a writer holds between elements: with its vertices written so far, all that decides
// what it writes next. Trivial, so that many can be kept without being set up.
struct WriterState {
    GridPoint start, at, pending;
    // The cone's bounding directions (low turned towards high by less than a half turn)
    // and the farthest distance the run has reached from its start.
    GridPoint low, high;
    double reach;
    std::size_t writes;
    bool open, drawn, hasPending, cone;
    // A writer that took up a path in the middle does not know its subpath's start until
    // it meets a move, and notes whether it closed a subpath without knowing it.
    bool startKnown, closedBlind;
};

class PolylineWriter {
public:
    PolylineWriter(PdfContent& out, bool simplify)
        : out_(&out)
        , simplify_(simplify)
        , s_ {}
    {
        s_.startKnown = true;
    }

    // Writes to `out` from now on.
    void setOutput(PdfContent& out) { out_ = &out; }
    const WriterState& state() const { return s_; }
    // Takes up a path in the middle without knowing what was drawn before: as though a run
    // had just ended at `at`, in a subpath whose start is not known.
    void resumeAt(GridPoint at)
    {
        s_.open = s_.drawn = true;
        s_.at = at;
        s_.hasPending = s_.cone = false;
        s_.startKnown = false;
    }
    // Goes on from where a writer in `state` is, knowing what it knows.
    void resumeFrom(const WriterState& state) { s_ = state; }
    // Takes the state of a writer that took up the path in the middle and has been found
    // to write what this one would; the subpath's start stays this one's where `guess`
    // has not met it.
    void adopt(const WriterState& guess)
    {
        const WriterState mine = s_;
        s_ = guess;
        if (!s_.startKnown) {
            s_.start = mine.start;
            s_.startKnown = mine.startKnown;
        }
    }
    // Whether a writer in state `guess`, fed the same elements from here on, writes what
    // this one writes: the states are the same in every part that decides it. A guess that
    // does not know its subpath's start is taken as long as it never needs it, which only
    // the rest of its feeding tells.
    bool sameFuture(const WriterState& guess) const
    {
        if (guess.startKnown && (!s_.startKnown || !same(s_.start, guess.start)))
            return false;
        if (s_.open != guess.open || s_.drawn != guess.drawn || !same(s_.at, guess.at)
            || s_.hasPending != guess.hasPending || s_.cone != guess.cone)
            return false;
        if (s_.hasPending && !same(s_.pending, guess.pending))
            return false;
        return !s_.cone || (same(s_.low, guess.low) && same(s_.high, guess.high) && s_.reach == guess.reach);
    }

    void moveTo(GridPoint p)
    {
        flush();
        write(p, "m");
        s_.start = s_.at = p;
        s_.startKnown = true;
        s_.open = true;
        s_.drawn = false;
    }

    void lineTo(GridPoint p)
    {
        if (!s_.open) {
            moveTo(p);
            return;
        }
        if (!simplify_) {
            // Only a vertex that repeats the one before is left out.
            if (s_.drawn && std::abs(p.x - s_.at.x) < 0.005 && std::abs(p.y - s_.at.y) < 0.005)
                return;
            write(p, "l");
            s_.at = p;
            s_.drawn = true;
            return;
        }
        const GridPoint v { p.x - s_.at.x, p.y - s_.at.y };
        const double d2 = v.x * v.x + v.y * v.y;
        if (s_.cone && s_.reach > kTolerance && d2 < (s_.reach - kTolerance) * (s_.reach - kTolerance)) {
            // The run comes back: what it reached is kept.
            flush();
            lineTo(p);
            return;
        }
        if (d2 <= kTolerance * kTolerance) {
            // Any line from the run's start passes this close to it.
            s_.pending = p;
            s_.hasPending = true;
            return;
        }
        // The rays from the run's start that pass within the tolerance of p lie between
        // the two tangents to the circle around p: v turned either way by asin(tol / d),
        // here scaled by d.
        const double s = std::sqrt(d2 - kTolerance * kTolerance);
        const GridPoint left { v.x * s - v.y * kTolerance, v.y * s + v.x * kTolerance };
        const GridPoint right { v.x * s + v.y * kTolerance, v.y * s - v.x * kTolerance };
        if (!s_.cone) {
            s_.cone = true;
            s_.low = right;
            s_.high = left;
            s_.reach = std::sqrt(d2);
            s_.pending = p;
            s_.hasPending = true;
            return;
        }
        // The cone is narrower than a half turn, so two signs tell whether v is inside.
        if (cross(s_.low, v) < 0.0 || cross(v, s_.high) < 0.0) {
            flush();
            lineTo(p);
            return;
        }
        if (cross(s_.low, right) > 0.0)
            s_.low = right;
        if (cross(left, s_.high) > 0.0)
            s_.high = left;
        s_.reach = std::max(s_.reach, std::sqrt(d2));
        s_.pending = p;
        s_.hasPending = true;
    }

    void curveTo(GridPoint c1, GridPoint c2, GridPoint end)
    {
        if (!s_.open)
            moveTo(c1);
        flush();
        write(c1, nullptr);
        write(c2, nullptr);
        write(end, "c");
        s_.at = end;
        s_.drawn = true;
    }

    void closePath()
    {
        if (!s_.open)
            return;
        flush();
        out_->op("h");
        if (!s_.startKnown)
            s_.closedBlind = true;
        s_.at = s_.start;
    }

    void finish() { flush(); }

private:
    static bool same(const GridPoint& a, const GridPoint& b) { return a.x == b.x && a.y == b.y; }

    // Ends the run at its last vertex.
    void flush()
    {
        if (s_.hasPending) {
            write(s_.pending, "l");
            s_.at = s_.pending;
            s_.drawn = true;
        }
        s_.hasPending = false;
        s_.cone = false;
    }

    void write(GridPoint p, const char* op)
    {
        out_->number(p.x, 1).number(p.y, 1);
        if (op)
            out_->op(op);
        ++s_.writes;
    }

    // Half a grid unit: a thirty-second of a point at 72 per inch.
    static constexpr double kTolerance = 0.5;

    PdfContent* out_;
    bool simplify_;
    WriterState s_;
};

// How feeding a stretch of elements to a writer ended.
enum class Fed { Done, Stopped, OutOfGuard };

using ElementIterator = BezierPath::Elements::const_iterator;

// Feeds the elements `first` to `last` - 1 (`it` at `first`) to `lines`; after each,
// `stop(index)` may end the feeding there (`stoppedAt` the element last fed).
template <typename Stop>
Fed feedElements(PolylineWriter& lines, const GridMap& map, ElementIterator it, std::size_t first,
    std::size_t last, Stop&& stop, std::size_t& stoppedAt)
{
    using Type = BezierPath::ElementType;
    GridPoint q[3];
    for (std::size_t index = first; index < last; ++index, ++it) {
        const BezierPath::Element e = *it;
        const int n = BezierPath::pointCount(e.type);
        bool skip = false;
        for (int i = 0; i < n; ++i) {
            q[i] = map(e.points[std::size_t(i)]);
            if (!finite(q[i]))
                skip = true;
            else if (!inGuard(q[i]))
                return Fed::OutOfGuard;
        }
        // Qt leaves out an element with a point that is not a number; so does this.
        if (!skip) {
            switch (e.type) {
            case Type::MoveTo:
                lines.moveTo(q[0]);
                break;
            case Type::LineTo:
                lines.lineTo(q[0]);
                break;
            case Type::CurveTo:
                lines.curveTo(q[0], q[1], q[2]);
                break;
            case Type::ClosePath:
                lines.closePath();
                break;
            }
        }
        if (stop(index)) {
            stoppedAt = index;
            return Fed::Stopped;
        }
    }
    stoppedAt = last - 1;
    return Fed::Done;
}

// A path shorter than this is written on one thread: starting threads would cost more.
constexpr std::size_t kMinPieceElements = 50000;
// The states a piece keeps of where the writer of the pieces before may meet its own.
constexpr std::size_t kMaxMeetings = 1024;

// One piece of a path written on a thread of its own. Its writer takes up the path at the
// piece's first element guessing what was drawn before, and publishes its state after each
// element at which it wrote, up to kMaxMeetings of them: where the exact writer, coming
// from the piece before, finds the same state, the two write the same from then on.
// Having written its piece, the writer goes on into the next piece until it meets that
// piece's writer so (the extension), sparing the exact writer that stretch.
struct PathPiece {
    struct Meeting {
        std::size_t element;
        qsizetype offset;
        WriterState state;
    };

    // Storage for the meetings, left untouched until a meeting is kept in it.
    struct FreeMeetings {
        void operator()(Meeting* m) const { ::operator delete(m); }
    };

    PdfContent out;
    std::optional<PolylineWriter> lines;
    std::unique_ptr<Meeting, FreeMeetings> meetings;
    std::atomic<std::size_t> published { 0 };
    std::atomic<bool> done { false };
    Fed fed = Fed::Done;

    PdfContent extensionOut;
    std::optional<PolylineWriter> extension;
    // The last element the extension fed, and the meeting of the next piece it found.
    std::size_t extensionLast = 0;
    std::optional<std::size_t> extensionMet;
};

// The extension of `piece` from its end into `next` (elements `first` to `last` - 1): it
// stops at a meeting with `next`'s writer, or where it catches up with what that writer
// has published, or at the end of `next`.
void extendInto(PathPiece& piece, const PathPiece& next, const GridMap& map, bool simplify,
    ElementIterator it, std::size_t first, std::size_t last)
{
    piece.extension.emplace(piece.extensionOut, simplify);
    piece.extension->resumeFrom(piece.lines->state());
    PolylineWriter& lines = *piece.extension;
    std::size_t m = 0;
    bool noMore = false;
    const Fed fed = feedElements(
        lines, map, it, first, last,
        [&](std::size_t index) {
            if (noMore)
                return false;
            const bool finished = next.done.load(std::memory_order_acquire);
            const std::size_t count = next.published.load(std::memory_order_acquire);
            while (m < count && next.meetings.get()[m].element < index)
                ++m;
            if (m == count) {
                // Past the last meeting there is: going on still brings the exact state
                // to the end of the next piece. Past what is published yet: the exact
                // writer goes on from here.
                noMore = finished;
                return !finished;
            }
            if (next.meetings.get()[m].element == index && lines.sameFuture(next.meetings.get()[m].state)) {
                piece.extensionMet = m;
                return true;
            }
            return false;
        },
        piece.extensionLast);
    if (fed == Fed::OutOfGuard)
        piece.fed = Fed::OutOfGuard;
}

// The path written between `head` and `tail` in pieces starting at `starts` (0 first,
// increasing), each on a thread of its own; the bytes are those that writing the whole
// path in one go makes.
std::optional<QByteArray> pathInPieces(const BezierPath& path, const GridMap& map, bool simplify,
    const PdfContent& head, const PdfContent& tail, std::span<const std::size_t> starts)
{
    const BezierPath::Elements elements = path.elements();
    std::vector<std::size_t> cuts(starts.begin(), starts.end());
    cuts.push_back(elements.size());
    const std::size_t pieceCount = cuts.size() - 1;
    std::vector<ElementIterator> at;
    at.reserve(cuts.size());
    std::vector<GridPoint> guess(cuts.size());
    for (std::size_t k = 0; k < cuts.size(); ++k) {
        if (k > 0 && k < pieceCount) {
            // The previous element's end, where a run most likely just ended.
            const BezierPath::Element e = elements[cuts[k] - 1];
            const int n = BezierPath::pointCount(e.type);
            const GridPoint end = n > 0 ? map(e.points[std::size_t(n - 1)]) : GridPoint {};
            guess[k] = finite(end) ? end : GridPoint {};
        }
        at.push_back(elements.iteratorAt(cuts[k]));
    }

    std::vector<PathPiece> pieces(pieceCount);
    runPieces(pieceCount, [&](std::size_t k) {
        PathPiece& piece = pieces[k];
        const std::size_t first = cuts[k], last = cuts[k + 1];
        piece.out.reserve(qsizetype(last - first) * 4 + (k == 0 ? head.size() : 0) + 64);
        piece.lines.emplace(piece.out, simplify);
        PolylineWriter& lines = *piece.lines;
        std::size_t stoppedAt = 0;
        if (k == 0) {
            piece.out.text(std::string_view(head.bytes().constData(), std::size_t(head.size())));
            piece.fed = feedElements(
                lines, map, at[k], first, last, [](std::size_t) { return false; }, stoppedAt);
        } else {
            lines.resumeAt(guess[k]);
            const std::size_t capacity = std::min(kMaxMeetings, last - first);
            piece.meetings.reset(
                static_cast<PathPiece::Meeting*>(::operator new(capacity * sizeof(PathPiece::Meeting))));
            std::size_t count = 0;
            std::size_t written = 0;
            piece.fed = feedElements(
                lines, map, at[k], first, last,
                [&](std::size_t index) {
                    if (lines.state().writes != written && count < capacity) {
                        written = lines.state().writes;
                        std::construct_at(
                            piece.meetings.get() + count, index, piece.out.size(), lines.state());
                        ++count;
                        piece.published.store(count, std::memory_order_release);
                    }
                    return false;
                },
                stoppedAt);
            piece.done.store(true, std::memory_order_release);
        }
        if (k == 0)
            piece.done.store(true, std::memory_order_release);
        if (piece.fed != Fed::OutOfGuard && k + 1 < pieceCount)
            extendInto(piece, pieces[k + 1], map, simplify, at[k + 1], cuts[k + 1], cuts[k + 2]);
    });
    for (const PathPiece& piece : pieces) {
        if (piece.fed == Fed::OutOfGuard)
            return std::nullopt;
    }

    // The exact writer follows the pieces: through each piece's extension where it is the
    // state that writer ended in, on its own where no extension serves, and into the next
    // piece's bytes from where it meets that piece's writer.
    struct Span {
        const PdfContent* content;
        qsizetype from;
        // Freed once copied, when it is ours.
        PdfContent* owned;
    };
    std::vector<Span> spans { { &pieces[0].out, 0, &pieces[0].out } };
    std::vector<PdfContent> between(pieceCount + 1);
    PolylineWriter exact = *pieces[0].lines;
    bool followsPrevious = true; // the exact state is that the piece before ended in
    for (std::size_t k = 1; k < pieceCount; ++k) {
        PathPiece& previous = pieces[k - 1];
        PathPiece& piece = pieces[k];
        const bool closedBlind = piece.lines->state().closedBlind;
        const auto meets
            = [&](std::size_t m) { return piece.meetings.get()[m].state.startKnown || !closedBlind; };
        std::optional<std::size_t> met;
        std::size_t next = cuts[k];
        ElementIterator it = at[k];
        if (followsPrevious && previous.extension && !previous.extension->state().closedBlind) {
            spans.push_back({ &previous.extensionOut, 0, &previous.extensionOut });
            exact.adopt(previous.extension->state());
            next = previous.extensionLast + 1;
            if (previous.extensionMet && meets(*previous.extensionMet))
                met = previous.extensionMet;
            else
                std::advance(it, next - cuts[k]);
        }
        if (!met && next < cuts[k + 1]) {
            exact.setOutput(between[k]);
            const std::size_t count = piece.published.load(std::memory_order_acquire);
            std::size_t m = 0;
            std::size_t metAt = 0;
            const Fed fed = feedElements(
                exact, map, it, next, cuts[k + 1],
                [&](std::size_t index) {
                    while (m < count && piece.meetings.get()[m].element < index)
                        ++m;
                    return m < count && piece.meetings.get()[m].element == index && meets(m)
                        && exact.sameFuture(piece.meetings.get()[m].state);
                },
                metAt);
            if (fed == Fed::OutOfGuard)
                return std::nullopt;
            spans.push_back({ &between[k], 0, &between[k] });
            if (fed == Fed::Stopped)
                met = m;
        }
        followsPrevious = met.has_value();
        if (met) {
            spans.push_back({ &piece.out, piece.meetings.get()[*met].offset, &piece.out });
            exact.adopt(piece.lines->state());
        }
    }
    exact.setOutput(between[pieceCount]);
    exact.finish();
    spans.push_back({ &between[pieceCount], 0, &between[pieceCount] });
    spans.push_back({ &tail, 0, nullptr });

    // What no span takes goes before the copying, and each span once copied, so the bytes
    // are held about once, not twice.
    const auto release = [&spans](PdfContent& content) {
        if (std::none_of(
                spans.begin(), spans.end(), [&](const Span& span) { return span.owned == &content; }))
            (void)content.takeBytes();
    };
    for (PathPiece& piece : pieces) {
        release(piece.out);
        release(piece.extensionOut);
    }

    qsizetype total = 0;
    for (const Span& span : spans)
        total += span.content->size() - span.from;
    QByteArray bytes;
    bytes.resize(total);
    char* to = bytes.data();
    for (const Span& span : spans) {
        const qsizetype size = span.content->size() - span.from;
        copyInPieces(to, span.content->bytes().constData() + span.from, std::size_t(size));
        to += size;
        if (span.owned)
            (void)span.owned->takeBytes();
    }
    return bytes;
}

// The pieces a path of `count` elements is written in, by its length and the processors.
std::vector<std::size_t> pieceStarts(std::size_t count)
{
    const std::size_t pieces
        = std::clamp<std::size_t>(count / kMinPieceElements, 1, std::size_t(computeThreads()));
    std::vector<std::size_t> starts(pieces);
    for (std::size_t k = 0; k < pieces; ++k)
        starts[k] = count * k / pieces;
    return starts;
}

} // namespace

std::optional<PdfForm> PdfSeriesContent::pathForm(
    const BezierPath& path, const MarkPaint& paint, const QTransform& toGrid)
{
    return pathFormInPieces(path, paint, toGrid, pieceStarts(path.elements().size()));
}

std::optional<PdfForm> PdfSeriesContent::pathFormInPieces(const BezierPath& path, const MarkPaint& paint,
    const QTransform& toGrid, std::span<const std::size_t> starts)
{
    const auto scale = uniformScale(toGrid);
    if (!scale)
        return std::nullopt;
    const GridMap map(toGrid);
    PdfForm form;
    form.extGStates = graphicsState("/r", rgba(paint.color).a);
    PdfContent head;
    head.text("/r ").op("gs");
    writePaintState(head, path, paint, *scale);

    // A mitred stroke shows the turn at every vertex, however close its neighbours lie,
    // and dashes are laid along the length, which joining vertices shortens a little;
    // such strokes keep every vertex.
    const bool stroke = paint.kind == MarkPaint::Kind::Stroke;
    const bool keepVertices
        = stroke && (path.lineJoinStyle() == BezierPath::LineJoin::Miter || !path.lineDash().empty());
    // Pieces start at 0 and at increasing elements inside the path.
    const std::size_t count = path.elements().size();
    std::vector<std::size_t> cuts { 0 };
    for (std::size_t start : starts) {
        if (start > cuts.back() && start < count)
            cuts.push_back(start);
    }
    PdfContent tail;
    writePaintOp(tail, path, paint);
    std::optional<QByteArray> content = pathInPieces(path, map, !keepVertices, head, tail, cuts);
    if (!content)
        return std::nullopt;
    form.content = std::move(*content);
    return form;
}

std::optional<PdfForm> PdfSeriesContent::marksForm(
    const PathSequence& paths, std::span<const MarkPaint> paints, const QTransform& toGrid)
{
    const auto scale = uniformScale(toGrid);
    if (!scale || paints.empty())
        return std::nullopt;
    const GridMap map(toGrid);
    const bool translucent
        = std::any_of(paints.begin(), paints.end(), [](const MarkPaint& p) { return rgba(p.color).a < 1.0; });
    // Painting an opaque mark again where it was just painted changes nothing; with a
    // single colour, the marks' union is the picture whatever their order.
    const bool anyOrder = !translucent && paints.size() == 1;

    struct Definition {
        MarkShape shape;
        // A copy: the marks may be made one at a time in a scratch path.
        BezierPath path;
    };
    std::vector<Definition> definitions;
    PdfForm form;
    form.extGStates = graphicsState("/r", 1.0);
    PdfContent out;
    out.reserve(qsizetype(paths.size()) * 24 + 256);
    out.text("/r ").op("gs").op("q");
    long long atX = 0, atY = 0; // the current move, grid units
    int moves = 0;
    long long lastX = 0, lastY = 0;
    std::size_t lastDefinition = kMaxDefinitions;
    PlaceSet painted(anyOrder && !translucent ? paths.size() : 0);
    MarkShape scratch;
    MarkShape* shape = &scratch;
    const auto restart = [&]() {
        out.op("Q").op("q");
        atX = atY = 0;
        moves = 0;
    };

    // Every moved path of a list is its shape moved: once one of them has its definition,
    // the others are placed by their first point alone, without being made.
    const MovedPaths* moved = paths.moved();
    std::optional<std::size_t> movedDefinition;
    const Point movedFirst
        = moved && !moved->shape().isEmpty() ? moved->shape().elements().front().points[0] : Point();
    BezierPath made;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const bool isMoved = moved && moved->kindAt(i) == MovedPaths::Kind::Moved;
        std::size_t d = 0;
        GridPoint origin;
        if (isMoved && movedDefinition) {
            const Point offset = moved->offsetAt(i);
            origin = map(Point(movedFirst.x + offset.x, movedFirst.y + offset.y));
            if (!finite(origin) || !inGuard(origin))
                continue;
            d = *movedDefinition;
        } else {
            const BezierPath* path = paths.at(i, made);
            if (!path)
                continue;
            // A mark with a point that is not a number has no place to be drawn.
            if (!shapeOf(*path, map, scratch))
                continue;
            origin = shape->origin;
            if (!inGuard(origin))
                continue;
            const double extent = std::max({ -shape->minX, -shape->minY, shape->maxX, shape->maxY });
            if (extent > kMarkExtent)
                return std::nullopt;
            while (d < definitions.size()
                && !(samePaintState(definitions[d].path, *path) && sameShape(definitions[d].shape, *shape)))
                ++d;
            if (d == definitions.size() && definitions.size() < kMaxDefinitions)
                definitions.push_back({ *shape, *path });
            if (d == definitions.size()) {
                // Written out in full, from the form's origin.
                restart();
                writeMark(out, *shape, *path, paints, translucent, *scale, origin);
                lastDefinition = kMaxDefinitions;
                continue;
            }
            if (isMoved)
                movedDefinition = d;
        }
        const long long x = std::llround(origin.x);
        const long long y = std::llround(origin.y);
        if (!translucent) {
            if (anyOrder) {
                const quint64 key = PlaceSet::key(d, x, y);
                if (!painted.insert(key))
                    continue;
            } else if (d == lastDefinition && x == lastX && y == lastY) {
                continue;
            }
        }
        if (moves == kMovesPerRun)
            restart();
        out.text("1 0 0 1 ").integer(x - atX).integer(y - atY).text("cm /m").integer(qint64(d)).op("Do");
        atX = x;
        atY = y;
        ++moves;
        lastDefinition = d;
        lastX = x;
        lastY = y;
    }
    out.op("Q");
    form.content = out.takeBytes();
    if (translucent)
        form.extGStates += paintStates(paints);
    for (const Definition& definition : definitions) {
        PdfForm mark;
        double pad = 2.0;
        for (const MarkPaint& paint : paints) {
            if (paint.kind == MarkPaint::Kind::Stroke) {
                // Half the width beside the path, or a miter's reach at a join.
                const double miter = std::clamp(definition.path.miterLimit(), 1.0, 1e4);
                const double width = strokeWidth(definition.path, paint) * *scale;
                pad = std::max(pad, width * std::max(miter, 1.5) / 2.0 + 2.0);
            }
        }
        const MarkShape& s = definition.shape;
        mark.bbox = { s.minX - pad, s.minY - pad, s.maxX + pad, s.maxY + pad };
        PdfContent text;
        writeMark(text, s, definition.path, paints, translucent, *scale, GridPoint {});
        mark.content = text.takeBytes();
        if (translucent)
            mark.extGStates = paintStates(paints);
        form.forms.push_back(std::move(mark));
    }
    return form;
}

} // namespace platform
