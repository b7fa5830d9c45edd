// The fitted curve of a series with a regression kind, built into its line path in place
// of the polyline through its points: evenly spaced on a linear X axis, on a grid of
// points per decade on a logarithmic one. Also the series-level fit and evaluation.
#pragma once

#include "platform/drawing/BezierPath.h"
#include "platform/drawing/Geometry.h"

#include <QVariantList>
#include <QtGlobal>

#include <optional>

class PLPBlock;

class PLRegressionCurve {
public:
    // The series' fitted y at x, from its kind and result array.
    static double regressYpAtXp(const PLPBlock& block, double x);

    // Fits `kind` to the series' points (as many as both its count and its point array
    // hold). Answers the result array, or nothing after a failed fit (its alert shown).
    static std::optional<QVariantList> doRegressionAnalysis(qint64 kind, const PLPBlock& block);

    // Appends the curve over the series' x range. Scale type 0 is logarithmic.
    static void createRegressLineOnPath(const PLPBlock& block, platform::BezierPath& path, qint64 scaleX,
        qint64 scaleY, double x0, double y0, double xs, double ys, double xdei, double ydei, double xClogspn,
        double yClogspn, double xexp, double yexp, qint64 decade, const platform::Rect& enableRect,
        double xOffset, double baseLine);

    // Linear X: n segments between xPltMin and xPltMax.
    static void createRegressLnOnPath(const PLPBlock& block, platform::BezierPath& path, qint64 scaleY,
        double x0, double y0, double xs, double ys, double xdei, double ydei, double xClogspn,
        double yClogspn, double xexp, double yexp, qint64 n, double xPltMin, double xPltMax,
        const platform::Rect& enableRect, double xOffset, double baseLine);

    // Logarithmic X: `div` grid points per decade from the last one not above xPltMin to
    // the first one at or beyond xPltMax.
    static void createRegressLgOnPath(const PLPBlock& block, platform::BezierPath& path, qint64 scaleY,
        double x0, double y0, double xs, double ys, double xdei, double ydei, double xClogspn,
        double yClogspn, double xexp, double yexp, qint64 div, double xPltMin, double xPltMax,
        const platform::Rect& enableRect, double baseLine);
};
