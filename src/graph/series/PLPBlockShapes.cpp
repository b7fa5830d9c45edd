// The exact shapes a series draws: point symbols, bars with their hatching, error bars,
// line segments, and the sample paths that legends and panels show.
#include "graph/series/PLPBlock.h"

#include "platform/drawing/AffineTransform.h"
#include "platform/drawing/AttributedString.h"
#include "graph/render/PLPathFlip.h"

#include <algorithm>

namespace {

double halfSizeOf(qint64 sizeCode)
{
    return PLSymbolSizeCode::metrics(sizeCode).halfSize;
}
double errorBarSizeOf(qint64 sizeCode)
{
    return PLSymbolSizeCode::metrics(sizeCode).errorBarSize;
}

bool isTriangle(qint64 c)
{
    return c == PLSymbolCode::kOpenTriangle || c == PLSymbolCode::kSolidTriangle
        || c == PLSymbolCode::kTriangleVerticalLine;
}

void addSegment(platform::BezierPath& path, platform::Point from, platform::Point to)
{
    path.moveTo(from);
    path.lineTo(to);
}

// The hatching of a hatched bar: 45-degree lines (x - L) + (y - T) = 5k, rising to the
// right on the canvas, clipped to the bar's rectangle, each from its lower-left end.
void appendHatching(platform::BezierPath& path, double left, double right, double top, double bottom)
{
    const double w = right - left;
    const double h = bottom - top;
    constexpr double kPitch = 5.0;
    // A bar far larger than any page (or of infinite size) would never finish hatching.
    constexpr qint64 kMaxHatchLines = 100000;
    for (qint64 k = 1; kPitch * double(k) <= w + h && k <= kMaxHatchLines; ++k) {
        const double d = kPitch * double(k);
        const platform::Point start
            = d <= h ? platform::Point(left, top + d) : platform::Point(left + d - h, bottom);
        const platform::Point end
            = d <= w ? platform::Point(left + d, top) : platform::Point(right, top + d - w);
        addSegment(path, start, end);
    }
}

} // namespace

platform::Rect PLPBlock::fPointRectOfSymbol(
    qint64 symbol, quint32& glyph, platform::Point& offsetPt, platform::Font& font) const
{
    const double r = halfSizeOf(fSymbolSize_);
    const platform::Rect square(-r, -r, 2.0 * r, 2.0 * r);
    offsetPt = platform::Point(0.0, 0.0);
    if (symbol > PLSymbolCode::kLetterS)
        return square;
    if (PLSymbolCode::isGlyph(symbol)) {
        font
            = platform::Font::userFixedPitchFontOfSize(PLSymbolSizeCode::metrics(fSymbolSize_).digitFontSize);
        const QString text = symbol == PLSymbolCode::kLetterS
            ? QStringLiteral("S")
            : QString::number(symbol - PLSymbolCode::kDigitFirst);
        glyph = font.glyphsForString(text).value(0);
        const platform::Rect g = font.boundingRectForGlyph(glyph);
        offsetPt = platform::Point(-g.width() / 2.0, -g.height() / 2.0);
        return g;
    }
    if (isTriangle(symbol))
        return platform::Rect(-r - 1.0, -r - 1.0, 2.0 * r + 2.0, 2.0 * r);
    return square;
}

void PLPBlock::createFPointOnPath(platform::BezierPath& path, platform::Point atPt, qint64 symbolType,
    const platform::Rect& sRect, quint32 glyph, platform::Point offsetPt, const platform::Font& font,
    const platform::Rect& enableRect, bool rotate) const
{
    path = platform::BezierPath();
    const qint64 c = symbolType;
    if (c == PLSymbolCode::kNone || !enableRect.containsPoint(atPt))
        return;
    // A code without a shape leaves the path empty, so callers can store it like any other.
    if (c < PLSymbolCode::kOpenCircle || c > PLSymbolCode::kLetterS)
        return;
    const platform::Rect rc = sRect.offsetBy(atPt.x, atPt.y);
    const double x = rc.x();
    const double y = rc.y();
    const double w = rc.width();
    const double h = rc.height();
    const platform::Point verticalTop(atPt.x, y);
    const platform::Point verticalBottom(atPt.x, y + h);

    switch (c) {
    case PLSymbolCode::kOpenCircle:
    case PLSymbolCode::kSolidCircle:
    case PLSymbolCode::kDoubleCircle:
    case PLSymbolCode::kCircleHorizontalLine:
    case PLSymbolCode::kCircleVerticalLine:
    case PLSymbolCode::kCircleBothLines:
        path.appendOvalInRect(rc);
        if (c == PLSymbolCode::kDoubleCircle)
            path.appendOvalInRect(rc.insetBy(w / 4.0, w / 4.0));
        if (c == PLSymbolCode::kCircleHorizontalLine || c == PLSymbolCode::kCircleBothLines)
            addSegment(path, platform::Point(x, y + h / 2.0), platform::Point(x + w, y + h / 2.0));
        if (c == PLSymbolCode::kCircleVerticalLine || c == PLSymbolCode::kCircleBothLines)
            addSegment(path, verticalTop, verticalBottom);
        return;
    case PLSymbolCode::kOpenTriangle:
    case PLSymbolCode::kSolidTriangle:
    case PLSymbolCode::kTriangleVerticalLine:
        // Left open: the last line returns to the apex without closing the subpath.
        path.moveTo(verticalTop);
        path.lineTo(platform::Point(x, y + h));
        path.lineTo(platform::Point(x + w, y + h));
        path.lineTo(verticalTop);
        if (c == PLSymbolCode::kTriangleVerticalLine)
            addSegment(path, verticalTop, verticalBottom);
        return;
    case PLSymbolCode::kOpenSquare:
    case PLSymbolCode::kSolidSquare:
    case PLSymbolCode::kSquareVerticalLine:
        path.appendRect(rc);
        if (c == PLSymbolCode::kSquareVerticalLine)
            addSegment(path, verticalTop, verticalBottom);
        return;
    case PLSymbolCode::kCross:
        addSegment(path, platform::Point(x, y), platform::Point(x + w, y + h));
        addSegment(path, platform::Point(x + w, y), platform::Point(x, y + h));
        return;
    default:
        break;
    }

    // Digits and "S": the glyph outline comes in glyph orientation (y up); mirroring it
    // about the centre line of its box makes it read upright on the flipped canvas.
    platform::BezierPath glyphPath;
    glyphPath.moveTo(platform::Point(atPt.x + offsetPt.x, atPt.y + offsetPt.y));
    glyphPath.appendGlyph(glyph, font);
    glyphPath = flipCodinateOfPath(glyphPath, rc.offsetBy(offsetPt.x, offsetPt.y));
    if (rotate) {
        platform::AffineTransform turn;
        turn.translate(atPt.x, atPt.y);
        turn.rotateByDegrees(-90.0);
        turn.translate(-atPt.x, -atPt.y);
        glyphPath = turn.transformPath(glyphPath);
    }
    path.appendPath(glyphPath);
}

void PLPBlock::createBarOnPath(platform::BezierPath& path, platform::Point atPt, qint64 symbolType,
    platform::Point basePoint, double width, const platform::Rect&) const
{
    // Bars are built wherever they lie; the drawing clips them.
    path = platform::BezierPath();
    if (!PLSymbolCode::isBar(symbolType))
        return;
    if (symbolType == PLSymbolCode::kStickBar) {
        addSegment(path, basePoint, atPt);
        return;
    }
    const double h = width / 2.0;
    const platform::Point baseLeft(basePoint.x - h, basePoint.y);
    path.moveTo(baseLeft);
    path.lineTo(platform::Point(basePoint.x + h, basePoint.y));
    path.lineTo(platform::Point(atPt.x + h, atPt.y));
    path.lineTo(platform::Point(atPt.x - h, atPt.y));
    if (symbolType != PLSymbolCode::kHatchedBar) {
        path.closePath();
        return;
    }
    path.lineTo(baseLeft);
    // A bar below its base (a negative value) is hatched from the base's x.
    const double xr = atPt.y > basePoint.y ? basePoint.x : atPt.x;
    appendHatching(path, xr - width / 2.0, xr + width / 2.0, std::min(atPt.y, basePoint.y),
        std::max(atPt.y, basePoint.y));
    path.closePath();
}

void PLPBlock::createErrorBarsOnPath(platform::BezierPath& path, platform::Point atPt, platform::Point highPt,
    platform::Point lowPt, qint64 type, const platform::Rect& enableRect) const
{
    path = platform::BezierPath();
    if (!enableRect.containsPoint(atPt))
        return;
    const double e = errorBarSizeOf(fSymbolSize_);
    if (type > PLErrorBarsType::kNone)
        addSegment(path, lowPt, highPt);
    if (type == PLErrorBarsType::kDiscs) {
        path.appendOvalInRect(platform::Rect(lowPt.x - e, lowPt.y - e, 2.0 * e, 2.0 * e));
        path.appendOvalInRect(platform::Rect(highPt.x - e, highPt.y - e, 2.0 * e, 2.0 * e));
    } else if (type == PLErrorBarsType::kCapped) {
        addSegment(
            path, platform::Point(lowPt.x - 2.0 * e, lowPt.y), platform::Point(lowPt.x + 2.0 * e, lowPt.y));
        addSegment(path, platform::Point(highPt.x - 2.0 * e, highPt.y),
            platform::Point(highPt.x + 2.0 * e, highPt.y));
    }
}

namespace {

// The outline of a whole text in the user font, in glyph orientation (upside down on the
// flipped canvas; the panels flip it into place), centred on `centre`.
platform::BezierPath glyphFallbackPath(const QString& text, double fontSize, const platform::Rect& targetRect)
{
    const platform::Font font = platform::Font::userFontOfSize(fontSize);
    const platform::Size size = platform::AttributedString(text, font).size();
    platform::BezierPath path;
    path.moveTo(platform::Point(targetRect.midX() - size.width / 2.0, targetRect.midY() - size.height / 3.0));
    path.appendText(text, font);
    return path;
}

} // namespace

platform::BezierPath PLPBlock::createSingleSymbolPathOfType(
    qint64 type, qint64 size, const platform::Rect& targetRect)
{
    const auto scratch = initForClassMethod();
    scratch->setFSymbolSize(size);
    const platform::Point centre(targetRect.midX(), targetRect.midY());
    if ((type >= PLSymbolCode::kOpenCircle && type <= PLSymbolCode::kDigitLast) || type < 0) {
        const qint64 code = type < 0 ? PLSymbolCode::kLetterS : type;
        quint32 glyph = 0;
        platform::Point offset;
        platform::Font font;
        const platform::Rect sRect = scratch->fPointRectOfSymbol(code, glyph, offset, font);
        platform::BezierPath path;
        scratch->createFPointOnPath(path, centre, code, sRect, glyph, offset, font, targetRect, false);
        return path;
    }
    if (PLSymbolCode::isBar(type)) {
        platform::BezierPath path;
        scratch->createBarOnPath(path, platform::Point(centre.x, targetRect.y() + 2.0), type,
            platform::Point(centre.x, targetRect.maxY() - 2.0), 8.0, targetRect);
        return path;
    }
    return glyphFallbackPath(QStringLiteral("-"), 12.0, targetRect);
}

platform::BezierPath PLPBlock::createSingleLinePathOfType(qint64 type, const platform::Rect& targetRect)
{
    if (!PLLineCode::isLine(type))
        return glyphFallbackPath(QStringLiteral("-None-"), 10.0, targetRect);
    platform::BezierPath path;
    addSegment(path, platform::Point(targetRect.x() + 4.0, targetRect.midY()),
        platform::Point(targetRect.maxX() - 4.0, targetRect.midY()));
    return path;
}

platform::BezierPath PLPBlock::createSingleErrorBarsPathOfType(
    qint64 type, qint64 size, const platform::Rect& targetRect)
{
    if (!PLErrorBarsType::isDrawn(type))
        return glyphFallbackPath(
            type == PLErrorBarsType::kNone ? QStringLiteral("-") : QStringLiteral("d"), 12.0, targetRect);
    const auto scratch = initForClassMethod();
    scratch->setFSymbolSize(size);
    const platform::Rect inset(
        targetRect.x(), targetRect.y() + 5.0, targetRect.width(), targetRect.height() - 10.0);
    const double midX = inset.midX();
    platform::BezierPath path;
    scratch->createErrorBarsOnPath(path, platform::Point(midX, inset.midY()),
        platform::Point(midX, inset.maxY()), platform::Point(midX, inset.y()), type, inset);
    return path;
}
