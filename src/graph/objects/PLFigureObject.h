// A free drawing shape of the canvas: a rectangle (optionally with rounded corners), an
// oval or a diamond filling its frame, outlined in its own width, colour and dash, filled
// with the background colour, and turnable in whole degrees.
#pragma once

#include "graph/objects/PLRotatableObject.h"

// Figure types (`fTypeOfFigure`); any other value draws a diamond.
namespace PLFigureType {
inline constexpr qint64 kRectangle = 0;
inline constexpr qint64 kOval = 1;
inline constexpr qint64 kDiamond = 2;
} // namespace PLFigureType

// Line types of figures and lines (`fLineType`): 1 is dashed, any other value solid.
namespace PLLineType {
inline constexpr qint64 kSolid = 0;
inline constexpr qint64 kDashed = 1;
// The dash of a dashed outline, in points, drawn first, phase 0.
inline constexpr double kDash[2] = { 4.0, 4.0 };
// Gives `path` the dash of `lineType` (removing any for a solid line).
void applyToPath(platform::BezierPath& path, qint64 lineType);
// A decoded or passed line width: not a finite non-negative number reads as 0, and
// widths are capped at kMaxLineWidth.
inline constexpr double kMaxLineWidth = 1000.0;
double boundedLineWidth(double width);
} // namespace PLLineType

// The canvas tools that drag out figures, as `drawTempObjectInRect` takes them.
namespace PLFigureTool {
inline constexpr qint64 kOval = 3;
inline constexpr qint64 kRectangle = 4;
inline constexpr qint64 kDiamond = 5;
} // namespace PLFigureTool

class PLFigureObject : public PLRotatableObject {
public:
    // The frame grows, where smaller, to the minimum size in width and in height.
    PLFigureObject(qint64 sign, qint64 objectId, qint64 motherId, qint64 option, qint64 service,
        std::optional<platform::Color> bGColor, const platform::Rect& frame, qint64 type, double lineWidth,
        std::optional<platform::Color> color, qint64 lineType, qint64 roundRect);
    // Reads the rotatable keys, then the figure's; "sRoundRect" only when "sLineType" is
    // present, so older archives decode a solid outline with square corners.
    explicit PLFigureObject(platform::KeyedUnarchiver& coder);

    QString className() const override;
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;

    // The corner radius of a rounded rectangle for corner code `roundRect`; 0 for square
    // corners.
    static double cornerRadiusOfRoundRect(qint64 roundRect);
    // Strokes the outline of a figure being dragged out with the context's stroke colour
    // at `lineWidth` (the canvas's default path width): tool 4 a rectangle rounded by
    // `roundRect`, tool 3 an oval, any other tool a diamond; dashed for line type 1.
    static void drawTempObjectInRect(platform::DrawingContext& ctx, const platform::Rect& rect, qint64 byTool,
        qint64 lineType, qint64 roundRect, double lineWidth = platform::BezierPath::kDefaultLineWidth);
    // The outline of a figure of `type` in `rect`; a diamond has round joins.
    static platform::BezierPath pathOfFigure(const platform::Rect& rect, qint64 type, qint64 roundRect);

    // The outline of the unturned frame.
    platform::BezierPath createPathOfNormPosition() const override;
    void drawObjectInRect(platform::DrawingContext& ctx, const platform::Rect& rect, bool isSelect) override;
    void drawSelectionHandles(platform::DrawingContext& ctx, bool isSelect) const override;

    bool foreColorAvailable() const override;
    bool lineWidthAvailable() const override;
    bool lineTypeAvailable() const override;
    bool roundRectAvailable() const override;
    bool bgkColorAvailable() const override;
    void setForeColor(const platform::Color& color) override;
    platform::Color currentForeColor() const override;

    qint64 fTypeOfFigure() const { return fTypeOfFigure_; }
    void setFTypeOfFigure(qint64 type) { fTypeOfFigure_ = type; }
    double fLineWidth() const override { return fLineWidth_; }
    void setFLineWidth(double width) override { fLineWidth_ = PLLineType::boundedLineWidth(width); }
    // No colour leaves the outline unstroked.
    const std::optional<platform::Color>& fColorOfFigure() const { return fColorOfFigure_; }
    void setFColorOfFigure(const std::optional<platform::Color>& color) { fColorOfFigure_ = color; }
    qint64 fLineType() const override { return fLineType_; }
    void setFLineType(qint64 lineType) override { fLineType_ = lineType; }
    qint64 fRoundRect() const override { return fRoundRect_; }
    void setFRoundRect(qint64 roundRect) override { fRoundRect_ = roundRect; }

    static constexpr const char* kTypeOfFigureKey = "sTypeOfFigure";
    static constexpr const char* kLineWidthOfFigureKey = "sLineWidthOfFigure";
    static constexpr const char* kColorOfFigureKey = "sColorOfFigure";
    static constexpr const char* kLineTypeKey = "sLineType";
    static constexpr const char* kRoundRectKey = "sRoundRect";

private:
    qint64 fTypeOfFigure_ = PLFigureType::kRectangle;
    double fLineWidth_ = 0.0;
    std::optional<platform::Color> fColorOfFigure_;
    qint64 fLineType_ = PLLineType::kSolid;
    qint64 fRoundRect_ = 0;
};
