// Scale checks before plotting: exactly one number per bound, a division count within
// bounds, and the axis range test of the scaling operations.
#include "app/worksheet/PLScaleCheck.h"

#include "language/datasource/PLDataSource.h"
#include "graph/axes/PLScalePart.h"

namespace {

struct AxisOut {
    std::optional<qint64>& scale;
    std::optional<double>& min;
    std::optional<double>& max;
    std::optional<qint64>& div;
};

bool checkAxis(int axis, const PLScaleCheck::TextOf& text, const PLScaleCheck::IntOf& integer, AxisOut out,
    PLScaleCheckResult& result)
{
    const qint64 type = PLScaleCheck::clampedScaleType(integer(kPLWSScaleTypeKeys[std::size_t(axis)]));
    double min = 0.0;
    double max = 0.0;
    platform::Range range;
    for (const PLWSField f : { minFieldOfAxis(axis), maxFieldOfAxis(axis) }) {
        const int code
            = PLDataSource::numWithString(text(fieldKey(f)), f == minFieldOfAxis(axis) ? min : max, range);
        if (code != 0) {
            result.code = code;
            result.field = f;
            return false;
        }
    }
    // A logarithmic axis keeps the count it was given as well (its ticks do not use it,
    // but the scale dictionary carries it); only a linear one refuses a count out of range.
    qint64 div = 0;
    if (!PLScaleCheck::divisionCount(text(fieldKey(divFieldOfAxis(axis))), div) && type != 0) {
        result.code = PLScaleCheck::kDivisionOutOfRange;
        result.field = divFieldOfAxis(axis);
        return false;
    }
    const int code = PLScalePart::checkScaleType(type, min, max, div);
    if (code != 0) {
        result.code = code;
        return false;
    }
    out.scale = type;
    out.min = min;
    out.max = max;
    out.div = div;
    return true;
}

} // namespace

bool PLScaleCheck::divisionCount(const QString& text, qint64& div)
{
    div = 0;
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    qint64 value = 0;
    bool any = false;
    while (i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9') {
        any = true;
        value = value * 10 + (text.at(i).unicode() - u'0');
        if (value > kMaxDivisions)
            return false;
        ++i;
    }
    if (!any)
        return true;
    if (negative && value > 0)
        return false;
    div = value;
    return true;
}

PLScaleCheckResult PLScaleCheck::checkAllScale(
    const TextOf& text, const IntOf& integer, bool doubleY, qint64 xDataType)
{
    PLScaleCheckResult r;
    r.xDataType = xDataType;
    auto& d = r.scales;
    if (xDataType == 3 || xDataType == 5) {
        d.scaleX = clampedScaleType(integer(kPLWSScaleTypeKeys[0]));
        d.xMin = 0.0;
        d.xMax = 10.0;
        d.xDiv = 10;
    } else if (!checkAxis(0, text, integer, { d.scaleX, d.xMin, d.xMax, d.xDiv }, r)) {
        return r;
    }
    if (!checkAxis(1, text, integer, { d.scaleY, d.yMin, d.yMax, d.yDiv }, r))
        return r;
    if (doubleY && !checkAxis(2, text, integer, { d.scaleY2, d.y2Min, d.y2Max, d.y2Div }, r))
        return r;
    return r;
}
