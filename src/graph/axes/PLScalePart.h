// Axis-scale arithmetic with no state: automatic rounded scales from data extremes, the
// check of a typed scale, and the divisions and labels of date axes in year numbers.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

class PLScalePart {
public:
    // Result codes of the scale operations.
    static constexpr qint16 kMinNotBelowMax = -24;
    static constexpr qint16 kLogRangeNotPositive = -25;
    static constexpr qint16 kBeyondLargestDouble = -133;

    // Scale type 0 is logarithmic, any other linear.
    static constexpr qint64 kLogScale = 0;

    // Rounds data extremes to an axis scale; on a logarithmic axis the division count is 0.
    // Non-finite extremes are refused with kBeyondLargestDouble and leave every value as is.
    static qint16 autoScaleAxisMin(
        double& axisMin, double& axisMax, qint64& axisDiv, qint64 scale, bool isXScale);

    // Checks (and mildly repairs) a typed scale before plotting.
    static qint16 checkScaleType(qint64 scaleType, double& min, double& max, qint64& div);

    // Chooses the label step of a date axis over xMin..xMax (year numbers) and the
    // rounded first and last label dates with the count of intervals between them.
    static void judgeDateLabelDistributeType(qint64& type, qint64& startYear, qint64& startMonth,
        qint64& startDay, qint64& endYear, qint64& endMonth, qint64& endDay, qint64& dateDiv, double xMin,
        double xMax);

    // The calendar date of a year number; answers the year. An end date (onStart false)
    // that falls inside a day is taken as the next day.
    static qint64 calcSpecificDateFromNum(
        double x, qint64& month, qint64& day, bool& hasFraction, bool onStart);

    // The year number of a calendar date.
    static double calcSpecificNumFromYear(qint64 year, qint64 month, qint64 day);

    // The text and X position (a year number) of date label `index` counted from the
    // start date in steps of `type`; 0.0 and nothing set for an unknown type.
    static double xAxisPointOfIndex(qint64 index, qint64 startYear, qint64 startMonth, qint64 startDay,
        qint64 type, QString& dateStr, const QStringList& nameArray, bool carriedOver, bool& drawYear,
        bool carriedOver2, bool& drawMonth, qint64 axisLabelDateFmt, bool anotherForm);

    static bool isLeapYear(qint64 year);
    static qint64 daysInYear(qint64 year) { return isLeapYear(year) ? 366 : 365; }

private:
    static void calcLogAxisMin(double& axisMin, double& axisMax);
    static qint16 calcXLinAxisMin(double& axisMin, double& axisMax, qint64& axisDiv);
    static qint16 calcYLinAxisMin(double& axisMin, double& axisMax, qint64& axisDiv);
    static void adjustAxisDiv(qint64& axisDiv, double& axisMin, double& axisMan);
    static void calcAxisDiv(qint64& axisDiv, double axisMin, double axisMax);
};
