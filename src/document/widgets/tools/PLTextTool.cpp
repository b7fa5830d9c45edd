// The text tool and its gesture, the sizing of a new text's box.
#include "document/widgets/tools/PLTextTool.h"

#include "document/editing/PLGestureGeometry.h"
#include "document/widgets/PLGraphView.h"

using platform::Point;
using platform::Rect;

namespace {

// Sizing the box of a new text: one line high, from the press to the pointer's x.
struct TextBoxGesture final : PLPointerGesture {
    Point start;
    double lineHeight = 0.0;

    void dragTo(PLGraphView& view, const Point& q) override
    {
        PLCanvasEditor& editor = view.editor();
        editor.setNeedsDisplayOfMarksInRect(editor.fMarqueeRect().insetBy(-1, -1));
        editor.setFMarqueeRect(PLGestureGeometry::textBoxBand(start, q, lineHeight));
        editor.setNeedsDisplayOfMarksInRect(editor.fMarqueeRect().insetBy(-1, -1));
    }
    void releaseAt(PLGraphView& view, const Point& q) override
    {
        dragTo(view, q);
        PLCanvasEditor& editor = view.editor();
        const Rect box = PLGestureGeometry::textBoxRect(editor.fMarqueeRect(), start, lineHeight);
        editor.setNeedsDisplayOfMarksInRect(editor.fMarqueeRect().insetBy(-1, -1));
        editor.setFMarqueeRect(Rect());
        view.startTEModeCreatingTextObjectInRect(box);
    }
};

} // namespace

void PLTextTool::mouseDown(PLGraphView& view, const PLPointerDown& event)
{
    clickContentsInTEModeWithEvent(view, event);
}

void PLTextTool::clickContentsInTEModeWithEvent(PLGraphView& view, const PLPointerDown& event)
{
    const PLObjectRef object = view.editor().objectUnderPoint(event.location);
    if (object && object->fSelectState() == PLSelectState::kSelected)
        return;
    view.closeTextEditing();
    if (object && object->textEditAvailable()) {
        view.textEditingExistObject(object);
        return;
    }
    startTextEditingWithDownPt(view, event.location);
}

void PLTextTool::startTextEditingWithDownPt(PLGraphView& view, const Point& point)
{
    auto gesture = std::make_shared<TextBoxGesture>();
    gesture->start = point;
    gesture->lineHeight = view.editor().fCurrentFont().value_or(platform::Font()).lineHeight();
    view.startGesture(std::move(gesture));
}
