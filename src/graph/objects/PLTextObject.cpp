// Text objects: fitting, drawing, font and colour changes, placing at anchors and the
// keyed archive with its older form.
#include "graph/objects/PLTextObject.h"

#include "graph/objects/PLObjectBounds.h"
#include "graph/render/PLDrawingTextBuffer.h"
#include "platform/archive/DrawingArchive.h"
#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"
#include "platform/drawing/DrawingContext.h"

#include <algorithm>

using platform::AttributedString;
using platform::Point;
using platform::Rect;
using platform::Size;

AttributedString::Attributes PLTextAttribute::attributesOfDictionary(const QVariantMap& attrs)
{
    AttributedString::Attributes result;
    const QVariant font = attrs.value(kFont);
    if (font.canConvert<platform::Font>())
        result.font = font.value<platform::Font>();
    const QVariant color = attrs.value(kForegroundColor);
    if (color.canConvert<platform::Color>())
        result.color = color.value<platform::Color>();
    return result;
}

QVariantMap PLTextAttribute::dictionaryOfAttributes(const AttributedString::Attributes& attributes)
{
    return { { kFont, QVariant::fromValue(attributes.font) },
        { kForegroundColor, QVariant::fromValue(attributes.color) } };
}

Point alignmentOffsetOfOptionCode(
    qint64 optionCode, qint64 xAxisPos, bool rotateLeft, const Size& displayedSize)
{
    const double w = displayedSize.width;
    const double h = displayedSize.height;
    const bool leftOrInBetween = xAxisPos == 0 || xAxisPos == 2;
    const bool right = xAxisPos == 1;
    switch (optionCode) {
    case 80:
        return Point(-w / 2.0, -h);
    case 81:
        return rotateLeft ? Point(0.0, -w) : Point(0.0, 0.0);
    case 82:
    case 83: {
        const bool beside = optionCode == 82 ? leftOrInBetween : right;
        if (rotateLeft)
            return beside ? Point(0.0, -w) : Point(w, -w);
        return beside ? Point(0.0, -h) : Point(0.0, 0.0);
    }
    case 50:
        return rotateLeft ? Point(0.0, h - w) : Point(-w, 0.0);
    case 51:
    case 52: {
        const bool beside = optionCode == 51 ? leftOrInBetween : right;
        if (rotateLeft)
            return beside ? Point(0.0, h - w) : Point(w, h - w);
        return beside ? Point(-w, -h) : Point(-w, 0.0);
    }
    default:
        return Point(0.0, 0.0);
    }
}

PLTextObject::PLTextObject(qint64 sign, qint64 objectId, qint64 motherId, qint64 option, qint64 service,
    std::optional<platform::Color> bGColor, const Rect& frame, const QString& textString,
    const platform::Font& textFont, const platform::Color& textColor, bool isEditable, bool autoSizing)
    : PLRotatableObject(sign, objectId, motherId, option, service, std::move(bGColor), frame)
    , fTextStorage_(textString, textFont, textColor)
    , fIsEditable_(isEditable)
    , emptyTextAttributes_ { textFont, textColor }
{
    if (autoSizing)
        setFObjectRect(resetObjectRect());
}

PLTextObject::PLTextObject(platform::KeyedUnarchiver& coder)
    : PLRotatableObject(coder)
{
    setFObjectRect(PLBoundedObjectFrame(fObjectRect()));
    std::optional<AttributedString> text;
    if (coder.containsValueForKey(kTextStorageKey))
        text = platform::decodeAttributedStringForKey(coder, kTextStorageKey);
    if (text) {
        fTextStorage_ = *text;
    } else {
        const AttributedString::Attributes attrs
            = PLTextAttribute::attributesOfDictionary(coder.decodeDictionaryForKey(kTFontAttrsKey));
        fTextStorage_ = AttributedString(coder.decodeStringForKey(kTextStrKey), attrs);
        emptyTextAttributes_ = attrs;
    }
    fIsInvisible_ = coder.decodeBoolForKey(kIsInvisibleKey);
    fIsEditable_ = coder.decodeBoolForKey(kIsEditableKey);
}

QString PLTextObject::className() const
{
    return QStringLiteral("PLTextObject");
}

void PLTextObject::encodeWithCoder(platform::KeyedArchiver& coder) const
{
    PLRotatableObject::encodeWithCoder(coder);
    platform::encodeAttributedString(coder, fTextStorage_, kTextStorageKey);
    coder.encodeBool(fIsInvisible_, kIsInvisibleKey);
    coder.encodeBool(fIsEditable_, kIsEditableKey);
}

Rect PLTextObject::resetObjectRect() const
{
    PLDrawingTextBuffer buffer;
    buffer.setTextStorageAndContainerSize(fTextStorage_, Size(kFittingExtent, kFittingExtent));
    const Rect used = buffer.usedRectForTextContainer();
    return Rect(fObjectRect().origin, Size(used.width() + 1.0, used.height()));
}

void PLTextObject::setFTextStorage(const AttributedString& text)
{
    if (!fTextStorage_.isEmpty())
        emptyTextAttributes_ = fTextStorage_.attributesAtIndex(0);
    fTextStorage_ = text;
}

void PLTextObject::setCurrentFont(const std::optional<platform::Font>& font)
{
    if (font) {
        fTextStorage_.setFont(*font, 0, fTextStorage_.length());
        emptyTextAttributes_.font = *font;
    }
    Rect fitted = resetObjectRect();
    if (isRotated())
        fitted = fitted.offsetBy(0.0, -(fitted.height() - fObjectRect().height()));
    setFObjectRect(fitted);
}

platform::Font PLTextObject::currentFont() const
{
    return fTextStorage_.isEmpty() ? emptyTextAttributes_.font : fTextStorage_.attributesAtIndex(0).font;
}

void PLTextObject::setForeColor(const platform::Color& color)
{
    fTextStorage_.setColor(color, 0, fTextStorage_.length());
    emptyTextAttributes_.color = color;
}

platform::Color PLTextObject::currentForeColor() const
{
    return fTextStorage_.isEmpty() ? emptyTextAttributes_.color : fTextStorage_.attributesAtIndex(0).color;
}

void PLTextObject::alignObjectRectOfOptionCode(qint64 optionCode, qint64 xAxisPos, bool rotateLeft)
{
    if (optionCode < 80 || optionCode > 83)
        return;
    const Point d = alignmentOffsetOfOptionCode(optionCode, xAxisPos, rotateLeft, dispObjectRect().size);
    offsetBy(d.x, d.y);
}

Point PLTextObject::offsetBy(double dx, double dy)
{
    // Moving re-applies the angle of a turned text, so it turns about its new pivot.
    moveBy(Point(dx, dy));
    return fObjectRect().origin;
}

Point PLTextObject::offsetHeight()
{
    return offsetBy(0.0, -fObjectRect().height());
}

Point PLTextObject::offsetHalfOfHeight()
{
    return offsetBy(0.0, -fObjectRect().height() / 2.0);
}

Point PLTextObject::offsetHalfAndHalf()
{
    return offsetBy(-fObjectRect().width() / 2.0, -fObjectRect().height() / 2.0);
}

Point PLTextObject::offsetHalfOfWidth()
{
    return offsetBy(-fObjectRect().width() / 2.0, 0.0);
}

Point PLTextObject::offsetWidthAndHalfOfHeight()
{
    return offsetBy(-fObjectRect().width(), -fObjectRect().height() / 2.0);
}

void PLTextObject::convertObjectsToV1_3ones(const PLDrawAreaProvider& doc)
{
    PLRotatableObject::convertObjectsToV1_3ones(doc);
    setFObjectRect(resetObjectRect());
    // The fitted frame may differ in height, which moves the pivot.
    if (isRotated())
        changeAngle(fAngleByDeg());
}

void PLTextObject::drawObjectInRect(platform::DrawingContext& ctx, const Rect&, bool isSelect)
{
    ctx.saveGraphicsState();
    ctx.clipToRect(drawingBounds());
    if (!fIsInvisible_) {
        const Rect& f = fObjectRect();
        // Laid out in the container the frame was fitted in, so the lines break where they
        // did when measured, even when this machine's fonts measure a little wider.
        PLDrawingTextBuffer buffer;
        buffer.setTextStorageAndContainerSize(
            fTextStorage_, Size(std::max(f.width(), kFittingExtent), std::max(f.height(), kFittingExtent)));
        if (isRotated())
            ctx.concat(fXform());
        if (fBackGroundColor()) {
            ctx.setFillColor(*fBackGroundColor());
            ctx.fillRect(f);
        }
        if (buffer.hasGlyphs())
            buffer.drawGlyphsForGlyphRangeAtPoint(ctx, f.origin);
    }
    ctx.restoreGraphicsState();
    if (ctx.isDrawingToScreen())
        drawSelectionHandles(ctx, isSelect);
}

void PLTextObject::drawSelectionHandles(platform::DrawingContext& ctx, bool isSelect) const
{
    if (!fIsInvisible_)
        drawHandles(ctx, isSelect, false, isRotated());
}

bool PLTextObject::foreColorAvailable() const
{
    return true;
}
bool PLTextObject::fontChageAvailable() const
{
    return true;
}
bool PLTextObject::resizeAvailableInCaseOfHitHandle(int) const
{
    return false;
}
bool PLTextObject::textEditAvailable() const
{
    return fIsEditable_;
}
bool PLTextObject::bgkColorAvailable() const
{
    return true;
}
