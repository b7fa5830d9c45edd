// Scatter and bar labels re-made, pruned and moved point by point. The point mapping is
// the one the series is drawn with (in multiple-graph mode that of its own sub-graph), so
// a label stands at the point the user sees.
#include "document/building/PLPointLabels.h"

#include "document/building/PLBuildingCanvas.h"
#include "document/building/PLChildArrayEditor.h"
#include "document/building/PLGraphChildren.h"

#include "graph/graph/PLGraphObject.h"
#include "graph/graph/PLMultiGraph.h"
#include "graph/series/PLPlotLayout.h"
#include "graph/series/PLPlotMapping.h"
#include "graph/objects/PLTextObject.h"

#include <QtDebug>

#include <algorithm>

using platform::Point;
using platform::Rect;

namespace {

struct LabelSource {
    PLPlotMapping mapping;
    qint64 labelType = 0;
};

qint64 roleOf(bool scatter)
{
    return scatter ? PLOptionCode::kScatterLabel : PLOptionCode::kBarLabel;
}

bool conditionHolds(bool scatter, const PLGraphObject& g, const PLPBlock& p)
{
    if (scatter)
        return p.fDistinction() == PLDataKind::kScatter && g.fShowPTextAs() == 2;
    return g.fPlotBarLabel() && PLPlotLayout::isBarSymbol(p.fSymbol());
}

LabelSource labelSourceOf(PLGraphObject& g, const PLPBlock& p)
{
    PLMultiGraph multiGraph(&g);
    multiGraph.replaceInstanceValuesForPBlock(&p);
    LabelSource source;
    source.mapping = g.plotMappingOfPBlock(p);
    source.labelType = g.fNumLTypeOfAxis(p.fYScaleType() == 0 ? 1 : 2);
    return source;
}

// The text of point i and its canvas point, the zero point when it has no place.
QString labelAt(bool scatter, const PLPBlock& p, qint64 i, const LabelSource& source, Point& point)
{
    return scatter ? p.scatterStrAtIndex(i, point, source.mapping)
                   : p.barLabelStrAtIndex(i, point, source.mapping, source.labelType);
}

void place(bool scatter, PLTextObject& label, const PLGraphObject& g)
{
    if (scatter)
        label.offsetHalfOfHeight();
    else if (g.isRotated())
        label.offsetWidthAndHalfOfHeight();
    else
        label.offsetHalfOfWidth();
}

} // namespace

PLPointLabels::PLPointLabels(PLChildArrayEditor& editor, PLBuildingCanvas& canvas)
    : editor_(editor)
    , canvas_(canvas)
{
}

qint64 PLPointLabels::labelledPointCount(qint64 pointCount)
{
    return std::clamp<qint64>(pointCount, 0, PLOptionCode::kPointsPerSeries);
}

double PLPointLabels::scatterLabelFontSize(qint64 symbolSize)
{
    if (symbolSize == -1)
        return 3.0 * 2.4;
    return symbolSize == 0 ? 9.0 : 12.0;
}

void PLPointLabels::displayTextObjectOfScatterLabelOfTarget(PLGraphObject& target, qint64 indexOfPBlock)
{
    display(Kind::Scatter, target, indexOfPBlock);
}

void PLPointLabels::displayTextObjectOfBarLabelOfTarget(PLGraphObject& target, qint64 indexOfPBlock)
{
    display(Kind::Bar, target, indexOfPBlock);
}

void PLPointLabels::moveTextObjectOfSCLabelOfTarget(PLGraphObject& target, qint64 indexOfPBlock)
{
    move(Kind::Scatter, target, indexOfPBlock);
}

void PLPointLabels::moveTextObjectOfBarLabelOfTarget(PLGraphObject& target, qint64 indexOfPBlock)
{
    move(Kind::Bar, target, indexOfPBlock);
}

void PLPointLabels::display(Kind kind, PLGraphObject& target, qint64 indexOfPBlock)
{
    const auto p = target.pBlockAtIndex(indexOfPBlock);
    if (!p)
        return;
    const bool scatter = kind == Kind::Scatter;
    const qint64 role = roleOf(scatter);
    const qint64 gid = target.fObjectId();
    const bool shown = p->fFlg() && conditionHolds(scatter, target, *p);
    const qint64 points = PLPlotLayout::pointCount(*p);
    const qint64 count = labelledPointCount(points);
    if (shown && count < points)
        qWarning("Only the first %lld of the %lld points of series %lld are labelled.",
            static_cast<long long>(count), static_cast<long long>(points),
            static_cast<long long>(indexOfPBlock));

    LabelSource source;
    PLChildStyle canvasStyle;
    if (shown) {
        source = labelSourceOf(target, *p);
        canvasStyle = PLChildStyle::ofCanvas(canvas_);
        canvasStyle.font = canvasStyle.font.withSize(scatter ? scatterLabelFontSize(p->fSymbolSize()) : 9.0);
        if (!scatter)
            canvasStyle.backGroundColor
                = canvasStyle.backGroundColor.value_or(platform::Color::whiteColor()).withAlpha(0.0);
    }
    const qint64 base = PLOptionCode::serviceCodeOfPoint(indexOfPBlock, 0);
    for (qint64 i = 0; i < count; ++i) {
        const qint64 service = base + i;
        std::shared_ptr<PLObject> old;
        if (const auto position = editor_.findLast(gid, role, service)) {
            old = editor_.objectAt(*position);
            canvas_.invalObject(*old);
            editor_.remove(*position);
        }
        if (!shown)
            continue;
        Point point;
        const QString text = labelAt(scatter, *p, i, source, point);
        if (point == Point())
            continue;
        PLChildStyle style = old ? PLChildStyle::ofChild(*old) : canvasStyle;
        const qint64 id = editor_.assignProperObjectId();
        if (target.isRotated())
            point = target.fXform().transformPoint(point);
        const Point origin = scatter ? Point(point.x + 3.0, point.y) : point;
        auto label
            = std::make_shared<PLTextObject>(PLSign::kText, id, gid, role, service, style.backGroundColor,
                Rect(origin.x, origin.y, 1.0, 1.0), text, style.font, style.foreColor, true, true);
        if (style.angle != 0)
            label->changeAngle(style.angle);
        place(scatter, *label, target);
        editor_.append(label);
        canvas_.invalObject(*label);
    }
    // Labels of points the series no longer has.
    editor_.removeChildrenInRange(gid, role, base + count, base + PLOptionCode::kPointsPerSeries - 1,
        [this](const PLObject& stale) { canvas_.invalObject(stale); });
}

void PLPointLabels::move(Kind kind, PLGraphObject& target, qint64 indexOfPBlock)
{
    const auto p = target.pBlockAtIndex(indexOfPBlock);
    if (!p)
        return;
    const bool scatter = kind == Kind::Scatter;
    if (!conditionHolds(scatter, target, *p))
        return;
    const qint64 role = roleOf(scatter);
    const qint64 gid = target.fObjectId();
    const LabelSource source = labelSourceOf(target, *p);
    const qint64 count = labelledPointCount(PLPlotLayout::pointCount(*p));
    for (qint64 i = 0; i < count; ++i) {
        const auto position
            = editor_.findFirstVisible(gid, role, PLOptionCode::serviceCodeOfPoint(indexOfPBlock, i));
        if (!position)
            continue;
        Point point;
        labelAt(scatter, *p, i, source, point);
        if (point == Point())
            continue;
        if (target.isRotated())
            point = target.fXform().transformPoint(point);
        PLObject& object = *editor_.objectAt(*position);
        auto* label = dynamic_cast<PLTextObject*>(&object);
        if (!label)
            continue;
        canvas_.invalObject(*label);
        const Point to = scatter ? Point(point.x + 3.0, point.y) : point;
        const Point from = label->fObjectRect().origin;
        label->moveBy(Point(to.x - from.x, to.y - from.y));
        // A moved label loses the turn the user gave it.
        if (label->fAngleByDeg() != 0)
            label->clearAngle();
        place(scatter, *label, target);
        canvas_.invalObject(*label);
    }
}
