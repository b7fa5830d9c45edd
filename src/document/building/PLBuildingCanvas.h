// What graph building, renewal and child reconciliation need of the canvas view that
// shows the document: its drawing settings, redisplay, ending text editing, the undo
// history, the purge of hidden objects and its frame. The canvas editor implements it;
// tests use a recorder.
#pragma once

#include "document/PLCanvasSettings.h"
#include "platform/drawing/Geometry.h"

#include <functional>

class PLObject;
class PloriaDoc;

class PLBuildingCanvas {
public:
    virtual ~PLBuildingCanvas() = default;

    // The document whose objects the canvas shows.
    virtual PloriaDoc& ownerDocument() const = 0;
    // The settings new objects take (tool, colours, font, line width).
    virtual PLCanvasSettings drawingSettings() const = 0;

    // Marks the object's drawing bounds for redisplay.
    virtual void invalObject(const PLObject& object) = 0;
    // Marks the whole canvas for redisplay.
    virtual void setNeedsDisplay() = 0;
    // Ends in-place text editing, if any.
    virtual void closeTextEditing() = 0;

    // The undo history of the canvas's window.
    virtual void removeAllUndoActions() = 0;
    // Removes the objects hidden for undo once the undo history is gone.
    virtual void clearAllHideObjects() = 0;
    // Registers `inverse` as the undo of the change about to be made. The inverse is given
    // the canvas it runs on, since the host that registered it may be gone by then.
    virtual void registerUndo(std::function<void(PLBuildingCanvas&)> inverse) = 0;

    // The canvas's frame in its own coordinates (origin (0, 0), the drawing area's size).
    virtual platform::Rect canvasFrame() const = 0;
    // Gives the document a new drawing area and sizes the canvas to it.
    virtual void setDrawArea(const platform::Size& size) = 0;
};
