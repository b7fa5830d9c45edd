// Rounded automatic scales (logarithmic, and linear with separate X and Y rules), typed
// scale checks, and date-axis layout over year numbers (year + elapsed fraction of it).
#include "graph/axes/PLScalePart.h"

#include "shared/PLNumberFormat.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace {

// Year numbers are kept where whole years stay exact in a double and sums cannot overflow.
constexpr double kYearLimit = 1e15;

constexpr qint64 kMonthLengths[12] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };

qint64 exponentOf(double v)
{
    return abc(std::fabs(v));
}

double powerOf(double v)
{
    return std::pow(10.0, static_cast<double>(exponentOf(v)));
}

// Double to integer toward zero, saturating instead of the undefined conversion of a
// value out of range.
qint64 truncateToInt(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 9.2e18)
        return std::numeric_limits<qint64>::max();
    if (v <= -9.2e18)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(v);
}

qint64 nearestInt(double v)
{
    return truncateToInt(std::round(v));
}

qint64 floorMod(qint64 a, qint64 b)
{
    const qint64 r = a % b;
    return r < 0 ? r + b : r;
}

bool beyondLargestDouble(double v)
{
    return !(std::fabs(v) <= DBL_MAX);
}

// Rounded leading digit of the X rule: the digit itself up to 6, then 8 and 10.
double xRuleFactor(qint64 k)
{
    if (k >= 1 && k <= 6)
        return static_cast<double>(k);
    return (k == 7 || k == 8) ? 8.0 : 10.0;
}

// The Y rule always moves to the next step above the rounded digit, for headroom.
double yRuleFactor(qint64 k)
{
    if (k >= 1 && k <= 4)
        return static_cast<double>(k + 1);
    return (k >= 5 && k <= 7) ? 8.0 : 10.0;
}

// Equal extremes would give an empty axis: open a range around them.
void separateEqualExtremes(double& m, double& M)
{
    if (m != M)
        return;
    if (std::fabs(m) < 1e-10) {
        m = -0.1;
        M = 0.1;
    } else if (M >= 0) {
        M += powerOf(M);
    } else {
        m -= powerOf(M);
    }
}

// Leading digit rounded to the nearest integer, with its exponent; a digit that rounds to
// 10 is carried to 1 of the next decade, so it still names a digit of the log grid.
struct LeadingDigit {
    qint64 exponent;
    qint64 digit;
};

LeadingDigit roundedLeadingDigit(double v)
{
    LeadingDigit d { exponentOf(v), nearestInt(v / powerOf(v)) };
    if (d.digit == 10 || d.digit == -10) {
        d.digit /= 10;
        ++d.exponent;
    }
    return d;
}

qint64 yearStep(qint64 type)
{
    static constexpr qint64 kSteps[8] = { 200, 100, 50, 20, 10, 5, 2, 1 };
    return (type >= -7 && type <= 0) ? kSteps[type + 7] : 1;
}

QString twoDigitYear(qint64 year)
{
    const qint64 yy = floorMod(year, 100);
    return yy < 10 ? QStringLiteral("0%1").arg(yy) : QString::number(yy);
}

QString monthName(const QStringList& names, qint64 month)
{
    return (month >= 1 && month <= names.size()) ? names.at(month - 1) : QString();
}

} // namespace

bool PLScalePart::isLeapYear(qint64 year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

qint16 PLScalePart::autoScaleAxisMin(
    double& axisMin, double& axisMax, qint64& axisDiv, qint64 scale, bool isXScale)
{
    if (!std::isfinite(axisMin) || !std::isfinite(axisMax))
        return kBeyondLargestDouble;
    if (scale == kLogScale) {
        if (!(axisMin > 0 && axisMax > 0))
            return kLogRangeNotPositive;
        calcLogAxisMin(axisMin, axisMax);
        axisDiv = 0;
        return beyondLargestDouble(axisMax) ? kBeyondLargestDouble : qint16(0);
    }
    return isXScale ? calcXLinAxisMin(axisMin, axisMax, axisDiv) : calcYLinAxisMin(axisMin, axisMax, axisDiv);
}

void PLScalePart::calcLogAxisMin(double& axisMin, double& axisMax)
{
    const double m = axisMin;
    const double M = axisMax;
    const double em = static_cast<double>(exponentOf(m));
    axisMin = truncateToInt(m / powerOf(m)) < 2 ? 5.0 * std::pow(10.0, em - 1) : std::pow(10.0, em);
    const double eM = static_cast<double>(exponentOf(M));
    const qint64 k = truncateToInt(M / powerOf(M));
    if (k < 2)
        axisMax = 5.0 * std::pow(10.0, eM);
    else if (k < 5)
        axisMax = std::pow(10.0, eM + 1);
    else
        axisMax = 2.0 * std::pow(10.0, eM + 1);
}

qint16 PLScalePart::calcXLinAxisMin(double& axisMin, double& axisMax, qint64& axisDiv)
{
    double m = axisMin;
    double M = axisMax;
    axisDiv = 0;
    separateEqualExtremes(m, M);

    double lo = 0.0;
    if (m < 0) {
        const qint64 k = std::abs(truncateToInt(std::floor(m / powerOf(m))));
        lo = -xRuleFactor(k) * powerOf(m);
    }
    double hi = 0.0;
    if (M > 0)
        hi = xRuleFactor(truncateToInt(std::ceil(M / powerOf(M)))) * powerOf(M);

    double newMin = lo;
    double newMax = hi;
    const double a = std::floor(m);
    const double b = std::ceil(M);
    double d = 0.0;
    double r = 1.0;
    if (a > 0 && b > 0) {
        d = b - a;
        r = d / b;
    } else if (a < 0 && b < 0) {
        d = std::fabs(a) - std::fabs(b);
        r = d / std::fabs(a);
    }
    if (r < 0.1) {
        // A narrow span far from zero: keep the data's own whole-number range.
        if (d > 10) {
            for (double s : { 1.0, 2.0, 4.0, 8.0, 16.0, 32.0 }) {
                const double t = d / s;
                if (t > 10 && t <= 20) {
                    newMin = a;
                    axisDiv = truncateToInt(std::ceil(t));
                    newMax = a + s * std::ceil(t);
                    break;
                }
            }
        } else {
            newMin = a;
            newMax = b;
            axisDiv = truncateToInt(d > 5 ? d : (d > 2 ? 2 * d : 4 * d));
        }
    }
    axisMin = newMin;
    axisMax = newMax;
    if (beyondLargestDouble(axisMax) || beyondLargestDouble(axisMin))
        return kBeyondLargestDouble;
    if (axisDiv == 0) {
        if (axisMax > 0 && axisMin < 0)
            adjustAxisDiv(axisDiv, axisMin, axisMax);
        else
            calcAxisDiv(axisDiv, axisMin, axisMax);
    }
    return 0;
}

qint16 PLScalePart::calcYLinAxisMin(double& axisMin, double& axisMax, qint64& axisDiv)
{
    double m = axisMin;
    double M = axisMax;
    separateEqualExtremes(m, M);

    double lo = 0.0;
    if (m < 0) {
        const qint64 k = std::abs(nearestInt(m / powerOf(m)));
        lo = -yRuleFactor(k) * powerOf(m);
    }
    axisMin = lo;
    if (M > 0) {
        axisMax = yRuleFactor(nearestInt(M / powerOf(M))) * powerOf(M);
        if (beyondLargestDouble(axisMax) || beyondLargestDouble(axisMin))
            return kBeyondLargestDouble;
        if (axisMax > 0 && lo < 0)
            adjustAxisDiv(axisDiv, axisMin, axisMax);
        else
            calcAxisDiv(axisDiv, lo, axisMax);
        return 0;
    }
    axisMax = 0.0;
    if (beyondLargestDouble(axisMin))
        return kBeyondLargestDouble;
    calcAxisDiv(axisDiv, lo, 0.0);
    return 0;
}

void PLScalePart::adjustAxisDiv(qint64& axisDiv, double& axisMin, double& axisMan)
{
    const double A = std::fabs(axisMin);
    const double hi = axisMan;
    // The smallest whole number of steps that covers `span`; bounded, since a step that
    // underflowed to 0 must not spin.
    const auto stepsCovering = [](double span, double step) {
        qint64 c = 1;
        while (c * step < span && c < 1000)
            ++c;
        return c;
    };
    qint64 n = 0;
    qint64 c = 0;
    if (hi > 3 * A) {
        calcAxisDiv(n, 0.0, hi);
        const double step = hi / static_cast<double>(n);
        c = stepsCovering(A, step);
        axisMin = -static_cast<double>(c) * step;
        axisDiv = n + c;
    } else if (A > 3 * hi) {
        calcAxisDiv(n, axisMin, 0.0);
        const double step = A / static_cast<double>(n);
        c = stepsCovering(hi, step);
        axisMan = static_cast<double>(c) * step;
        axisDiv = n + c;
    } else {
        if (A > hi)
            axisMan = A;
        else if (hi > A)
            axisMin = -hi;
        calcAxisDiv(n, 0.0, axisMan);
        axisDiv = 2 * n;
        c = 0;
    }
    if (c % 2 == 0 && axisDiv >= 11)
        axisDiv /= 2;
}

void PLScalePart::calcAxisDiv(qint64& axisDiv, double axisMin, double axisMax)
{
    const qint64 dmax = nearestInt(std::fabs(axisMax) / powerOf(axisMax));
    const qint64 dmin = axisMin == 0 ? 0 : nearestInt(std::fabs(axisMin) / powerOf(axisMin));
    qint64 s = dmax + dmin;
    if (s >= 10)
        s /= 2;
    switch (s) {
    case 2:
    case 4:
    case 8:
        axisDiv = 8;
        break;
    case 3:
    case 6:
        axisDiv = 6;
        break;
    case 7:
        axisDiv = 7;
        break;
    case 9:
        axisDiv = 9;
        break;
    default:
        axisDiv = 10;
        break;
    }
}

qint16 PLScalePart::checkScaleType(qint64 scaleType, double& min, double& max, qint64& div)
{
    if (!std::isfinite(min) || !std::isfinite(max))
        return kBeyondLargestDouble;
    if (scaleType == kLogScale) {
        // Both ends on one digit of the log grid leave no tick between them: widen to the
        // next digit.
        const LeadingDigit lo = roundedLeadingDigit(min);
        const LeadingDigit hi = roundedLeadingDigit(max);
        if (lo.exponent == hi.exponent && lo.digit == hi.digit) {
            max = static_cast<double>(hi.digit + 1) * std::pow(10.0, static_cast<double>(hi.exponent));
            if (beyondLargestDouble(max))
                return kBeyondLargestDouble;
        }
    }
    if (div == 0)
        div = 10;
    if (min >= max)
        return kMinNotBelowMax;
    if (scaleType == kLogScale && (min <= 0 || max <= 0))
        return kLogRangeNotPositive;
    return 0;
}

qint64 PLScalePart::calcSpecificDateFromNum(
    double x, qint64& month, qint64& day, bool& hasFraction, bool onStart)
{
    if (std::isnan(x))
        x = 0.0;
    x = std::clamp(x, -kYearLimit, kYearLimit);
    const double whole = std::floor(x);
    const double f = x - whole;
    const qint64 year = static_cast<qint64>(whole);
    hasFraction = f > 0;
    const qint64 D = daysInYear(year);
    qint64 dayOfYear = 1;
    if (f != 0) {
        dayOfYear = static_cast<qint64>(std::floor(static_cast<double>(D) * f)) + 1;
        if (!onStart && dayOfYear < D)
            ++dayOfYear;
    }
    qint64 before = 0;
    for (qint64 m = 1; m <= 12; ++m) {
        const qint64 length = kMonthLengths[m - 1] + (m == 2 && D == 366 ? 1 : 0);
        if (before + length >= dayOfYear) {
            month = m;
            day = dayOfYear - before;
            return year;
        }
        before += length;
    }
    month = 12;
    day = 31;
    return year;
}

double PLScalePart::calcSpecificNumFromYear(qint64 year, qint64 month, qint64 day)
{
    const qint64 D = daysInYear(year);
    qint64 before = 0;
    for (qint64 m = 1; m < std::clamp<qint64>(month, 1, 12); ++m)
        before += kMonthLengths[m - 1] + (m == 2 && D == 366 ? 1 : 0);
    return static_cast<double>(year) + static_cast<double>(day + before - 1) / static_cast<double>(D);
}

void PLScalePart::judgeDateLabelDistributeType(qint64& type, qint64& startYear, qint64& startMonth,
    qint64& startDay, qint64& endYear, qint64& endMonth, qint64& endDay, qint64& dateDiv, double xMin,
    double xMax)
{
    bool startFraction = false;
    bool fE = false;
    startYear = calcSpecificDateFromNum(xMin, startMonth, startDay, startFraction, true);
    endYear = calcSpecificDateFromNum(xMax, endMonth, endDay, fE, false);
    const double span = xMax - xMin;

    if (span > 5) {
        if (span > 1000)
            type = -7;
        else if (span > 500)
            type = -6;
        else if (span > 200)
            type = -5;
        else if (span > 100)
            type = -4;
        else if (span > 50)
            type = -3;
        else if (span > 20)
            type = -2;
        else if (span > 10)
            type = -1;
        else
            type = 0;
        const qint64 s = yearStep(type);
        startYear -= floorMod(startYear, s);
        startMonth = startDay = 1;
        if (fE)
            ++endYear;
        if (const qint64 r = floorMod(endYear, s))
            endYear += s - r;
        endMonth = endDay = 1;
        dateDiv = (endYear - startYear) / s;
    } else if (span > 2) {
        type = 1;
        startMonth = startMonth < 7 ? 1 : 7;
        startDay = 1;
        if (endMonth > 6) {
            ++endYear;
            endMonth = 1;
        } else {
            endMonth = fE ? 7 : 1;
        }
        endDay = 1;
        dateDiv = 2 * (endYear - startYear) - (startMonth == 7 ? 1 : 0) + (endMonth == 7 ? 1 : 0);
    } else if (span > 1) {
        type = 2;
        startMonth = startMonth < 4 ? 1 : startMonth < 7 ? 4 : startMonth <= 9 ? 7 : 10;
        startDay = 1;
        if (endMonth > 9) {
            ++endYear;
            endMonth = 1;
        } else if (fE) {
            endMonth = endMonth >= 7 ? 10 : endMonth >= 4 ? 7 : 4;
        } else {
            endMonth = 1;
        }
        endDay = 1;
        dateDiv = 4 * (endYear - startYear) + endMonth / 3 - startMonth / 3;
    } else if (span > 0.333) {
        type = 3;
        startDay = 1;
        if (endMonth == 12) {
            ++endYear;
            endMonth = 1;
        } else if (fE) {
            ++endMonth;
        }
        endDay = 1;
        dateDiv = 12 * (endYear - startYear) + endMonth - startMonth;
    } else if (span > 0.167) {
        type = 4;
        startDay = startDay < 15 ? 1 : 15;
        if (endMonth == 12 && endDay >= 15) {
            ++endYear;
            endMonth = 1;
        } else if (endDay > 14) {
            ++endMonth;
        }
        endDay = endDay < 15 ? 15 : 1;
        dateDiv = 24 * (endYear - startYear) + 2 * (endMonth - startMonth) + (endDay == 15 ? 1 : 0)
            - (startDay == 15 ? 1 : 0);
    } else {
        type = 5;
        const qint64 i = startDay / 5 - (startDay >= 30 ? 1 : 0);
        startDay = i == 0 ? 1 : 5 * i;
        qint64 j = endDay <= 30 ? (endDay - 1) / 5 + 1 : 6;
        if (j == 6) {
            if (++endMonth > 12) {
                endMonth = 1;
                ++endYear;
            }
            j = 0;
            endDay = 1;
        } else {
            endDay = 5 * j;
        }
        dateDiv = 72 * (endYear - startYear) + 6 * (endMonth - startMonth) + j - i;
    }
}

double PLScalePart::xAxisPointOfIndex(qint64 index, qint64 startYear, qint64 startMonth, qint64 startDay,
    qint64 type, QString& dateStr, const QStringList& nameArray, bool carriedOver, bool& drawYear,
    bool carriedOver2, bool& drawMonth, qint64 axisLabelDateFmt, bool anotherForm)
{
    const qint64 n = index;
    if (type >= -7 && type <= 0) {
        const qint64 year = startYear + n * yearStep(type);
        const bool fullYear = type <= -3 || (anotherForm && (n == 0 || year % 100 == 0));
        dateStr = fullYear ? QString::number(year) : twoDigitYear(year);
        drawYear = true;
        drawMonth = false;
        return calcSpecificNumFromYear(year, 1, 1);
    }
    if (type < 1 || type > 5)
        return 0.0;

    qint64 monthOffset = 0;
    qint64 day = 1;
    if (type <= 3) {
        monthOffset = n * (type == 1 ? 6 : type == 2 ? 3 : 1);
    } else if (type == 4) {
        const qint64 q = n + (startDay != 1 ? 1 : 0);
        monthOffset = q / 2;
        day = q % 2 != 0 ? 15 : 1;
    } else {
        const qint64 q = startDay / 5 + n;
        monthOffset = q / 6;
        day = 5 * (q % 6);
        if (day == 0)
            day = 1;
    }
    const qint64 k = startMonth + monthOffset;
    qint64 month = floorMod(k, 12);
    if (month == 0)
        month = 12;
    const qint64 year = startYear + (k - 1) / 12;
    const QString yy = twoDigitYear(year);
    const QString name = monthName(nameArray, month);
    const QString y = QString::number(year);
    const QString mo = QString::number(month);
    const QString d = QString::number(day);

    if (type <= 3) {
        drawYear = carriedOver || n == 0 || month == 1;
        drawMonth = true;
        if (axisLabelDateFmt == 0) {
            dateStr = !drawYear ? name : anotherForm ? name + u'\n' + y : name + yy;
        } else if (axisLabelDateFmt == 1) {
            dateStr = !drawYear ? mo : anotherForm ? y + u'\n' + mo : yy + u'/' + mo;
        } else {
            dateStr = !drawYear ? mo : anotherForm ? mo + u'\n' + y : mo + u'/' + yy;
        }
        return calcSpecificNumFromYear(year, month, 1);
    }

    if (n == 0 || carriedOver || (month == 1 && day == 1)) {
        drawYear = true;
        drawMonth = true;
        if (axisLabelDateFmt == 0)
            dateStr = anotherForm ? name + d + u'\n' + y : name + d + u' ' + yy;
        else if (axisLabelDateFmt == 1)
            dateStr = anotherForm ? y + u'\n' + mo + u'/' + d : yy + u'/' + mo + u'/' + d;
        else
            dateStr = anotherForm ? d + u'/' + mo + u'\n' + y : d + u'/' + mo + u'/' + yy;
    } else {
        drawYear = false;
        if (axisLabelDateFmt == 0) {
            drawMonth = day == 1 || carriedOver2;
            dateStr = drawMonth ? name + d : d;
        } else {
            drawMonth = true;
            dateStr = axisLabelDateFmt == 1 ? mo + u'/' + d : d + u'/' + mo;
        }
    }
    return calcSpecificNumFromYear(year, month, day);
}
