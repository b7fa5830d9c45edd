// The base of every canvas object: identity, kind, selection state, frame, role inside a
// graph, background colour, selection handles, hit tests, moving, resizing and archiving.
#pragma once

#include "platform/archive/Codable.h"
#include "platform/drawing/AffineTransform.h"
#include "platform/drawing/BezierPath.h"
#include "platform/drawing/Color.h"
#include "platform/drawing/Font.h"
#include "platform/drawing/Geometry.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class DrawingContext;
class KeyedArchiver;
class KeyedUnarchiver;
} // namespace platform

class PLDrawAreaProvider;
class PLObject;
class PLRotatableObject;

// The objects of a canvas in z-order, back first; the document owns them.
using PLObjectArray = std::vector<std::shared_ptr<PLObject>>;

// Object kinds (`fSign`); the kind is fixed at creation.
namespace PLSign {
inline constexpr qint64 kGraph = 0;
inline constexpr qint64 kText = 1;
inline constexpr qint64 kExpPart = 2;
inline constexpr qint64 kLine = 3;
inline constexpr qint64 kFigure = 4;
inline constexpr qint64 kRegend = 5;
inline constexpr qint64 kImage = 6;
} // namespace PLSign

// Selection states (`fSelectState`). A hidden object was deleted on the canvas and is kept
// only so that undo can show it again: it is not drawn, hit or counted and has no handles.
namespace PLSelectState {
inline constexpr qint64 kHidden = -1;
inline constexpr qint64 kNotSelected = 0;
inline constexpr qint64 kSelected = 1;
} // namespace PLSelectState

// Roles of a child in its mother graph (`fOptionCode`); the comment says what the service
// code (`fServiceCode`) holds for each.
namespace PLOptionCode {
inline constexpr qint64 kFree = 0; // free object or graph; service 0
inline constexpr qint64 kCurveLabel = 10; // series index
inline constexpr qint64 kExpPartX = 50; // sub-graph number
inline constexpr qint64 kExpPartY = 51; // sub-graph number
inline constexpr qint64 kExpPartY2 = 52; // sub-graph number
inline constexpr qint64 kTitle = 80; // sub-graph number
inline constexpr qint64 kXAxisTitle = 81; // sub-graph number
inline constexpr qint64 kYAxisTitle = 82; // sub-graph number
inline constexpr qint64 kY2AxisTitle = 83; // sub-graph number
inline constexpr qint64 kRegressionCoefficients = 100; // series index
inline constexpr qint64 kScatterLabel = 110; // series index x 10000 + point index
inline constexpr qint64 kRegend = 150; // series index
inline constexpr qint64 kBarLabel = 160; // series index x 10000 + bar index

// The service code of a per-point child (scatter label, bar label) and its two halves.
inline constexpr qint64 kPointsPerSeries = 10000;
constexpr qint64 serviceCodeOfPoint(qint64 seriesIndex, qint64 pointIndex)
{
    return seriesIndex * kPointsPerSeries + pointIndex;
}
constexpr qint64 seriesIndexOfServiceCode(qint64 serviceCode)
{
    return serviceCode / kPointsPerSeries;
}
constexpr qint64 pointIndexOfServiceCode(qint64 serviceCode)
{
    return serviceCode % kPointsPerSeries;
}
} // namespace PLOptionCode

// Where handle rectangles are marked for redisplay: the canvas view implements it.
class PLDisplayTarget {
public:
    virtual ~PLDisplayTarget() = default;
    virtual void setNeedsDisplayInRect(const platform::Rect& rect) = 0;
    // Marks `rect` for redisplay where only what is drawn over the objects changed (their
    // handles, a marquee, a frame): the objects' own drawing there is as it was.
    virtual void setNeedsDisplayOfMarksInRect(const platform::Rect& rect) { setNeedsDisplayInRect(rect); }
};

// Handles 0 to 3 sit on the corners bottom-left, top-left, top-right and bottom-right;
// handle 4 turns the object. An empty (zero) rectangle is neither drawn nor hit.
inline constexpr int kPLHandleCount = 5;
inline constexpr int kPLRotationHandle = 4;
inline constexpr double kPLHandleSize = 6.0;
using PLHandleRects = std::array<platform::Rect, kPLHandleCount>;

class PLObject : public platform::Codable {
public:
    PLObject(qint64 sign, qint64 objectId, qint64 motherId, qint64 option, qint64 service,
        std::optional<platform::Color> bGColor, const platform::Rect& frame);
    // Reads the base keys without testing for them: a missing integer reads 0, a missing
    // rectangle or point zero and a missing colour none.
    explicit PLObject(platform::KeyedUnarchiver& coder);
    PLObject(const PLObject&) = default;
    PLObject& operator=(const PLObject&) = default;
    ~PLObject() override = default;

    // The class name under which the object is archived.
    QString className() const override;
    // Writes the base keys; each kind appends its own after them.
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;

    qint64 fSign() const { return fSign_; }
    void setFSign(qint64 sign) { fSign_ = sign; }
    qint64 fSelectState() const { return fSelectState_; }
    void setFSelectState(qint64 state) { fSelectState_ = state; }
    const platform::Rect& fObjectRect() const { return fObjectRect_; }
    void setFObjectRect(const platform::Rect& rect) { fObjectRect_ = rect; }
    qint64 fObjectId() const { return fObjectId_; }
    void setFObjectId(qint64 objectId) { fObjectId_ = objectId; }
    qint64 fMotherObjectId() const { return fMotherObjectId_; }
    void setFMotherObjectId(qint64 motherId) { fMotherObjectId_ = motherId; }
    qint64 fOptionCode() const { return fOptionCode_; }
    void setFOptionCode(qint64 option) { fOptionCode_ = option; }
    qint64 fServiceCode() const { return fServiceCode_; }
    void setFServiceCode(qint64 service) { fServiceCode_ = service; }
    const platform::Point& fChildPosPortion() const { return fChildPosPortion_; }
    void setFChildPosPortion(const platform::Point& portion) { fChildPosPortion_ = portion; }
    // No colour means nothing is painted behind the object.
    const std::optional<platform::Color>& fBackGroundColor() const { return fBackGroundColor_; }
    void setFBackGroundColor(const std::optional<platform::Color>& color) { fBackGroundColor_ = color; }

    // Conversions of objects from older document formats, sent by the document in version
    // order after it has set its drawing area.
    virtual void convertObjectsToV1_3ones(const PLDrawAreaProvider& doc);
    virtual void convertObjectsToV1_4ones(const PLDrawAreaProvider& doc);
    virtual void convertObjectsToV1_5ones(const PLDrawAreaProvider& doc);
    virtual void convertObjectsToV1_7ones(const PLDrawAreaProvider& doc);
    virtual void convertObjectsToV1_8ones(const PLDrawAreaProvider& doc);

    // Draws the object into `ctx` (flipped canvas coordinates); `isSelect` asks for the
    // selection handles, which appear only when the context draws to the screen. The base
    // fills the displayed rectangle with the background colour.
    virtual void drawObjectInRect(platform::DrawingContext& ctx, const platform::Rect& rect, bool isSelect);
    // Fills the handle squares (small ones when the object cannot be resized; a rotated
    // object keeps only handle 2 at full size), clipped to the drawing bounds.
    void drawHandles(platform::DrawingContext& ctx, bool isSelect, bool canResize, bool rotating) const;
    // The handles as drawObjectInRect draws them after the object on the screen, for a
    // canvas that shows the object from a picture of it made without them (base: none).
    virtual void drawSelectionHandles(platform::DrawingContext& ctx, bool isSelect) const;
    // A copy that draws as the object does and shares nothing its owner may change, for
    // drawing on another thread once prepareDrawingOnThisThread ran there; none for a kind
    // that makes none (the base).
    virtual std::shared_ptr<PLObject> drawingCopy() const;
    // Makes what drawing needs that belongs to one thread (text buffers) on the calling one.
    virtual void prepareDrawingOnThisThread();
    // The rectangle the object may paint into.
    virtual platform::Rect drawingBounds() const;
    void refreshHandlesInView(PLDisplayTarget& view) const;
    virtual void calcHandleRects(PLHandleRects& handleRects) const;
    PLHandleRects handleRects() const;

    bool hitObjectWithHandlesAtPoint(const platform::Point& point) const;
    // The point lies on the object itself (base: inside the frame, left and top edges
    // included, right and bottom edges excluded).
    virtual bool hitRealObject(const platform::Point& point) const;
    // The handle under the point: the rotation handle first, then 0 to 3; -1 for none.
    int handlesUnderPoint(const platform::Point& point) const;

    virtual void moveBy(const platform::Point& offset);
    // Moves the edges that meet at corner handle `handle` to `point`; when the frame turns
    // inside out the handle flips, and the handle in force afterwards is returned.
    virtual int resizeByMovingHandle(int handle, const platform::Point& point);
    // Keeps `point` far enough from the opposite edges for the minimum size.
    void limitationForResizingPoint(platform::Point& point, int byMovingHandle) const;
    virtual platform::Size minSizeForResizing() const;
    // The handle that takes the place of `handle` when the frame flips horizontally or
    // vertically; -1 for an index outside 0 to 3.
    virtual int flipHandle(int handle, bool horizontal);

    // Moves a child so that its target point keeps its fractional place inside the plot
    // rectangle of its mother graph after that rectangle changed from `prevGraphRect`.
    virtual void keepPaceWithMotherObject(
        const PLRotatableObject& mother, const platform::Rect& prevGraphRect);
    virtual platform::Point targetPointWhenResizingGraph() const;
    // The present centre of a handle's rectangle.
    platform::Point pointOfTheCorner(int handle) const;

    // The rectangle as displayed (for a rotated object the bounding box of its turned frame).
    virtual platform::Rect dispObjectRect() const;

    // What the object allows; the canvas and the panels send the matching attribute
    // operations only where the answer is true. The base allows nothing.
    virtual bool rotationAvailable() const;
    virtual bool foreColorAvailable() const;
    virtual bool fontChageAvailable() const;
    virtual bool resizeAvailableInCaseOfHitHandle(int handle) const;
    virtual bool lineWidthAvailable() const;
    virtual bool lineTypeAvailable() const;
    virtual bool roundRectAvailable() const;
    virtual bool arrowAvailable() const;
    virtual bool textEditAvailable() const;
    virtual bool bgkColorAvailable() const;

    // Attribute operations of the kinds whose capability query allows them; the base keeps
    // no such attribute, so its setters change nothing and its getters answer neutral values.
    virtual void setForeColor(const platform::Color& color);
    virtual platform::Color currentForeColor() const;
    // A text object given no font keeps its characters' fonts and only fits its frame.
    virtual void setCurrentFont(const std::optional<platform::Font>& font);
    virtual platform::Font currentFont() const;
    virtual double fLineWidth() const;
    virtual void setFLineWidth(double width);
    virtual qint64 fLineType() const;
    virtual void setFLineType(qint64 lineType);
    virtual qint64 fRoundRect() const;
    virtual void setFRoundRect(qint64 roundRect);
    virtual qint64 fArrowType() const;
    virtual void setFArrowType(qint64 arrowType);
    virtual qint64 fArrowOnLine() const;
    virtual void setFArrowOnLine(qint64 arrowOnLine);
    virtual void changeAngle(qint64 degrees);

    // Base keys of the archive, in writing order.
    static constexpr const char* kSignKey = "sSign";
    static constexpr const char* kSelectStateKey = "sSelectState";
    static constexpr const char* kObjectRectKey = "sObjectRect";
    static constexpr const char* kObjectIdKey = "sObjectId";
    static constexpr const char* kMotherObjectIdKey = "sMotherObjectId";
    static constexpr const char* kOptionCodeKey = "sOptionCode";
    static constexpr const char* kServiceCodeKey = "sServiceCode";
    static constexpr const char* kChildPosPortionKey = "sChildPosPortion";
    static constexpr const char* kBackGroundColorKey = "sBackGroundColor";

private:
    qint64 fSign_ = 0;
    qint64 fSelectState_ = PLSelectState::kNotSelected;
    platform::Rect fObjectRect_;
    qint64 fObjectId_ = 0;
    qint64 fMotherObjectId_ = -1;
    qint64 fOptionCode_ = 0;
    qint64 fServiceCode_ = 0;
    platform::Point fChildPosPortion_;
    std::optional<platform::Color> fBackGroundColor_;
};
