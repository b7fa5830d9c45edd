// What the document asks of its canvas view. The canvas (PLGraphView, a widget) lives in
// the widget half; the document library knows it only through this interface, and hands
// the canvas itself to callers as graphView().
#pragma once

#include "platform/drawing/Geometry.h"

class PLDocumentView {
public:
    virtual ~PLDocumentView() = default;
    // The canvas's frame size, which is the document's drawing area.
    virtual platform::Size viewFrameSize() const = 0;
    // Resizes the canvas and redisplays it.
    virtual void setViewFrameSize(const platform::Size& size) = 0;
    // The document is about to be written or closed: in-place text editing ends first.
    virtual void documentWillWrite() = 0;
    // The document's objects or settings were replaced (a file applied, a revert): the
    // canvas forgets what it held of them and redisplays.
    virtual void documentDidApplyArchive() = 0;
    // The objects changed outside the canvas's own primitives.
    virtual void setNeedsDisplay() = 0;
    // The document's objects were read from a file and its window is about to show: the
    // canvas may draw its page now, under the opening's progress monitor, in place of its
    // first paint. False when the monitor stopped it.
    virtual bool prepareFirstPaint() = 0;
};
