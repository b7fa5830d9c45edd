// The axis pane's tables and exponent rules.
#include "document/panels/PLAxisPaneMapping.h"

#include "graph/graph/PLGraphObject.h"
#include "shared/PLNumberFormat.h"

#include <algorithm>
#include <cmath>

int PLAxisPaneMapping::linRowOfLabelType(qint64 type)
{
    switch (type) {
    case PLLabelType::kNormal:
        return 0;
    case PLLabelType::kExponent:
    case PLLabelType::kEngineering:
        return 1;
    case PLLabelType::kGrouped:
    case PLLabelType::kDate:
        return 2;
    case PLLabelType::kXStrings:
        return 4;
    default: // powers, no labels and the two label-less kinds
        return 3;
    }
}

int PLAxisPaneMapping::logRowOfLabelType(qint64 type)
{
    switch (type) {
    case PLLabelType::kNormal:
        return 0;
    case PLLabelType::kExponent:
    case PLLabelType::kEngineering:
        return 1;
    case PLLabelType::kPowerOfTen:
        return 2;
    default:
        return 3;
    }
}

qint64 PLAxisPaneMapping::labelTypeOfLogRow(int row)
{
    static constexpr qint64 kTypes[]
        = { PLLabelType::kNormal, PLLabelType::kExponent, PLLabelType::kPowerOfTen, PLLabelType::kNone };
    return row >= 0 && row < 4 ? kTypes[row] : -1;
}

qint64 PLAxisPaneMapping::labelTypeOfLinRow(int row, qint64 axis, qint64 current)
{
    switch (row) {
    case 0:
        return PLLabelType::kNormal;
    case 1:
        return PLLabelType::kExponent;
    case 2:
        return axis == 0 ? PLLabelType::kDate : PLLabelType::kGrouped;
    case 3:
        if (current == PLLabelType::kXStrings || current == PLLabelType::kXStringsTicksOnly)
            return PLLabelType::kXStringsTicksOnly;
        if (current == PLLabelType::kDate || current == PLLabelType::kDateTicksOnly)
            return PLLabelType::kDateTicksOnly;
        return PLLabelType::kNone;
    case 4:
        return PLLabelType::kXStrings;
    default:
        return -1;
    }
}

int PLAxisPaneMapping::linRowOfOption(qint64 option)
{
    if (option == 4)
        return 3;
    if (option == 3)
        return 4;
    return int(std::clamp<qint64>(option, 0, 4));
}

qint64 PLAxisPaneMapping::optionOfLinRow(int row)
{
    return linRowOfOption(row);
}

int PLAxisPaneMapping::linIntervalRowCount(qint64 type)
{
    return type == PLLabelType::kXStrings || type == PLLabelType::kXStringsTicksOnly ? 4 : 5;
}

int PLAxisPaneMapping::offsetItemOfRate(qint64 rate)
{
    return int(std::clamp<qint64>((rate + 5) / 10, 0, kOffsetItemCount - 1));
}

qint64 PLAxisPaneMapping::rateOfOffsetItem(int item)
{
    if (item >= 6)
        return 55;
    return 10 * qint64(std::max(item, 0));
}

int PLAxisPaneMapping::spacingItemOfSpacing(qint64 spacing)
{
    if (spacing > 40)
        return kSpacingItemCount - 1;
    return int((std::max<qint64>(spacing, 10) - 10) / 2);
}

qint64 PLAxisPaneMapping::clampExponent(qint64 exponent, qint64 minExp, qint64 maxExp)
{
    if (exponent > maxExp)
        exponent = maxExp;
    if (exponent < minExp)
        exponent = minExp;
    return exponent;
}

void PLAxisPaneMapping::exponentRange(
    const PLGraphObject& graph, qint64 axis, qint64 type, qint64& minExp, qint64& maxExp)
{
    if (type == PLLabelType::kNormal)
        graph.LimitationExpPartOfKindAxis(axis, minExp, maxExp);
    else
        graph.limitationEngExpPartOfKindAxis(axis, minExp, maxExp);
}

qint64 PLAxisPaneMapping::exponentForLabelType(
    const PLGraphObject& graph, qint64 axis, qint64 type, qint64 exponent)
{
    if (type != PLLabelType::kNormal && type != PLLabelType::kExponent && type != PLLabelType::kEngineering)
        return 0;
    if (type != PLLabelType::kNormal)
        exponent -= exponent % 3;
    qint64 minExp = 0;
    qint64 maxExp = 0;
    exponentRange(graph, axis, type, minExp, maxExp);
    return clampExponent(exponent, minExp, maxExp);
}

void PLAxisPaneMapping::changeExpValue(PLGraphObject& graph, qint64 from, qint64 to, qint64 axis)
{
    scaleParameters& sp = graph.scaleParametersOfAxis(axis);
    // One factor of ten per step, as the labels count them; the exponents are bounded by
    // the graph's limits, so the loop is short.
    const qint64 steps = std::clamp<qint64>(to - from, -330, 330);
    for (qint64 i = 0; i < -steps; ++i) {
        sp.dei *= 10.0;
        sp.dea *= 10.0;
    }
    for (qint64 i = 0; i < steps; ++i) {
        sp.dei /= 10.0;
        sp.dea /= 10.0;
    }
    if (sp.scale != 0) {
        sp.clogspn = sp.dea - sp.dei;
        sp.nei = 0;
        sp.di = 0;
        sp.nea = 0;
        sp.da = 0;
    } else {
        sp.nei = abc(std::fabs(sp.dei));
        sp.di = qint64(std::lround(sp.dei / std::pow(10.0, double(sp.nei))));
        sp.nea = abc(std::fabs(sp.dea));
        sp.da = qint64(std::lround(sp.dea / std::pow(10.0, double(sp.nea))));
        sp.clogspn = sp.dei > 0.0 ? std::log(sp.dea / sp.dei) : 0.0;
    }
}
