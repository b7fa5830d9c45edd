// Path building, queries and painting with the path's own stroke state.
#include "platform/drawing/BezierPath.h"

#include "platform/drawing/AffineTransform.h"
#include "platform/drawing/DrawingContext.h"
#include "platform/drawing/Font.h"

#include <QPaintEngine>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace platform {

namespace {
// Cubic approximation of a quarter ellipse.
constexpr double kKappa = 0.5522847498307936;
} // namespace

BezierPath::Element BezierPath::make(const Storage& s, std::size_t element, std::size_t point)
{
    Element e;
    e.type = s.types[element];
    switch (e.type) {
    case ElementType::MoveTo:
    case ElementType::LineTo:
        e.points[0] = s.points[point];
        break;
    case ElementType::CurveTo:
        e.points = { s.points[point], s.points[point + 1], s.points[point + 2] };
        break;
    case ElementType::ClosePath:
        break;
    }
    return e;
}

BezierPath::Element BezierPath::Elements::operator[](std::size_t index) const
{
    if (index >= s_->types.size())
        throw std::out_of_range("BezierPath element index");
    return *iteratorAt(index);
}

BezierPath::Elements::const_iterator BezierPath::Elements::iteratorAt(std::size_t index) const
{
    if (index >= s_->types.size())
        return end();
    if (s_->curves == 0)
        return { s_, index, index };
    // Where curves make the points uneven, the place is walked to from the last one read
    // (or from the start), so reading in order stays linear.
    if (index < cursorElement_ || cursorElement_ > s_->types.size()) {
        cursorElement_ = 0;
        cursorPoint_ = 0;
    }
    while (cursorElement_ < index) {
        cursorPoint_ += storedPoints(s_->types[cursorElement_]);
        ++cursorElement_;
    }
    return { s_, index, cursorPoint_ };
}

BezierPath::Element BezierPath::Elements::back() const
{
    if (empty())
        throw std::out_of_range("BezierPath element index");
    const std::size_t last = s_->types.size() - 1;
    return make(*s_, last, s_->points.size() - storedPoints(s_->types[last]));
}

BezierPath::Element BezierPath::elementAt(int index) const
{
    if (index < 0)
        throw std::out_of_range("BezierPath element index");
    return elements()[static_cast<std::size_t>(index)];
}

void BezierPath::reserve(std::size_t count)
{
    Storage& s = edit();
    s.types.reserve(count);
    s.points.reserve(count);
}

BezierPath::LineSlots BezierPath::appendLineSlots(std::size_t count)
{
    Storage& s = edit();
    const std::size_t types = s.types.size();
    const std::size_t points = s.points.size();
    s.types.resize(types + count);
    s.points.resize(points + count);
    return { s.types.data() + types, s.points.data() + points };
}

void BezierPath::append(ElementType type, Point a, Point b, Point c)
{
    Storage& s = edit();
    s.types.push_back(type);
    s.points.push_back(a);
    if (type == ElementType::CurveTo) {
        s.points.push_back(b);
        s.points.push_back(c);
        ++s.curves;
    }
}

BezierPath BezierPath::pathWithRect(const Rect& r)
{
    BezierPath p;
    p.appendRect(r);
    return p;
}

BezierPath BezierPath::pathWithOvalInRect(const Rect& r)
{
    BezierPath p;
    p.appendOvalInRect(r);
    return p;
}

BezierPath BezierPath::pathWithRoundedRect(const Rect& r, double xRadius, double yRadius)
{
    BezierPath p;
    p.appendRoundedRect(r, xRadius, yRadius);
    return p;
}

const BezierPath::Storage& BezierPath::SharedElements::none()
{
    static const Storage empty;
    return empty;
}

BezierPath::Storage& BezierPath::SharedElements::edit()
{
    if (!data_)
        data_ = std::make_shared<Storage>();
    else if (data_.use_count() > 1)
        data_ = std::make_shared<Storage>(*data_);
    return *data_;
}

void BezierPath::SharedElements::clear()
{
    if (data_ && data_.use_count() == 1) {
        data_->types.clear();
        data_->points.clear();
        data_->curves = 0;
    } else {
        data_.reset();
    }
}

bool operator==(const BezierPath& a, const BezierPath& b)
{
    return a.elements() == b.elements() && a.lineWidth_ == b.lineWidth_ && a.cap_ == b.cap_
        && a.join_ == b.join_ && a.miterLimit_ == b.miterLimit_ && a.winding_ == b.winding_
        && a.dash_ == b.dash_ && a.dashPhase_ == b.dashPhase_;
}

void BezierPath::moveTo(Point p)
{
    append(ElementType::MoveTo, p);
}

void BezierPath::lineTo(Point p)
{
    if (isEmpty())
        moveTo({});
    append(ElementType::LineTo, p);
}

void BezierPath::curveTo(Point end, Point control1, Point control2)
{
    if (isEmpty())
        moveTo({});
    append(ElementType::CurveTo, control1, control2, end);
}

void BezierPath::closePath()
{
    if (isEmpty() || elements_.get().types.back() == ElementType::ClosePath)
        return;
    // A close keeps the start it returns to, so every element has a point to index by.
    append(ElementType::ClosePath, subpathStart());
}

void BezierPath::appendPath(const BezierPath& other)
{
    if (other.isEmpty())
        return;
    // A copy of the other's storage when it is this path's own: growing would move it.
    const Storage added = &other == this ? other.elements_.get() : Storage();
    const Storage& from = &other == this ? added : other.elements_.get();
    Storage& mine = edit();
    mine.types.insert(mine.types.end(), from.types.begin(), from.types.end());
    mine.points.insert(mine.points.end(), from.points.begin(), from.points.end());
    mine.curves += from.curves;
}

void BezierPath::appendRect(const Rect& rect)
{
    const Rect r = rect.standardized();
    if (isEmpty())
        reserve(5);
    moveTo({ r.minX(), r.minY() });
    lineTo({ r.maxX(), r.minY() });
    lineTo({ r.maxX(), r.maxY() });
    lineTo({ r.minX(), r.maxY() });
    closePath();
}

void BezierPath::appendOvalInRect(const Rect& rect)
{
    const Rect r = rect.standardized();
    if (r.isEmpty())
        return;
    const double cx = r.midX(), cy = r.midY();
    const double kx = r.width() * 0.5 * kKappa, ky = r.height() * 0.5 * kKappa;
    // A new path is sized at once (series build one a point); a growing one grows as usual.
    if (isEmpty())
        reserve(6);
    moveTo({ r.maxX(), cy });
    curveTo({ cx, r.maxY() }, { r.maxX(), cy + ky }, { cx + kx, r.maxY() });
    curveTo({ r.minX(), cy }, { cx - kx, r.maxY() }, { r.minX(), cy + ky });
    curveTo({ cx, r.minY() }, { r.minX(), cy - ky }, { cx - kx, r.minY() });
    curveTo({ r.maxX(), cy }, { cx + kx, r.minY() }, { r.maxX(), cy - ky });
    closePath();
}

void BezierPath::appendRoundedRect(const Rect& rect, double xRadius, double yRadius)
{
    const Rect r = rect.standardized();
    const double rx = std::clamp(xRadius, 0.0, r.width() * 0.5);
    const double ry = std::clamp(yRadius, 0.0, r.height() * 0.5);
    if (!(rx > 0.0) || !(ry > 0.0)) {
        appendRect(r);
        return;
    }
    const double kx = rx * (1.0 - kKappa), ky = ry * (1.0 - kKappa);
    const double x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
    moveTo({ x0 + rx, y0 });
    lineTo({ x1 - rx, y0 });
    curveTo({ x1, y0 + ry }, { x1 - kx, y0 }, { x1, y0 + ky });
    lineTo({ x1, y1 - ry });
    curveTo({ x1 - rx, y1 }, { x1, y1 - ky }, { x1 - kx, y1 });
    lineTo({ x0 + rx, y1 });
    curveTo({ x0, y1 - ry }, { x0 + kx, y1 }, { x0, y1 - ky });
    lineTo({ x0, y0 + ry });
    curveTo({ x0 + rx, y0 }, { x0, y0 + ky }, { x0 + kx, y0 });
    closePath();
}

void BezierPath::appendMirrored(const QPainterPath& outline, Point origin)
{
    QTransform mirror;
    mirror.translate(origin.x, origin.y);
    mirror.scale(Font::kPointsPerLayoutUnit, -Font::kPointsPerLayoutUnit);
    appendPath(fromQPainterPath(mirror.map(outline)));
}

void BezierPath::appendGlyph(quint32 glyph, const Font& font)
{
    appendGlyphs(QList<quint32> { glyph }, font);
}

void BezierPath::appendGlyphs(const QList<quint32>& glyphs, const Font& font)
{
    const QRawFont raw = font.rawFont();
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
    Point pen = currentPoint();
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        appendMirrored(raw.pathForGlyph(glyphs[i]), pen);
        if (i < advances.size())
            pen.x += advances[i].x() * Font::kPointsPerLayoutUnit;
    }
}

void BezierPath::appendText(const QString& text, const Font& font)
{
    if (text.isEmpty())
        return;
    const Point origin = currentPoint();
    QTextLayout layout(text, font.qfont());
    QTextOption option;
    option.setUseDesignMetrics(true);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
        layout.endLayout();
        return;
    }
    line.setLineWidth(1e6);
    layout.endLayout();
    const double baseline = line.ascent();
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < indexes.size() && i < positions.size(); ++i) {
            QTransform shift;
            shift.translate(positions[i].x(), positions[i].y() - baseline);
            appendMirrored(shift.map(raw.pathForGlyph(indexes[i])), origin);
        }
    }
}

void BezierPath::removeAllPoints()
{
    elements_.clear();
}

Point BezierPath::subpathStart() const
{
    const Storage& s = elements_.get();
    std::size_t point = s.points.size();
    for (std::size_t i = s.types.size(); i-- > 0;) {
        point -= storedPoints(s.types[i]);
        if (s.types[i] == ElementType::MoveTo)
            return s.points[point];
    }
    return {};
}

Point BezierPath::currentPoint() const
{
    // The last point is a move's or line's own, a curve's end, or a close's start.
    const Storage& s = elements_.get();
    return s.points.empty() ? Point() : s.points.back();
}

Rect BezierPath::bounds() const
{
    if (isEmpty())
        return {};
    return Rect(toQPainterPath().boundingRect());
}

Rect BezierPath::controlPointBounds() const
{
    if (isEmpty())
        return {};
    return Rect(toQPainterPath().controlPointRect());
}

bool BezierPath::containsPoint(Point p) const
{
    return toQPainterPath().contains(p.toQPointF());
}

void BezierPath::transformUsingAffineTransform(const AffineTransform& t)
{
    if (isEmpty())
        return;
    for (Point& p : edit().points)
        p = t.transformPoint(p);
}

QPainterPath BezierPath::toQPainterPath() const
{
    QPainterPath q;
    q.setFillRule(winding_ == WindingRule::NonZero ? Qt::WindingFill : Qt::OddEvenFill);
    // Sized once: a long line would otherwise be copied each time Qt's list doubles.
    const qsizetype units = qsizetype(elements_.get().points.size());
    q.reserve(int(std::min<qsizetype>(units, std::numeric_limits<int>::max())));
    for (const Element e : elements()) {
        switch (e.type) {
        case ElementType::MoveTo:
            q.moveTo(e.points[0].toQPointF());
            break;
        case ElementType::LineTo:
            q.lineTo(e.points[0].toQPointF());
            break;
        case ElementType::CurveTo:
            q.cubicTo(e.points[0].toQPointF(), e.points[1].toQPointF(), e.points[2].toQPointF());
            break;
        case ElementType::ClosePath:
            q.closeSubpath();
            break;
        }
    }
    return q;
}

BezierPath BezierPath::fromQPainterPath(const QPainterPath& qpath)
{
    BezierPath p;
    p.winding_ = qpath.fillRule() == Qt::WindingFill ? WindingRule::NonZero : WindingRule::EvenOdd;
    Point start;
    auto closeIfReturned = [&] {
        if (!p.isEmpty() && p.elements().back().type != ElementType::MoveTo
            && p.elements().back().type != ElementType::ClosePath && p.currentPoint() == start)
            p.closePath();
    };
    const int n = qpath.elementCount();
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element e = qpath.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            closeIfReturned();
            start = Point(e.x, e.y);
            p.moveTo(start);
            break;
        case QPainterPath::LineToElement:
            p.lineTo(Point(e.x, e.y));
            break;
        case QPainterPath::CurveToElement:
            if (i + 2 < n) {
                const QPainterPath::Element c2 = qpath.elementAt(i + 1);
                const QPainterPath::Element end = qpath.elementAt(i + 2);
                p.curveTo(Point(end.x, end.y), Point(e.x, e.y), Point(c2.x, c2.y));
                i += 2;
            }
            break;
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    closeIfReturned();
    return p;
}

void BezierPath::setLineWidth(double width)
{
    lineWidth_ = std::isfinite(width) && width > 0.0 ? width : 0.0;
}

void BezierPath::setMiterLimit(double limit)
{
    miterLimit_ = std::isfinite(limit) && limit >= 1.0 ? limit : kDefaultMiterLimit;
}

void BezierPath::setLineDash(const std::vector<double>& pattern, double phase)
{
    setLineDash(pattern.data(), static_cast<int>(pattern.size()), phase);
}

void BezierPath::setLineDash(const double* pattern, int count, double phase)
{
    dash_.clear();
    dashPhase_ = 0.0;
    if (!pattern || count <= 0)
        return;
    double total = 0.0;
    for (int i = 0; i < count; ++i) {
        const double v = pattern[i];
        if (!std::isfinite(v) || v < 0.0) {
            dash_.clear();
            return;
        }
        dash_.push_back(v);
        total += v;
    }
    // A pattern of zero total length would never advance: draw solid.
    if (!(total > 0.0)) {
        dash_.clear();
        return;
    }
    dashPhase_ = std::isfinite(phase) ? phase : 0.0;
}

void BezierPath::copyStrokeStateFrom(const BezierPath& other)
{
    lineWidth_ = other.lineWidth_;
    cap_ = other.cap_;
    join_ = other.join_;
    miterLimit_ = other.miterLimit_;
    winding_ = other.winding_;
    dash_ = other.dash_;
    dashPhase_ = other.dashPhase_;
}

QPen BezierPath::pen(const QColor& color, const QPaintEngine* engine) const
{
    const bool pdf = engine && engine->type() == QPaintEngine::Pdf;
    QPen pen(color);
    // Width 0 is Qt's cosmetic pen: the thinnest line the device can show, as wanted.
    pen.setWidthF(lineWidth_);
    pen.setCapStyle(cap_ == LineCap::Butt ? Qt::FlatCap
            : cap_ == LineCap::Round      ? Qt::RoundCap
                                          : Qt::SquareCap);
    // SvgMiterJoin bevels a join whose miter exceeds the limit, where MiterJoin would
    // clip it. The raster stroker measures the limit from the join point (half the
    // miter length); the PDF engine passes it on as a ratio of miter length to width.
    pen.setJoinStyle(join_ == LineJoin::Miter ? Qt::SvgMiterJoin
            : join_ == LineJoin::Round        ? Qt::RoundJoin
                                              : Qt::BevelJoin);
    pen.setMiterLimit(pdf ? miterLimit_ : miterLimit_ * 0.5);
    if (dash_.empty()) {
        pen.setStyle(Qt::SolidLine);
    } else {
        // Qt takes dashes in units of the pen width; the raster engine never uses a
        // unit below 1, the PDF engine uses the width itself (1 for a hairline).
        const double unit = pdf ? (lineWidth_ < 0.001 ? 1.0 : lineWidth_) : std::max(lineWidth_, 1.0);
        QList<qreal> pattern;
        for (double d : dash_)
            pattern << d / unit;
        // Qt wants an even count; repeating an odd pattern once keeps its meaning.
        if (pattern.size() % 2 == 1)
            pattern += QList<qreal>(pattern);
        pen.setDashPattern(pattern);
        pen.setDashOffset(dashPhase_ / unit);
    }
    return pen;
}

void BezierPath::stroke(DrawingContext& ctx) const
{
    if (isEmpty())
        return;
    ctx.strokePath(*this);
}

void BezierPath::fill(DrawingContext& ctx) const
{
    if (isEmpty())
        return;
    ctx.fillPath(*this);
}

} // namespace platform
