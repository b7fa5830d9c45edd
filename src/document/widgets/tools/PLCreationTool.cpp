// The drawing tools and their gesture, dragging out the new object's frame.
#include "document/widgets/tools/PLCreationTool.h"

#include "document/editing/PLToolKind.h"
#include "document/widgets/PLGraphView.h"
#include "shared/PLNumberFormat.h"

using platform::Point;
using platform::Rect;

namespace {

struct CreationGesture final : PLPointerGesture {
    Point start;
    qint64 tool = 0;
    bool isLine() const { return tool == PLToolKind::kLine; }

    void dragTo(PLGraphView& view, const Point& q) override
    {
        PLCanvasEditor& editor = view.editor();
        const double outset = isLine() ? 1.0 : 2.0;
        editor.setNeedsDisplayOfMarksInRect(editor.fMarqueeRect().insetBy(-outset, -outset));
        if (isLine())
            editor.setFCurrentPt(q);
        editor.setFMarqueeRect(q == start ? Rect() : rectFromPoints(start.x, start.y, q.x, q.y));
        editor.setNeedsDisplayOfMarksInRect(editor.fMarqueeRect().insetBy(-outset, -outset));
    }
    void releaseAt(PLGraphView& view, const Point& q) override
    {
        dragTo(view, q);
        PLCanvasEditor& editor = view.editor();
        const Rect frame = editor.fMarqueeRect();
        editor.setNeedsDisplayOfMarksInRect(frame.insetBy(-2, -2));
        editor.setFMarqueeRect(Rect());
        if (isLine()) {
            editor.setFDownPt(Point());
            editor.setFCurrentPt(Point());
        }
        if (frame == Rect())
            return;
        editor.addCreatedObject(
            isLine() ? editor.newLineObject(frame, start) : editor.newFigureObject(frame, tool));
    }
};

} // namespace

void PLCreationTool::mouseDown(PLGraphView& view, const PLPointerDown& event)
{
    if (kindOfTool_ == PLToolKind::kLine)
        startCreationOfLineWithEvent(view, event);
    else
        startCreationOfFigureWithEvent(view, event, kindOfTool_);
}

void PLCreationTool::startCreationOfFigureWithEvent(
    PLGraphView& view, const PLPointerDown& event, qint64 kindOfTool)
{
    view.editor().deselectObjects();
    auto gesture = std::make_shared<CreationGesture>();
    gesture->start = event.location;
    gesture->tool = kindOfTool;
    view.startGesture(std::move(gesture));
}

void PLCreationTool::startCreationOfLineWithEvent(PLGraphView& view, const PLPointerDown& event)
{
    view.editor().deselectObjects();
    view.editor().setFDownPt(event.location);
    auto gesture = std::make_shared<CreationGesture>();
    gesture->start = event.location;
    gesture->tool = PLToolKind::kLine;
    view.startGesture(std::move(gesture));
}
