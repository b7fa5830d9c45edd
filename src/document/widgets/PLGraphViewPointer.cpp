// The canvas's pointer and keyboard: the press goes to the current tool's object, which
// starts a gesture that the moves and the release then drive. Each gesture's changes are
// one undo step (a group from the press to the release); while it runs, keys and canvas
// commands wait and are handled after the release.
#include "document/widgets/PLGraphView.h"

#include "document/PloriaDoc.h"
#include "document/editing/PLToolKind.h"
#include "document/widgets/tools/PLCanvasTool.h"
#include "platform/document/UndoManager.h"
#include "platform/widgets/ActionRegistry.h"

#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollArea>

using platform::Point;

namespace {

Point canvasPoint(const QMouseEvent& event)
{
    return Point(event.position());
}

} // namespace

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
    const qint64 tool = editor_->fKindOfTool();
    if (tool != PLToolKind::kText)
        setFocus(Qt::MouseFocusReason);
    undoManager().beginUndoGrouping();
    fGesture_ = std::make_shared<PLIdleGesture>();
    fGestureLastPoint_ = canvasPoint(event);
    if (PLCanvasTool* canvasTool = PLCanvasTool::toolOfKind(tool))
        canvasTool->mouseDown(*this, PLPointerDown { canvasPoint(event), event.modifiers(), clickCount });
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

void PLGraphView::startGesture(std::shared_ptr<PLPointerGesture> gesture)
{
    if (fGesture_) {
        gesture->pendingKeys = std::move(fGesture_->pendingKeys);
        gesture->pendingActions = std::move(fGesture_->pendingActions);
    }
    fGesture_ = std::move(gesture);
}

void PLGraphView::runAfterPress(const QString& id)
{
    if (fGesture_)
        fGesture_->actionAfterPress = id;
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
    if (editor_->fKindOfTool() == PLToolKind::kText) {
        event->accept();
        return;
    }
    keyEnteredWithEvent(*event);
}

void PLGraphView::keyEnteredWithEvent(QKeyEvent& event)
{
    // Each arrow moves the selection by one point.
    static const QHash<int, Point> steps { { Qt::Key_Up, Point(0, -1) }, { Qt::Key_Down, Point(0, 1) },
        { Qt::Key_Left, Point(-1, 0) }, { Qt::Key_Right, Point(1, 0) } };
    const bool onlyKeypad = (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const bool erases = event.key() == Qt::Key_Backspace || event.key() == Qt::Key_Delete;
    if (!steps.contains(event.key()) && !(erases && onlyKeypad)) {
        QWidget::keyPressEvent(&event);
        return;
    }
    if (erases)
        deleteBackward();
    else
        editor_->moveObjectsBy(steps.value(event.key()));
    event.accept();
}

void PLGraphView::deleteBackward()
{
    editor_->deleteSelectedObjects();
}
