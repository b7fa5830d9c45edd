// The graph fields that building axes, ticks, grid and tick labels reads and writes, taken
// from a graph (for one sub-graph) before a build and handed back after it, so the axis
// code runs and is tested without a whole graph.
#pragma once

#include "graph/axes/PLScaleParameters.h"

#include "platform/drawing/Color.h"
#include "platform/drawing/Font.h"

#include <QStringList>
#include <QtGlobal>

#include <cmath>
#include <vector>

// The per-point texts of one series of data kind 3 that holds a text array: it covers
// `sampleCount` consecutive positions of a text-label X axis.
struct PLXStringSeries {
    qint64 sampleCount = 0;
    QStringList texts;
};

struct PLAxisContext {
    // Plot rectangle in flipped canvas coordinates (y0 is the top edge).
    double x0 = 0.0;
    double y0 = 0.0;
    double xspan = 0.0;
    double yspan = 0.0;

    qint64 axis = 0; // axis style (PLAxisStyle)
    qint64 gridPattern = 0; // 0 both, 1 only vertical, 2 only horizontal grid lines
    bool drawZeroLine = false;
    bool setBackY2 = false;
    bool isDoubleY = false;
    qint64 yMaxOffsetRate = 0;
    qint64 y2MinOffsetRate = 0;
    bool turned = false; // the graph's direction is not 0

    scaleParameters spX;
    scaleParameters spY;
    scaleParameters spY2;

    // Label text.
    platform::Font graphFont;
    platform::Color colorAxis = platform::Color::blackColor();

    // Date X axes: the X range of all points (year numbers) and the label form.
    double dataXMin = 0.0;
    double dataXMax = 0.0;
    qint64 axisLabelDateFormat = 0;
    bool yearIndependent = false;
    // Text-label X axes: the series holding x-strings, in list order.
    std::vector<PLXStringSeries> xStringSeries;

    // Written by calcXYOrigin: where the axis lines stand (0 at the minimum, 1 at the
    // maximum, 2 inside at zero) and their canvas coordinates.
    qint64 kXPos = 0;
    qint64 kYPos = 0;
    double xOrigin = 0.0;
    double yOrigin = 0.0;

    scaleParameters& scaleOfAxis(qint64 xy) { return xy == 0 ? spX : xy == 1 ? spY : spY2; }
    const scaleParameters& scaleOfAxis(qint64 xy) const { return xy == 0 ? spX : xy == 1 ? spY : spY2; }

    // The parts of the plot height the Y axis leaves free at its top and the Y2 axis at
    // its bottom (only in double-Y mode).
    double offsetY() const { return isDoubleY ? double(yMaxOffsetRate) / 100.0 * yspan : 0.0; }
    double offsetY2() const { return isDoubleY ? double(y2MinOffsetRate) / 100.0 * yspan : 0.0; }

    // The position of v along an axis, 0 at its minimum and 1 at its maximum. An axis
    // whose span is zero or not a number (a minimum equal to its maximum, decoded or
    // typed) puts every value at its minimum instead of dividing by zero.
    static double fractionOnAxis(const scaleParameters& sp, double v)
    {
        const double t = sp.isLog() ? std::log(v) - std::log(sp.dei) : v - sp.dei;
        const double f = t / sp.clogspn;
        return std::isfinite(f) ? f : 0.0;
    }
    // Canvas coordinates of a value on each axis.
    double canvasX(double v) const { return x0 + fractionOnAxis(spX, v) * xspan; }
    double canvasY(double v) const
    {
        return y0 + offsetY() + (1.0 - fractionOnAxis(spY, v)) * (yspan - offsetY());
    }
    double canvasY2(double v) const { return y0 + (1.0 - fractionOnAxis(spY2, v)) * (yspan - offsetY2()); }
};
