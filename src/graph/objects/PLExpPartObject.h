// The exponent part of an axis: the fixed text "x10" followed by the exponent text,
// raised and at three quarters of the size, measured and drawn with its own text buffer.
#pragma once

#include "graph/objects/PLRotatableObject.h"
#include "graph/render/PLDrawingTextBuffer.h"
#include "platform/drawing/AttributedString.h"

#include <QVariantMap>

class PLExpPartObject : public PLRotatableObject {
public:
    // The exponent `textString` in `textFont` and `textColor`; the frame keeps its origin
    // and is always fitted to the text.
    PLExpPartObject(qint64 sign, qint64 objectId, qint64 motherId, qint64 option, qint64 service,
        std::optional<platform::Color> bGColor, const platform::Rect& frame, const QString& textString,
        const platform::Font& textFont, const platform::Color& textColor);
    // "sTextStr" and "sTFontAttrs" (none when missing).
    explicit PLExpPartObject(platform::KeyedUnarchiver& coder);

    QString className() const override;
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;

    // The frame that holds "X10" and the raised exponent, origin kept.
    platform::Rect resetObjectRect() const;

    void setFFontAttrsValue(const QVariant& value, const QString& key);
    QVariant fFontAttrsValueForKey(const QString& key) const;
    void setForeColor(const platform::Color& color) override;
    platform::Color currentForeColor() const override;
    // Sets the font and fits the frame (a turned part keeps its bottom edge); an exponent
    // part must be given a font, so none changes nothing.
    void setCurrentFont(const std::optional<platform::Font>& font) override;
    platform::Font currentFont() const override;

    // Moves the part from its anchor to its place beside the axis (roles 50 to 52; others
    // stay).
    void alignObjectRectOfOptionCode(qint64 optionCode, qint64 xAxisPos, bool rotateLeft);

    // Flips the frame, then fits it; a part archived with the text kind becomes kind 2.
    void convertObjectsToV1_3ones(const PLDrawAreaProvider& doc) override;
    void drawObjectInRect(platform::DrawingContext& ctx, const platform::Rect& rect, bool isSelect) override;
    void drawSelectionHandles(platform::DrawingContext& ctx, bool isSelect) const override;

    bool foreColorAvailable() const override;
    bool fontChageAvailable() const override;
    bool resizeAvailableInCaseOfHitHandle(int handle) const override;
    bool bgkColorAvailable() const override;

    const QString& fTextStr() const { return fTextStr_; }
    void setFTextStr(const QString& text) { fTextStr_ = text; }
    const QVariantMap& fFontAttrs() const { return fFontAttrs_; }
    void setFFontAttrs(const QVariantMap& attrs) { fFontAttrs_ = attrs; }
    const PLDrawingTextBuffer& fTextBuff() const { return fTextBuff_; }

    // The exponent is drawn at this fraction of the base's size.
    static constexpr double kExponentScale = 3.0 * 0.25;
    static constexpr double kMeasuringExtent = 1024.0;

    static constexpr const char* kTextStrKey = "sTextStr";
    static constexpr const char* kTFontAttrsKey = "sTFontAttrs";

private:
    platform::AttributedString::Attributes baseAttributes() const;
    platform::AttributedString::Attributes exponentAttributes() const;

    QString fTextStr_;
    QVariantMap fFontAttrs_;
    // Laid out anew for every measurement and drawing; never archived.
    mutable PLDrawingTextBuffer fTextBuff_;
};
