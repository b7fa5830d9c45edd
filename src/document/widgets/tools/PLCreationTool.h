// The drawing tools: a drag makes a line (tool 2) or an oval, rectangle or diamond
// (tools 3 to 5) in the current drawing settings, selected alone.
#pragma once

#include "document/widgets/tools/PLCanvasTool.h"

class PLCreationTool final : public PLCanvasTool {
public:
    explicit PLCreationTool(qint64 kindOfTool)
        : kindOfTool_(kindOfTool)
    {
    }
    void mouseDown(PLGraphView& view, const PLPointerDown& event) override;

    void startCreationOfFigureWithEvent(PLGraphView& view, const PLPointerDown& event, qint64 kindOfTool);
    void startCreationOfLineWithEvent(PLGraphView& view, const PLPointerDown& event);

private:
    qint64 kindOfTool_;
};
