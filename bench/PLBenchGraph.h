// A graph of many points for the benchmarks of the document and canvas layers: one series,
// solid circles on a noisy sine or a line on a damped sine, its caches built, ready to be
// copied, moved or drawn.
#pragma once

#include "graph/graph/PLGraphObject.h"
#include "graph/series/PLPBlock.h"

#include <QVector>

#include <cmath>
#include <memory>

namespace benchgraph {

class Defaults final : public PLGraphDefaults {
public:
    int prefsIntForKey(const QString&) const override { return 0; }
    bool prefsBoolForKey(const QString&) const override { return false; }
};

enum class Look { NoisyCircles, DampedLine };

inline std::shared_ptr<PLGraphObject> makeGraph(
    qint64 n, const platform::Rect& frame, Look look = Look::NoisyCircles)
{
    static const Defaults defaults;
    const bool circles = look == Look::NoisyCircles;
    auto series = PLPBlock::initWithXyDataCapacity(n);
    QVector<platform::Point> points;
    points.reserve(n);
    for (qint64 i = 0; i < n; ++i) {
        const double x = 100.0 * double(i) / double(n);
        const double y = circles ? 50.0 + 40.0 * std::sin(x * 0.7) + 5.0 * std::sin(double(i) * 1.3)
                                 : 50.0 + 45.0 * std::exp(-x / 40.0) * std::sin(x * 1.3);
        points.append({ x, y });
    }
    series->setFXyDataArray(points);
    series->setFNSample(n);
    series->setFFlg(true);
    series->setFSymbol(circles ? 2 : 0);
    series->setFSymbolSize(1);
    series->setFLine(circles ? 0 : 1);
    series->setFColorSymbol(3);
    series->setFColorLine(3);

    PLScaleDictionary dic;
    dic.scaleX = PLScaleType::kLinear;
    dic.xMin = 0;
    dic.xMax = 100;
    dic.xDiv = 10;
    dic.scaleY = PLScaleType::kLinear;
    dic.yMin = 0;
    dic.yMax = 100;
    dic.yDiv = 5;
    auto g = std::make_shared<PLGraphObject>(PLSign::kGraph, 0, -1, 0, platform::Color::whiteColor(), frame,
        platform::Font("Helvetica", 11), platform::Color::blackColor(), 1.0, dic, PLSourceArray {}, false,
        defaults);
    g->setPBlocks({ series });
    g->applyScale(dic, true);
    g->setFAxis(PLAxisStyle::kFrameWithGrid);
    g->setFGraphPath(g->createGraphPathWithPlotting(true));
    return g;
}

} // namespace benchgraph
