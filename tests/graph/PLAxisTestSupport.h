// Shared set-up of the axis tests: a plot rectangle with scale records, a builder with a
// plain label step, and readers of the label dictionaries and of the built paths.
#pragma once

#include "graph/axes/PLAxisBuilder.h"
#include "graph/axes/PLAxisLabelMaker.h"

#include "platform/drawing/BezierPath.h"

#include <QStringList>

#include <cmath>

namespace axistest {

inline scaleParameters linearRecord(double min, double max, qint64 div, qint64 type = PLLabelType::kNormal)
{
    scaleParameters sp;
    sp.scale = PLScaleType::kLinear;
    sp.numLType = type;
    sp.opt = PLLabelOption::kEvery;
    sp.div = div;
    sp.dei = min;
    sp.dea = max;
    sp.clogspn = max - min;
    return sp;
}

// A logarithmic record from di x 10^nei to da x 10^nea.
inline scaleParameters logRecord(qint64 di, qint64 nei, qint64 da, qint64 nea,
    qint64 opt = PLLabelOption::kLogDecades, qint64 type = PLLabelType::kNormal)
{
    scaleParameters sp;
    sp.scale = PLScaleType::kLog;
    sp.numLType = type;
    sp.opt = opt;
    sp.di = di;
    sp.nei = nei;
    sp.da = da;
    sp.nea = nea;
    sp.dei = double(di) * std::pow(10.0, double(nei));
    sp.dea = double(da) * std::pow(10.0, double(nea));
    sp.clogspn = std::log(sp.dea / sp.dei);
    return sp;
}

// Labels every `step`-th division from the first.
inline PLAxisBuilder::ProperStep everyStep(qint64 step = 1)
{
    return [step](qint64& start, qint64, double, double, qint64) {
        start = 0;
        return step;
    };
}

inline PLAxisContext plotContext(qint64 axisStyle = 1)
{
    PLAxisContext c;
    c.x0 = 60.0;
    c.y0 = 20.0;
    c.xspan = 300.0;
    c.yspan = 200.0;
    c.axis = axisStyle;
    c.graphFont = platform::Font(QStringLiteral("Helvetica"), 12.0);
    c.spX = linearRecord(0.0, 10.0, 5);
    c.spY = linearRecord(0.0, 10.0, 5);
    c.spY2 = linearRecord(0.0, 1.0, 5);
    return c;
}

// The context, a label list and a builder over them.
struct Axes {
    PLAxisContext context;
    QList<QVariantMap> labels;
    PLAxisLabelMaker maker { context, labels };
    PLAxisBuilder builder;
    platform::BezierPath path;
    QVector<double> xGrid;
    QVector<double> yGrid;

    explicit Axes(const PLAxisContext& c, PLAxisBuilder::ProperStep step = everyStep())
        : context(c)
        , builder(context, maker, std::move(step))
    {
    }
};

inline QString textOf(const QVariantMap& dic)
{
    return dic.value(PLAxisLabelKey::kLabelAttString).value<platform::AttributedString>().string();
}

inline QStringList labelTexts(const QList<QVariantMap>& labels, qint64 axis = -1)
{
    QStringList texts;
    for (const QVariantMap& dic : labels)
        if (axis < 0 || dic.value(PLAxisLabelKey::kKindAxisOfLabel).toLongLong() == axis)
            texts << textOf(dic);
    return texts;
}

inline double num(const QVariantMap& dic, const QString& key)
{
    return dic.value(key).toDouble();
}

// The straight strokes of a path, as (from, to) pairs.
struct Segment {
    platform::Point from;
    platform::Point to;
    bool vertical() const { return std::fabs(from.x - to.x) < 1e-9; }
    bool horizontal() const { return std::fabs(from.y - to.y) < 1e-9; }
    double length() const { return std::hypot(to.x - from.x, to.y - from.y); }
};

inline std::vector<Segment> segmentsOf(const platform::BezierPath& path)
{
    std::vector<Segment> out;
    platform::Point at;
    for (const auto& e : path.elements()) {
        if (e.type == platform::BezierPath::ElementType::MoveTo) {
            at = e.points[0];
        } else if (e.type == platform::BezierPath::ElementType::LineTo) {
            out.push_back({ at, e.points[0] });
            at = e.points[0];
        }
    }
    return out;
}

inline bool allFinite(const platform::BezierPath& path)
{
    for (const auto& e : path.elements())
        for (const auto& p : e.points)
            if (!std::isfinite(p.x) || !std::isfinite(p.y))
                return false;
    return true;
}

} // namespace axistest
