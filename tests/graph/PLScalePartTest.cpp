// Automatic axis scales, typed-scale checks and date-axis layout: the documented
// examples, codes for non-finite and overflowing extremes, and date labels per format.
#include "graph/axes/PLScalePart.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr qint64 kLin = 1;
constexpr qint64 kLog = 0;

struct AutoScaleCase {
    const char* name;
    double min, max;
    qint64 scale;
    bool isX;
    qint16 code;
    double newMin, newMax;
    qint64 div;
};

TEST(PLScalePart, AutoScaleRoundsExtremesByAxisRule)
{
    const AutoScaleCase cases[] = {
        { "log 1.5-3", 1.5, 3, kLog, true, 0, 0.5, 10, 0 },
        { "log 3-7", 3, 7, kLog, false, 0, 1, 20, 0 },
        { "log 150-450", 150, 450, kLog, true, 0, 50, 1000, 0 },
        { "X 0.2-7.3", 0.2, 7.3, kLin, true, 0, 0, 8, 8 },
        { "X through zero", -3.2, 4.5, kLin, true, 0, -5, 5, 10 },
        { "X narrow small span", 1003, 1008, kLin, true, 0, 1003, 1008, 10 },
        { "X narrow wide span", 1000, 1090, kLin, true, 0, 1000, 1096, 12 },
        { "X not narrow", 1000, 1150, kLin, true, 0, 0, 2000, 8 },
        { "X narrow negative", -1008, -1003, kLin, true, 0, -1008, -1003, 10 },
        { "Y 0-4.6", 0, 4.6, kLin, false, 0, 0, 8, 8 },
        { "Y 0-1.4", 0, 1.4, kLin, false, 0, 0, 2, 8 },
        { "Y 0-7.6", 0, 7.6, kLin, false, 0, 0, 10, 10 },
        { "Y through zero", -1, 10, kLin, false, 0, -2.5, 20, 9 },
        { "Y all negative", -4.6, -1, kLin, false, 0, -8, 0, 8 },
        { "X equal zeros", 0, 0, kLin, true, 0, -0.1, 0.1, 10 },
        { "Y equal zeros", 0, 0, kLin, false, 0, -0.2, 0.2, 8 },
        { "X equal fives", 5, 5, kLin, true, 0, 0, 6, 6 },
        { "log minimum 0", 0, 10, kLog, true, -25, 0, 10, -1 },
        { "log negative max", 1, -10, kLog, false, -25, 1, -10, -1 },
        // Overflowing results are stored and reported.
        { "X max overflows", 1, 1.7e308, kLin, true, -133, 0, kInf, 0 },
        { "X min overflows", -1.7e308, 1, kLin, true, -133, -kInf, 1, 0 },
        { "Y max overflows", 0, 1.5e308, kLin, false, -133, 0, kInf, -1 },
        { "log max overflows", 1, DBL_MAX, kLog, true, -133, 0.5, kInf, 0 },
        // Non-finite extremes are refused and left as they are.
        { "X infinite max", 0, kInf, kLin, true, -133, 0, kInf, -1 },
        { "Y infinite min", -kInf, 1, kLin, false, -133, -kInf, 1, -1 },
        { "log infinite max", 1, kInf, kLog, true, -133, 1, kInf, -1 },
    };
    for (const auto& c : cases) {
        double mn = c.min, mx = c.max;
        qint64 div = -1;
        EXPECT_EQ(PLScalePart::autoScaleAxisMin(mn, mx, div, c.scale, c.isX), c.code) << c.name;
        EXPECT_DOUBLE_EQ(mn, c.newMin) << c.name;
        EXPECT_DOUBLE_EQ(mx, c.newMax) << c.name;
        EXPECT_EQ(div, c.div) << c.name;
    }
}

TEST(PLScalePart, AutoScaleRefusesNaN)
{
    for (const bool isX : { true, false }) {
        for (const qint64 scale : { kLog, kLin }) {
            double mn = kNaN, mx = 1;
            qint64 div = 3;
            EXPECT_EQ(PLScalePart::autoScaleAxisMin(mn, mx, div, scale, isX), -133);
            EXPECT_TRUE(std::isnan(mn));
            EXPECT_EQ(div, 3);
            mn = 1;
            mx = kNaN;
            EXPECT_EQ(PLScalePart::autoScaleAxisMin(mn, mx, div, scale, isX), -133);
        }
    }
}

struct ThroughZeroCase {
    double min, max;
    double newMin, newMax;
    qint64 div;
};

TEST(PLScalePart, ZeroCrossingAxesGetWholeStepsOnBothSides)
{
    // Data extremes already round in the X rule, so its zero-crossing step decides.
    const ThroughZeroCase cases[] = {
        { -1, 10, -1, 10, 11 },
        { -2, 10, -2, 10, 6 },
        { -4, 6, -6, 6, 6 },
        { -10, 1, -10, 1, 11 },
        { -10, 2, -10, 2, 6 },
    };
    for (const auto& c : cases) {
        double mn = c.min, mx = c.max;
        qint64 div = -1;
        EXPECT_EQ(PLScalePart::autoScaleAxisMin(mn, mx, div, kLin, true), 0) << c.min << " " << c.max;
        EXPECT_DOUBLE_EQ(mn, c.newMin) << c.min << " " << c.max;
        EXPECT_DOUBLE_EQ(mx, c.newMax) << c.min << " " << c.max;
        EXPECT_EQ(div, c.div) << c.min << " " << c.max;
    }
}

struct CheckCase {
    const char* name;
    qint64 scale;
    double min, max;
    qint64 div;
    qint16 code;
    double newMax;
    qint64 newDiv;
};

TEST(PLScalePart, CheckScaleRepairsAndReportsInOrder)
{
    const CheckCase cases[] = {
        { "zero divisions", kLin, 0, 5, 0, 0, 5, 10 },
        { "kept divisions", kLin, 0, 5, 4, 0, 5, 4 },
        { "equal extremes", kLin, 3, 3, 5, -24, 3, 5 },
        { "reversed", kLin, 5, 1, 0, -24, 1, 10 },
        { "log same digit", kLog, 2.2, 2.4, 0, 0, 3, 10 },
        { "log different digit", kLog, 2.2, 3.4, 5, 0, 3.4, 5 },
        // A digit that rounds to 10 belongs to the next decade.
        { "log digit carried below 1", kLog, 0.96, 0.98, 5, 0, 2, 5 },
        { "log digit carried below 10", kLog, 9.5, 9.7, 5, 0, 20, 5 },
        { "log carried against next decade", kLog, 0.96, 1.04, 5, 0, 2, 5 },
        { "log not positive", kLog, -1, 10, 5, -25, 10, 5 },
        { "log zero minimum", kLog, 0, 10, 5, -25, 10, 5 },
        { "log widened past largest double", kLog, 1.7e308, 1.75e308, 5, -133, kInf, 5 },
        { "infinite max", kLin, 0, kInf, 0, -133, kInf, 0 },
        { "infinite log max", kLog, 1, kInf, 0, -133, kInf, 0 },
        { "NaN min", kLin, kNaN, 1, 0, -133, 1, 0 },
    };
    for (const auto& c : cases) {
        double mn = c.min, mx = c.max;
        qint64 div = c.div;
        EXPECT_EQ(PLScalePart::checkScaleType(c.scale, mn, mx, div), c.code) << c.name;
        EXPECT_DOUBLE_EQ(mx, c.newMax) << c.name;
        EXPECT_EQ(div, c.newDiv) << c.name;
    }
}

TEST(PLScalePart, YearNumbersFollowTheGregorianCalendar)
{
    EXPECT_FALSE(PLScalePart::isLeapYear(1900));
    EXPECT_TRUE(PLScalePart::isLeapYear(2000));
    EXPECT_TRUE(PLScalePart::isLeapYear(2004));
    EXPECT_FALSE(PLScalePart::isLeapYear(2001));
    EXPECT_DOUBLE_EQ(PLScalePart::calcSpecificNumFromYear(2000, 7, 1), 2000 + 182.0 / 366.0);
    EXPECT_DOUBLE_EQ(PLScalePart::calcSpecificNumFromYear(2001, 7, 1), 2001 + 181.0 / 365.0);
    EXPECT_DOUBLE_EQ(PLScalePart::calcSpecificNumFromYear(2001, 1, 1), 2001.0);

    struct Case {
        double x;
        bool onStart;
        qint64 year, month, day;
        bool fraction;
    } const cases[] = {
        { 2000 + 182.0 / 366.0, true, 2000, 7, 1, true },
        { 2001.0, true, 2001, 1, 1, false },
        { 2001.0, false, 2001, 1, 1, false },
        // An end date inside a day counts the next day.
        { 2001.3, true, 2001, 4, 20, true },
        { 2001.3, false, 2001, 4, 21, true },
        { 1900 + 59.5 / 365.0, true, 1900, 3, 1, true },
        { 2000 + 59.5 / 366.0, true, 2000, 2, 29, true },
        { 2010.999, false, 2010, 12, 31, true },
        // Years before the era stay signed.
        { -3.5, true, -4, 7, 2, true },
        { kNaN, true, 0, 1, 1, false },
    };
    for (const auto& c : cases) {
        qint64 month = 0, day = 0;
        bool fraction = !c.fraction;
        EXPECT_EQ(PLScalePart::calcSpecificDateFromNum(c.x, month, day, fraction, c.onStart), c.year) << c.x;
        EXPECT_EQ(month, c.month) << c.x;
        EXPECT_EQ(day, c.day) << c.x;
        EXPECT_EQ(fraction, c.fraction) << c.x;
    }
}

struct LayoutCase {
    double xMin, xMax;
    qint64 type, startYear, startMonth, startDay, endYear, endMonth, endDay, div;
};

TEST(PLScalePart, DateLabelLayoutForEveryStepType)
{
    const LayoutCase cases[] = {
        { 1987.4, 2017.4, -2, 1985, 1, 1, 2020, 1, 1, 7 },
        { 1.5, 1500, -7, 0, 1, 1, 1600, 1, 1, 8 },
        { 1000, 1600, -6, 1000, 1, 1, 1600, 1, 1, 6 },
        { 1910, 2150, -5, 1900, 1, 1, 2150, 1, 1, 5 },
        { 1890.5, 2010, -4, 1880, 1, 1, 2020, 1, 1, 7 },
        { 1945, 2010, -3, 1940, 1, 1, 2010, 1, 1, 7 },
        { 1999.5, 2011, -1, 1998, 1, 1, 2012, 1, 1, 7 },
        { 2000, 2007.5, 0, 2000, 1, 1, 2008, 1, 1, 8 },
        { -3.5, 25, -2, -5, 1, 1, 25, 1, 1, 6 },
        { 2001.3, 2004.0, 1, 2001, 1, 1, 2004, 1, 1, 6 },
        { 2001.6, 2004.2, 1, 2001, 7, 1, 2004, 7, 1, 6 },
        { 2010.5, 2011.9, 2, 2010, 7, 1, 2012, 1, 1, 6 },
        { 2010.25, 2010.75, 3, 2010, 4, 1, 2010, 11, 1, 7 },
        { 2010.1, 2010.35, 4, 2010, 2, 1, 2010, 5, 15, 7 },
        { 2010.05, 2010.15, 5, 2010, 1, 15, 2010, 2, 25, 8 },
        { 2010.95, 2010.999, 5, 2010, 12, 10, 2011, 1, 1, 4 },
        // Year numbers far outside any calendar are held to a range that cannot overflow.
        { -1e300, 1e300, -7, -1000000000000000, 1, 1, 1000000000000000, 1, 1, 10000000000000 },
    };
    for (const auto& c : cases) {
        qint64 type = 99, sy = 0, sm = 0, sd = 0, ey = 0, em = 0, ed = 0, div = 0;
        PLScalePart::judgeDateLabelDistributeType(type, sy, sm, sd, ey, em, ed, div, c.xMin, c.xMax);
        const auto where = QStringLiteral("%1..%2").arg(c.xMin).arg(c.xMax).toStdString();
        EXPECT_EQ(type, c.type) << where;
        EXPECT_EQ(sy, c.startYear) << where;
        EXPECT_EQ(sm, c.startMonth) << where;
        EXPECT_EQ(sd, c.startDay) << where;
        EXPECT_EQ(ey, c.endYear) << where;
        EXPECT_EQ(em, c.endMonth) << where;
        EXPECT_EQ(ed, c.endDay) << where;
        EXPECT_EQ(div, c.div) << where;
    }
}

struct LabelCase {
    qint64 index, year, month, day, type;
    bool carriedOver, carriedOver2;
    qint64 format;
    bool anotherForm;
    const char* text;
    double x;
    bool drawYear, drawMonth;
};

TEST(PLScalePart, DateLabelsPerStepTypeAndFormat)
{
    const double nov2010 = 2010 + 304.0 / 365.0;
    const double mar2010 = 2010 + 59.0 / 365.0;
    const double mar15 = 2010 + 73.0 / 365.0;
    const double dec25 = 2010 + 358.0 / 365.0;
    const LabelCase cases[] = {
        { 0, 1985, 1, 1, -2, false, false, 0, false, "85", 1985, true, false },
        { 0, 1985, 1, 1, -2, false, false, 0, true, "1985", 1985, true, false },
        { 3, 1985, 1, 1, -2, false, false, 0, false, "00", 2000, true, false },
        { 3, 1985, 1, 1, -2, false, false, 0, true, "2000", 2000, true, false },
        { 4, 1985, 1, 1, -2, false, false, 0, true, "05", 2005, true, false },
        { 2, 1990, 1, 1, -3, false, false, 0, false, "2010", 2010, true, false },
        { 1, 1800, 1, 1, -7, false, false, 0, false, "2000", 2000, true, false },
        // Months: the year joins the first label, January and carried-over labels.
        { 0, 2010, 11, 1, 3, false, false, 0, false, "Nov10", nov2010, true, true },
        { 1, 2010, 11, 1, 3, false, false, 0, false, "Dec", 2010 + 334.0 / 365.0, false, true },
        { 1, 2010, 11, 1, 3, true, false, 0, false, "Dec10", 2010 + 334.0 / 365.0, true, true },
        { 2, 2010, 11, 1, 3, false, false, 0, false, "Jan11", 2011, true, true },
        { 2, 2010, 11, 1, 3, false, false, 1, false, "11/1", 2011, true, true },
        { 2, 2010, 11, 1, 3, false, false, 2, false, "1/11", 2011, true, true },
        { 2, 2010, 11, 1, 3, false, false, 0, true, "Jan\n2011", 2011, true, true },
        { 2, 2010, 11, 1, 3, false, false, 1, true, "2011\n1", 2011, true, true },
        { 2, 2010, 11, 1, 3, false, false, 2, true, "1\n2011", 2011, true, true },
        { 1, 2010, 11, 1, 3, false, false, 1, false, "12", 2010 + 334.0 / 365.0, false, true },
        { 1, 2004, 7, 1, 1, false, false, 0, false, "Jan05", 2005, true, true },
        { 3, 2010, 1, 1, 2, false, false, 0, false, "Oct", 2010 + 273.0 / 365.0, false, true },
        // Half months and five-day steps.
        { 0, 2010, 2, 15, 4, false, false, 0, false, "Feb15 10", 2010 + 45.0 / 365.0, true, true },
        { 1, 2010, 2, 15, 4, false, false, 0, false, "Mar1", mar2010, false, true },
        { 2, 2010, 2, 15, 4, false, false, 0, false, "15", mar15, false, false },
        { 2, 2010, 2, 15, 4, false, true, 0, false, "Mar15", mar15, false, true },
        { 2, 2010, 2, 15, 4, false, false, 1, false, "3/15", mar15, false, true },
        { 2, 2010, 2, 15, 4, false, false, 2, false, "15/3", mar15, false, true },
        { 2, 2010, 2, 15, 4, true, false, 1, false, "10/3/15", mar15, true, true },
        { 0, 2010, 12, 25, 5, false, false, 0, false, "Dec25 10", dec25, true, true },
        { 1, 2010, 12, 25, 5, false, false, 0, false, "Jan1 11", 2011, true, true },
        { 1, 2010, 12, 25, 5, false, false, 1, false, "11/1/1", 2011, true, true },
        { 1, 2010, 12, 25, 5, false, false, 2, false, "1/1/11", 2011, true, true },
        { 1, 2010, 12, 25, 5, false, false, 0, true, "Jan1\n2011", 2011, true, true },
        { 1, 2010, 12, 25, 5, false, false, 1, true, "2011\n1/1", 2011, true, true },
        { 1, 2010, 12, 25, 5, false, false, 2, true, "1/1\n2011", 2011, true, true },
        { 2, 2010, 12, 25, 5, false, false, 2, false, "5/1", 2011 + 4.0 / 365.0, false, true },
    };
    const QStringList names { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov",
        "Dec" };
    for (const auto& c : cases) {
        QString text;
        bool drawYear = !c.drawYear, drawMonth = !c.drawMonth;
        const double x = PLScalePart::xAxisPointOfIndex(c.index, c.year, c.month, c.day, c.type, text, names,
            c.carriedOver, drawYear, c.carriedOver2, drawMonth, c.format, c.anotherForm);
        EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.text;
        EXPECT_DOUBLE_EQ(x, c.x) << c.text;
        EXPECT_EQ(drawYear, c.drawYear) << c.text;
        EXPECT_EQ(drawMonth, c.drawMonth) << c.text;
    }

    QString untouched = "keep";
    bool drawYear = false, drawMonth = false;
    EXPECT_EQ(PLScalePart::xAxisPointOfIndex(
                  0, 2010, 1, 1, 6, untouched, names, false, drawYear, false, drawMonth, 0, false),
        0.0);
    EXPECT_EQ(untouched, "keep");
    // A short name list gives an empty name rather than reading past it.
    EXPECT_EQ(PLScalePart::xAxisPointOfIndex(
                  0, 2010, 11, 1, 3, untouched, { "Jan" }, false, drawYear, false, drawMonth, 0, false),
        nov2010);
    EXPECT_EQ(untouched, "10");
}

} // namespace
