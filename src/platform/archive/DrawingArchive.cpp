// Archive forms of the drawing values, and their bounded, shape-checked readers.
#include "platform/archive/DrawingArchive.h"

#include "platform/archive/ArchiveFormat.h"
#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"
#include "platform/runtime/Progress.h"

#include <QCborArray>
#include <QCborMap>
#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cmath>
#include <mutex>

namespace platform {

namespace {
// Turns drawing values into CBOR and back. The writers build small arrays or maps; the readers
// check type, count and finiteness before building anything, and answer a fallback or nothing when
// a check fails. A list of paths is packed as one stroke state, one shape, a kind byte per path,
// offsets, nudges and the geometries that do not follow the shape; movedPathsFromCbor undoes this,
// and packedPathsFromCbor expands its result. The keyed encode and decode functions and the
// variant codecs at the end are thin layers over the same conversions, so a change of form must be
// made in writer and reader together.
constexpr qsizetype kCoordinateBytes = 8;

// Reads `count` finite numbers from an array of exactly that size.
bool finiteNumbers(const QCborValue& v, qsizetype count, double* out)
{
    // The output is filled while checking, so after a false return `out` may be partly written and
    // callers must not use it.
    if (!v.isArray())
        return false;
    const QCborArray a = v.toArray();
    if (a.size() != count)
        return false;
    for (qsizetype i = 0; i < count; ++i) {
        const QCborValue e = a.at(i);
        // Integers are accepted beside doubles, so a coordinate stored as 3 reads as 3.0. Strings,
        // null and nested values refuse the whole array.
        if (!e.isDouble() && !e.isInteger())
            return false;
        out[i] = e.toDouble();
        if (!std::isfinite(out[i]))
            return false;
    }
    return true;
}

// Like finiteNumbers, this assigns before it judges: on a NaN or infinity `out` already holds that
// value when false is returned. A value that is no number leaves `out` untouched.
bool finiteNumber(const QCborValue& v, double& out)
{
    if (!v.isDouble() && !v.isInteger())
        return false;
    out = v.toDouble();
    return std::isfinite(out);
}

// An enumeration stored as an integer in [0, last]; the fallback otherwise.
template <class E> E enumFrom(const QCborValue& v, int last, E fallback)
{
    if (!v.isInteger())
        return fallback;
    // The range is tested on the full 64-bit integer before the cast, so a huge number cannot wrap
    // into a valid enumerator. With last = 2, a stored 2 is taken while 3 and -1 give the
    // fallback.
    const qint64 n = v.toInteger();
    return n >= 0 && n <= last ? static_cast<E>(n) : fallback;
}

} // namespace

QCborValue toCbor(const Point& p)
{
    return QCborArray { p.x, p.y };
}

QCborValue toCbor(const Size& s)
{
    return QCborArray { s.width, s.height };
}

QCborValue toCbor(const Rect& r)
{
    return QCborArray { r.x(), r.y(), r.width(), r.height() };
}

QCborValue toCbor(const AffineTransform& t)
{
    return QCborArray { t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy() };
}

// The space comes first as an integer, then four components, always in this order. White colors
// are written with all four too; colorFromCbor takes their white from the first component and
// their alpha from the last.
QCborValue toCbor(const Color& c)
{
    return QCborArray { static_cast<int>(c.space()), c.redComponent(), c.greenComponent(), c.blueComponent(),
        c.alphaComponent() };
}

QCborValue toCbor(const Font& f)
{
    return QCborArray { f.fontName(), f.pointSize() };
}

// Builds the map form of a path: one byte per element in "types", and all coordinates in "points"
// as little-endian doubles, x before y. A move, a line and a curve give 3 type bytes and 1 + 1 + 3
// points, so 80 bytes. appendBezierPath writes the same nine entries as raw bytes; the two must be
// kept alike.
QCborValue toCbor(const BezierPath& p)
{
    QByteArray types;
    types.reserve(p.elementCount());
    QByteArray points;
    // Only an estimate of one point per element; a path with curves needs more and lets the array
    // grow.
    points.reserve(p.elementCount() * 2 * kCoordinateBytes);
    auto put = [&points](double v) {
        char bytes[kCoordinateBytes];
        // Fixing the byte order makes the archive independent of the machine that wrote it.
        qToLittleEndian(v, bytes);
        points.append(bytes, kCoordinateBytes);
    };
    for (const BezierPath::Element& e : p.elements()) {
        types.append(static_cast<char>(e.type));
        for (int i = 0; i < BezierPath::pointCount(e.type); ++i) {
            put(e.points[static_cast<std::size_t>(i)].x);
            put(e.points[static_cast<std::size_t>(i)].y);
        }
    }
    QCborArray dash;
    for (double d : p.lineDash())
        dash.append(d);
    QCborMap m;
    m.insert(QStringLiteral("types"), types);
    m.insert(QStringLiteral("points"), points);
    m.insert(QStringLiteral("width"), p.lineWidth());
    m.insert(QStringLiteral("cap"), static_cast<int>(p.lineCapStyle()));
    m.insert(QStringLiteral("join"), static_cast<int>(p.lineJoinStyle()));
    m.insert(QStringLiteral("miter"), p.miterLimit());
    m.insert(QStringLiteral("winding"), static_cast<int>(p.windingRule()));
    m.insert(QStringLiteral("dash"), dash);
    m.insert(QStringLiteral("phase"), p.lineDashPhase());
    return m;
}

// Writes the path form straight into the output buffer, without building a QCborMap and its byte
// arrays first. The entries follow toCbor's keys and order, so either reader of the path form can
// take the result.
void appendBezierPath(QByteArray& out, const BezierPath& p)
{
    const BezierPath::Elements elements = p.elements();
    const qsizetype count = qsizetype(elements.size());
    // CBOR major type 5 is a map, here announced with nine key and value pairs. The count is fixed
    // before the entries are written, so adding or removing an entry below means changing the 9,
    // or whatever follows would be read wrongly.
    archive::appendHead(out, 5, 9);
    archive::appendText(out, QStringLiteral("types"));
    // Major type 2 is a byte string; its head carries the length, so exactly `count` bytes must
    // follow.
    archive::appendHead(out, 2, quint64(count));
    // The types first: the points' space is taken after them, which may move the buffer.
    char* type = archive::appendSpace(out, count);
    qsizetype coordinates = 0;
    for (const BezierPath::Element& e : elements) {
        *type++ = static_cast<char>(e.type);
        // The coordinates are counted in the pass that writes the types, because the head of
        // "points" needs the total length before the first coordinate is written.
        coordinates += 2 * BezierPath::pointCount(e.type);
    }
    archive::appendText(out, QStringLiteral("points"));
    archive::appendHead(out, 2, quint64(coordinates * kCoordinateBytes));
    char* at = archive::appendSpace(out, coordinates * kCoordinateBytes);
    for (const BezierPath::Element& e : elements) {
        for (int i = 0; i < BezierPath::pointCount(e.type); ++i) {
            qToLittleEndian(e.points[static_cast<std::size_t>(i)].x, at);
            // The second coordinate goes 8 bytes after the first, and each point then advances the
            // position by 16, which fills exactly the space taken above.
            qToLittleEndian(e.points[static_cast<std::size_t>(i)].y, at + kCoordinateBytes);
            at += 2 * kCoordinateBytes;
        }
    }
    archive::appendText(out, QStringLiteral("width"));
    archive::appendDouble(out, p.lineWidth());
    archive::appendText(out, QStringLiteral("cap"));
    archive::appendInteger(out, static_cast<int>(p.lineCapStyle()));
    archive::appendText(out, QStringLiteral("join"));
    archive::appendInteger(out, static_cast<int>(p.lineJoinStyle()));
    archive::appendText(out, QStringLiteral("miter"));
    archive::appendDouble(out, p.miterLimit());
    archive::appendText(out, QStringLiteral("winding"));
    archive::appendInteger(out, static_cast<int>(p.windingRule()));
    archive::appendText(out, QStringLiteral("dash"));
    // Major type 4 is an array; the head announces as many numbers as the loop below appends. An
    // empty dash still writes an array, of length 0.
    archive::appendHead(out, 4, quint64(p.lineDash().size()));
    for (double d : p.lineDash())
        archive::appendDouble(out, d);
    archive::appendText(out, QStringLiteral("phase"));
    archive::appendDouble(out, p.lineDashPhase());
}

namespace {

void putDouble(QByteArray& out, double v)
{
    char bytes[kCoordinateBytes];
    qToLittleEndian(v, bytes);
    out.append(bytes, kCoordinateBytes);
}

// Takes the full path form and keeps only its two geometry entries. The stroke state is left out
// because a packed list stores it once for all its paths.
QCborMap geometryOf(const BezierPath& p)
{
    QCborMap m = toCbor(p).toMap();
    QCborMap geometry;
    geometry.insert(QStringLiteral("types"), m.value(QStringLiteral("types")));
    geometry.insert(QStringLiteral("points"), m.value(QStringLiteral("points")));
    return geometry;
}

// The geometry of a path alone, in the path form's "types" and "points". The empty
// path's is made once: a line series keeps an empty symbol path a point.
QCborMap geometryToCbor(const BezierPath& p)
{
    if (p.isEmpty()) {
        // A function-local static is initialized once even with several threads, and copies of a
        // QCborMap share their data, so many empty paths cost little.
        static const QCborMap empty = geometryOf(BezierPath());
        return empty;
    }
    return geometryOf(p);
}

// Gives a path without elements that carries only the stroke settings. Comparing two such results
// compares stroke states alone, whatever the geometries are.
BezierPath strokeStateOf(const BezierPath& p)
{
    BezierPath state;
    state.copyStrokeStateFrom(p);
    return state;
}

// The move that takes the shape's first point to the path's first point.
std::optional<Point> offsetOf(const BezierPath& shape, const BezierPath& path)
{
    // Equal element counts are required here because kindOf walks both paths with one index. An
    // empty shape has no first point to measure from.
    if (shape.isEmpty() || path.elementCount() != shape.elementCount())
        return std::nullopt;
    const Point d(path.elementAt(0).points[0].x - shape.elementAt(0).points[0].x,
        path.elementAt(0).points[0].y - shape.elementAt(0).points[0].y);
    // The difference of two finite numbers can still overflow: 1e308 minus -1e308 is infinite.
    // Such a path has no usable offset and is kept whole.
    if (!std::isfinite(d.x) || !std::isfinite(d.y))
        return std::nullopt;
    return d;
}

// Moving the shape by a rounded offset misses some coordinates by an ulp or two; each
// coordinate's miss is kept as a signed step count so that the reader's sum, nudged,
// is the writer's number exactly.
enum PathKind : char { kMoved = 0, kNudged = 1, kOwn = 2, kEmpty = 3 };
// The largest step count either way, so that a nudge fits one signed byte.
constexpr qint64 kMaxNudge = 127;

// Adding to the bit pattern moves to a neighbouring double: one step up from 1.0 is
// 1.0000000000000002. For a negative number a positive step increases the magnitude. kindOf
// measures steps in the same way, which makes the two exact inverses.
double nudged(double v, qint64 steps)
{
    return std::bit_cast<double>(std::bit_cast<qint64>(v) + steps);
}

// The path's kind against the moved shape; the nudges of a nudged path are appended.
PathKind kindOf(const BezierPath& shape, const BezierPath& path, Point d, QByteArray& nudges)
{
    // The buffer is shared by all paths of the list. Remembering where this path starts lets its
    // nudges be taken back if it turns out to be exact or not to follow the shape.
    const qsizetype start = nudges.size();
    bool exact = true;
    auto add = [&](double predicted, double actual) {
        // Doubles of different sign have bit patterns far apart, and subtracting them as integers
        // could overflow. The sign is compared first, which also keeps 0.0 and -0.0 apart.
        if (std::signbit(predicted) != std::signbit(actual) || !std::isfinite(predicted))
            return false;
        // The step count is the distance between the two bit patterns. A predicted 0.1 + 0.2 is
        // 0.30000000000000004; if the path holds 0.3 the count is -1, and the reader's sum moved
        // by -1 is 0.3 again.
        const qint64 steps = std::bit_cast<qint64>(actual) - std::bit_cast<qint64>(predicted);
        if (steps < -kMaxNudge || steps > kMaxNudge)
            return false;
        exact = exact && steps == 0;
        nudges.append(static_cast<char>(steps));
        return true;
    };
    for (int e = 0; e < shape.elementCount(); ++e) {
        const BezierPath::Element& s = shape.elementAt(e);
        const BezierPath::Element& p = path.elementAt(e);
        if (s.type != p.type) {
            // Nudges already added for earlier points must go: the reader expects nudges for
            // kNudged paths alone, and leftovers would shift those of every nudged path after this
            // one.
            nudges.truncate(start);
            return kOwn;
        }
        for (int i = 0; i < BezierPath::pointCount(s.type); ++i) {
            const auto k = static_cast<std::size_t>(i);
            // The prediction must be the same sum, in double, that movedPath computes, or the step
            // counts would not lead back to the original. x is added before y, the order in which
            // they are read.
            if (!add(s.points[k].x + d.x, p.points[k].x) || !add(s.points[k].y + d.y, p.points[k].y)) {
                nudges.truncate(start);
                return kOwn;
            }
        }
    }
    // A path that matches exactly stores no nudges, only its offset. A single miss keeps the bytes
    // of all its coordinates, zeros included, so each nudged path has the same number.
    if (exact)
        nudges.truncate(start);
    return exact ? kMoved : kNudged;
}

// `shape` moved by `d` and, when `nudges` is given, nudged by the next of them;
// nothing where a point is no longer finite.
std::optional<BezierPath> movedPath(
    const BezierPath& shape, Point d, const BezierPath& strokeState, const char*& nudges, bool nudge)
{
    BezierPath path;
    path.copyStrokeStateFrom(strokeState);
    path.reserve(shape.elements().size());
    auto moved = [&](Point p, Point& out) {
        out = Point(p.x + d.x, p.y + d.y);
        if (nudge) {
            // The pointer is a reference to the caller's, so successive paths go on where the last
            // one stopped. The cast to signed char matters: plain char may be unsigned, and a step
            // of -1 would be read as 255.
            out.x = nudged(out.x, static_cast<signed char>(*nudges++));
            out.y = nudged(out.y, static_cast<signed char>(*nudges++));
        }
        return std::isfinite(out.x) && std::isfinite(out.y);
    };
    for (const BezierPath::Element& e : shape.elements()) {
        Point a, b, c;
        switch (e.type) {
        case BezierPath::ElementType::MoveTo:
            if (!moved(e.points[0], a))
                return std::nullopt;
            path.moveTo(a);
            break;
        case BezierPath::ElementType::LineTo:
            if (!moved(e.points[0], a))
                return std::nullopt;
            path.lineTo(a);
            break;
        case BezierPath::ElementType::CurveTo:
            // Evaluated in order so the nudges are taken in the order they were written.
            if (!moved(e.points[0], a))
                return std::nullopt;
            if (!moved(e.points[1], b))
                return std::nullopt;
            if (!moved(e.points[2], c))
                return std::nullopt;
            // The elements hold the two control points first and the end point third, while
            // curveTo takes the end point first.
            path.curveTo(c, a, b);
            break;
        case BezierPath::ElementType::ClosePath:
            path.closePath();
            break;
        }
    }
    return path;
}

// A packed list of this many paths or more writes its kinds compressed.
constexpr qsizetype kCompressedKindsFrom = 4096;
// The most paths a packed list may announce.
constexpr quint32 kMaxPackedPaths = 64 * 1024 * 1024;

// The kinds of a packed list, plain or compressed; nothing when damaged.
std::optional<QByteArray> kindsIn(const QCborMap& m)
{
    const QCborValue plain = m.value(QStringLiteral("kinds"));
    // The plain form is preferred when present. "compressedKinds" is looked at only when "kinds"
    // is missing or is not a byte string.
    if (plain.isByteArray())
        return plain.toByteArray();
    const QCborValue compressed = m.value(QStringLiteral("compressedKinds"));
    if (!compressed.isByteArray())
        return std::nullopt;
    const QByteArray bytes = compressed.toByteArray();
    // The announced size is checked before anything is expanded.
    if (bytes.size() < 4 || qFromBigEndian<quint32>(bytes.constData()) > kMaxPackedPaths)
        return std::nullopt;
    // qCompress puts the uncompressed size in front of its data as a big-endian 32-bit number, so
    // it can be read without expanding anything.
    const quint32 announced = qFromBigEndian<quint32>(bytes.constData());
    QByteArray kinds = announced == 0 ? QByteArray() : qUncompress(bytes);
    // A failed expansion gives an empty array, which is caught here because its size differs from
    // the announced one.
    if (kinds.size() != qsizetype(announced))
        return std::nullopt;
    return kinds;
}

// The number of nudge bytes one nudged path needs: two per point. The reader multiplies it by the
// number of nudged paths to learn how long the nudges must be.
qsizetype coordinateCount(const BezierPath& shape)
{
    qsizetype n = 0;
    for (const BezierPath::Element& e : shape.elements())
        n += 2 * BezierPath::pointCount(e.type);
    return n;
}

} // namespace

// Packs a plain list by comparing each path with the first one that is not a default empty path.
// Returns nothing when stroke states differ, since the packed form has room for just one; the
// caller then needs another form.
std::optional<QCborValue> packedPathsToCbor(const std::vector<BezierPath>& paths)
{
    // The shape is the first path that is not empty.
    const auto first = std::find_if(
        paths.begin(), paths.end(), [](const BezierPath& p) { return !(p.isEmpty() && p == BezierPath()); });
    const BezierPath stroke = first == paths.end() ? BezierPath() : strokeStateOf(*first);
    const BezierPath shape = first == paths.end() ? BezierPath() : *first;
    QByteArray kinds;
    kinds.reserve(qsizetype(paths.size()));
    QByteArray offsets;
    offsets.reserve(qsizetype(paths.size()) * 2 * kCoordinateBytes);
    QByteArray nudges;
    QCborArray own;
    for (const BezierPath& path : paths) {
        // Having no elements is not enough: an empty path with its own stroke settings must keep
        // them, so it goes on to the stroke comparison and is stored whole.
        if (path.isEmpty() && path == BezierPath()) {
            kinds.append(kEmpty);
            continue;
        }
        if (strokeStateOf(path) != stroke)
            return std::nullopt;
        const std::optional<Point> d = offsetOf(shape, path);
        // Without an offset, because the shape is empty, the counts differ or the difference
        // overflows, the path is held whole and kindOf is not called.
        const PathKind kind = d ? kindOf(shape, path, *d, nudges) : kOwn;
        kinds.append(kind);
        // A whole path still takes a pair of zeros, so that the reader can step through the
        // offsets by one pair per path that is not empty.
        putDouble(offsets, kind == kOwn ? 0.0 : d->x);
        putDouble(offsets, kind == kOwn ? 0.0 : d->y);
        if (kind == kOwn)
            own.append(geometryToCbor(path));
    }
    QCborMap m;
    // The stroke state is written as a complete path form with no elements; the reader refuses the
    // list if this entry has any.
    m.insert(QStringLiteral("stroke"), toCbor(stroke));
    m.insert(QStringLiteral("shape"), geometryToCbor(shape));
    m.insert(QStringLiteral("kinds"), kinds);
    m.insert(QStringLiteral("offsets"), offsets);
    // Nearly all nudges are 0 or 1 step, which compresses well.
    m.insert(QStringLiteral("nudges"), qCompress(nudges));
    m.insert(QStringLiteral("own"), own);
    return QCborValue(m);
}

// Packs a list that already knows which paths follow its shape, so no coordinates are compared.
// Returns nothing when a path held whole has a stroke state other than the common one.
std::optional<QCborValue> packedPathsToCbor(const MovedPaths& paths)
{
    // Every path takes the one stroke state on reading: the shape's, or that of the first
    // path held whole when there is no shape. Empty paths are read with the default one.
    const BezierPath& shape = paths.shape();
    BezierPath scratch;
    std::optional<BezierPath> stroke;
    if (!shape.isEmpty())
        stroke = strokeStateOf(shape);
    QByteArray kinds;
    kinds.reserve(qsizetype(paths.size()));
    QByteArray offsets;
    QCborArray own;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        switch (paths.kindAt(i)) {
        case MovedPaths::Kind::Empty:
            kinds.append(kEmpty);
            continue;
        case MovedPaths::Kind::Moved: {
            // No nudges are needed here: the list defines a moved path as shape plus offset, and
            // the reader rebuilds it as the same kind of entry.
            kinds.append(kMoved);
            const Point d = paths.offsetAt(i);
            putDouble(offsets, d.x);
            putDouble(offsets, d.y);
            continue;
        }
        case MovedPaths::Kind::Own: {
            const BezierPath& path = paths.pathAt(i, scratch);
            if (!stroke)
                stroke = strokeStateOf(path);
            else if (strokeStateOf(path) != *stroke)
                return std::nullopt;
            kinds.append(kOwn);
            putDouble(offsets, 0.0);
            putDouble(offsets, 0.0);
            own.append(geometryToCbor(path));
            continue;
        }
        }
    }
    QCborMap m;
    m.insert(QStringLiteral("stroke"), toCbor(stroke.value_or(BezierPath())));
    m.insert(QStringLiteral("shape"), geometryToCbor(shape));
    // A long list's kinds are nearly all alike (every one empty on a line series).
    if (kinds.size() >= kCompressedKindsFrom)
        m.insert(QStringLiteral("compressedKinds"), qCompress(kinds, 1));
    else
        m.insert(QStringLiteral("kinds"), kinds);
    m.insert(QStringLiteral("offsets"), offsets);
    // Compressing nothing still yields the four-byte size header, all zeros. The reader insists on
    // those four bytes, so the entry cannot be an empty byte string.
    m.insert(QStringLiteral("nudges"), qCompress(QByteArray()));
    m.insert(QStringLiteral("own"), own);
    return QCborValue(m);
}

// Checks the whole layout first (known kinds, matching lengths, bounded element counts) and only
// then builds paths. The build loop relies on this when it advances through offsets, nudges and
// whole paths without further bounds tests. Any failure refuses the entire list.
std::optional<MovedPaths> movedPathsFromCbor(const QCborValue& v)
{
    if (!v.isMap())
        return std::nullopt;
    const QCborMap m = v.toMap();
    const std::optional<BezierPath> stroke = pathFromCbor(m.value(QStringLiteral("stroke")));
    std::optional<BezierPath> shape = pathFromCbor(m.value(QStringLiteral("shape")));
    const std::optional<QByteArray> packedKinds = kindsIn(m);
    const QCborValue offsetsValue = m.value(QStringLiteral("offsets"));
    const QCborValue nudgesValue = m.value(QStringLiteral("nudges"));
    const QCborValue ownValue = m.value(QStringLiteral("own"));
    if (!stroke || !stroke->isEmpty() || !shape || !packedKinds || !offsetsValue.isByteArray()
        || !nudgesValue.isByteArray() || !ownValue.isArray())
        return std::nullopt;
    const QByteArray& kinds = *packedKinds;
    const QByteArray offsets = offsetsValue.toByteArray();
    const QCborArray ownList = ownValue.toArray();
    const qsizetype count = kinds.size();
    qsizetype movedCount = 0, nudgedCount = 0, ownCount = 0, emptyCount = 0;
    for (char kind : kinds) {
        switch (kind) {
        case kMoved:
            ++movedCount;
            break;
        case kNudged:
            ++nudgedCount;
            break;
        case kOwn:
            ++ownCount;
            break;
        case kEmpty:
            ++emptyCount;
            break;
        default:
            return std::nullopt;
        }
    }
    // An empty path has no offset; every other path has one.
    if (offsets.size() != (count - emptyCount) * 2 * kCoordinateBytes)
        return std::nullopt;
    // A moved path takes only a kind byte and 16 offset bytes but stands for the entire shape, so
    // the limit is set on the elements it would expand to: 1000 moved paths of a 5-element shape
    // count as 5000. At least one element is counted per path, even with an empty shape.
    if (ownCount != ownList.size()
        || (movedCount + nudgedCount) * std::max(1, shape->elementCount()) > kMaxArchivedPackedElements)
        return std::nullopt;
    // Moved and nudged paths are derived from the shape; with an empty one there is nothing to
    // move.
    if (movedCount + nudgedCount > 0 && shape->isEmpty())
        return std::nullopt;

    // The compressed nudges announce their size in their first four bytes; it must be
    // the count the kinds call for before anything is unpacked.
    const QByteArray packedNudges = nudgesValue.toByteArray();
    const qsizetype nudgeCount = nudgedCount * coordinateCount(*shape);
    if (packedNudges.size() < 4 || qFromBigEndian<quint32>(packedNudges.constData()) != quint64(nudgeCount))
        return std::nullopt;
    // Zero nudges skip the expansion, so the list needs no more than the four size bytes in that
    // case.
    const QByteArray nudges = nudgeCount == 0 ? QByteArray() : qUncompress(packedNudges);
    if (nudges.size() != nudgeCount)
        return std::nullopt;

    // The shape was stored as geometry alone and was read with default stroke settings. The common
    // state must be set before the list is made from it.
    shape->copyStrokeStateFrom(*stroke);
    MovedPaths paths(*shape);
    paths.reserve(static_cast<std::size_t>(count));
    qsizetype ownAt = 0, ownElements = 0, offsetAt = 0;
    const char* nextNudge = nudges.constData();
    for (qsizetype i = 0; i < count; ++i) {
        // A series of a million symbols takes a tenth of a second here: the monitor of an
        // opening lets the event loop turn meanwhile. A cancel stops the opening at its
        // next step, the object after this one.
        if ((i & 0xffff) == 0xffff)
            pollProgress();
        if (kinds[i] == kEmpty) {
            paths.appendEmpty();
            continue;
        }
        // Counts only paths that are not empty, which is why the empty case continues before this
        // line. A whole path steps over its pair of zeros without using it.
        const char* at = offsets.constData() + (offsetAt++) * 2 * kCoordinateBytes;
        if (kinds[i] == kOwn) {
            std::optional<BezierPath> path = pathFromCbor(ownList.at(ownAt++));
            if (!path)
                return std::nullopt;
            // The sum runs over all whole paths, so many paths of allowed size cannot together
            // exceed the limit.
            ownElements += path->elementCount();
            if (ownElements > kMaxArchivedPackedElements)
                return std::nullopt;
            // Whole paths are stored without stroke settings too, and take the common state here.
            path->copyStrokeStateFrom(*stroke);
            paths.append(*path);
            continue;
        }
        const Point d(qFromLittleEndian<double>(at), qFromLittleEndian<double>(at + kCoordinateBytes));
        if (!std::isfinite(d.x) || !std::isfinite(d.y))
            return std::nullopt;
        if (kinds[i] == kMoved) {
            // The reader's sum is the point's: a moved shape is made as the list makes it.
            for (const BezierPath::Element& e : shape->elements()) {
                // The sums are tested now although the path itself is not built, so that an offset
                // that would push a point to infinity refuses the list instead of being stored in
                // it.
                for (int k = 0; k < BezierPath::pointCount(e.type); ++k) {
                    const Point p = e.points[std::size_t(k)];
                    if (!std::isfinite(p.x + d.x) || !std::isfinite(p.y + d.y))
                        return std::nullopt;
                }
            }
            paths.appendMoved(d);
            continue;
        }
        // Nudged paths are built in list order, because `nextNudge` moves forward with each call.
        // The result is appended whole, as the list's moved entries carry an offset only.
        std::optional<BezierPath> path = movedPath(*shape, d, *stroke, nextNudge, true);
        if (!path)
            return std::nullopt;
        paths.append(*path);
    }
    return paths;
}

// Reads through movedPathsFromCbor, so both readers accept and refuse the same input, and then
// expands each entry into a path of its own.
std::optional<std::vector<BezierPath>> packedPathsFromCbor(const QCborValue& v)
{
    const std::optional<MovedPaths> moved = movedPathsFromCbor(v);
    if (!moved)
        return std::nullopt;
    std::vector<BezierPath> paths;
    paths.reserve(moved->size());
    for (std::size_t i = 0; i < moved->size(); ++i)
        paths.push_back(moved->pathAt(i));
    return paths;
}

// Stores the text once and the formatting as runs of [length, font, color]. Runs hold no
// positions: each starts where the one before it ended.
QCborValue toCbor(const AttributedString& s)
{
    QCborArray runs;
    for (const AttributedString::Run& r : s.runs())
        runs.append(QCborArray { r.length, toCbor(r.attributes.font), toCbor(r.attributes.color) });
    QCborMap m;
    m.insert(QStringLiteral("text"), s.string());
    m.insert(QStringLiteral("runs"), runs);
    return m;
}

QCborValue toCbor(const Image& image)
{
    return image.data();
}

// The fallback replaces the value as a whole; a good x beside a damaged y is not kept. The size,
// rectangle and transform readers behave alike.
Point pointFromCbor(const QCborValue& v, Point fallback)
{
    double n[2];
    return finiteNumbers(v, 2, n) ? Point(n[0], n[1]) : fallback;
}

Size sizeFromCbor(const QCborValue& v, Size fallback)
{
    double n[2];
    return finiteNumbers(v, 2, n) ? Size(n[0], n[1]) : fallback;
}

Rect rectFromCbor(const QCborValue& v, Rect fallback)
{
    double n[4];
    return finiteNumbers(v, 4, n) ? Rect(n[0], n[1], n[2], n[3]) : fallback;
}

AffineTransform transformFromCbor(const QCborValue& v, const AffineTransform& fallback)
{
    double n[6];
    return finiteNumbers(v, 6, n) ? AffineTransform(n[0], n[1], n[2], n[3], n[4], n[5]) : fallback;
}

std::optional<Color> colorFromCbor(const QCborValue& v)
{
    if (!v.isArray() || v.toArray().size() != 5 || !v.toArray().at(0).isInteger())
        return std::nullopt;
    const QCborArray a = v.toArray();
    double n[4];
    // The four components are copied into an array of their own so that finiteNumbers can check
    // them apart from the leading space number.
    if (!finiteNumbers(QCborArray { a.at(1), a.at(2), a.at(3), a.at(4) }, 4, n))
        return std::nullopt;
    // The switch works on the 64-bit integer, so an unknown or huge space number reaches the
    // default branch and is refused.
    switch (a.at(0).toInteger()) {
    case static_cast<int>(Color::Space::CalibratedRGB):
        return Color::calibratedRGB(n[0], n[1], n[2], n[3]);
    case static_cast<int>(Color::Space::DeviceRGB):
        return Color::deviceRGB(n[0], n[1], n[2], n[3]);
    case static_cast<int>(Color::Space::CalibratedWhite):
        // A white color uses only the first component and the alpha, though the second and third
        // had to be finite as well.
        return Color::calibratedWhite(n[0], n[3]);
    case static_cast<int>(Color::Space::DeviceWhite):
        return Color::deviceWhite(n[0], n[3]);
    default:
        return std::nullopt;
    }
}

std::optional<Font> fontFromCbor(const QCborValue& v)
{
    if (!v.isArray())
        return std::nullopt;
    const QCborArray a = v.toArray();
    double size = 0.0;
    if (a.size() != 2 || !a.at(0).isString() || !finiteNumber(a.at(1), size))
        return std::nullopt;
    // The Font constructor replaces an empty name and an unusable size.
    return Font(a.at(0).toString(), size);
}

namespace {

// The elements of the path form's "types" and "points", checked whole.
std::optional<BezierPath> geometryFrom(QByteArrayView types, QByteArrayView points)
{
    // Refuses before the loops run and before `reserve` asks for memory.
    if (types.size() > kMaxArchivedPathElements)
        return std::nullopt;
    // Every element's points must be there, and nothing beyond them.
    qsizetype needed = 0;
    for (char t : types) {
        // Both ends are tested because char may be signed: a byte of 0x80 or more is then
        // negative, and otherwise it is above 3. The cast below relies on this range.
        if (t < 0 || t > 3)
            return std::nullopt;
        needed += 2 * BezierPath::pointCount(static_cast<BezierPath::ElementType>(t));
    }
    // A move, a line and a close need 4 coordinates, so exactly 32 bytes. After this check the
    // reads below need no bounds test.
    if (needed * kCoordinateBytes != points.size())
        return std::nullopt;
    // A path must begin with a move. offsetOf depends on this too, as it takes the first element's
    // first point.
    if (!types.isEmpty() && types.front() != static_cast<char>(BezierPath::ElementType::MoveTo))
        return std::nullopt;

    BezierPath path;
    path.reserve(std::size_t(types.size()));
    qsizetype at = 0;
    auto next = [&](Point& p) {
        p.x = qFromLittleEndian<double>(points.constData() + at);
        p.y = qFromLittleEndian<double>(points.constData() + at + kCoordinateBytes);
        at += 2 * kCoordinateBytes;
        return std::isfinite(p.x) && std::isfinite(p.y);
    };
    for (char t : types) {
        Point a, b, c;
        switch (static_cast<BezierPath::ElementType>(t)) {
        case BezierPath::ElementType::MoveTo:
            if (!next(a))
                return std::nullopt;
            path.moveTo(a);
            break;
        case BezierPath::ElementType::LineTo:
            if (!next(a))
                return std::nullopt;
            path.lineTo(a);
            break;
        case BezierPath::ElementType::CurveTo:
            // && evaluates from left to right, so the three points are read in stored order and
            // reading stops at the first that is not finite.
            if (!next(a) || !next(b) || !next(c))
                return std::nullopt;
            path.curveTo(c, a, b);
            break;
        case BezierPath::ElementType::ClosePath:
            path.closePath();
            break;
        }
    }
    return path;
}

// The stroke state of the path form, from the map's other entries.
void applyStrokeState(BezierPath& path, const QCborMap& m)
{
    // A missing or unusable entry leaves the path's own width and miter limit or selects the
    // enumeration's fallback; it does not refuse the path. This is also what lets a geometry with
    // no stroke entries be read by pathFromCbor.
    double number = 0.0;
    if (finiteNumber(m.value(QStringLiteral("width")), number))
        path.setLineWidth(number);
    if (finiteNumber(m.value(QStringLiteral("miter")), number))
        path.setMiterLimit(number);
    path.setLineCapStyle(enumFrom(m.value(QStringLiteral("cap")), 2, BezierPath::LineCap::Butt));
    path.setLineJoinStyle(enumFrom(m.value(QStringLiteral("join")), 2, BezierPath::LineJoin::Miter));
    path.setWindingRule(enumFrom(m.value(QStringLiteral("winding")), 1, BezierPath::WindingRule::NonZero));
    const QCborValue dashValue = m.value(QStringLiteral("dash"));
    // A dash that is no array or is too long is passed over, and the path keeps the dash it has.
    if (dashValue.isArray() && dashValue.toArray().size() <= kMaxArchivedDashCount) {
        std::vector<double> dash;
        for (const QCborValue& d : dashValue.toArray()) {
            if (!finiteNumber(d, number)) {
                // One bad number drops the whole pattern, since the remaining lengths would
                // describe a different one.
                dash.clear();
                break;
            }
            dash.push_back(number);
        }
        double phase = 0.0;
        finiteNumber(m.value(QStringLiteral("phase")), phase);
        path.setLineDash(dash, phase);
    }
}

} // namespace

// Geometry is strict and stroke state is lenient: a damaged "types" or "points" gives nothing,
// while a damaged width still gives a path.
std::optional<BezierPath> pathFromCbor(const QCborValue& v)
{
    if (!v.isMap())
        return std::nullopt;
    const QCborMap m = v.toMap();
    const QCborValue typesValue = m.value(QStringLiteral("types"));
    const QCborValue pointsValue = m.value(QStringLiteral("points"));
    if (!typesValue.isByteArray() || !pointsValue.isByteArray())
        return std::nullopt;
    std::optional<BezierPath> path = geometryFrom(typesValue.toByteArray(), pointsValue.toByteArray());
    if (path)
        applyStrokeState(*path, m);
    return path;
}

// Reads the same form as pathFromCbor directly from the document's nodes. The two large byte
// strings go to geometryFrom as raw data and are not turned into CBOR values; only the small
// remaining entries are collected in a map.
std::optional<BezierPath> pathFromArchive(const archive::Document& archive, quint32 node)
{
    if (!archive.isMap(node))
        return std::nullopt;
    // As a map's value() answers, the first entry of a key counts.
    quint32 types = archive::NoNode, points = archive::NoNode;
    QCborMap stroke;
    const std::vector<quint32> entries = archive.children(node);
    // The children alternate between key and value, so the index moves by two. The bound i + 1
    // leaves out a last key without a value.
    for (std::size_t i = 0; i + 1 < entries.size(); i += 2) {
        if (!archive.isText(entries[i]))
            continue;
        const QByteArrayView key = archive.rawText(entries[i]);
        if (key == "types") {
            if (types == archive::NoNode)
                types = entries[i + 1];
        } else if (key == "points") {
            if (points == archive::NoNode)
                points = entries[i + 1];
        } else {
            const QString name = QString::fromUtf8(key);
            // Keys that applyStrokeState does not know are collected as well and have no effect
            // there.
            if (!stroke.contains(name))
                stroke.insert(name, archive.toCborValue(entries[i + 1]));
        }
    }
    if (types == archive::NoNode || points == archive::NoNode || !archive.isData(types)
        || !archive.isData(points))
        return std::nullopt;
    std::optional<BezierPath> path = geometryFrom(archive.rawData(types), archive.rawData(points));
    if (path)
        applyStrokeState(*path, stroke);
    return path;
}

// Only a missing text refuses the string. Damaged runs are skipped or patched, so the full text
// survives even without any usable run.
std::optional<AttributedString> attributedStringFromCbor(const QCborValue& v)
{
    if (!v.isMap())
        return std::nullopt;
    const QCborMap m = v.toMap();
    const QCborValue textValue = m.value(QStringLiteral("text"));
    if (!textValue.isString())
        return std::nullopt;
    const QString text = textValue.toString();
    AttributedString out;
    AttributedString::Attributes last;
    qsizetype pos = 0;
    const QCborValue runsValue = m.value(QStringLiteral("runs"));
    if (runsValue.isArray()) {
        for (const QCborValue& runValue : runsValue.toArray()) {
            if (pos >= text.size())
                break;
            const QCborArray run = runValue.toArray();
            // A value that is no array converts to an empty one and fails the size test. A skipped
            // run does not advance `pos`, so the next good run begins at the same place.
            if (run.size() != 3 || !run.at(0).isInteger() || run.at(0).toInteger() <= 0)
                continue;
            // The length is cut to what is left: with 10 characters and runs of 4 and 20, the
            // second run covers 6.
            const qsizetype length = std::min<qint64>(run.at(0).toInteger(), text.size() - pos);
            // An unreadable font or color falls back to the one of the run before, or to the
            // default attributes on the first run.
            last.font = fontFromCbor(run.at(1)).value_or(last.font);
            last.color = colorFromCbor(run.at(2)).value_or(last.color);
            out.append(text.mid(pos, length), last);
            pos += length;
        }
    }
    // Text beyond the last run is added with the last attributes used, so the result is as long as
    // the stored text.
    if (pos < text.size())
        out.append(text.mid(pos), last);
    return out;
}

// Checks only that the value is a byte string; what the bytes must contain is decided by
// Image::fromData.
std::optional<Image> imageFromCbor(const QCborValue& v)
{
    if (!v.isByteArray())
        return std::nullopt;
    return Image::fromData(v.toByteArray());
}

void encodePoint(KeyedArchiver& coder, const Point& p, const QString& forKey)
{
    coder.encodeValue(toCbor(p), forKey);
}

void encodeSize(KeyedArchiver& coder, const Size& s, const QString& forKey)
{
    coder.encodeValue(toCbor(s), forKey);
}

void encodeRect(KeyedArchiver& coder, const Rect& r, const QString& forKey)
{
    coder.encodeValue(toCbor(r), forKey);
}

void encodeAffineTransform(KeyedArchiver& coder, const AffineTransform& t, const QString& forKey)
{
    coder.encodeValue(toCbor(t), forKey);
}

// An absent color is written as null under its key. On reading, null is not an array, so
// colorFromCbor answers nothing and the absence is kept. The other optional values work the same
// way.
void encodeColor(KeyedArchiver& coder, const std::optional<Color>& c, const QString& forKey)
{
    coder.encodeValue(c ? toCbor(*c) : QCborValue(nullptr), forKey);
}

void encodeFont(KeyedArchiver& coder, const std::optional<Font>& f, const QString& forKey)
{
    coder.encodeValue(f ? toCbor(*f) : QCborValue(nullptr), forKey);
}

void encodeBezierPath(KeyedArchiver& coder, const std::optional<BezierPath>& p, const QString& forKey)
{
    // The path is appended directly to the archiver's output by appendBezierPath, which spares an
    // intermediate copy of its coordinates. Null needs no such route.
    if (p)
        coder.encodeEncodedValue(forKey, [&p](QByteArray& out) { appendBezierPath(out, *p); });
    else
        coder.encodeValue(QCborValue(nullptr), forKey);
}

void encodeAttributedString(
    KeyedArchiver& coder, const std::optional<AttributedString>& s, const QString& forKey)
{
    coder.encodeValue(s ? toCbor(*s) : QCborValue(nullptr), forKey);
}

void encodeImage(KeyedArchiver& coder, const std::optional<Image>& image, const QString& forKey)
{
    coder.encodeValue(image ? toCbor(*image) : QCborValue(nullptr), forKey);
}

Point decodePointForKey(const KeyedUnarchiver& coder, const QString& key)
{
    return pointFromCbor(coder.decodeValueForKey(key));
}

Size decodeSizeForKey(const KeyedUnarchiver& coder, const QString& key)
{
    return sizeFromCbor(coder.decodeValueForKey(key));
}

Rect decodeRectForKey(const KeyedUnarchiver& coder, const QString& key)
{
    return rectFromCbor(coder.decodeValueForKey(key));
}

AffineTransform decodeAffineTransformForKey(const KeyedUnarchiver& coder, const QString& key)
{
    return transformFromCbor(coder.decodeValueForKey(key));
}

std::optional<Color> decodeColorForKey(const KeyedUnarchiver& coder, const QString& key)
{
    return colorFromCbor(coder.decodeValueForKey(key));
}

std::optional<Font> decodeFontForKey(const KeyedUnarchiver& coder, const QString& key)
{
    return fontFromCbor(coder.decodeValueForKey(key));
}

std::optional<BezierPath> decodeBezierPathForKey(const KeyedUnarchiver& coder, const QString& key)
{
    // Stays empty when the callback is not run or when pathFromArchive refuses the node, so both
    // cases look alike to the caller.
    std::optional<BezierPath> path;
    coder.decodeEncodedValueForKey(key,
        [&path](const archive::Document& archive, quint32 node) { path = pathFromArchive(archive, node); });
    return path;
}

std::optional<AttributedString> decodeAttributedStringForKey(const KeyedUnarchiver& coder, const QString& key)
{
    return attributedStringFromCbor(coder.decodeValueForKey(key));
}

std::optional<Image> decodeImageForKey(const KeyedUnarchiver& coder, const QString& key)
{
    return imageFromCbor(coder.decodeValueForKey(key));
}

namespace {
// Builds a codec from the toCbor overload for T and the given reader. `from` is a plain function
// pointer captured by value, so the stored codec refers to nothing local. A refused value becomes
// an invalid QVariant.
template <class T> void registerOptional(const char* name, std::optional<T> (*from)(const QCborValue&))
{
    archive::registerVariantCodec(QMetaType::fromType<T>(),
        { QString::fromLatin1(name), [](const QVariant& v) { return toCbor(v.value<T>()); },
            [from](const QCborValue& c) {
                const std::optional<T> value = from(c);
                return value ? QVariant::fromValue(*value) : QVariant();
            } });
}
} // namespace

void registerDrawingValueCodecs()
{
    // The flag makes repeated or simultaneous calls register the codecs once; a second caller
    // returns only after the registration has finished.
    static std::once_flag once;
    std::call_once(once, [] {
        // Damaged plain values refuse, so they read as nil like any unreadable entry.
        archive::registerVariantCodec(QMetaType::fromType<Point>(),
            { QStringLiteral("platform.point"), [](const QVariant& v) { return toCbor(v.value<Point>()); },
                [](const QCborValue& c) {
                    double n[2];
                    // pointFromCbor is not used here because its fallback would hide damage;
                    // finiteNumbers lets the codec answer an invalid QVariant. The three codecs
                    // below do the same.
                    return finiteNumbers(c, 2, n) ? QVariant::fromValue(Point(n[0], n[1])) : QVariant();
                } });
        archive::registerVariantCodec(QMetaType::fromType<Size>(),
            { QStringLiteral("platform.size"), [](const QVariant& v) { return toCbor(v.value<Size>()); },
                [](const QCborValue& c) {
                    double n[2];
                    return finiteNumbers(c, 2, n) ? QVariant::fromValue(Size(n[0], n[1])) : QVariant();
                } });
        archive::registerVariantCodec(QMetaType::fromType<Rect>(),
            { QStringLiteral("platform.rect"), [](const QVariant& v) { return toCbor(v.value<Rect>()); },
                [](const QCborValue& c) {
                    double n[4];
                    return finiteNumbers(c, 4, n) ? QVariant::fromValue(Rect(n[0], n[1], n[2], n[3]))
                                                  : QVariant();
                } });
        archive::registerVariantCodec(QMetaType::fromType<AffineTransform>(),
            { QStringLiteral("platform.transform"),
                [](const QVariant& v) { return toCbor(v.value<AffineTransform>()); },
                [](const QCborValue& c) {
                    double n[6];
                    return finiteNumbers(c, 6, n)
                        ? QVariant::fromValue(AffineTransform(n[0], n[1], n[2], n[3], n[4], n[5]))
                        : QVariant();
                } });
        registerOptional<Color>("platform.color", &colorFromCbor);
        registerOptional<Font>("platform.font", &fontFromCbor);
        registerOptional<BezierPath>("platform.path", &pathFromCbor);
        registerOptional<AttributedString>("platform.attributedString", &attributedStringFromCbor);
        registerOptional<Image>("platform.image", &imageFromCbor);
    });
}

} // namespace platform
