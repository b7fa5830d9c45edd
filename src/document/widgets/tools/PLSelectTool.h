// The selection tool: a press on an object selects it and starts moving the selection, on
// a handle of a selected object resizes or turns it, on nothing starts a marquee; a
// double click edits a text or opens the graph-attributes panel on a graph.
#pragma once

#include "document/widgets/tools/PLCanvasTool.h"

class PLSelectTool final : public PLCanvasTool {
public:
    void mouseDown(PLGraphView& view, const PLPointerDown& event) override;

    void clickContentsWithEvent(PLGraphView& view, const PLPointerDown& event);
    // Selects the object alone, or with Shift adds it to the selection or takes it out.
    void clickObject(PLGraphView& view, const PLObjectRef& object, const PLPointerDown& withEvent);
    void trackHandle(PLGraphView& view, int handle, const PLObjectRef& ofObject);
    void trackRotateHandle(PLGraphView& view, const PLObjectRef& ofObject);
    void trackMarqueeAtStartPoint(
        PLGraphView& view, const platform::Point& startPoint, const PLPointerDown& event);
    void moveSelectedObjectsWithEvent(PLGraphView& view, const platform::Point& fromPt);
};
