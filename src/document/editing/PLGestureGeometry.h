// The arithmetic of the canvas's pointer gestures, apart from the events that drive them:
// the rotation angle about a pivot, the start of a move, and the box of a new text.
#pragma once

#include "platform/drawing/Geometry.h"

#include <QtGlobal>

class PLGestureGeometry {
public:
    // A move starts once the pointer is this far from the press, either way.
    static constexpr double kMoveThreshold = 2.0;
    // A new text box is at least this wide.
    static constexpr double kMinTextBoxWidth = 24.0;

    // The angle in whole degrees, 0 to 359, of the pointer seen from the pivot on the
    // flipped canvas: 0 straight right, 90 above, 180 left, 270 below. On the pivot the
    // direction is undefined, and the angle stays `currentAngle`.
    static qint64 rotationAngle(
        const platform::Point& pivot, const platform::Point& pointer, qint64 currentAngle);
    // Whether the pointer has left the press point far enough for a move to start.
    static bool moveStarted(const platform::Point& press, const platform::Point& pointer);
    // The rubber band of a new text box while it is sized: from the press to the
    // pointer's x, one line high.
    static platform::Rect textBoxBand(
        const platform::Point& press, const platform::Point& pointer, double lineHeight);
    // The box a new text is edited in, from the final band: at least 24 points wide, its
    // top 2 points above the press, one line plus 2 points high.
    static platform::Rect textBoxRect(
        const platform::Rect& band, const platform::Point& press, double lineHeight);
};
