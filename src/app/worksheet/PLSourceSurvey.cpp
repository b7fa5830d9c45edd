// Source surveys of the worksheet: every rule visits the slots in order 0 to 3 and counts
// only valid sources with enabled curves, so the enabling rules, the plot request and
// auto-scale agree on what takes part.
#include "app/worksheet/PLSourceSurvey.h"

#include "language/datasource/PLDataSource.h"
#include "language/datasource/PLSourceKeys.h"

#include <QVariantList>

#include <algorithm>
#include <vector>

namespace {

constexpr qint64 kTextLabels = 3;
constexpr qint64 kHistogram = 4;
constexpr qint64 kNoXColumn = 1;

bool unchecked(const PLDataSource& source)
{
    return source.fSyntaxStatus() == 2 || source.fSyntaxStatus() == 3;
}

// Column of curve i in the source's rows.
qint64 columnOfCurve(const PLDataSource& source, qint64 curve)
{
    return source.fXDataType() == kNoXColumn ? curve : curve + 1;
}

void widen(double lo, double hi, double& min, double& max, bool& set)
{
    if (!set) {
        min = lo;
        max = hi;
        set = true;
        return;
    }
    min = std::min(min, lo);
    max = std::max(max, hi);
}

} // namespace

bool PLSourceSurvey::curveEnabled(const PLDataSource& source, qint64 curve)
{
    return source.fHeaderContainerElementAtRow(curve, sDataEnableIndex).toBool();
}

bool PLSourceSurvey::curveOnY2(const PLDataSource& source, qint64 curve)
{
    return source.fHeaderContainerElementAtRow(curve, sYScaleIndex).toLongLong() != 0;
}

bool PLSourceSurvey::isParticipating(const PLDataSource* source)
{
    return source && source->fSyntaxStatus() == 1 && !source->allDataDisabled();
}

qint64 PLSourceSurvey::enabledCurveCount(const PLDataSource& source)
{
    qint64 n = 0;
    for (qint64 i = 0; i < source.fNPlotData(); ++i)
        n += curveEnabled(source, i) ? 1 : 0;
    return n;
}

qint64 PLSourceSurvey::segmentCount(const PLDataSource& source)
{
    return std::max<qint64>(source.fSegmentBlockArray().size(), 1);
}

bool PLSourceSurvey::checkDoubleYPart2(const PLDocSourceArray& sources)
{
    qint64 onY = 0;
    qint64 onY2 = 0;
    for (const auto& s : sources) {
        if (!s || s->fSyntaxStatus() != 1)
            continue;
        for (qint64 i = 0; i < s->fNPlotData(); ++i) {
            if (!curveEnabled(*s, i))
                continue;
            (curveOnY2(*s, i) ? onY2 : onY) += 1;
        }
    }
    return onY > 0 && onY2 > 0;
}

qint64 PLSourceSurvey::dataTypeConsideringAllDataSource(const PLDocSourceArray& sources)
{
    qint64 t = -1;
    qint64 taking = 0;
    for (const auto& s : sources) {
        if (!s)
            continue;
        if (unchecked(*s))
            return -1;
        if (!isParticipating(s.get()))
            continue;
        if (taking++ == 0)
            t = s->fXDataType();
        else if (s->fXDataType() != t)
            t = 0;
    }
    return taking > 1 && t == kHistogram ? 0 : t;
}

qint64 PLSourceSurvey::xStrLabelOptionConsideringAllDataSource(const PLDocSourceArray& sources)
{
    qint64 option = 0;
    qint64 taking = 0;
    for (const auto& s : sources) {
        if (!s)
            continue;
        if (unchecked(*s))
            return 0;
        if (!isParticipating(s.get()))
            continue;
        if (taking++ == 0)
            option = s->fXStrLabelOption();
        else if (s->fXStrLabelOption() != option)
            option = 0;
    }
    return option;
}

qint64 PLSourceSurvey::initialXAxisLabelTypeFromDataType(qint64 dataType)
{
    switch (dataType) {
    case 3:
        return 8;
    case 5:
        return 7;
    default:
        return -1;
    }
}

qint64 PLSourceSurvey::countOfMultipleGraphsFromSourceObjects(
    const PLDocSourceArray& sources, qint64 multiGraphType)
{
    qint64 count = 0;
    for (const auto& s : sources) {
        if (!s || s->fSyntaxStatus() != 1)
            continue;
        if (multiGraphType == 1)
            count += enabledCurveCount(*s) * segmentCount(*s);
        else if (s->fNPlotData() > 0 && curveEnabled(*s, 0))
            count += segmentCount(*s);
    }
    return count;
}

QVariantMap PLSourceSurvey::identificationDictionary(const PLDocSourceArray& sources)
{
    QVariantMap info;
    for (const auto& s : sources) {
        if (!isParticipating(s.get()))
            continue;
        info.insert(
            s->fIdentification(), QVariantList { enabledCurveCount(*s) * segmentCount(*s), s->fXDataType() });
    }
    return info;
}

PLDataExtremes PLSourceSurvey::calcTatalXMin(const PLDocSourceArray& sources)
{
    PLDataExtremes e;
    const bool doubleY = checkDoubleYPart2(sources);
    bool xSet = false;
    bool ySet = false;
    bool y2Set = false;
    for (const auto& s : sources) {
        if (!isParticipating(s.get()))
            continue;
        double lo = 0.0;
        double hi = 0.0;
        // Every column's extremes in one sweep of the table, not one sweep a curve.
        std::vector<double> his;
        std::vector<double> los;
        const bool haveRows = s->fColumnsDataMax(his, los);
        auto columnExtremes = [&](qint64 column) {
            if (!haveRows || column < 0 || column >= qint64(his.size()))
                return false;
            hi = his[std::size_t(column)];
            lo = los[std::size_t(column)];
            return true;
        };
        if (s->fXDataType() == kNoXColumn) {
            const double p = double(s->fTBlockCount()) * s->fDtValue();
            lo = std::min(0.0, p);
            hi = std::max(0.0, p);
            widen(lo, hi, e.xMin, e.xMax, xSet);
        } else if (columnExtremes(0)) {
            widen(lo, hi, e.xMin, e.xMax, xSet);
        }
        for (qint64 i = 0; i < s->fNPlotData(); ++i) {
            if (!curveEnabled(*s, i) || !columnExtremes(columnOfCurve(*s, i)))
                continue;
            if (doubleY && curveOnY2(*s, i)) {
                widen(lo, hi, e.y2Min, e.y2Max, y2Set);
                e.anyOnY2 = true;
            } else {
                widen(lo, hi, e.yMin, e.yMax, ySet);
            }
        }
    }
    e.defined = xSet && ySet;
    return e;
}

void PLSourceSurvey::calcPiledBarYMin(
    const PLDocSourceArray& sources, double& yMin, double& yMax, qint64 scaleType)
{
    yMin = 0.0;
    yMax = 0.0;
    const bool wantY2 = scaleType != 0;
    for (const auto& s : sources) {
        if (!isParticipating(s.get()) || s->fXDataType() != kTextLabels)
            continue;
        std::vector<bool> counted(std::size_t(std::max<qint64>(s->fNPlotData(), 0)));
        for (qint64 i = 0; i < s->fNPlotData(); ++i)
            counted[std::size_t(i)] = curveEnabled(*s, i) && curveOnY2(*s, i) == wantY2;
        std::vector<double> row(std::size_t(s->fNPlotData() + 1));
        qint64 index = 0;
        for (qint64 r = 0; r < s->fTBlockCount(); ++r) {
            if (s->fdata(row.data(), index) == 0)
                break;
            double positive = 0.0;
            double negative = 0.0;
            for (qint64 i = 0; i < s->fNPlotData(); ++i) {
                if (!counted[std::size_t(i)])
                    continue;
                const double v = row[std::size_t(i + 1)];
                (v >= 0.0 ? positive : negative) += v;
            }
            yMax = std::max(yMax, positive);
            yMin = std::min(yMin, negative);
        }
    }
}

PLXAxisFacts PLSourceSurvey::dataTypeConsideringAllDataSourceHst(const PLDocSourceArray& sources)
{
    PLXAxisFacts f;
    qint64 taking = 0;
    for (const auto& s : sources) {
        if (!isParticipating(s.get()))
            continue;
        const qint64 type = s->fXDataType();
        if (taking++ == 0) {
            f.type = type;
            if (type == kTextLabels && !s->fTextDataArray().isEmpty()) {
                f.startStr = s->fTextDataArray().first();
                f.endStr = s->fTextDataArray().last();
                f.xDiv += s->fTextDataArray().size();
            } else if (type == kHistogram && s->fTBlockCount() > 0) {
                const qint64 k = s->fTBlockCount();
                const qint64 width = s->rowWidth();
                const auto& table = s->fTBlockDataArray();
                if (width > 0 && table.size() >= k * width) {
                    const double a = table.at(0);
                    const double b = table.at((k - 1) * width);
                    // One class has no spacing to halve: its class is taken one unit wide.
                    const double h = k > 1 ? (b - a) / double(k - 1) * 0.5 : 0.5;
                    f.hstXMin = a - h;
                    f.hstXMax = b + h;
                    f.xDiv = k;
                }
            }
            continue;
        }
        if (type != f.type) {
            f.type = 0;
            return f;
        }
        if (type == kTextLabels && !s->fTextDataArray().isEmpty()) {
            f.endStr = s->fTextDataArray().last();
            f.xDiv += s->fTextDataArray().size();
        }
    }
    if (taking > 1 && f.type == kHistogram)
        f.type = 0;
    return f;
}
