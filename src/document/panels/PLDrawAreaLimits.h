// The sizes a document's drawing area may take: typed in the size sheet or read from a
// file, a side is a finite number of points within fixed bounds, so no canvas outgrows
// what a widget, a printer or an export can hold.
#pragma once

#include "platform/drawing/Geometry.h"

#include <QString>

#include <optional>

class PLDrawAreaLimits {
public:
    static constexpr double kMinWidth = 485.0;
    static constexpr double kMinHeight = 347.0;
    static constexpr double kMaxSide = 16384.0;

    // A side clamped into [minimum, kMaxSide]; nothing for a value that is not finite.
    static std::optional<double> clampedSide(double value, double minimum);
    // A typed side: one decimal number, surrounded by white space at most; nothing for
    // any other text and for "nan" or infinities.
    static std::optional<double> sideOfText(const QString& text, double minimum);
    // Both sides clamped; nothing when either is not finite.
    static std::optional<platform::Size> clampedSize(const platform::Size& size);
};
