// The graph's axis scale records: turning a scale type, ends and division count into a
// record with its label type, common power of ten and label option; the tests whether a
// label type fits an axis; labelled divisions; the grid check; applying scale dictionaries.
#include "graph/graph/PLGraphObject.h"

#include "shared/PLNumberFormat.h"

#include <cmath>
#include <cstdlib>

namespace {

// Margin that keeps values a hair below a limit from passing it by rounding.
constexpr double kSlack = 1.0001;
// The exponent loops move by factors of 10 or 1000 and stop long before these bounds;
// the bounds only guard against ends that are zero, infinite or not numbers.
constexpr int kMaxExponentSteps = 400;

double powerOfTen(qint64 n)
{
    return std::pow(10.0, double(n));
}

// The leading digit of `value` at decimal exponent `exponent`, rounded half away from
// zero. A digit that rounds up to 10 (0.96 at exponent -1, 9.5 at 0) is carried: it
// becomes 1 and the exponent goes up, so the decade walk of the axis starts on a real
// digit.
void leadingDigit(double value, qint64& exponent, qint64& digit)
{
    const double d = std::round(value / powerOfTen(exponent));
    digit = std::isfinite(d) && std::fabs(d) < 1.0e15 ? qint64(d) : 0;
    if (std::llabs(digit) >= 10) {
        digit /= 10;
        ++exponent;
    }
}

bool isUsable(double v)
{
    return std::isfinite(v) && v != 0.0;
}

// Floor and ceiling of a / 3 for any sign.
qint64 floorDiv3(qint64 a)
{
    return a >= 0 ? a / 3 : -((-a + 2) / 3);
}

} // namespace

void PLGraphObject::setScaleMemberOnScale(
    qint64 axis, qint64 scaleType, double min, double max, qint64 div, qint64 axisLType, qint64 axisLOpt)
{
    scaleParameters& sp = scaleParametersOfAxis(axis);
    const bool isLog = scaleType == PLScaleType::kLog;
    if (!isLog) {
        sp.dei = min;
        sp.dea = max;
        sp.clogspn = max - min;
        sp.nei = sp.di = sp.nea = sp.da = 0;
    } else {
        sp.nei = abc(std::fabs(min));
        leadingDigit(min, sp.nei, sp.di);
        sp.dei = double(sp.di) * powerOfTen(sp.nei);
        sp.nea = abc(std::fabs(max));
        leadingDigit(max, sp.nea, sp.da);
        sp.dea = double(sp.da) * powerOfTen(sp.nea);
        sp.clogspn = std::log(sp.dea / sp.dei);
    }
    sp.exp = 0;

    const bool unKnown = axisLType < 0;
    qint64 type = unKnown ? PLLabelType::kNormal : axisLType;
    chooseNumLType(type, axis, unKnown);

    qint64 divisions = 0;
    if (!isLog)
        divisions = div <= 0 ? kPLDefaultDivisions : std::min(div, kPLMaxDivisions);
    qint64 option = axisLOpt;
    properLOpt(option, isLog, divisions);

    sp.numLType = type;
    sp.opt = option;
    sp.div = divisions;
}

void PLGraphObject::chooseNumLType(qint64& type, qint64 axis, bool unKnown)
{
    const bool isLog = scaleParametersOfAxis(axis).isLog();
    // Each pass either settles the type or moves to a type that settles in the next pass.
    for (;;) {
        if (!isLog) {
            switch (type) {
            case PLLabelType::kNormal:
                if (!unKnown) {
                    setExpPartOfNumLType(PLLabelType::kNormal, axis);
                    return;
                }
                if (decisionOfTypeNormalOnInitOfAxis(axis))
                    return;
                type = PLLabelType::kExponent;
                continue;
            case PLLabelType::kExponent:
            case PLLabelType::kEngineering:
                if (!decisionOfLType(type, axis))
                    type = PLLabelType::kNormal;
                setExpPartOfNumLType(type, axis);
                return;
            case PLLabelType::kGrouped:
            case PLLabelType::kDate:
            case PLLabelType::kDateTicksOnly:
                if (decisionOfLType(type, axis))
                    return;
                type = PLLabelType::kNormal;
                continue;
            case PLLabelType::kXStrings:
            case PLLabelType::kXStringsTicksOnly:
                return;
            default:
                type = PLLabelType::kNormal;
                continue;
            }
        }
        switch (type) {
        case PLLabelType::kNormal:
            if (!unKnown) {
                if (decisionOfLType(PLLabelType::kNormal, axis))
                    setExpPartOfNumLType(PLLabelType::kNormal, axis);
                else
                    type = PLLabelType::kPowerOfTen;
                return;
            }
            if (decisionOfTypeNormalOnInitOfAxis(axis))
                return;
            type = PLLabelType::kExponent;
            continue;
        case PLLabelType::kExponent:
        case PLLabelType::kEngineering:
            if (decisionOfLType(type, axis))
                setExpPartOfNumLType(type, axis);
            else
                type = PLLabelType::kPowerOfTen;
            return;
        case PLLabelType::kPowerOfTen:
            return;
        default:
            type = PLLabelType::kNormal;
            continue;
        }
    }
}

bool PLGraphObject::decisionOfTypeNormalOnInitOfAxis(qint64 axis) const
{
    const scaleParameters& sp = scaleParametersOfAxis(axis);
    const double x = powerOfTen(sp.exp);
    if (!sp.isLog()) {
        const double m = std::max(std::fabs(sp.dea * x), std::fabs(sp.dei * x)) * kSlack;
        return m >= 0.001 && m < 10000.0;
    }
    return sp.dea * x * kSlack < 10000.0 && sp.dei * x * kSlack >= 0.0001;
}

bool PLGraphObject::decisionOfLType(qint64 type, qint64 axis) const
{
    const scaleParameters& sp = scaleParametersOfAxis(axis);
    const qint64 x = sp.exp;
    const qint64 E = abc(std::max(std::fabs(sp.dea), std::fabs(sp.dei))) + x;
    const bool isX = axis == PLAxis::kX;
    bool otherDates = false;
    const auto allDatesInYears
        = [&] { return validInAllPBlocksOnDateOrXStrings(PLLabelType::kDate, otherDates); };

    switch (type) {
    case PLLabelType::kNormal:
        if (!sp.isLog())
            return !(isX && allDatesInYears());
        {
            qint64 lo = 0, hi = 0;
            LimitationExpPartOfKindAxis(axis, lo, hi);
            return hi >= lo;
        }
    case PLLabelType::kExponent:
    case PLLabelType::kEngineering:
        if (!sp.isLog()) {
            if (isX && allDatesInYears())
                return false;
            return E >= -15 && E <= 15;
        }
        {
            qint64 lo = 0, hi = 0;
            limitationEngExpPartOfKindAxis(axis, lo, hi);
            if (hi < lo)
                return false;
            return abc(std::fabs(sp.dei)) + x >= -15 && abc(std::fabs(sp.dea)) + x <= 15;
        }
    case PLLabelType::kGrouped:
        if (sp.isLog())
            return false;
        return isX ? (E > 2 && E < 6) : (E > 2 && E < 10);
    case PLLabelType::kDate:
    case PLLabelType::kDateTicksOnly: {
        if (sp.isLog() || !isX)
            return false;
        if (allDatesInYears())
            return true;
        if (otherDates)
            return false;
        // Plain numbers that look like years may be shown as dates.
        double xMin = 0.0, xMax = 0.0;
        calcXMin(xMin, xMax);
        return xMin >= 0.0 && xMax > 0.0 && xMax - xMin > 0.06 && xMax <= 2100.0;
    }
    case PLLabelType::kXStrings:
    case PLLabelType::kXStringsTicksOnly: {
        if (sp.isLog() || !isX)
            return false;
        bool unused = false;
        return validInAllPBlocksOnDateOrXStrings(type, unused);
    }
    default:
        return false;
    }
}

bool PLGraphObject::validInAllPBlocksOnDateOrXStrings(qint64 type, bool& notAllowed) const
{
    notAllowed = false;
    qint64 wanted = 0;
    if (PLLabelType::isDate(type))
        wanted = PLDataKind::kDatesInYears;
    else if (PLLabelType::isXStrings(type))
        wanted = PLDataKind::kTextLabels;
    else
        return false;
    if (fPBlocks_.empty())
        return false;
    bool all = true;
    bool otherDates = false;
    for (const auto& block : fPBlocks_) {
        if (block->fDistinction() != wanted)
            all = false;
        if (block->fDistinction() == PLDataKind::kDatesInOtherUnits)
            otherDates = true;
    }
    if (!all && PLLabelType::isDate(type))
        notAllowed = otherDates;
    return all;
}

void PLGraphObject::setExpPartOfNumLType(qint64 type, qint64 axis)
{
    scaleParameters& sp = scaleParametersOfAxis(axis);
    const bool isLog = sp.isLog();
    const bool decades = isLog && type == PLLabelType::kNormal;
    const double f = decades ? 10.0 : 1000.0;
    const qint64 k = decades ? 1 : 3;
    double lo = sp.dei * powerOfTen(sp.exp);
    double hi = sp.dea * powerOfTen(sp.exp);
    qint64 exponent = 0;

    if (!isLog) {
        double m = std::max(std::fabs(lo), std::fabs(hi));
        for (int i = 0; isUsable(m) && m * kSlack >= 10000.0 && i < kMaxExponentSteps; ++i) {
            lo /= f;
            hi /= f;
            m /= f;
            exponent += k;
        }
        for (int i = 0; isUsable(m) && m * kSlack < 0.001 && i < kMaxExponentSteps; ++i) {
            lo *= f;
            hi *= f;
            m *= f;
            exponent -= k;
        }
        sp.dei = lo;
        sp.dea = hi;
        sp.clogspn = hi - lo;
        sp.nei = sp.di = sp.nea = sp.da = 0;
    } else {
        for (int i = 0; isUsable(hi) && hi * kSlack >= 10000.0 && i < kMaxExponentSteps; ++i) {
            lo /= f;
            hi /= f;
            exponent += k;
        }
        for (int i = 0; isUsable(lo) && lo * kSlack < 0.0001 && i < kMaxExponentSteps; ++i) {
            lo *= f;
            hi *= f;
            exponent -= k;
        }
        // The exponent of each end is taken before its digit is read from it.
        sp.nei = abc(std::fabs(lo));
        leadingDigit(lo, sp.nei, sp.di);
        sp.nea = abc(std::fabs(hi));
        leadingDigit(hi, sp.nea, sp.da);
        sp.dei = lo;
        sp.dea = hi;
        sp.clogspn = std::log(hi / lo);
    }
    sp.exp = exponent;
}

void PLGraphObject::LimitationExpPartOfKindAxis(qint64 axis, qint64& minExp, qint64& maxExp) const
{
    const scaleParameters& sp = scaleParametersOfAxis(axis);
    const qint64 x = sp.exp;
    if (!sp.isLog()) {
        const qint64 e = abc(std::max(std::fabs(sp.dei), std::fabs(sp.dea)));
        minExp = x + e - 3;
        maxExp = x + e + 3;
    } else {
        minExp = x + abc(std::fabs(sp.dea)) - 3;
        maxExp = x + abc(std::fabs(sp.dei)) + 4;
    }
}

void PLGraphObject::limitationEngExpPartOfKindAxis(qint64 axis, qint64& minExp, qint64& maxExp) const
{
    qint64 lo = 0, hi = 0;
    LimitationExpPartOfKindAxis(axis, lo, hi);
    minExp = -floorDiv3(-lo) * 3;
    maxExp = floorDiv3(hi) * 3;
}

void PLGraphObject::properLOpt(qint64& opt, bool isLog, qint64 div)
{
    if (isLog) {
        if (opt < PLLabelOption::kLogDecades || opt > PLLabelOption::kLogDecadesAndEven)
            opt = PLLabelOption::kLogDecades;
        return;
    }
    if (opt >= PLLabelOption::kEvery && opt <= PLLabelOption::kEveryFifth)
        return;
    if (div >= 31)
        opt = PLLabelOption::kEveryFifth;
    else if (div >= 21)
        opt = PLLabelOption::kEveryFourth;
    else if (div >= 11)
        opt = PLLabelOption::kEverySecond;
    else
        opt = PLLabelOption::kEvery;
}

qint64 PLGraphObject::properStepWithStart(qint64& start, qint64 opt, double max, double min, qint64 div)
{
    const double span = max - min;
    qint64 zero = 0;
    for (qint64 k = 0; k <= div; ++k) {
        if (std::fabs(min + double(k) * span / double(div)) < 0.002 * span) {
            zero = k;
            break;
        }
    }
    start = 0;
    qint64 step = 1;
    switch (opt) {
    case PLLabelOption::kEvery:
        step = 1;
        break;
    case PLLabelOption::kEndsAndZero:
        step = min <= 0.0 ? (zero != 0 ? zero : div) : div;
        break;
    default:
        step = opt == PLLabelOption::kEverySecond ? 2 : opt == PLLabelOption::kEveryFourth ? 4 : 5;
        if (min <= 0.0 && 0.0 <= max)
            start = zero % step;
        break;
    }
    // A step of 0 (no divisions) would stall the caller's walk over the divisions.
    return std::max<qint64>(step, 1);
}

bool PLGraphObject::isGridOnEnable() const
{
    if (!fIsDoubleY_)
        return true;
    if (fSpY_.scale != fSpY2_.scale)
        return false;
    if (!fSpY_.isLog())
        return fSpY_.div == fSpY2_.div;
    return fSpY_.clogspn == fSpY2_.clogspn;
}

void PLGraphObject::applyScale(const PLScaleDictionary& dic, bool isNew)
{
    if (dic.scaleX) {
        setFScale(*dic.scaleX, PLAxis::kX);
        const double min = dic.xMin.value_or(0.0);
        const double max = dic.xMax.value_or(0.0);
        const qint64 div = dic.xDiv.value_or(0);
        qint64 type = dic.xAxisLabelType.value_or(0);
        qint64 option = PLLabelOption::kAutomatic;
        if (isNew) {
            fBarArrangement_ = dic.barArrangementType.value_or(0);
            if (type >= PLLabelType::kDate && type <= PLLabelType::kXStringsTicksOnly)
                option = 0;
            if (PLLabelType::isXStrings(type)) {
                option = dic.xStrLabelOption.value_or(0);
                fBarWidthCoeff_ = kBarWidthCoeffOfXStrings;
            } else {
                // Values on bars stay on only for x-string graphs.
                fBarWidthCoeff_ = kBarWidthCoeff;
                fPlotBarLabel_ = false;
            }
        } else {
            type = type == PLLabelType::kDate ? PLLabelType::kDate : fSpX_.numLType;
            option = fSpX_.opt;
        }
        setScaleMemberOnScale(PLAxis::kX, *dic.scaleX, min, max, div, type, option);
    }

    if (dic.scaleY) {
        setFScale(*dic.scaleY, PLAxis::kY);
        const qint64 type = isNew ? -1 : fSpY_.numLType;
        const qint64 option = isNew ? -1 : fSpY_.opt;
        setScaleMemberOnScale(PLAxis::kY, *dic.scaleY, dic.yMin.value_or(0.0), dic.yMax.value_or(0.0),
            dic.yDiv.value_or(0), type, option);
    }

    fIsDoubleY_ = dic.scaleY2.has_value();
    if (!fIsDoubleY_) {
        fYMaxOffsetRate_ = 0;
        fY2MinOffsetRate_ = 0;
        return;
    }
    if (dic.y2Max) {
        setFScale(*dic.scaleY2, PLAxis::kY2);
        const qint64 type = isNew ? -1 : fSpY2_.numLType;
        const qint64 option = isNew ? -1 : fSpY2_.opt;
        setScaleMemberOnScale(PLAxis::kY2, *dic.scaleY2, dic.y2Min.value_or(0.0), *dic.y2Max,
            dic.y2Div.value_or(0), type, option);
    }
}
