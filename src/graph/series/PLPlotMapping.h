// The axis mapping a graph hands to one series to build its geometry: scale types, plot
// area, axis minima, spans and factors, the clip rectangle, and the bar width, offset and
// stacked bases. It also maps data values to canvas points.
#pragma once

#include "platform/drawing/Font.h"
#include "platform/drawing/Geometry.h"

#include <QVector>

#include <cmath>
#include <limits>

#include <optional>

struct PLPlotMapping {
    qint64 scaleX = 1; // 0 logarithmic, other linear
    qint64 scaleY = 1;
    double x0 = 0.0;
    double y0 = 0.0;
    double xs = 0.0;
    double ys = 0.0;
    double xdei = 0.0;
    double ydei = 0.0;
    double xClogspn = 1.0;
    double yClogspn = 1.0;
    double xexp = 1.0;
    double yexp = 1.0;
    qint64 decade = 0;
    platform::Rect enableRect;
    bool scatterLabelAsSymbol = false;
    platform::Font sFont;
    double baseLine = 0.0;
    double barWidth = 0.0;
    double xOffset = 0.0;
    // Stacked-bar bases (positive total, negative total), one per point.
    std::optional<QVector<platform::Point>> arrayForPiled;
    bool rotate = false;

    // Canvas x of data x; a linear axis adds the bar offset when asked.
    double viewX(double x, bool withOffset = true) const
    {
        // A flat axis (minimum equal to maximum) maps nothing: answer a value every
        // path builder drops, rather than dividing by a zero span.
        if (!(xClogspn != 0.0) || !std::isfinite(xClogspn))
            return std::numeric_limits<double>::quiet_NaN();
        // Dividing by one changes nothing, and a division is the dearest step here.
        const double xv = xexp == 1.0 ? x : x / xexp;
        if (scaleX == 0)
            return (std::log(xv) - std::log(xdei)) / xClogspn * xs + x0;
        return (xv - xdei) / xClogspn * xs + x0 + (withOffset ? xOffset : 0.0);
    }
    // Canvas y of a value already divided by yexp.
    double viewYOfScaled(double yv) const
    {
        if (!(yClogspn != 0.0) || !std::isfinite(yClogspn))
            return std::numeric_limits<double>::quiet_NaN();
        const double t = scaleY == 0 ? std::log(yv) - std::log(ydei) : yv - ydei;
        return (1.0 - t / yClogspn) * ys + y0;
    }
};
