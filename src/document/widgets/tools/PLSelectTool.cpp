// The selection tool and its gestures: moving the selection, dragging a corner handle,
// turning an object and the marquee.
#include "document/widgets/tools/PLSelectTool.h"

#include "document/PloriaDoc.h"
#include "document/editing/PLGestureGeometry.h"
#include "document/editing/PLToolKind.h"
#include "document/widgets/PLCanvasActions.h"
#include "document/widgets/PLGraphView.h"
#include "graph/graph/PLGraphObject.h"
#include "graph/objects/PLRotatableObject.h"
#include "platform/drawing/DrawingContext.h"
#include "shared/PLNumberFormat.h"

#include <QPainter>

#include <cmath>
#include <unordered_map>

using platform::Point;
using platform::Rect;

namespace {

// Moving the selection. The objects follow the pointer as a picture of themselves
// drawn at the pointer's offset, so a large graph is not drawn anew at every move; the
// objects themselves move once, at the release, which also leaves one undo registration
// per object for the whole drag.
struct MoveGesture final : PLPointerGesture {
    Point start;
    Point last;
    bool started = false;
    bool finished = false;
    std::vector<PLObjectRef> moving;
    // Pictures of the objects that are expensive to draw, made when the drag starts.
    struct Picture {
        QImage image;
        Rect rect;
    };
    std::unordered_map<const PLObject*, Picture> pictures;

    Point offset() const { return Point(last.x - start.x, last.y - start.y); }

    void invalidateMoving(PLCanvasEditor& editor) const
    {
        const Point d = offset();
        for (const PLObjectRef& object : moving)
            editor.setNeedsDisplayOfMarksInRect(object->drawingBounds().offsetBy(d.x, d.y));
    }

    void makePictures(double ratio)
    {
        for (const PLObjectRef& object : moving) {
            if (object->fSign() != PLSign::kGraph)
                continue;
            const Rect bounds = object->drawingBounds().standardized().integral();
            // A picture larger than the screen would cost more than drawing.
            if (bounds.isEmpty() || bounds.width() * ratio > 8192 || bounds.height() * ratio > 8192)
                continue;
            QImage image(
                QSize(int(std::ceil(bounds.width() * ratio)), int(std::ceil(bounds.height() * ratio))),
                QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::transparent);
            {
                QPainter painter(&image);
                painter.translate(-bounds.x(), -bounds.y());
                platform::DrawingContext ctx(painter, true);
                object->drawObjectInRect(ctx, bounds, false);
            }
            pictures.emplace(object.get(), Picture { std::move(image), bounds });
        }
    }

    void dragTo(PLGraphView& view, const Point& q) override
    {
        PLCanvasEditor& editor = view.editor();
        if (finished)
            return;
        if (!started) {
            if (!PLGestureGeometry::moveStarted(start, q))
                return;
            started = true;
            editor.setFHandlesHidden(true);
            for (const PLObjectRef& object : moving)
                editor.invalObject(object);
            makePictures(view.devicePixelRatioF());
        }
        if (q == last)
            return;
        if (!Rect(QRectF(view.rect())).containsPoint(q)) {
            // Leaving the canvas hands the selection to a drag; the objects stay where
            // they were, since they have not moved yet.
            invalidateMoving(editor);
            const Point dragPoint = last;
            last = start;
            finish(editor);
            view.doDraggingWithEvent(dragPoint);
            return;
        }
        invalidateMoving(editor);
        last = q;
        invalidateMoving(editor);
    }

    void releaseAt(PLGraphView& view, const Point& q) override
    {
        dragTo(view, q);
        if (finished || !started)
            return;
        PLCanvasEditor& editor = view.editor();
        const Point by = offset();
        invalidateMoving(editor);
        last = start;
        pictures.clear();
        if (by.x != 0.0 || by.y != 0.0) {
            for (const PLObjectRef& object : moving)
                editor.moveObject(object, by);
        }
        finish(editor);
    }

    void finish(PLCanvasEditor& editor)
    {
        finished = true;
        pictures.clear();
        if (!started)
            return;
        editor.setFHandlesHidden(false);
        for (const PLObjectRef& object : editor.objectsSelectingCurrently())
            editor.invalObject(object);
    }

    bool drawMovingObject(PLGraphView&, platform::DrawingContext& ctx, const PLObjectRef& object) override
    {
        if (!started || finished || std::find(moving.begin(), moving.end(), object) == moving.end())
            return false;
        const Point d = offset();
        ctx.saveGraphicsState();
        ctx.concat(platform::AffineTransform(1, 0, 0, 1, d.x, d.y));
        const auto it = pictures.find(object.get());
        if (it != pictures.end())
            ctx.painter().drawImage(it->second.rect.toQRectF().topLeft(), it->second.image);
        else
            object->drawObjectInRect(ctx, object->drawingBounds(), false);
        ctx.restoreGraphicsState();
        return true;
    }
};

// Dragging a corner handle: one inverse before the first move, then the object resizes
// itself at every event; a graph rebuilds and takes its children along at the release.
// The handle index is shared with the inverse, which moves back the handle the drag
// ended with (another one than it began with when the frame turned inside out).
struct HandleGesture final : PLPointerGesture {
    PLObjectRef object;
    std::shared_ptr<int> handle = std::make_shared<int>(0);
    Rect previousGraphRect;

    void track(PLCanvasEditor& editor, const Point& q, bool release)
    {
        editor.invalObject(object);
        *handle = object->resizeByMovingHandle(*handle, q);
        editor.invalObject(object);
        if (!release)
            emit editor.attributesDidChange(false);
    }
    void dragTo(PLGraphView& view, const Point& q) override { track(view.editor(), q, false); }
    void releaseAt(PLGraphView& view, const Point& q) override
    {
        track(view.editor(), q, true);
        if (auto* graph = dynamic_cast<PLGraphObject*>(object.get()))
            view.editor().graphDidResize(*graph, previousGraphRect);
    }
};

// Turning an object about the lower-left corner of its unturned frame.
struct RotateGesture final : PLPointerGesture {
    PLObjectRef object;
    Point pivot;

    void track(PLCanvasEditor& editor, const Point& q, bool release)
    {
        auto* rotatable = dynamic_cast<PLRotatableObject*>(object.get());
        const qint64 angle = PLGestureGeometry::rotationAngle(pivot, q, rotatable->fAngleByDeg());
        editor.invalObject(object);
        object->changeAngle(angle);
        editor.invalObject(object);
        if (!release)
            emit editor.attributesDidChange(false);
    }
    void dragTo(PLGraphView& view, const Point& q) override { track(view.editor(), q, false); }
    void releaseAt(PLGraphView& view, const Point& q) override { track(view.editor(), q, true); }
};

struct MarqueeGesture final : PLPointerGesture {
    Point start;

    static void invalidateBand(PLCanvasEditor& editor)
    {
        editor.setNeedsDisplayOfMarksInRect(editor.fMarqueeRect());
        for (const PLObjectRef& object : editor.fMarqueeObjects())
            editor.invalObject(object);
    }
    void dragTo(PLGraphView& view, const Point& q) override
    {
        PLCanvasEditor& editor = view.editor();
        if (q == start) {
            if (editor.fMarqueeRect() != Rect())
                invalidateBand(editor);
            editor.setFMarqueeRect(Rect());
            editor.setFMarqueeObjects({});
            return;
        }
        const Rect r = rectFromPoints(start.x, start.y, q.x, q.y);
        if (r == editor.fMarqueeRect())
            return;
        invalidateBand(editor);
        editor.setFMarqueeRect(r);
        editor.setFMarqueeObjects(editor.objectsIntersectingRect(r));
        invalidateBand(editor);
    }
    void releaseAt(PLGraphView& view, const Point& q) override
    {
        dragTo(view, q);
        PLCanvasEditor& editor = view.editor();
        if (editor.fMarqueeRect() != Rect()) {
            editor.setNeedsDisplayOfMarksInRect(editor.fMarqueeRect());
            // In array order, so undo and redo walk the objects in a fixed order. Objects
            // already selected (a Shift marquee) stay as they are, so undo leaves them
            // selected.
            for (const PLObjectRef& object : editor.ownerDocument().mutableObjectArray()) {
                if (editor.fMarqueeObjects().contains(object)
                    && object->fSelectState() == PLSelectState::kNotSelected)
                    editor.selectObject(object);
            }
        }
        invalidateBand(editor);
        editor.setFMarqueeRect(Rect());
        editor.setFMarqueeObjects({});
    }
};

} // namespace

void PLSelectTool::mouseDown(PLGraphView& view, const PLPointerDown& event)
{
    clickContentsWithEvent(view, event);
}

void PLSelectTool::clickContentsWithEvent(PLGraphView& view, const PLPointerDown& event)
{
    PLCanvasEditor& editor = view.editor();
    const Point p = event.location;
    const PLObjectRef object = editor.objectUnderPoint(p);
    if (!object) {
        trackMarqueeAtStartPoint(view, p, event);
        return;
    }
    if (object->fSelectState() == PLSelectState::kSelected) {
        const int handle = object->handlesUnderPoint(p);
        if (handle == kPLRotationHandle) {
            trackRotateHandle(view, object);
            return;
        }
        if (handle >= 0) {
            trackHandle(view, handle, object);
            return;
        }
        if (event.clickCount > 1) {
            if (object->textEditAvailable()) {
                editor.doChangeTool(PLToolKind::kText);
                view.textEditingExistObject(object);
                return;
            }
            if (object->fSign() == PLSign::kGraph) {
                const auto selected = editor.objectsSelectingCurrently();
                const auto graphs = std::count_if(selected.begin(), selected.end(),
                    [](const PLObjectRef& o) { return o->fSign() == PLSign::kGraph; });
                if (graphs == 1)
                    view.runAfterPress(event.modifiers & Qt::AltModifier ? PLCanvasAction::kShowSymbolLine
                                                                         : PLCanvasAction::kShowAxisDetails);
                return;
            }
        }
    }
    clickObject(view, object, event);
    if (object->fSelectState() == PLSelectState::kSelected)
        moveSelectedObjectsWithEvent(view, p);
}

void PLSelectTool::clickObject(PLGraphView& view, const PLObjectRef& object, const PLPointerDown& event)
{
    PLCanvasEditor& editor = view.editor();
    if (!object || object->fSelectState() == PLSelectState::kHidden)
        return;
    if (event.modifiers & Qt::ShiftModifier) {
        if (object->fSelectState() == PLSelectState::kSelected)
            editor.deselectObject(object);
        else
            editor.selectObject(object);
        return;
    }
    if (object->fSelectState() == PLSelectState::kSelected)
        return;
    for (const PLObjectRef& other : editor.objectsSelectingCurrently())
        editor.deselectObject(other);
    editor.selectObject(object);
}

void PLSelectTool::trackHandle(PLGraphView& view, int handle, const PLObjectRef& ofObject)
{
    if (!ofObject->resizeAvailableInCaseOfHitHandle(handle))
        return;
    auto gesture = std::make_shared<HandleGesture>();
    gesture->object = ofObject;
    *gesture->handle = handle;
    if (const auto* graph = dynamic_cast<const PLGraphObject*>(ofObject.get()))
        gesture->previousGraphRect = graph->originAndSizeOfGraphRect();
    // The one inverse of the whole drag: the object resizes itself at every move.
    const Point corner = ofObject->pointOfTheCorner(handle);
    view.editor().registerInverse(
        [ofObject, endHandle = gesture->handle, corner, frame = ofObject->fObjectRect()](
            PLCanvasEditor& editor) { editor.resizeObjectBack(ofObject, *endHandle, corner, frame); });
    view.startGesture(std::move(gesture));
}

void PLSelectTool::trackRotateHandle(PLGraphView& view, const PLObjectRef& ofObject)
{
    auto* rotatable = dynamic_cast<PLRotatableObject*>(ofObject.get());
    if (!rotatable || !ofObject->rotationAvailable())
        return;
    const qint64 angle = rotatable->fAngleByDeg();
    view.editor().registerInverse(
        [ofObject, angle](PLCanvasEditor& editor) { editor.rotateObject(ofObject, angle); });
    auto gesture = std::make_shared<RotateGesture>();
    gesture->object = ofObject;
    const Rect frame = ofObject->fObjectRect();
    gesture->pivot = Point(frame.x(), frame.y() + frame.height());
    view.startGesture(std::move(gesture));
}

void PLSelectTool::trackMarqueeAtStartPoint(
    PLGraphView& view, const Point& startPoint, const PLPointerDown& event)
{
    if (!(event.modifiers & Qt::ShiftModifier))
        view.editor().deselectObjects();
    auto gesture = std::make_shared<MarqueeGesture>();
    gesture->start = startPoint;
    view.startGesture(std::move(gesture));
}

void PLSelectTool::moveSelectedObjectsWithEvent(PLGraphView& view, const Point& fromPt)
{
    auto gesture = std::make_shared<MoveGesture>();
    gesture->start = fromPt;
    gesture->last = fromPt;
    gesture->moving = view.editor().objectsSelectingCurrently();
    view.startGesture(std::move(gesture));
}
