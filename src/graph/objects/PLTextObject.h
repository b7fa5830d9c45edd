// A text on the canvas: free text and every text child of a graph (curve labels, titles,
// axis titles, coefficients, scatter and bar labels). It draws its attributed text inside
// its frame, turns in whole degrees, fits its frame to the text and places itself at the
// anchor its graph computes.
#pragma once

#include "graph/objects/PLRotatableObject.h"
#include "platform/drawing/AttributedString.h"

#include <QVariantMap>

// Names of the attributes in a text attribute dictionary (an exponent part's attributes,
// and the attributes of an older text archive).
namespace PLTextAttribute {
inline const QString kFont = QStringLiteral("font");
inline const QString kForegroundColor = QStringLiteral("foregroundColor");
// The attributes a dictionary names; a missing or mistyped value reads as the default
// (Helvetica 12, black).
platform::AttributedString::Attributes attributesOfDictionary(const QVariantMap& attrs);
QVariantMap dictionaryOfAttributes(const platform::AttributedString::Attributes& attributes);
} // namespace PLTextAttribute

// How far a title (roles 80 to 83) or an exponent part (roles 50 to 52) moves from its
// anchor to its place beside the axis, for its displayed size, the X-axis position code
// of the graph (0 left end, 1 right end, 2 in between) and whether it turns left; (0, 0)
// for any other role.
platform::Point alignmentOffsetOfOptionCode(
    qint64 optionCode, qint64 xAxisPos, bool rotateLeft, const platform::Size& displayedSize);

class PLTextObject : public PLRotatableObject {
public:
    // The text in `textFont` and `textColor`; with `autoSizing` the frame is fitted to it.
    PLTextObject(qint64 sign, qint64 objectId, qint64 motherId, qint64 option, qint64 service,
        std::optional<platform::Color> bGColor, const platform::Rect& frame, const QString& textString,
        const platform::Font& textFont, const platform::Color& textColor, bool isEditable, bool autoSizing);
    // "sTextStorage", or for older archives a text made from "sTextStr" with the
    // attributes of "sTFontAttrs"; then the two flags.
    explicit PLTextObject(platform::KeyedUnarchiver& coder);

    QString className() const override;
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;

    // The frame fitted to the text (its width plus 1 point, its height), origin kept.
    platform::Rect resetObjectRect() const;

    // Applies the font to the whole text (none keeps the characters' fonts) and fits the
    // frame; a turned text keeps its bottom edge, and with it its pivot.
    void setCurrentFont(const std::optional<platform::Font>& font) override;
    platform::Font currentFont() const override;
    void setForeColor(const platform::Color& color) override;
    platform::Color currentForeColor() const override;

    // Moves a title from its anchor to its place (roles 80 to 83; others stay).
    void alignObjectRectOfOptionCode(qint64 optionCode, qint64 xAxisPos, bool rotateLeft);
    // Placers: move the frame so that the named point lands on its former origin; each
    // answers the new origin.
    platform::Point offsetHeight();
    platform::Point offsetHalfOfHeight();
    platform::Point offsetHalfAndHalf();
    platform::Point offsetHalfOfWidth();
    platform::Point offsetWidthAndHalfOfHeight();

    // Flips the frame, then fits it to the text at the new origin.
    void convertObjectsToV1_3ones(const PLDrawAreaProvider& doc) override;
    void drawObjectInRect(platform::DrawingContext& ctx, const platform::Rect& rect, bool isSelect) override;
    void drawSelectionHandles(platform::DrawingContext& ctx, bool isSelect) const override;

    bool foreColorAvailable() const override;
    bool fontChageAvailable() const override;
    bool resizeAvailableInCaseOfHitHandle(int handle) const override;
    bool textEditAvailable() const override;
    bool bgkColorAvailable() const override;

    const platform::AttributedString& fTextStorage() const { return fTextStorage_; }
    void setFTextStorage(const platform::AttributedString& text);
    // While the canvas edits the text in place it draws nothing, handles included.
    bool fIsInvisible() const { return fIsInvisible_; }
    void setFIsInvisible(bool invisible) { fIsInvisible_ = invisible; }
    bool fIsEditable() const { return fIsEditable_; }
    void setFIsEditable(bool editable) { fIsEditable_ = editable; }

    // Texts wider or higher than this wrap or are cut when fitted.
    static constexpr double kFittingExtent = 2048.0;

    static constexpr const char* kTextStorageKey = "sTextStorage";
    static constexpr const char* kTextStrKey = "sTextStr";
    static constexpr const char* kTFontAttrsKey = "sTFontAttrs";
    static constexpr const char* kIsInvisibleKey = "sIsInvisible";
    static constexpr const char* kIsEditableKey = "sIsEditable";

private:
    platform::Point offsetBy(double dx, double dy);

    platform::AttributedString fTextStorage_;
    bool fIsInvisible_ = false;
    bool fIsEditable_ = false;
    // What an empty text answers for its font and colour: the attributes it was made
    // with or last given (an empty text has no character to carry them).
    platform::AttributedString::Attributes emptyTextAttributes_;
};
