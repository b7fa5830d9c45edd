// Plot data layout: mapping parameters per axis, text groups, bar slots and widths, piled
// bases and totals, and the sub-graphs of a multiple graph.
#include "graph/series/PLPlotLayout.h"

#include "graph/series/PLPBlock.h"

#include <algorithm>
#include <cmath>

namespace {

using SeriesList = PLPlotLayout::SeriesList;

bool startsTextGroup(const PLPBlock& p)
{
    return p.fDistinction() == 3 && p.fPTextArray().has_value();
}

bool isLiveBar(const PLPBlock& p)
{
    return p.fFlg() && PLPlotLayout::pointCount(p) > 0 && PLPlotLayout::isBarSymbol(p.fSymbol());
}

bool onY2(const PLPBlock& p)
{
    return p.fYScaleType() != 0;
}

const scaleParameters& axisOf(const PLPBlock& p, const PLPlotGeometry& g)
{
    return onY2(p) ? g.spY2 : g.spY;
}

// What the group scan finds for one series.
struct GroupScan {
    bool found = false;
    qint64 labelsTotal = 0; // L
    qint64 groupStart = 0; // S
    qint64 bars = 0; // B
    qint64 yLin = 0, yLog = 0, y2Lin = 0, y2Log = 0;
    qint64 barIndex = 0;
    qint64 axisIndex = 0; // position among the group's bar series of p's own axis
};

// One walk over the whole list: the label count of every group, and the counts of the
// group that holds p (series before the first group start take no part).
GroupScan scanGroups(const SeriesList& list, const PLPBlock& p, const PLPlotGeometry& g)
{
    GroupScan current;
    qint64 labels = 0;
    bool inGroup = false;
    bool pSeen = false;
    bool pGroupClosed = false;
    qint64 yBarsSoFar = 0;
    qint64 y2BarsSoFar = 0;
    for (const auto& q : list) {
        if (!q || q->fDistinction() != 3)
            continue;
        if (startsTextGroup(*q)) {
            pGroupClosed = pSeen;
            if (!pGroupClosed) {
                current = GroupScan {};
                current.groupStart = labels;
                yBarsSoFar = y2BarsSoFar = 0;
            }
            labels += std::max<qint64>(q->fNSample(), 0);
            inGroup = true;
        }
        if (!inGroup || pGroupClosed)
            continue;
        if (q.get() == &p) {
            pSeen = true;
            current.found = true;
            current.barIndex = current.bars;
            current.axisIndex = onY2(p) ? y2BarsSoFar : yBarsSoFar;
        }
        if (!isLiveBar(*q))
            continue;
        ++current.bars;
        ++(onY2(*q) ? y2BarsSoFar : yBarsSoFar);
        if (g.barArrangement == 1) {
            const bool log = axisOf(*q, g).isLog();
            if (onY2(*q))
                ++(log ? current.y2Log : current.y2Lin);
            else
                ++(log ? current.yLog : current.yLin);
        }
    }
    if (!pSeen)
        current = GroupScan {};
    current.labelsTotal = labels;
    return current;
}

} // namespace

qint64 PLPlotLayout::pointCount(const PLPBlock& p)
{
    return std::clamp<qint64>(p.fNSample(), 0, p.fXyDataArray().size());
}

bool PLPlotLayout::drawsTextsAsSymbols(const PLPBlock& p, const PLPlotGeometry& g)
{
    return p.fDistinction() == 2 && g.showPTextAs == 1;
}

qint64 PLPlotLayout::countPTextGroup(const SeriesList& list)
{
    return std::count_if(list.begin(), list.end(), [](const auto& q) { return q && startsTextGroup(*q); });
}

std::optional<QVector<platform::Point>> PLPlotLayout::prepareBarParamAtPBlock(const SeriesList& list,
    const PLPBlock& p, const PLPlotGeometry& g, double& barWidth, double& xOffset, qint64 countPTextGroup)
{
    if (!p.fFlg() || pointCount(p) < 1)
        return std::nullopt;
    const double k = g.barWidthCoeff / 2.0;
    const bool bar = isBarSymbol(p.fSymbol());
    const bool piled = g.barArrangement == 1;
    const bool kind3 = p.fDistinction() == 3;
    const bool ownAxisLinear = !axisOf(p, g).isLog();

    qint64 n = 1;
    qint64 i = 0;
    GroupScan scan;
    if (countPTextGroup > 0)
        scan = scanGroups(list, p, g);
    if (kind3 && scan.found && bar) {
        const qint64 y2Bars = scan.y2Lin + scan.y2Log;
        const qint64 yBars = scan.yLin + scan.yLog;
        if (!piled) {
            n = scan.bars;
            i = scan.barIndex;
        } else if (!onY2(p) && ownAxisLinear) {
            n = y2Bars > 0 ? 2 : 1;
            i = 0;
        } else if (onY2(p) && ownAxisLinear) {
            n = yBars > 0 ? 2 : 1;
            i = n == 2 ? 1 : 0;
        } else if (!onY2(p)) {
            if (scan.y2Lin > 0) {
                n = 2 * scan.yLog;
                i = scan.axisIndex;
            } else {
                n = scan.bars;
                i = scan.barIndex;
            }
        } else if (scan.yLin > 0) {
            n = 2 * scan.y2Log;
            i = scan.y2Log + scan.axisIndex;
        } else {
            n = scan.bars;
            i = scan.barIndex;
        }
        n = std::max<qint64>(n, 1);
    }

    if (PLLabelType::isXStrings(g.spX.numLType)) {
        // A series outside every group stands at the first slot.
        const double slot = scan.labelsTotal > 0 ? g.xspan / double(scan.labelsTotal) : 0.0;
        const double start = double(scan.groupStart);
        if (bar) {
            barWidth = slot * k / double(n);
            xOffset = slot * (start + (1.0 - k) / 2.0) + barWidth * (double(i) + 0.5);
            if (p.fSymbol() == 41)
                barWidth = 0.0;
        } else {
            barWidth = 0.0;
            xOffset = slot * (start + 0.5);
        }
    } else {
        xOffset = 0.0;
        if (!bar) {
            barWidth = 0.0;
        } else {
            barWidth = k * std::min(g.xspan / 64.0, 8.0);
            if (p.fDistinction() == 4 && !g.spX.isLog() && pointCount(p) >= 2) {
                const double x0 = p.fXyDataArray().at(0).x;
                const double x1 = p.fXyDataArray().at(1).x;
                const double w = k * (x1 - x0) / std::pow(10.0, double(g.spX.exp)) / g.spX.clogspn * g.xspan;
                // A one-point histogram, or a degenerate axis, keeps the ordinary width.
                if (std::isfinite(w))
                    barWidth = w;
            }
        }
    }
    if (bar && piled && kind3 && ownAxisLinear && scan.found)
        return piledBasesOfPBlock(list, p);
    return std::nullopt;
}

QVector<platform::Point> PLPlotLayout::piledBasesOfPBlock(const SeriesList& list, const PLPBlock& p)
{
    const qint64 n = pointCount(p);
    QVector<platform::Point> bases(n, platform::Point(0.0, 0.0));
    for (const auto& q : list) {
        if (!q)
            continue;
        if (q.get() == &p)
            break;
        if (!isLiveBar(*q) || q->fDistinction() != 3 || onY2(*q) != onY2(p) || q->fFileNo() != p.fFileNo()
            || q->fSubsidiaryNo() != p.fSubsidiaryNo())
            continue;
        // A shorter series stacks only where it has points.
        const qint64 m = std::min(n, pointCount(*q));
        for (qint64 idx = 0; idx < m; ++idx) {
            const double y = q->fXyDataArray().at(idx).y;
            if (!std::isfinite(y))
                continue;
            platform::Point& b = bases[idx];
            (y >= 0.0 ? b.x : b.y) += y;
        }
    }
    return bases;
}

bool PLPlotLayout::calcTotalPiledBarYMin(
    const SeriesList& list, const PLPlotGeometry& g, double& yMin, double& yMax, qint64 scaleType)
{
    yMin = 0.0;
    yMax = 0.0;
    if (scaleType != 0 && scaleType != 1)
        return false;
    const bool wantY2 = scaleType == 1;
    if ((wantY2 ? g.spY2 : g.spY).isLog())
        return false;
    std::optional<QVector<platform::Point>> totals;
    const auto fold = [&] {
        if (!totals)
            return;
        for (const platform::Point& t : *totals) {
            yMax = std::max(yMax, t.x);
            yMin = std::min(yMin, t.y);
        }
    };
    bool counted = false;
    for (const auto& q : list) {
        if (!q)
            continue;
        if (startsTextGroup(*q)) {
            fold();
            totals = QVector<platform::Point>(std::max<qint64>(q->fNSample(), 0), platform::Point(0.0, 0.0));
        }
        if (!isLiveBar(*q) || onY2(*q) != wantY2)
            continue;
        counted = true;
        if (!totals)
            continue;
        const qint64 m = std::min<qint64>(totals->size(), pointCount(*q));
        for (qint64 idx = 0; idx < m; ++idx) {
            const double y = q->fXyDataArray().at(idx).y;
            if (!std::isfinite(y))
                continue;
            platform::Point& t = (*totals)[idx];
            (y >= 0.0 ? t.x : t.y) += y;
        }
    }
    fold();
    return counted;
}

PLPlotMapping PLPlotLayout::mappingForPBlock(
    const SeriesList& list, const PLPBlock& p, const PLPlotGeometry& g)
{
    PLPlotMapping m;
    m.scaleX = g.spX.scale;
    m.x0 = g.x0;
    m.xs = g.xspan;
    m.xdei = g.spX.dei;
    m.xClogspn = g.spX.clogspn;
    m.xexp = std::pow(10.0, double(g.spX.exp));
    m.decade = g.spX.nea - g.spX.nei;
    const double dY = g.isDoubleY ? double(g.yMaxOffsetRate) / 100.0 * g.yspan : 0.0;
    const double dY2 = g.isDoubleY ? double(g.y2MinOffsetRate) / 100.0 * g.yspan : 0.0;
    const scaleParameters& a = axisOf(p, g);
    if (!onY2(p)) {
        m.y0 = g.y0 + dY;
        m.ys = g.yspan - dY;
    } else {
        m.y0 = g.y0;
        m.ys = g.yspan - dY2;
    }
    m.scaleY = a.scale;
    m.ydei = a.dei;
    m.yClogspn = a.clogspn;
    m.yexp = std::pow(10.0, double(a.exp));
    m.baseLine = a.isLog() ? m.y0 + m.ys : a.orgLine;
    m.enableRect = platform::Rect(g.x0 - 1.0, g.y0 - 1.0, g.xspan + 2.0, g.yspan + 2.0);
    m.scatterLabelAsSymbol = drawsTextsAsSymbols(p, g);
    m.sFont = g.graphFont;
    m.rotate = g.rotated;
    m.arrayForPiled = prepareBarParamAtPBlock(list, p, g, m.barWidth, m.xOffset, countPTextGroup(list));
    return m;
}

SeriesList PLPlotLayout::seriesOfSubGraph(const SeriesList& list, qint64 mode, qint64 k)
{
    if (mode <= 0)
        return list;
    SeriesList part;
    if (k < 0)
        return part;
    if (mode == 1) {
        if (k < qint64(list.size()))
            part.push_back(list[std::size_t(k)]);
        return part;
    }
    qint64 run = -1;
    const PLPBlock* previous = nullptr;
    for (const auto& q : list) {
        if (!q)
            continue;
        if (!previous || q->fFileNo() != previous->fFileNo()
            || q->fSubsidiaryNo() != previous->fSubsidiaryNo())
            ++run;
        previous = q.get();
        if (run == k)
            part.push_back(q);
        else if (run > k)
            break;
    }
    return part;
}

void PLPlotLayout::subGraphFrame(
    double baseY0, double baseYspan, qint64 spacing, qint64 n, qint64 k, double& y0, double& yspan)
{
    const qint64 count = std::max<qint64>(n, 1);
    const double s = double(spacing);
    const double h = std::max((baseYspan - double(count - 1) * s) / double(count), kMinSubGraphHeight);
    y0 = baseY0 + double(k) * (s + h);
    yspan = h;
}
