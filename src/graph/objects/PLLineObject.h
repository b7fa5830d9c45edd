// A straight line of the canvas along one diagonal of its frame, from a start corner to
// the opposite one, with its own width, colour and dash and optional end marks (arrow
// heads or dots); it can be straightened but not turned.
#pragma once

#include "graph/objects/PLObject.h"

// Where a line carries end marks (`fArrowOnLine`) and which (`fArrowType`).
namespace PLArrowOnLine {
inline constexpr qint64 kNone = 0;
inline constexpr qint64 kAtEnd = 1;
inline constexpr qint64 kAtBothEnds = 2;
} // namespace PLArrowOnLine
namespace PLArrowType {
inline constexpr qint64 kArrowHead = 0; // any other value: a circular dot
} // namespace PLArrowType

class PLLineObject : public PLObject {
public:
    // The start corner is the one of the frame that `startPt` equals; the frame is kept as
    // given (a line may be flat or upright).
    PLLineObject(qint64 sign, qint64 objectId, qint64 motherId, qint64 option, qint64 service,
        std::optional<platform::Color> bGColor, const platform::Rect& frame, const platform::Point& startPt,
        double lineWidth, qint64 arrowOnLine, qint64 arrowType, std::optional<platform::Color> color,
        qint64 lineType);
    // Reads the base keys, then the line's; "sLineType" only when present. A start corner
    // outside 0 to 3 reads as 3.
    explicit PLLineObject(platform::KeyedUnarchiver& coder);

    QString className() const override;
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;

    // The corner index (numbered like the handles) that `point` equals exactly:
    // (x, y + h) 0, (x, y) 1, (x + w, y) 2, any other point 3.
    static qint64 startPositionForStartPoint(const platform::Point& point, const platform::Rect& inRect);
    // Strokes the line being dragged out with the context's stroke colour at `lineWidth`
    // (the canvas's default path width), dashed for line type 1.
    static void drawTempObjectFromPt(platform::DrawingContext& ctx, const platform::Point& fromPt,
        const platform::Point& toPt, qint64 lineType,
        double lineWidth = platform::BezierPath::kDefaultLineWidth);

    // The start corner and the opposite corner of the frame.
    void drawPointsOfStart(platform::Point& start, platform::Point& andEnd) const;
    platform::BezierPath createPathOfNormPosition() const;
    // The end marks: arrow heads for arrow type 0, else dots; empty without marks.
    platform::BezierPath calcArrowPathOfNormPosition() const;
    platform::BezierPath calcArrowPathOfArrowAtStart(
        const platform::Point& start, const platform::Point& andEnd) const;
    platform::BezierPath calcArrowPathOfRoundAtStart(
        const platform::Point& start, const platform::Point& andEnd) const;
    // The turning angles in degrees of the end mark (angleB) and the start mark (angleA).
    void calcXFormAngleB(double& angleB, double& angleA) const;

    // The end point that makes the line vertical (true) or horizontal (false), keeping its
    // start and its length; the end stays on the frame's side of the start.
    platform::Point newEndPositionForStraighteningVertically(bool vertically) const;
    // Gives the line a new end point, keeping its start point and start corner.
    void changeEndPosition(const platform::Point& point);
    platform::Point currentEndPosition() const;

    void drawObjectInRect(platform::DrawingContext& ctx, const platform::Rect& rect, bool isSelect) override;
    void drawSelectionHandles(platform::DrawingContext& ctx, bool isSelect) const override;
    // The base bounds grown by 2 more points on every side.
    platform::Rect drawingBounds() const override;
    // Only the start and end corners have handles.
    void calcHandleRects(PLHandleRects& handleRects) const override;
    // Within half the line width plus 2 points of the line, measured across its run.
    bool hitRealObject(const platform::Point& point) const override;
    // Also moves the start corner, so the line keeps running between the same two points.
    int flipHandle(int handle, bool horizontal) override;
    // The frame's origin with marks at both ends, else the end point.
    platform::Point targetPointWhenResizingGraph() const override;

    bool foreColorAvailable() const override;
    bool resizeAvailableInCaseOfHitHandle(int handle) const override;
    bool lineWidthAvailable() const override;
    bool lineTypeAvailable() const override;
    bool arrowAvailable() const override;
    bool bgkColorAvailable() const override;
    void setForeColor(const platform::Color& color) override;
    platform::Color currentForeColor() const override;

    qint64 fStartPos() const { return fStartPos_; }
    void setFStartPos(qint64 startPos) { fStartPos_ = startPos >= 0 && startPos <= 3 ? startPos : 3; }
    double fLineWidth() const override { return fLineWidth_; }
    void setFLineWidth(double width) override;
    qint64 fArrowOnLine() const override { return fArrowOnLine_; }
    void setFArrowOnLine(qint64 arrowOnLine) override { fArrowOnLine_ = arrowOnLine; }
    qint64 fArrowType() const override { return fArrowType_; }
    void setFArrowType(qint64 arrowType) override { fArrowType_ = arrowType; }
    // No colour leaves the line and its marks unpainted.
    const std::optional<platform::Color>& fColorOfLine() const { return fColorOfLine_; }
    void setFColorOfLine(const std::optional<platform::Color>& color) { fColorOfLine_ = color; }
    qint64 fLineType() const override { return fLineType_; }
    void setFLineType(qint64 lineType) override { fLineType_ = lineType; }

    static constexpr const char* kStartPosKey = "sStartPos";
    static constexpr const char* kLineWidthOfLineKey = "sLineWidthOfLine";
    static constexpr const char* kArrowOnLineKey = "sArrowOnLine";
    static constexpr const char* kArrowTypeKey = "sArrowType";
    static constexpr const char* kColorOfLineKey = "sColorOfLine";
    static constexpr const char* kLineTypeKey = "sLineType";

private:
    platform::Point cornerPoint(qint64 corner) const;

    qint64 fStartPos_ = 0;
    double fLineWidth_ = 0.0;
    qint64 fArrowOnLine_ = PLArrowOnLine::kNone;
    qint64 fArrowType_ = PLArrowType::kArrowHead;
    std::optional<platform::Color> fColorOfLine_;
    qint64 fLineType_ = 0;
};
