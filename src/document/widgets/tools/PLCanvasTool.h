// The tools of the canvas: the view hands each press to the tool of the current tool code,
// whose press starts a gesture; the view then drives the gesture with the moves and the
// release. Each gesture's changes are one undo step (a group from the press to the
// release); keys and commands that arrive while it runs wait for its release.
#pragma once

#include "document/editing/PLCanvasEditor.h"
#include "platform/drawing/Geometry.h"

#include <QAction>
#include <QKeyEvent>
#include <QPointer>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

class PLGraphView;

namespace platform {
class DrawingContext;
}

// A press as the tools see it: where, with which modifiers, the how-manyth click.
struct PLPointerDown {
    platform::Point location;
    Qt::KeyboardModifiers modifiers;
    int clickCount = 1;
};

// One gesture from the press to the release. The moves and the release arrive at points
// in canvas coordinates; the release is the gesture's last event.
struct PLPointerGesture {
    virtual ~PLPointerGesture() = default;
    virtual void dragTo(PLGraphView& view, const platform::Point& point) = 0;
    virtual void releaseAt(PLGraphView& view, const platform::Point& point) = 0;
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

// Takes the moves until the release and does nothing with them: the press's own gesture
// until its tool starts another.
struct PLIdleGesture final : PLPointerGesture {
    void dragTo(PLGraphView&, const platform::Point&) override { }
    void releaseAt(PLGraphView&, const platform::Point&) override { }
};

class PLCanvasTool {
public:
    virtual ~PLCanvasTool() = default;
    // The press with this tool; the gesture it starts goes to the view's startGesture.
    virtual void mouseDown(PLGraphView& view, const PLPointerDown& event) = 0;

    // The tool of a tool code (PLToolKind); null for a code that names none.
    static PLCanvasTool* toolOfKind(qint64 kind);
};
