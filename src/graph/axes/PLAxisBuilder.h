// Builds one (sub-)graph's axes: where the axis lines stand, the linear, logarithmic,
// date and text-label axes with their ticks and frame edges in one path, the positions of
// the grid lines, the grid itself, and the tick labels through the label maker.
#pragma once

#include "graph/axes/PLAxisContext.h"
#include "graph/axes/PLAxisLabelMaker.h"

#include "platform/drawing/BezierPath.h"

#include <QString>
#include <QVector>

#include <functional>

class PLAxisBuilder {
public:
    // The label step of a linear axis and its first labelled division: answers the step
    // and sets `start` (the graph's label-thinning rule).
    using ProperStep = std::function<qint64(qint64& start, qint64 opt, double max, double min, qint64 div)>;

    static constexpr double kTickCrossing = 3.0;
    static constexpr double kTick = 5.0;
    static constexpr double kTickY2 = 5.0;
    static constexpr double kSetBackY2 = 14.0;
    static constexpr double kZeroSnap = 1e-5;
    static constexpr double kLogStepTolerance = 1.0001;
    static constexpr double kCrossingTolerance = 1.0;
    // Logarithmic, date and text-label axes take their tick count from the data. Beyond
    // this many ticks the ticks (and labels) are thinned to every k-th one, so a huge
    // range never turns into millions of strokes.
    static constexpr qint64 kMaxTicks = 10000;

    PLAxisBuilder(PLAxisContext& context, PLAxisLabelMaker& labels, ProperStep properStep);

    // Sets the axis positions, origins and the three zero lines (`orgLine`).
    void calcXYOrigin();

    void createLinXOnPath(platform::BezierPath& path, bool withGrid, QVector<double>& gridArray);
    void createLinYOnPath(platform::BezierPath& path, bool withGrid, QVector<double>& gridArray);
    void createLinY2OnPath(platform::BezierPath& path);
    void createLogXOnPath(platform::BezierPath& path, bool withGrid, QVector<double>& gridArray);
    void createLogYOnPath(platform::BezierPath& path, bool withGrid, QVector<double>& gridArray);
    void createLogY2OnPath(platform::BezierPath& path);
    // Grid lines, or the checkerboard of the filled grid, through the interior ticks.
    void createGridOnPath(
        platform::BezierPath& gridPath, const QVector<double>& xArray, const QVector<double>& yArray);

    // Date X axis: rewrites the X record from the data range and divides it along the
    // calendar.
    void createLinXAssumeDateOnPath(platform::BezierPath& path, bool withGrid, QVector<double>& gridArray);
    // Text-label X axis: one division per x-string position.
    void createLinXAssumeStringsOnPath(platform::BezierPath& path, bool withGrid, QVector<double>& gridArray);
    // The number of x-string positions: min 0, max and div that number.
    void calcXStrScaleParamMin(double& min, double& max, qint64& div) const;
    // The text at an x-string position (a space when none covers it), broken into lines
    // for option 1.
    QString xStringsOfIndex(qint64 index, qint64 xLabelOption) const;

private:
    enum class TickRole { Interior, First, Last, ZeroLine };

    double tickLengthX() const;
    double tickLengthY() const;
    void xTick(
        platform::BezierPath& path, double p, TickRole role, bool withGrid, QVector<double>& gridArray) const;
    void yTick(
        platform::BezierPath& path, double q, TickRole role, bool withGrid, QVector<double>& gridArray) const;
    void y2Tick(platform::BezierPath& path, double q, bool last) const;
    double y2LineX() const;
    void xAxisLine(platform::BezierPath& path) const;
    void yAxisLine(platform::BezierPath& path) const;
    void y2AxisLine(platform::BezierPath& path) const;
    // The line (or frame edges) of axis `xy`: 0 X, 1 Y, 2 Y2.
    void axisLine(platform::BezierPath& path, qint64 xy) const;
    bool xLabelLeftOut(double p) const;
    bool yLabelLeftOut(double q) const;
    // The linear label of value v on axis xy by its label type.
    void linearLabel(double xp, double yp, bool normPos, double v, qint64 xy);
    // Linear ticks of axis xy: their values, roles and label candidates.
    void createLinOnPath(platform::BezierPath& path, bool withGrid, QVector<double>& gridArray, qint64 xy);
    void createLogOnPath(platform::BezierPath& path, bool withGrid, QVector<double>& gridArray, qint64 xy);
    void rewriteXRecord(double start, double end);

    PLAxisContext& c_;
    PLAxisLabelMaker& labels_;
    ProperStep properStep_;
};
