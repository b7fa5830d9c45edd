// Building a graph's caches: for each sub-graph its origins, axes, ticks, grid positions,
// labels and series geometry, then the grid and the frame that encloses everything.
#include "graph/graph/PLGraphObject.h"

#include "graph/axes/PLAxisBuilder.h"
#include "graph/axes/PLAxisLabelMaker.h"
#include "graph/graph/PLMultiGraph.h"

#include <algorithm>

namespace {

constexpr double kFrameMargin = 6.0;

} // namespace

platform::BezierPath PLGraphObject::createGraphPathWithPlotting(bool plotting)
{
    PLMultiGraph multiGraph(this);
    platform::BezierPath path;
    platform::BezierPath grid;
    fAxisLabelDicContainer_.clear();
    platform::Rect frame;
    // A multiple-graph mode without series counts no sub-graph; one pass still builds
    // the axes and the frame, or the graph could no longer be seen or hit.
    const qint64 passes = std::max<qint64>(multiGraph.fNGraph(), 1);
    for (qint64 k = 0; k < passes; ++k) {
        multiGraph.setFCurrentGraphNo(k);
        if (multiGraph.fNGraph() > 0)
            multiGraph.replaceInstanceValuesForCurrentGraph();

        bool withGrid = false;
        if (fAxis_ >= PLAxisStyle::kFrameWithGrid) {
            if (isGridOnEnable())
                withGrid = true;
            else
                fAxis_ = PLAxisStyle::kFrame;
        }
        PLAxisContext c = axisContext();
        PLAxisLabelMaker maker(c, fAxisLabelDicContainer_);
        PLAxisBuilder builder(c, maker, &PLGraphObject::properStepWithStart);
        builder.calcXYOrigin();
        const platform::Rect plot(fX0_, fY0_, fXspan_, fYspan_);
        const platform::Rect enclosing = plot.insetBy(-kFrameMargin, -kFrameMargin);

        QVector<double> xs;
        QVector<double> ys;
        if (c.spX.isLog())
            builder.createLogXOnPath(path, withGrid, xs);
        else if (PLLabelType::isDate(c.spX.numLType))
            builder.createLinXAssumeDateOnPath(path, withGrid, xs);
        else if (PLLabelType::isXStrings(c.spX.numLType))
            builder.createLinXAssumeStringsOnPath(path, withGrid, xs);
        else
            builder.createLinXOnPath(path, withGrid, xs);
        if (c.spY.isLog())
            builder.createLogYOnPath(path, withGrid, ys);
        else
            builder.createLinYOnPath(path, withGrid, ys);
        if (fIsDoubleY_) {
            if (c.spY2.isLog())
                builder.createLogY2OnPath(path);
            else
                builder.createLinY2OnPath(path);
        }
        takeAxisResults(c);

        createPlotDataIsAll(plotting, multiGraph);

        if (withGrid)
            builder.createGridOnPath(grid, xs, ys);

        platform::Rect r = path.isEmpty() ? platform::Rect() : path.bounds();
        r = r.united(frame).united(enclosing).united(rectIncludingAxisLabels());
        const platform::Rect scatter = rectIncludingScatterLabels();
        if (!scatter.isEmpty())
            r = r.united(scatter);
        frame = r;
    }
    fGridPath_ = grid;
    setFObjectRect(frame);
    return path;
}

platform::Rect PLGraphObject::rectIncludingScatterLabels()
{
    platform::Rect all;
    if (fShowPTextAs_ != 1)
        return all;
    for (const std::shared_ptr<PLPBlock>& p : fPBlocks_)
        if (p->fDistinction() == PLDataKind::kScatter)
            all = all.united(p->rectIncludingScatterLabels());
    return all;
}
