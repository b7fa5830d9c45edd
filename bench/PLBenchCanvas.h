// The canvas side of graph building without a window, for the benchmarks and row programs:
// nothing to redisplay, no undo kept; hidden objects are purged from the document as the
// canvas does.
#pragma once

#include "document/PloriaDoc.h"
#include "document/building/PLBuildingCanvas.h"

namespace benchcanvas {

class QuietCanvas final : public PLBuildingCanvas {
public:
    explicit QuietCanvas(PloriaDoc& document)
        : document_(document)
        , settings_(PLCanvasSettings::newCanvas())
    {
    }
    PloriaDoc& ownerDocument() const override { return document_; }
    PLCanvasSettings drawingSettings() const override { return settings_; }
    void invalObject(const PLObject&) override { }
    void setNeedsDisplay() override { }
    void closeTextEditing() override { }
    void removeAllUndoActions() override { }
    void registerUndo(std::function<void(PLBuildingCanvas&)>) override { }
    platform::Rect canvasFrame() const override { return { platform::Point(), document_.drawArea() }; }
    void setDrawArea(const platform::Size& size) override { document_.setDrawArea(size); }
    void clearAllHideObjects() override { document_.clearAllHideObjects(); }

private:
    PloriaDoc& document_;
    PLCanvasSettings settings_;
};

} // namespace benchcanvas
