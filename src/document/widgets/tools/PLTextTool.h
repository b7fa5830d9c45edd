// The text tool: a press on a text edits it in place; elsewhere the press ends any
// editing and a drag sizes the box of a new text, one line high.
#pragma once

#include "document/widgets/tools/PLCanvasTool.h"

class PLTextTool final : public PLCanvasTool {
public:
    void mouseDown(PLGraphView& view, const PLPointerDown& event) override;

    void clickContentsInTEModeWithEvent(PLGraphView& view, const PLPointerDown& event);
    void startTextEditingWithDownPt(PLGraphView& view, const platform::Point& point);
};
