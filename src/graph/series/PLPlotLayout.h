// How a graph lays out its series before each one builds its geometry: the mapping for
// the Y or Y2 axis, text groups along a text-label X axis, bar widths and offsets side by
// side or piled, the bases and totals of piled bars, and the series and heights of
// stacked sub-graphs. Pure functions of the series list and a snapshot of the graph.
#pragma once

#include "graph/series/PLPlotMapping.h"
#include "graph/axes/PLScaleParameters.h"

#include "platform/drawing/Font.h"
#include "platform/drawing/Geometry.h"

#include <QVector>

#include <memory>
#include <optional>
#include <vector>

class PLPBlock;

// The graph fields the layout reads, taken when a pass starts (in multiple-graph mode
// those of the current sub-graph).
struct PLPlotGeometry {
    double x0 = 0.0;
    double y0 = 0.0;
    double xspan = 0.0;
    double yspan = 0.0;
    scaleParameters spX;
    scaleParameters spY;
    scaleParameters spY2;
    bool isDoubleY = false;
    qint64 yMaxOffsetRate = 0;
    qint64 y2MinOffsetRate = 0;
    double barWidthCoeff = 2.0;
    qint64 barArrangement = 0; // 1 piled, other side by side
    qint64 showPTextAs = 1;
    platform::Font graphFont;
    bool rotated = false;
};

class PLPlotLayout {
public:
    using SeriesList = std::vector<std::shared_ptr<PLPBlock>>;

    // A series' usable point count: its stated count, never more than the points it holds.
    static qint64 pointCount(const PLPBlock& p);
    static bool isBarSymbol(qint64 symbol) { return symbol >= 41 && symbol <= 44; }
    // The series draws its per-point texts in place of symbols.
    static bool drawsTextsAsSymbols(const PLPBlock& p, const PLPlotGeometry& g);

    // Series of data kind 3 with per-point texts: each starts a text group.
    static qint64 countPTextGroup(const SeriesList& list);

    // Bar width and x offset of `p` and, for a piled bar series of data kind 3 on a linear
    // axis, its per-point bases. A disabled series or one without points answers nothing
    // and leaves width and offset as they are.
    static std::optional<QVector<platform::Point>> prepareBarParamAtPBlock(const SeriesList& list,
        const PLPBlock& p, const PLPlotGeometry& g, double& barWidth, double& xOffset,
        qint64 countPTextGroup);
    // The running (positive, negative) totals of the piled bars of p's axis, file and
    // segment that come before p in the list, one entry per point of p.
    static QVector<platform::Point> piledBasesOfPBlock(const SeriesList& list, const PLPBlock& p);
    // The range of the piled bar totals on axis 0 (Y) or 1 (Y2), in data units; answers
    // false, with both 0, for another axis, a logarithmic axis or no bar series on it.
    static bool calcTotalPiledBarYMin(
        const SeriesList& list, const PLPlotGeometry& g, double& yMin, double& yMax, qint64 scaleType);

    // Everything the series needs to build its geometry against the current axes.
    static PLPlotMapping mappingForPBlock(const SeriesList& list, const PLPBlock& p, const PLPlotGeometry& g);

    // Sub-graphs: the series of sub-graph k in list order (mode 0 or below: all of them),
    // and the top and height of sub-graph k of n inside the base plot area. The height
    // never drops below kMinSubGraphHeight, however many sub-graphs share the area.
    static constexpr double kMinSubGraphHeight = 1.0;
    static SeriesList seriesOfSubGraph(const SeriesList& list, qint64 mode, qint64 k);
    static void subGraphFrame(
        double baseY0, double baseYspan, qint64 spacing, qint64 n, qint64 k, double& y0, double& yspan);
};
