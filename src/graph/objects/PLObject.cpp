// The canvas object base: handle geometry, hit tests, moving, resizing with handle flips,
// following a mother graph, version conversions and the base archive keys.
#include "graph/objects/PLObject.h"

#include "graph/objects/PLDrawAreaProvider.h"
#include "graph/objects/PLObjectBounds.h"
#include "graph/objects/PLRotatableObject.h"
#include "platform/archive/DrawingArchive.h"
#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"
#include "platform/drawing/DrawingContext.h"

using platform::Point;
using platform::Rect;
using platform::Size;

namespace {

// Taken off each side, this turns a handle square of side 6 into one of side 3.
constexpr double kKnobInset = 1.5;
// Equals half of kPLHandleSize, so a handle square centred on a corner of the displayed rectangle
// just fits inside the drawing bounds; enlarging the handles means raising this too, or
// drawHandles clips them.
constexpr double kDrawingMargin = 3.0;

Rect squareAround(const Point& centre, double side)
{
    return Rect(centre.x - side * 0.5, centre.y - side * 0.5, side, side);
}

// A handle centred on the canvas origin is not mistaken for an absent one: its rectangle is (-3,
// -3, 6, 6), which differs from the zero rectangle.
bool isEmptyHandle(const Rect& r)
{
    return r == Rect();
}

} // namespace

// The selection state is not a parameter, so a new object starts as not selected, and its child
// position starts at the default point.
PLObject::PLObject(qint64 sign, qint64 objectId, qint64 motherId, qint64 option, qint64 service,
    std::optional<platform::Color> bGColor, const Rect& frame)
    : fSign_(sign)
    , fObjectRect_(frame)
    , fObjectId_(objectId)
    , fMotherObjectId_(motherId)
    , fOptionCode_(option)
    , fServiceCode_(service)
    , fBackGroundColor_(std::move(bGColor))
{
}

PLObject::PLObject(platform::KeyedUnarchiver& coder)
    : fSign_(coder.decodeInt64ForKey(kSignKey))
    , fSelectState_(coder.decodeInt64ForKey(kSelectStateKey))
    // Every kind's frame is bounded here, so none reaches the repaint's integer rectangles
    // with a magnitude beyond any page.
    , fObjectRect_(PLBoundedObjectFrame(platform::decodeRectForKey(coder, kObjectRectKey)))
    , fObjectId_(coder.decodeInt64ForKey(kObjectIdKey))
    , fMotherObjectId_(coder.decodeInt64ForKey(kMotherObjectIdKey))
    , fOptionCode_(coder.decodeInt64ForKey(kOptionCodeKey))
    , fServiceCode_(coder.decodeInt64ForKey(kServiceCodeKey))
    , fChildPosPortion_(platform::decodePointForKey(coder, kChildPosPortionKey))
    , fBackGroundColor_(platform::decodeColorForKey(coder, kBackGroundColorKey))
{
}

QString PLObject::className() const
{
    return QStringLiteral("PLObject");
}

// The selection state is archived as well, so an object hidden by deletion is still hidden when
// read back. The keys must match those of the unarchiving constructor, because a key it cannot
// find reads as zero or none without an error.
void PLObject::encodeWithCoder(platform::KeyedArchiver& coder) const
{
    coder.encodeInt64(fSign_, kSignKey);
    coder.encodeInt64(fSelectState_, kSelectStateKey);
    platform::encodeRect(coder, fObjectRect_, kObjectRectKey);
    coder.encodeInt64(fObjectId_, kObjectIdKey);
    coder.encodeInt64(fMotherObjectId_, kMotherObjectIdKey);
    coder.encodeInt64(fOptionCode_, kOptionCodeKey);
    coder.encodeInt64(fServiceCode_, kServiceCodeKey);
    platform::encodePoint(coder, fChildPosPortion_, kChildPosPortionKey);
    platform::encodeColor(coder, fBackGroundColor_, kBackGroundColorKey);
}

void PLObject::convertObjectsToV1_3ones(const PLDrawAreaProvider& doc)
{
    // Version-1 frames were stored with y growing upward inside the drawing area.
    Rect r = fObjectRect_;
    // The old y is the distance from the bottom of the area to the lower edge, so the new y is
    // what remains above the upper edge: with an area height of 800, y 100 and height 50 give 650.
    // The formula is its own inverse, so running it twice would bring the old value back.
    r.origin.y = doc.drawArea().height - (r.y() + r.height());
    fObjectRect_ = r;
}

void PLObject::convertObjectsToV1_4ones(const PLDrawAreaProvider&) { }
void PLObject::convertObjectsToV1_5ones(const PLDrawAreaProvider&) { }
void PLObject::convertObjectsToV1_7ones(const PLDrawAreaProvider&) { }
void PLObject::convertObjectsToV1_8ones(const PLDrawAreaProvider&) { }

void PLObject::drawObjectInRect(platform::DrawingContext& ctx, const Rect&, bool)
{
    if (!fBackGroundColor_)
        return;
    ctx.saveGraphicsState();
    ctx.setFillColor(*fBackGroundColor_);
    // Fills the displayed rectangle rather than the stored frame, so a kind that overrides
    // dispObjectRect also changes the area painted here.
    ctx.fillRect(dispObjectRect());
    ctx.restoreGraphicsState();
}

void PLObject::drawHandles(platform::DrawingContext& ctx, bool isSelect, bool canResize, bool rotating) const
{
    ctx.saveGraphicsState();
    // The clip stays in force until the graphics state is restored, which is why the save and
    // restore enclose the whole method, even when no handle is drawn.
    ctx.clipToRect(drawingBounds());
    if (fSelectState_ != PLSelectState::kHidden && isSelect) {
        const PLHandleRects rects = handleRects();
        ctx.setFillColor(platform::Color::knobColor());
        for (int i = 0; i < 4; ++i) {
            const Rect& r = rects[static_cast<std::size_t>(i)];
            if (isEmptyHandle(r))
                continue;
            const bool fullSize = canResize && (!rotating || i == 2);
            ctx.fillRect(fullSize ? r : r.insetBy(kKnobInset, kKnobInset));
        }
        const Rect& turn = rects[kPLRotationHandle];
        if (!isEmptyHandle(turn)) {
            ctx.setFillColor(platform::Color::orangeColor());
            ctx.fillRect(turn);
        }
    }
    ctx.restoreGraphicsState();
}

void PLObject::drawSelectionHandles(platform::DrawingContext&, bool) const { }

std::shared_ptr<PLObject> PLObject::drawingCopy() const
{
    return nullptr;
}

void PLObject::prepareDrawingOnThisThread() { }

Rect PLObject::drawingBounds() const
{
    return dispObjectRect().insetBy(-kDrawingMargin, -kDrawingMargin);
}

// The selection state is not consulted, so the call serves equally for handles about to appear and
// for those that must be erased after a deselection.
void PLObject::refreshHandlesInView(PLDisplayTarget& view) const
{
    for (const Rect& r : handleRects()) {
        if (!isEmptyHandle(r))
            view.setNeedsDisplayOfMarksInRect(r);
    }
}

void PLObject::calcHandleRects(PLHandleRects& handleRects) const
{
    const Rect& f = fObjectRect_;
    // The other three corners are derived from the top-left one, with y growing downward. For a
    // frame at (10, 20) sized 100 by 50 the centres are 1 at (10, 20), 0 at (10, 70), 3 at (110,
    // 70) and 2 at (110, 20).
    handleRects[1] = squareAround(Point(f.x(), f.y()), kPLHandleSize);
    handleRects[0] = handleRects[1].offsetBy(0.0, f.height());
    handleRects[3] = handleRects[0].offsetBy(f.width(), 0.0);
    handleRects[2] = handleRects[3].offsetBy(0.0, -f.height());
    handleRects[kPLRotationHandle] = Rect();
}

PLHandleRects PLObject::handleRects() const
{
    // Starts with zero rectangles, so a handle that an override of calcHandleRects leaves
    // untouched counts as absent.
    PLHandleRects rects {};
    calcHandleRects(rects);
    return rects;
}

// Handles count only while the object is selected. They are tested as well as the body because
// they reach 3 points beyond the frame.
bool PLObject::hitObjectWithHandlesAtPoint(const Point& point) const
{
    if (fSelectState_ == PLSelectState::kSelected && handlesUnderPoint(point) >= 0)
        return true;
    return hitRealObject(point);
}

bool PLObject::hitRealObject(const Point& point) const
{
    return fObjectRect_.containsPoint(point);
}

int PLObject::handlesUnderPoint(const Point& point) const
{
    const PLHandleRects rects = handleRects();
    const Rect& turn = rects[kPLRotationHandle];
    if (!isEmptyHandle(turn) && turn.containsPoint(point))
        return kPLRotationHandle;
    // On a tiny frame the squares overlap, and the lowest index under the point wins.
    for (int i = 0; i < 4; ++i) {
        const Rect& r = rects[static_cast<std::size_t>(i)];
        if (!isEmptyHandle(r) && r.containsPoint(point))
            return i;
    }
    return -1;
}

void PLObject::moveBy(const Point& offset)
{
    fObjectRect_ = fObjectRect_.offsetBy(offset.x, offset.y);
}

// Settles the horizontal edges first, then the vertical ones with the handle that is then in
// force. Example: handle 3 of a frame at (10, 20) sized 100 by 50, dragged to (0, 40), gives width
// -10, so it flips to handle 0 with x 0 and width 10; the height becomes 20, and 0 is returned.
// The caller must continue the drag with the returned handle.
int PLObject::resizeByMovingHandle(int handle, const Point& point)
{
    double x = fObjectRect_.x();
    double y = fObjectRect_.y();
    double w = fObjectRect_.width();
    double h = fObjectRect_.height();
    int n = handle;

    if (n == 0 || n == 1) {
        // The width is taken from the old right edge, so it must be computed before x is
        // overwritten.
        w = (x + w) - point.x;
        x = point.x;
    } else if (n == 2 || n == 3) {
        w = point.x - x;
    }
    if (w < 0.0) {
        // The call is virtual, so a kind can adjust its own state when the frame turns over, as a
        // line does with its start corner. A horizontal flip keeps top handles on top and bottom
        // ones at the bottom, so the vertical step below still moves the intended edge.
        n = flipHandle(n, true);
        x += w;
        w = -w;
    }
    if (n == 1 || n == 2) {
        h = (y + h) - point.y;
        y = point.y;
    } else if (n == 0 || n == 3) {
        h = point.y - y;
    }
    if (h < 0.0) {
        n = flipHandle(n, false);
        y += h;
        h = -h;
    }
    fObjectRect_ = Rect(x, y, w, h);
    return n;
}

// Changes the point in place and leaves the frame alone, so it has to run before the resize. With
// a frame from x 10 to 110 and a minimum width of 8, handle 0 dragged to x 108 is held at 102. A
// point limited this way cannot turn the frame inside out.
void PLObject::limitationForResizingPoint(Point& point, int byMovingHandle) const
{
    const Size minimum = minSizeForResizing();
    const Rect& f = fObjectRect_;
    const int n = byMovingHandle;
    if (n == 0 || n == 1) {
        if (f.maxX() - point.x < minimum.width)
            point.x = f.maxX() - minimum.width;
    } else if (n == 2 || n == 3) {
        if (point.x - f.x() < minimum.width)
            point.x = f.x() + minimum.width;
    }
    if (n == 1 || n == 2) {
        if (f.maxY() - point.y < minimum.height)
            point.y = f.maxY() - minimum.height;
    } else if (n == 0 || n == 3) {
        if (point.y - f.y() < minimum.height)
            point.y = f.y() + minimum.height;
    }
}

Size PLObject::minSizeForResizing() const
{
    return Size(8.0, 8.0);
}

// Each table is its own inverse, so flipping twice in the same direction returns the first handle.
int PLObject::flipHandle(int handle, bool horizontal)
{
    static constexpr std::array<int, 4> kHorizontal { 3, 2, 1, 0 };
    static constexpr std::array<int, 4> kVertical { 1, 0, 3, 2 };
    if (handle < 0 || handle > 3)
        return -1;
    return horizontal ? kHorizontal[static_cast<std::size_t>(handle)]
                      : kVertical[static_cast<std::size_t>(handle)];
}

void PLObject::keepPaceWithMotherObject(const PLRotatableObject& mother, const Rect& prevGraphRect)
{
    // A graph does not follow another graph.
    if (fSign_ == PLSign::kGraph)
        return;
    const Rect content = mother.graphContentRect();
    double cx = content.x();
    double cy = content.y();
    double cw = content.width();
    double ch = content.height();
    if (mother.fDirection() != 0) {
        // This arithmetic fits a turn that makes the transformed width negative: the origin then
        // lies on the right edge, so adding the width finds the left edge and negating it gives a
        // positive extent. An origin of (200, 30) with a turned size of (-50, 100) becomes x 150,
        // y 30, width 50 and height 100.
        const Point origin = mother.fXform().transformPoint(Point(cx, cy));
        const Size turned = mother.fXform().transformSize(Size(cw, ch));
        cx = origin.x + turned.width;
        cy = origin.y;
        cw = -turned.width;
        ch = turned.height;
    }
    const Point t = targetPointWhenResizingGraph();
    const Rect& prev = prevGraphRect;
    // A degenerate previous plot rectangle gives no fraction to keep: leave the child.
    if (prev.width() == 0.0 || prev.height() == 0.0)
        return;
    // The fraction inside the old rectangle is scaled to the new one, and the present position is
    // subtracted to leave an offset. From (0, 0, 100, 100) to (10, 10, 200, 100), a target at (25,
    // 50) moves by (35, 10) to (60, 60). The child's size does not change.
    const double dx = ((t.x - prev.x()) / prev.width()) * cw + cx - t.x;
    const double dy = ((t.y - prev.y()) / prev.height()) * ch + cy - t.y;
    moveBy(Point(dx, dy));
}

Point PLObject::targetPointWhenResizingGraph() const
{
    return fObjectRect_.origin;
}

// Goes through handleRects, so it follows a kind's own handle placement. An absent handle gives
// the zero point, the same answer as an index out of range.
Point PLObject::pointOfTheCorner(int handle) const
{
    if (handle < 0 || handle >= kPLHandleCount)
        return Point();
    const Rect r = handleRects()[static_cast<std::size_t>(handle)];
    return Point(r.midX(), r.midY());
}

Rect PLObject::dispObjectRect() const
{
    return fObjectRect_;
}

// A kind that answers true to one of these queries must also override the matching setters and
// getters, since the base versions discard the value.
bool PLObject::rotationAvailable() const
{
    return false;
}
bool PLObject::foreColorAvailable() const
{
    return false;
}
bool PLObject::fontChageAvailable() const
{
    return false;
}
bool PLObject::resizeAvailableInCaseOfHitHandle(int) const
{
    return false;
}
bool PLObject::lineWidthAvailable() const
{
    return false;
}
bool PLObject::lineTypeAvailable() const
{
    return false;
}
bool PLObject::roundRectAvailable() const
{
    return false;
}
bool PLObject::arrowAvailable() const
{
    return false;
}
bool PLObject::textEditAvailable() const
{
    return false;
}
bool PLObject::bgkColorAvailable() const
{
    return false;
}

void PLObject::setForeColor(const platform::Color&) { }
platform::Color PLObject::currentForeColor() const
{
    return platform::Color::blackColor();
}
void PLObject::setCurrentFont(const std::optional<platform::Font>&) { }
platform::Font PLObject::currentFont() const
{
    return platform::Font();
}
double PLObject::fLineWidth() const
{
    return 0.0;
}
void PLObject::setFLineWidth(double) { }
qint64 PLObject::fLineType() const
{
    return 0;
}
void PLObject::setFLineType(qint64) { }
qint64 PLObject::fRoundRect() const
{
    return 0;
}
void PLObject::setFRoundRect(qint64) { }
qint64 PLObject::fArrowType() const
{
    return 0;
}
void PLObject::setFArrowType(qint64) { }
qint64 PLObject::fArrowOnLine() const
{
    return 0;
}
void PLObject::setFArrowOnLine(qint64) { }
void PLObject::changeAngle(qint64) { }
