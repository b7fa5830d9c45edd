// Exponent parts: measuring and drawing "x10" with the raised exponent, font and colour
// changes, placing beside an axis and the keyed archive.
#include "graph/objects/PLExpPartObject.h"

#include "graph/objects/PLObjectBounds.h"
#include "graph/objects/PLTextObject.h"
#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"
#include "platform/drawing/DrawingContext.h"

#include <algorithm>

using platform::AttributedString;
using platform::Point;
using platform::Rect;
using platform::Size;

PLExpPartObject::PLExpPartObject(qint64 sign, qint64 objectId, qint64 motherId, qint64 option, qint64 service,
    std::optional<platform::Color> bGColor, const Rect& frame, const QString& textString,
    const platform::Font& textFont, const platform::Color& textColor)
    : PLRotatableObject(sign, objectId, motherId, option, service, std::move(bGColor), frame)
    , fTextStr_(textString)
    , fFontAttrs_(PLTextAttribute::dictionaryOfAttributes({ textFont, textColor }))
{
    setFObjectRect(resetObjectRect());
}

PLExpPartObject::PLExpPartObject(platform::KeyedUnarchiver& coder)
    : PLRotatableObject(coder)
    , fTextStr_(coder.decodeStringForKey(kTextStrKey))
    , fFontAttrs_(coder.decodeDictionaryForKey(kTFontAttrsKey))
{
    setFObjectRect(PLBoundedObjectFrame(fObjectRect()));
}

QString PLExpPartObject::className() const
{
    return QStringLiteral("PLExpPartObject");
}

void PLExpPartObject::encodeWithCoder(platform::KeyedArchiver& coder) const
{
    PLRotatableObject::encodeWithCoder(coder);
    coder.encodeString(fTextStr_, kTextStrKey);
    coder.encodeDictionary(fFontAttrs_, kTFontAttrsKey);
}

AttributedString::Attributes PLExpPartObject::baseAttributes() const
{
    return PLTextAttribute::attributesOfDictionary(fFontAttrs_);
}

AttributedString::Attributes PLExpPartObject::exponentAttributes() const
{
    AttributedString::Attributes attrs = baseAttributes();
    attrs.font = attrs.font.withSize(attrs.font.pointSize() * kExponentScale);
    return attrs;
}

Rect PLExpPartObject::resetObjectRect() const
{
    const Size container(kMeasuringExtent, kMeasuringExtent);
    // Measured with a capital X, drawn with a small one: the frame is a little wider.
    fTextBuff_.setTextStorageAndContainerSize(
        AttributedString(QStringLiteral("X10"), baseAttributes()), container);
    const double gB = fTextBuff_.locationForGlyphAtIndex(0).x;
    const Rect uB = fTextBuff_.usedRectForTextContainer();
    fTextBuff_.setTextStorageAndContainerSize(AttributedString(fTextStr_, exponentAttributes()), container);
    const double gE = fTextBuff_.locationForGlyphAtIndex(0).x;
    const Rect uE = fTextBuff_.usedRectForTextContainer();
    return Rect(
        fObjectRect().origin, Size(uB.width() + uE.width() - (gB + gE), 0.5 * uB.height() + uE.height()));
}

void PLExpPartObject::setFFontAttrsValue(const QVariant& value, const QString& key)
{
    fFontAttrs_.insert(key, value);
}

QVariant PLExpPartObject::fFontAttrsValueForKey(const QString& key) const
{
    return fFontAttrs_.value(key);
}

void PLExpPartObject::setForeColor(const platform::Color& color)
{
    setFFontAttrsValue(QVariant::fromValue(color), PLTextAttribute::kForegroundColor);
}

platform::Color PLExpPartObject::currentForeColor() const
{
    return baseAttributes().color;
}

void PLExpPartObject::setCurrentFont(const std::optional<platform::Font>& font)
{
    if (!font)
        return;
    setFFontAttrsValue(QVariant::fromValue(*font), PLTextAttribute::kFont);
    Rect fitted = resetObjectRect();
    if (isRotated())
        fitted = fitted.offsetBy(0.0, -(fitted.height() - fObjectRect().height()));
    setFObjectRect(fitted);
}

platform::Font PLExpPartObject::currentFont() const
{
    return baseAttributes().font;
}

void PLExpPartObject::alignObjectRectOfOptionCode(qint64 optionCode, qint64 xAxisPos, bool rotateLeft)
{
    if (optionCode < 50 || optionCode > 52)
        return;
    const Point d = alignmentOffsetOfOptionCode(optionCode, xAxisPos, rotateLeft, dispObjectRect().size);
    // Moving re-applies the angle of a turned part, so it turns about its new pivot.
    moveBy(d);
}

void PLExpPartObject::convertObjectsToV1_3ones(const PLDrawAreaProvider& doc)
{
    if (fSign() == PLSign::kText)
        setFSign(PLSign::kExpPart);
    PLRotatableObject::convertObjectsToV1_3ones(doc);
    setFObjectRect(resetObjectRect());
    if (isRotated())
        changeAngle(fAngleByDeg());
}

void PLExpPartObject::drawObjectInRect(platform::DrawingContext& ctx, const Rect&, bool isSelect)
{
    const Rect& f = fObjectRect();
    ctx.saveGraphicsState();
    ctx.clipToRect(drawingBounds());
    if (isRotated())
        ctx.concat(fXform());
    if (fBackGroundColor()) {
        ctx.setFillColor(*fBackGroundColor());
        ctx.fillRect(f);
    }
    // Laid out no narrower than when measured, so a machine whose fonts measure a little
    // wider does not break "x10" in two.
    const Size container(std::max(f.width(), kMeasuringExtent), std::max(f.height(), kMeasuringExtent));
    fTextBuff_.setTextStorageAndContainerSize(
        AttributedString(QStringLiteral("x10"), baseAttributes()), container);
    const Rect uB = fTextBuff_.usedRectForTextContainer();
    const double gB = fTextBuff_.locationForGlyphAtIndex(0).x;
    // The base sits on the frame's bottom edge, the exponent on its top edge, starting
    // where the base ends.
    if (fTextBuff_.hasGlyphs())
        fTextBuff_.drawGlyphsForGlyphRangeAtPoint(ctx, Point(f.x(), f.y() + f.height() - uB.height()));
    fTextBuff_.setTextStorageAndContainerSize(AttributedString(fTextStr_, exponentAttributes()), container);
    const double gE = fTextBuff_.locationForGlyphAtIndex(0).x;
    if (fTextBuff_.hasGlyphs())
        fTextBuff_.drawGlyphsForGlyphRangeAtPoint(ctx, Point(f.x() + uB.width() - (gB + gE), f.y()));
    ctx.restoreGraphicsState();
    if (ctx.isDrawingToScreen())
        drawSelectionHandles(ctx, isSelect);
}

void PLExpPartObject::drawSelectionHandles(platform::DrawingContext& ctx, bool isSelect) const
{
    drawHandles(ctx, isSelect, false, isRotated());
}

bool PLExpPartObject::foreColorAvailable() const
{
    return true;
}
bool PLExpPartObject::fontChageAvailable() const
{
    return true;
}
bool PLExpPartObject::resizeAvailableInCaseOfHitHandle(int) const
{
    return false;
}
bool PLExpPartObject::bgkColorAvailable() const
{
    return true;
}
