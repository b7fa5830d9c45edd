// PdfSeriesContent: grid coordinates, stroke and fill state, definitions and placements.
#include "platform/drawing/pdf/PdfSeriesContent.h"

#include "platform/drawing/PlaceSet.h"
#include "platform/drawing/pdf/PdfContent.h"

#include <QColor>

#include <algorithm>
#include <cmath>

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

class PolylineWriter {
public:
    PolylineWriter(PdfContent& out, bool simplify)
        : out_(out)
        , simplify_(simplify)
    {
    }

    void moveTo(GridPoint p)
    {
        flush();
        write(p, "m");
        start_ = at_ = p;
        open_ = true;
        drawn_ = false;
    }

    void lineTo(GridPoint p)
    {
        if (!open_) {
            moveTo(p);
            return;
        }
        if (!simplify_) {
            // Only a vertex that repeats the one before is left out.
            if (drawn_ && std::abs(p.x - at_.x) < 0.005 && std::abs(p.y - at_.y) < 0.005)
                return;
            write(p, "l");
            at_ = p;
            drawn_ = true;
            return;
        }
        const GridPoint v { p.x - at_.x, p.y - at_.y };
        const double d2 = v.x * v.x + v.y * v.y;
        if (cone_ && reach_ > kTolerance && d2 < (reach_ - kTolerance) * (reach_ - kTolerance)) {
            // The run comes back: what it reached is kept.
            flush();
            lineTo(p);
            return;
        }
        if (d2 <= kTolerance * kTolerance) {
            // Any line from the run's start passes this close to it.
            pending_ = p;
            hasPending_ = true;
            return;
        }
        // The rays from the run's start that pass within the tolerance of p lie between
        // the two tangents to the circle around p: v turned either way by asin(tol / d),
        // here scaled by d.
        const double s = std::sqrt(d2 - kTolerance * kTolerance);
        const GridPoint left { v.x * s - v.y * kTolerance, v.y * s + v.x * kTolerance };
        const GridPoint right { v.x * s + v.y * kTolerance, v.y * s - v.x * kTolerance };
        if (!cone_) {
            cone_ = true;
            low_ = right;
            high_ = left;
            reach_ = std::sqrt(d2);
            pending_ = p;
            hasPending_ = true;
            return;
        }
        // The cone is narrower than a half turn, so two signs tell whether v is inside.
        if (cross(low_, v) < 0.0 || cross(v, high_) < 0.0) {
            flush();
            lineTo(p);
            return;
        }
        if (cross(low_, right) > 0.0)
            low_ = right;
        if (cross(left, high_) > 0.0)
            high_ = left;
        reach_ = std::max(reach_, std::sqrt(d2));
        pending_ = p;
        hasPending_ = true;
    }

    void curveTo(GridPoint c1, GridPoint c2, GridPoint end)
    {
        if (!open_)
            moveTo(c1);
        flush();
        write(c1, nullptr);
        write(c2, nullptr);
        write(end, "c");
        at_ = end;
        drawn_ = true;
    }

    void closePath()
    {
        if (!open_)
            return;
        flush();
        out_.op("h");
        at_ = start_;
    }

    void finish() { flush(); }

private:
    // Ends the run at its last vertex.
    void flush()
    {
        if (hasPending_) {
            write(pending_, "l");
            at_ = pending_;
            drawn_ = true;
        }
        hasPending_ = false;
        cone_ = false;
    }

    void write(GridPoint p, const char* op)
    {
        out_.number(p.x, 1).number(p.y, 1);
        if (op)
            out_.op(op);
    }

    // Half a grid unit: a thirty-second of a point at 72 per inch.
    static constexpr double kTolerance = 0.5;

    PdfContent& out_;
    bool simplify_;
    GridPoint start_, at_, pending_;
    bool open_ = false;
    bool drawn_ = false;
    bool hasPending_ = false;
    bool cone_ = false;
    // The cone's bounding directions (low_ turned towards high_ by less than a half
    // turn) and the farthest distance the run has reached from its start.
    GridPoint low_, high_;
    double reach_ = 0.0;
};

} // namespace

std::optional<PdfForm> PdfSeriesContent::pathForm(
    const BezierPath& path, const MarkPaint& paint, const QTransform& toGrid)
{
    const auto scale = uniformScale(toGrid);
    if (!scale)
        return std::nullopt;
    const GridMap map(toGrid);
    PdfForm form;
    form.extGStates = graphicsState("/r", rgba(paint.color).a);
    PdfContent out;
    out.reserve(qsizetype(path.elementCount()) * 4 + 256);
    out.text("/r ").op("gs");
    writePaintState(out, path, paint, *scale);

    // A mitred stroke shows the turn at every vertex, however close its neighbours lie,
    // and dashes are laid along the length, which joining vertices shortens a little;
    // such strokes keep every vertex.
    const bool stroke = paint.kind == MarkPaint::Kind::Stroke;
    const bool keepVertices
        = stroke && (path.lineJoinStyle() == BezierPath::LineJoin::Miter || !path.lineDash().empty());
    PolylineWriter lines(out, !keepVertices);
    using Type = BezierPath::ElementType;
    GridPoint q[3];
    for (const auto& e : path.elements()) {
        const int n = BezierPath::pointCount(e.type);
        bool skip = false;
        for (int i = 0; i < n; ++i) {
            q[i] = map(e.points[std::size_t(i)]);
            if (!finite(q[i]))
                skip = true;
            else if (!inGuard(q[i]))
                return std::nullopt;
        }
        // Qt leaves out an element with a point that is not a number; so does this.
        if (skip)
            continue;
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
    lines.finish();
    writePaintOp(out, path, paint);
    form.content = out.takeBytes();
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
