// An off-screen view that draws a list of canvas objects at a scale and an offset, for
// printing, PDF copies, exported images and previews, on any Qt paint device.
#pragma once

#include "graph/objects/PLObject.h"

#include <QByteArray>
#include <QColor>
#include <QImage>

class QPainter;
class QPaintDevice;
class QThread;

class PLRenderingView {
public:
    // The view's bounds are (offset.x, offset.y, frame width x scale, frame height x
    // scale): a scale above 1 shrinks the drawing. A scale that is not a positive finite
    // number is taken as 1. The view shares the objects. Drawing belongs to the GUI
    // thread; the view refuses to draw on any thread other than the one that made it.
    PLRenderingView(const platform::Rect& frame, double scaleFactor, const platform::Point& offset,
        PLObjectArray objectArray);

    const PLObjectArray& fObjectArray() const { return fObjectArray_; }
    void setFObjectArray(PLObjectArray objectArray) { fObjectArray_ = std::move(objectArray); }
    const platform::Rect& frame() const { return frame_; }
    const platform::Rect& bounds() const { return bounds_; }
    bool isFlipped() const { return true; }
    // Whether drawing polls the installed progress monitor between objects and marks, and
    // stops, answering false, once the job is cancelled (a print; never the screen).
    void setReportsProgress(bool on) { reportsProgress_ = on; }

    // Draws, back to front and inside one saved graphics state, every object that is not
    // hidden and whose drawing bounds meet `dirtyRect`, without handles and without a
    // background. `ctx` is in the view's bounds coordinates. Answers false, drawing
    // nothing, when called on a thread other than the view's own, and false when a job
    // that reports progress was cancelled.
    bool drawRect(platform::DrawingContext& ctx, const platform::Rect& dirtyRect) const;

    // Draws the whole view with its frame's size at the painter's origin; the painter's
    // units must be points.
    bool drawInPainter(QPainter& painter, bool drawingToScreen = false) const;
    // Draws the whole view onto a paint device of any resolution (image, PDF writer,
    // printer), at the device's origin.
    bool drawOnDevice(QPaintDevice& device) const;
    // An image of the frame's size at `pixelsPerPoint`, on `background`.
    QImage imageOfView(double pixelsPerPoint = 1.0, const QColor& background = Qt::white) const;
    // A one-page PDF of the frame's size; empty when drawing was refused.
    QByteArray dataWithPDF() const;

private:
    platform::Rect frame_;
    platform::Rect bounds_;
    double scale_ = 1.0;
    PLObjectArray fObjectArray_;
    QThread* ownerThread_ = nullptr;
    bool reportsProgress_ = false;
};
