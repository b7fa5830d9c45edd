// The canvas's pointer and keyboard: the press is dispatched on the current tool and
// starts a gesture, which the moves and the release then drive. Each gesture's changes
// are one undo step (a group from the press to the release); while it runs, keys and
// canvas commands wait and are handled after the release.
#include "document/widgets/PLGraphView.h"

#include "platform/widgets/ActionRegistry.h"
#include "platform/drawing/DrawingContext.h"
#include "document/widgets/PLCanvasActions.h"
#include "graph/objects/PLFigureObject.h"
#include "document/editing/PLGestureGeometry.h"
#include "graph/graph/PLGraphObject.h"
#include "graph/objects/PLLineObject.h"
#include "shared/PLNumberFormat.h"
#include "graph/objects/PLRotatableObject.h"
#include "graph/objects/PLTextObject.h"
#include "document/editing/PLToolKind.h"
#include "document/PloriaDoc.h"
#include "platform/document/UndoManager.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>

#include <cmath>
#include <unordered_map>

using platform::Point;
using platform::Rect;

// One gesture from the press to the release. The moves and the release arrive at points
// in canvas coordinates; the release is the gesture's last event.
struct PLPointerGesture {
    virtual ~PLPointerGesture() = default;
    virtual void dragTo(PLGraphView& view, const Point& point) = 0;
    virtual void releaseAt(PLGraphView& view, const Point& point) = 0;
    // The drawing of an object that follows the pointer; false for any other object.
    virtual bool drawMovingObject(PLGraphView&, platform::DrawingContext&, const PLObjectRef&)
    {
        return false;
    }

    // Keys and commands that arrived while the gesture ran, handled after the release.
    std::vector<std::unique_ptr<QKeyEvent>> pendingKeys;
    std::vector<std::pair<QString, QPointer<QAction>>> pendingActions;
    // A command the press asked for, run once the press's undo step is closed.
    QString actionAfterPress;
};

namespace {

// Registers an inverse that runs only while the canvas exists.
template <typename Call> void registerInverse(PLGraphView& view, Call call)
{
    view.undoManager().registerUndo([guard = QPointer<PLGraphView>(&view), call] {
        if (guard)
            call(*guard);
    });
}

Rect rectFromTwoPoints(const Point& a, const Point& b)
{
    return rectFromPoints(a.x, a.y, b.x, b.y);
}

// Takes the moves until the release and does nothing with them.
struct IdleGesture final : PLPointerGesture {
    void dragTo(PLGraphView&, const Point&) override { }
    void releaseAt(PLGraphView&, const Point&) override { }
};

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

    void invalidateMoving(PLGraphView& view) const
    {
        const Point d = offset();
        for (const PLObjectRef& object : moving)
            view.setNeedsDisplayInRect(object->drawingBounds().offsetBy(d.x, d.y));
    }

    void makePictures(PLGraphView& view)
    {
        const double ratio = view.devicePixelRatioF();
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
        if (finished)
            return;
        if (!started) {
            if (!PLGestureGeometry::moveStarted(start, q))
                return;
            started = true;
            view.setFHandlesHidden(true);
            for (const PLObjectRef& object : moving)
                view.invalObject(object);
            makePictures(view);
        }
        if (q == last)
            return;
        if (!Rect(QRectF(view.rect())).containsPoint(q)) {
            // Leaving the canvas hands the selection to a drag; the objects stay where
            // they were, since they have not moved yet.
            invalidateMoving(view);
            const Point dragPoint = last;
            last = start;
            finish(view);
            view.doDraggingWithEvent(dragPoint);
            return;
        }
        invalidateMoving(view);
        last = q;
        invalidateMoving(view);
    }

    void releaseAt(PLGraphView& view, const Point& q) override
    {
        dragTo(view, q);
        if (finished || !started)
            return;
        const Point by = offset();
        invalidateMoving(view);
        last = start;
        pictures.clear();
        if (by.x != 0.0 || by.y != 0.0) {
            for (const PLObjectRef& object : moving)
                view.moveObject(object, by);
        }
        finish(view);
    }

    void finish(PLGraphView& view)
    {
        finished = true;
        pictures.clear();
        if (!started)
            return;
        view.setFHandlesHidden(false);
        for (const PLObjectRef& object : view.objectsSelectingCurrently())
            view.invalObject(object);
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
struct HandleGesture final : PLPointerGesture {
    PLObjectRef object;
    int handle = 0;
    Rect previousGraphRect;

    void track(PLGraphView& view, const Point& q, bool release)
    {
        view.invalObject(object);
        handle = object->resizeByMovingHandle(handle, q);
        view.invalObject(object);
        if (!release)
            emit view.attributesDidChange(false);
    }
    void dragTo(PLGraphView& view, const Point& q) override { track(view, q, false); }
    void releaseAt(PLGraphView& view, const Point& q) override
    {
        track(view, q, true);
        auto* graph = dynamic_cast<PLGraphObject*>(object.get());
        if (!graph)
            return;
        graph->setFGraphPath(graph->createGraphPathWithPlotting(true));
        view.invalObject(object);
        for (const PLObjectRef& child : view.ownerDocument().mutableObjectArray()) {
            if (!child || child == object || child->fSelectState() == PLSelectState::kHidden
                || child->fMotherObjectId() != object->fObjectId())
                continue;
            view.invalObject(child);
            child->keepPaceWithMotherObject(*graph, previousGraphRect);
            view.invalObject(child);
        }
    }
};

// Turning an object about the lower-left corner of its unturned frame.
struct RotateGesture final : PLPointerGesture {
    PLObjectRef object;
    Point pivot;

    void track(PLGraphView& view, const Point& q, bool release)
    {
        auto* rotatable = dynamic_cast<PLRotatableObject*>(object.get());
        const qint64 angle = PLGestureGeometry::rotationAngle(pivot, q, rotatable->fAngleByDeg());
        view.invalObject(object);
        object->changeAngle(angle);
        view.invalObject(object);
        if (!release)
            emit view.attributesDidChange(false);
    }
    void dragTo(PLGraphView& view, const Point& q) override { track(view, q, false); }
    void releaseAt(PLGraphView& view, const Point& q) override { track(view, q, true); }
};

struct MarqueeGesture final : PLPointerGesture {
    Point start;

    void invalidateBand(PLGraphView& view) const
    {
        view.setNeedsDisplayInRect(view.fMarqueeRect());
        for (const PLObjectRef& object : view.fMarqueeObjects())
            view.invalObject(object);
    }
    void dragTo(PLGraphView& view, const Point& q) override
    {
        if (q == start) {
            if (view.fMarqueeRect() != Rect())
                invalidateBand(view);
            view.setFMarqueeRect(Rect());
            view.setFMarqueeObjects({});
            return;
        }
        const Rect r = rectFromTwoPoints(start, q);
        if (r == view.fMarqueeRect())
            return;
        invalidateBand(view);
        view.setFMarqueeRect(r);
        view.setFMarqueeObjects(view.objectsIntersectingRect(r));
        invalidateBand(view);
    }
    void releaseAt(PLGraphView& view, const Point& q) override
    {
        dragTo(view, q);
        if (view.fMarqueeRect() != Rect()) {
            view.setNeedsDisplayInRect(view.fMarqueeRect());
            // In array order, so undo and redo walk the objects in a fixed order. Objects
            // already selected (a Shift marquee) stay as they are, so undo leaves them
            // selected.
            for (const PLObjectRef& object : view.ownerDocument().mutableObjectArray()) {
                if (view.fMarqueeObjects().contains(object)
                    && object->fSelectState() == PLSelectState::kNotSelected)
                    view.selectObject(object);
            }
        }
        invalidateBand(view);
        view.setFMarqueeRect(Rect());
        view.setFMarqueeObjects({});
    }
};

// Dragging out a new figure (tools 3 to 5) or line (tool 2).
struct CreationGesture final : PLPointerGesture {
    Point start;
    qint64 tool = 0;
    bool isLine() const { return tool == PLToolKind::kLine; }

    void dragTo(PLGraphView& view, const Point& q) override
    {
        const double outset = isLine() ? 1.0 : 2.0;
        view.setNeedsDisplayInRect(view.fMarqueeRect().insetBy(-outset, -outset));
        if (isLine())
            view.setFCurrentPt(q);
        view.setFMarqueeRect(q == start ? Rect() : rectFromTwoPoints(start, q));
        view.setNeedsDisplayInRect(view.fMarqueeRect().insetBy(-outset, -outset));
    }
    void releaseAt(PLGraphView& view, const Point& q) override
    {
        dragTo(view, q);
        const Rect frame = view.fMarqueeRect();
        view.setNeedsDisplayInRect(frame.insetBy(-2, -2));
        view.setFMarqueeRect(Rect());
        if (isLine()) {
            view.setFDownPt(Point());
            view.setFCurrentPt(Point());
        }
        if (frame == Rect())
            return;
        view.addCreatedObject(
            isLine() ? view.newLineObject(frame, start) : view.newFigureObject(frame, tool));
    }
};

// Sizing the box of a new text: one line high, from the press to the pointer's x.
struct TextBoxGesture final : PLPointerGesture {
    Point start;
    double lineHeight = 0.0;

    void dragTo(PLGraphView& view, const Point& q) override
    {
        view.setNeedsDisplayInRect(view.fMarqueeRect().insetBy(-1, -1));
        view.setFMarqueeRect(PLGestureGeometry::textBoxBand(start, q, lineHeight));
        view.setNeedsDisplayInRect(view.fMarqueeRect().insetBy(-1, -1));
    }
    void releaseAt(PLGraphView& view, const Point& q) override
    {
        dragTo(view, q);
        const Rect box = PLGestureGeometry::textBoxRect(view.fMarqueeRect(), start, lineHeight);
        view.setNeedsDisplayInRect(view.fMarqueeRect().insetBy(-1, -1));
        view.setFMarqueeRect(Rect());
        view.startTEModeCreatingTextObjectInRect(box);
    }
};

Point canvasPoint(const QMouseEvent& event)
{
    return Point(event.position());
}

} // namespace

// --- Events ------------------------------------------------------------------------------

void PLGraphView::mousePressEvent(QMouseEvent* event)
{
    pressWithClickCount(*event, 1);
}

void PLGraphView::mouseDoubleClickEvent(QMouseEvent* event)
{
    pressWithClickCount(*event, 2);
}

void PLGraphView::pressWithClickCount(QMouseEvent& event, int clickCount)
{
    if (event.button() != Qt::LeftButton) {
        event.ignore();
        return;
    }
    event.accept();
    // A gesture whose release never arrived (the button was let go elsewhere) ends at
    // its last point before the next one starts.
    if (fGesture_)
        endGesture(fGestureLastPoint_);
    if (fKindOfTool() != PLToolKind::kText)
        setFocus(Qt::MouseFocusReason);
    undoManager().beginUndoGrouping();
    fGesture_ = std::make_shared<IdleGesture>();
    fGestureLastPoint_ = canvasPoint(event);
    mouseDown(PLPointerDown { canvasPoint(event), event.modifiers(), clickCount });
    // A panel the press opens runs after the press's undo step is closed, since it may
    // clear the history; the release that follows finds no gesture.
    if (fGesture_ && !fGesture_->actionAfterPress.isEmpty()) {
        const QString id = fGesture_->actionAfterPress;
        endGesture(canvasPoint(event));
        platform::ActionRegistry::shared().trigger(id);
    }
}

void PLGraphView::mouseMoveEvent(QMouseEvent* event)
{
    if (!fGesture_ || !(event->buttons() & Qt::LeftButton)) {
        event->ignore();
        return;
    }
    const Point q = canvasPoint(*event);
    fGestureLastPoint_ = q;
    autoscrollTo(q);
    const std::shared_ptr<PLPointerGesture> gesture = fGesture_;
    gesture->dragTo(*this, q);
}

void PLGraphView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!fGesture_ || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    endGesture(canvasPoint(*event));
}

void PLGraphView::endGesture(const Point& point)
{
    const std::shared_ptr<PLPointerGesture> gesture = std::move(fGesture_);
    fGesture_.reset();
    if (!gesture)
        return;
    gesture->releaseAt(*this, point);
    undoManager().endUndoGrouping();
    // What waited for the gesture runs now, each as an event of its own.
    for (auto& key : gesture->pendingKeys) {
        keyPressEvent(key.get());
        undoManager().endEventGroup();
    }
    for (auto& [id, action] : gesture->pendingActions) {
        if (action)
            platform::ActionRegistry::shared().trigger(id);
    }
}

void PLGraphView::abandonDragGesture()
{
    // The drag's own loop took the release; the gesture ends where it is.
    if (fGesture_)
        endGesture(fGestureLastPoint_);
}

bool PLGraphView::gestureInProgress() const
{
    return fGesture_ != nullptr;
}

bool PLGraphView::deferWhileGesture(const QString& id, QAction& action)
{
    if (!fGesture_)
        return false;
    fGesture_->pendingActions.emplace_back(id, QPointer<QAction>(&action));
    return true;
}

bool PLGraphView::drawMovingObject(platform::DrawingContext& ctx, const PLObjectRef& object)
{
    return fGesture_ && fGesture_->drawMovingObject(*this, ctx, object);
}

void PLGraphView::autoscrollTo(const Point& point)
{
    QWidget* viewport = parentWidget();
    auto* scrollArea = viewport ? qobject_cast<QScrollArea*>(viewport->parentWidget()) : nullptr;
    if (scrollArea && scrollArea->widget() == this)
        scrollArea->ensureVisible(int(point.x), int(point.y), 0, 0);
}

void PLGraphView::keyPressEvent(QKeyEvent* event)
{
    if (fGesture_) {
        fGesture_->pendingKeys.push_back(std::unique_ptr<QKeyEvent>(event->clone()));
        event->accept();
        return;
    }
    // With the text tool the editor takes the typing; the canvas drops keys.
    if (fKindOfTool() == PLToolKind::kText) {
        event->accept();
        return;
    }
    keyEnteredWithEvent(*event);
}

void PLGraphView::keyEnteredWithEvent(QKeyEvent& event)
{
    const bool onlyKeypad = (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    switch (event.key()) {
    case Qt::Key_Up:
        moveObjectsBy(Point(0, -1));
        break;
    case Qt::Key_Down:
        moveObjectsBy(Point(0, 1));
        break;
    case Qt::Key_Left:
        moveObjectsBy(Point(-1, 0));
        break;
    case Qt::Key_Right:
        moveObjectsBy(Point(1, 0));
        break;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        if (!onlyKeypad) {
            QWidget::keyPressEvent(&event);
            return;
        }
        deleteBackward();
        break;
    default:
        QWidget::keyPressEvent(&event);
        return;
    }
    event.accept();
}

void PLGraphView::deleteBackward()
{
    deleteSelectedObjects();
}

void PLGraphView::moveObjectsBy(const Point& offset)
{
    for (const PLObjectRef& object : objectsSelectingCurrently())
        moveObject(object, offset);
}

// --- The tools --------------------------------------------------------------------------

void PLGraphView::mouseDown(const PLPointerDown& event)
{
    switch (fKindOfTool()) {
    case PLToolKind::kSelect:
        clickContentsWithEvent(event);
        break;
    case PLToolKind::kText:
        clickContentsInTEModeWithEvent(event);
        break;
    case PLToolKind::kLine:
        startCreationOfLineWithEvent(event);
        break;
    case PLToolKind::kOval:
    case PLToolKind::kRectangle:
    case PLToolKind::kDiamond:
        startCreationOfFigureWithEvent(event, fKindOfTool());
        break;
    default:
        break;
    }
}

void PLGraphView::clickContentsWithEvent(const PLPointerDown& event)
{
    const Point p = event.location;
    const PLObjectRef object = objectUnderPoint(p);
    if (!object) {
        trackMarqueeAtStartPoint(p, event);
        return;
    }
    if (object->fSelectState() == PLSelectState::kSelected) {
        const int handle = object->handlesUnderPoint(p);
        if (handle == kPLRotationHandle) {
            trackRotateHandle(handle, object, event);
            return;
        }
        if (handle >= 0) {
            trackHandle(handle, object, event);
            return;
        }
        if (event.clickCount > 1) {
            if (object->textEditAvailable()) {
                doChangeTool(PLToolKind::kText);
                textEditingExistObject(object);
                return;
            }
            if (object->fSign() == PLSign::kGraph) {
                const auto selected = objectsSelectingCurrently();
                const auto graphs = std::count_if(selected.begin(), selected.end(),
                    [](const PLObjectRef& o) { return o->fSign() == PLSign::kGraph; });
                if (graphs == 1)
                    fGesture_->actionAfterPress = event.modifiers & Qt::AltModifier
                        ? PLCanvasAction::kShowSymbolLine
                        : PLCanvasAction::kShowAxisDetails;
                return;
            }
        }
    }
    clickObject(object, event);
    if (object->fSelectState() == PLSelectState::kSelected)
        moveSelectedObjectsWithEvent(event, p);
}

void PLGraphView::clickObject(const PLObjectRef& object, const PLPointerDown& event)
{
    if (!object || object->fSelectState() == PLSelectState::kHidden)
        return;
    if (event.modifiers & Qt::ShiftModifier) {
        if (object->fSelectState() == PLSelectState::kSelected)
            deselectObject(object);
        else
            selectObject(object);
        return;
    }
    if (object->fSelectState() == PLSelectState::kSelected)
        return;
    for (const PLObjectRef& other : objectsSelectingCurrently())
        deselectObject(other);
    selectObject(object);
}

void PLGraphView::trackHandle(int handle, const PLObjectRef& ofObject, const PLPointerDown&)
{
    if (!ofObject->resizeAvailableInCaseOfHitHandle(handle))
        return;
    auto gesture = std::make_shared<HandleGesture>();
    gesture->object = ofObject;
    gesture->handle = handle;
    if (const auto* graph = dynamic_cast<const PLGraphObject*>(ofObject.get()))
        gesture->previousGraphRect = graph->originAndSizeOfGraphRect();
    const Point corner = ofObject->pointOfTheCorner(handle);
    registerInverse(*this,
        [ofObject, handle, corner](PLGraphView& view) { view.resizeObject(ofObject, handle, corner); });
    startGesture(std::move(gesture));
}

void PLGraphView::trackRotateHandle(int, const PLObjectRef& ofObject, const PLPointerDown&)
{
    auto* rotatable = dynamic_cast<PLRotatableObject*>(ofObject.get());
    if (!rotatable || !ofObject->rotationAvailable())
        return;
    const qint64 angle = rotatable->fAngleByDeg();
    registerInverse(*this, [ofObject, angle](PLGraphView& view) { view.rotateObject(ofObject, angle); });
    auto gesture = std::make_shared<RotateGesture>();
    gesture->object = ofObject;
    const Rect frame = ofObject->fObjectRect();
    gesture->pivot = Point(frame.x(), frame.y() + frame.height());
    startGesture(std::move(gesture));
}

void PLGraphView::trackMarqueeAtStartPoint(const Point& startPoint, const PLPointerDown& event)
{
    if (!(event.modifiers & Qt::ShiftModifier))
        deselectObjects();
    auto gesture = std::make_shared<MarqueeGesture>();
    gesture->start = startPoint;
    startGesture(std::move(gesture));
}

void PLGraphView::moveSelectedObjectsWithEvent(const PLPointerDown&, const Point& fromPt)
{
    auto gesture = std::make_shared<MoveGesture>();
    gesture->start = fromPt;
    gesture->last = fromPt;
    gesture->moving = objectsSelectingCurrently();
    startGesture(std::move(gesture));
}

void PLGraphView::startCreationOfFigureWithEvent(const PLPointerDown& event, qint64 kindOfTool)
{
    deselectObjects();
    auto gesture = std::make_shared<CreationGesture>();
    gesture->start = event.location;
    gesture->tool = kindOfTool;
    startGesture(std::move(gesture));
}

void PLGraphView::startCreationOfLineWithEvent(const PLPointerDown& event)
{
    deselectObjects();
    setFDownPt(event.location);
    auto gesture = std::make_shared<CreationGesture>();
    gesture->start = event.location;
    gesture->tool = PLToolKind::kLine;
    startGesture(std::move(gesture));
}

void PLGraphView::startGesture(std::shared_ptr<PLPointerGesture> gesture)
{
    // What waited for the press's gesture so far stays with it.
    if (fGesture_) {
        gesture->pendingKeys = std::move(fGesture_->pendingKeys);
        gesture->pendingActions = std::move(fGesture_->pendingActions);
    }
    fGesture_ = std::move(gesture);
}

PLObjectRef PLGraphView::newFigureObject(const Rect& frame, qint64 tool) const
{
    const qint64 type = tool == PLToolKind::kOval ? 1 : tool == PLToolKind::kRectangle ? 0 : 2;
    return std::make_shared<PLFigureObject>(PLSign::kFigure, assignProperObjectId(),
        tellGraphMotherIdContainingRect(frame), 0, 0, fBackGroundColor(), frame, type, fLineWidth(),
        fCurrentColor(), fLineType(), fRoundRect());
}

PLObjectRef PLGraphView::newLineObject(const Rect& frame, const Point& startPt) const
{
    // A flat line still meets the plot rectangle it lies on.
    Rect probe = frame;
    if (frame.width() == 0.0)
        probe = Rect(frame.x() - 1.0, frame.y(), 2.0, frame.height());
    else if (frame.height() == 0.0)
        probe = Rect(frame.x(), frame.y() - 1.0, frame.width(), 2.0);
    return std::make_shared<PLLineObject>(PLSign::kLine, assignProperObjectId(),
        tellGraphMotherIdContainingRect(probe), 0, 0, fBackGroundColor(), frame, startPt, fLineWidth(),
        fArrowOnLine(), fArrowType(), fCurrentColor(), fLineType());
}

void PLGraphView::addCreatedObject(const PLObjectRef& object)
{
    objects().push_back(object);
    object->setFSelectState(PLSelectState::kSelected);
    invalObject(object);
    emit attributesDidChange(false);
    registerInverse(*this, [object](PLGraphView& view) { view.hideObject(object); });
}

void PLGraphView::doChangeTool(qint64 tool)
{
    const qint64 previous = fKindOfTool();
    registerInverse(*this, [previous](PLGraphView& view) { view.doChangeTool(previous); });
    setFKindOfTool(tool);
    if (previous == PLToolKind::kText)
        closeTextEditing();
    if (tool >= PLToolKind::kLine && tool <= PLToolKind::kDiamond) {
        setCursor(Qt::CrossCursor);
    } else if (tool == PLToolKind::kText) {
        setCursor(Qt::IBeamCursor);
        deselectObjects();
    } else {
        setCursor(Qt::ArrowCursor);
    }
    emit toolDidChange(tool);
}

void PLGraphView::startTextBoxGesture(const Point& point, double lineHeight)
{
    auto gesture = std::make_shared<TextBoxGesture>();
    gesture->start = point;
    gesture->lineHeight = lineHeight;
    startGesture(std::move(gesture));
}
