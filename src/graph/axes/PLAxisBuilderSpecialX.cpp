// The two X axes whose divisions come from the data rather than from the typed scale:
// dates divided along the calendar, and one division per x-string position.
#include "graph/axes/PLAxisBuilder.h"

#include "graph/axes/PLScalePart.h"

#include <algorithm>
#include <cmath>

namespace {

bool isBreakCharacter(char32_t c)
{
    return c == U' ' || c == U',' || c == U'-';
}

// The code point at i and the number of UTF-16 units it takes; a lone surrogate counts
// as one unit of its own.
char32_t codePointAt(const QString& s, qsizetype i, qsizetype& units)
{
    const QChar c = s[i];
    if (c.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
        units = 2;
        return QChar::surrogateToUcs4(c, s[i + 1]);
    }
    units = 1;
    return c.unicode();
}

} // namespace

void PLAxisBuilder::rewriteXRecord(double start, double end)
{
    scaleParameters& sp = c_.spX;
    sp.exp = 0;
    sp.dei = start;
    sp.dea = end;
    sp.clogspn = end - start;
}

void PLAxisBuilder::createLinXAssumeDateOnPath(
    platform::BezierPath& path, bool withGrid, QVector<double>& gridArray)
{
    static const QStringList kMonthNames { QStringLiteral("Jan."), QStringLiteral("Feb."),
        QStringLiteral("Mar."), QStringLiteral("Apr."), QStringLiteral("May."), QStringLiteral("Jun."),
        QStringLiteral("Jul."), QStringLiteral("Aug."), QStringLiteral("Sep."), QStringLiteral("Oct."),
        QStringLiteral("Nov."), QStringLiteral("Dec.") };
    const QStringList names = c_.axisLabelDateFormat == 0 ? kMonthNames : QStringList();

    qint64 type = 0, startYear = 0, startMonth = 0, startDay = 0, endYear = 0, endMonth = 0, endDay = 0,
           n = 0;
    PLScalePart::judgeDateLabelDistributeType(
        type, startYear, startMonth, startDay, endYear, endMonth, endDay, n, c_.dataXMin, c_.dataXMax);
    const double start = PLScalePart::calcSpecificNumFromYear(startYear, startMonth, startDay);
    const double end = PLScalePart::calcSpecificNumFromYear(endYear, endMonth, endDay);
    rewriteXRecord(start, end);
    n = std::max<qint64>(n, 1);

    const scaleParameters& sp = c_.spX;
    qint64 first = 0;
    qint64 k = 1;
    if (properStep_)
        k = std::max<qint64>(properStep_(first, sp.opt, end, start, n), 1);
    // Beyond the cap only every stride-th date (and the last) is a tick; the label
    // selection then counts the drawn ticks.
    const qint64 stride = n > kMaxTicks ? (n + kMaxTicks - 1) / kMaxTicks : 1;
    const qint64 drawn = (n + stride - 1) / stride;
    const double s = tickLengthX();
    bool carriedYear = false;
    bool carriedMonth = false;
    qint64 next = first;
    for (qint64 j = 0; j <= drawn; ++j) {
        const qint64 i = std::min(j * stride, n);
        QString text;
        bool showsYear = false;
        bool showsMonth = false;
        const double yearNumber
            = PLScalePart::xAxisPointOfIndex(i, startYear, startMonth, startDay, type, text, names,
                carriedYear, showsYear, carriedMonth, showsMonth, c_.axisLabelDateFormat, c_.yearIndependent);
        const double p = c_.canvasX(yearNumber);
        TickRole role = j == 0 ? TickRole::First : j == drawn ? TickRole::Last : TickRole::Interior;
        if (role == TickRole::Interior && c_.drawZeroLine && std::fabs(p - sp.orgLine) < kCrossingTolerance)
            role = TickRole::ZeroLine;
        xTick(path, p, role, withGrid, gridArray);

        const bool candidate
            = sp.opt != PLLabelOption::kEndsAndZero ? j == next : (j == 0 || j == k || j == drawn);
        if (candidate)
            next += k;
        if (candidate && !xLabelLeftOut(p)) {
            if (sp.numLType != PLLabelType::kDateTicksOnly)
                labels_.putDateLabelIntoArrayXp(
                    p, c_.kYPos == 2 ? c_.yOrigin + s : c_.yOrigin, c_.kYPos != 1, text);
            carriedYear = false;
            carriedMonth = false;
        } else {
            // A year or month this tick would have introduced is shown by the next label.
            carriedYear = showsYear;
            carriedMonth = showsMonth;
        }
    }
    xAxisLine(path);
}

void PLAxisBuilder::calcXStrScaleParamMin(double& min, double& max, qint64& div) const
{
    qint64 count = 0;
    for (const PLXStringSeries& series : c_.xStringSeries)
        count += std::max<qint64>(series.sampleCount, 0);
    min = 0.0;
    max = double(count);
    div = count;
}

QString PLAxisBuilder::xStringsOfIndex(qint64 index, qint64 xLabelOption) const
{
    QString text = QStringLiteral(" ");
    qint64 before = 0;
    for (const PLXStringSeries& series : c_.xStringSeries) {
        const qint64 count = std::max<qint64>(series.sampleCount, 0);
        if (index >= before && index < before + count) {
            const qint64 at = index - before;
            if (at < series.texts.size())
                text = series.texts.at(at);
            break;
        }
        before += count;
    }
    if (xLabelOption != 1)
        return text;

    // Breaks go after spaces, commas and hyphens (and, upright, after characters beyond
    // Latin-1), never before another such character, and always between whole code
    // points so a surrogate pair stays together.
    QString broken;
    broken.reserve(text.size() * 2);
    qsizetype units = 0;
    for (qsizetype i = 0; i < text.size(); i += units) {
        const char32_t c = codePointAt(text, i, units);
        broken.append(QStringView(text).mid(i, units));
        if (i + units >= text.size())
            break;
        qsizetype nextUnits = 0;
        const char32_t after = codePointAt(text, i + units, nextUnits);
        const bool breaksAfter = isBreakCharacter(c) || (!c_.turned && c >= 256);
        if (breaksAfter && !isBreakCharacter(after))
            broken.append(u'\n');
    }
    return broken;
}

void PLAxisBuilder::createLinXAssumeStringsOnPath(
    platform::BezierPath& path, bool withGrid, QVector<double>& gridArray)
{
    double start = 0.0, end = 0.0;
    qint64 n = 0;
    calcXStrScaleParamMin(start, end, n);
    if (n <= 0) {
        // No positions: a one-division axis without ticks or labels, so the mapping of
        // the series stays finite. Only the axis line or the frame edges are drawn.
        rewriteXRecord(0.0, 1.0);
        if (c_.axis == 0) {
            xAxisLine(path);
        } else {
            xTick(path, c_.x0, TickRole::First, false, gridArray);
            xTick(path, c_.x0 + c_.xspan, TickRole::Last, false, gridArray);
        }
        return;
    }
    rewriteXRecord(start, end);
    const scaleParameters& sp = c_.spX;
    const qint64 stride = n > kMaxTicks ? (n + kMaxTicks - 1) / kMaxTicks : 1;
    const qint64 drawn = (n + stride - 1) / stride;
    const double division = c_.xspan / double(n);
    const double s = tickLengthX();
    for (qint64 j = 0; j <= drawn; ++j) {
        const qint64 i = std::min(j * stride, n);
        const double value = start + double(i) * (end - start) / double(n);
        const double p = c_.x0 + value * c_.xspan / double(n);
        TickRole role = j == 0 ? TickRole::First : j == drawn ? TickRole::Last : TickRole::Interior;
        if (role == TickRole::Interior && c_.drawZeroLine && std::fabs(p - sp.orgLine) < kCrossingTolerance)
            role = TickRole::ZeroLine;
        xTick(path, p, role, withGrid, gridArray);
        if (i < n && sp.numLType != PLLabelType::kXStringsTicksOnly) {
            const bool shifted = sp.opt == 2 && j % 2 == 1;
            labels_.putXStringsLabelIntoArrayXp(p + division / 2.0,
                c_.kYPos == 2 ? c_.yOrigin + s : c_.yOrigin, c_.kYPos != 1, xStringsOfIndex(i, sp.opt),
                shifted);
        }
    }
    xAxisLine(path);
}
