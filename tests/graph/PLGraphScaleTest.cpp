// Axis scale records of a graph: filling records (label types, common exponents, carried
// leading digits, division counts, options), label-type tests, labelled divisions, the
// grid check, applying scale dictionaries, and the dictionary's QVariantMap form.
#include "graph/graph/PLGraphObject.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr qint64 kLin = PLScaleType::kLinear;
constexpr qint64 kLog = PLScaleType::kLog;

// A graph with no axes applied yet and the given series (data kind, X values).
struct SeriesSpec {
    qint64 kind;
    std::vector<double> xs;
};

std::unique_ptr<PLGraphObject> makeGraph(const std::vector<SeriesSpec>& series = {})
{
    auto g = std::make_unique<PLGraphObject>(0, 0, -1, 0, std::nullopt, platform::Rect(0, 0, 300, 200),
        std::nullopt, std::nullopt, 1.0, PLScaleDictionary {}, PLSourceArray {}, false,
        PLGraphDefaults::preview());
    for (const SeriesSpec& s : series) {
        auto block = std::make_shared<PLPBlock>();
        block->setFDistinction(s.kind);
        QVector<platform::Point> points;
        for (double x : s.xs)
            points.append(platform::Point(x, 1.0));
        block->setFXyDataArray(points);
        block->setFNSample(points.size());
        g->appendPBlock(block);
    }
    return g;
}

void fill(
    PLGraphObject& g, qint64 axis, qint64 scale, double min, double max, qint64 div, qint64 type, qint64 opt)
{
    g.setFScale(scale, axis);
    g.setScaleMemberOnScale(axis, scale, min, max, div, type, opt);
}

struct FillCase {
    const char* name;
    qint64 axis, scale;
    double min, max;
    qint64 div, type, opt;
    // Expected record.
    qint64 numLType, exp;
    double dei, dea;
    qint64 nei, di, nea, da, wantDiv, wantOpt;
    double clogspn;
};

TEST(PLGraphScale, FillingARecordSettlesTypeExponentDivisionsAndOption)
{
    const double ln = std::log(1.0e5);
    const FillCase cases[] = {
        // Plain numbers do not fit: a common power of ten in steps of three.
        { "X 0-50000 auto", 0, kLin, 0, 50000, 10, -1, -1, 1, 3, 0, 50, 0, 0, 0, 0, 10, 0, 50 },
        { "Y 2e-4-5e-4 auto", 1, kLin, 2e-4, 5e-4, 10, -1, -1, 1, -3, 0.2, 0.5, 0, 0, 0, 0, 10, 0, 0.3 },
        { "Y 0-5000 auto fits", 1, kLin, 0, 5000, 5, -1, -1, 0, 0, 0, 5000, 0, 0, 0, 0, 5, 0, 5000 },
        // Ends of a logarithmic axis are rounded to one significant digit.
        { "log 0.03-2700", 1, kLog, 0.03, 2700, 7, -1, -1, 0, 0, 0.03, 3000, -2, 3, 3, 3, 0, 10, ln },
        // A leading digit that rounds to 10 is carried into the exponent.
        { "log 0.96-9.5 carried", 1, kLog, 0.96, 9.5, 0, -1, -1, 0, 0, 1, 10, 0, 1, 1, 1, 0, 10,
            std::log(10.0) },
        // Too wide for plain numbers: type 1 with the exponent in steps of three.
        { "log 1-1e6 auto", 1, kLog, 1, 1e6, 0, -1, 12, 1, 3, 0.001, 1000, -3, 1, 3, 1, 0, 12,
            std::log(1e6) },
        // Requested types a logarithmic range cannot take fall back to powers of ten.
        { "log 1e-3-1e6 type 0", 1, kLog, 1e-3, 1e6, 0, 0, -1, 3, 0, 0.001, 1e6, -3, 1, 6, 1, 0, 10,
            std::log(1e9) },
        { "log 1e-20-1e-10 type 2", 1, kLog, 1e-20, 1e-10, 0, 2, -1, 3, 0, 1e-20, 1e-10, -20, 1, -10, 1, 0,
            10, std::log(1e10) },
        // Division counts: 0 gives 10, above 100 gives 100; the automatic option follows them.
        { "div 0", 1, kLin, 0, 10, 0, -1, -1, 0, 0, 0, 10, 0, 0, 0, 0, 10, 0, 10 },
        { "div 250", 1, kLin, 0, 10, 250, -1, -1, 0, 0, 0, 10, 0, 0, 0, 0, 100, 4, 10 },
        { "div 35", 1, kLin, 0, 10, 35, -1, -1, 0, 0, 0, 10, 0, 0, 0, 0, 35, 4, 10 },
        { "div 25", 1, kLin, 0, 10, 25, -1, -1, 0, 0, 0, 10, 0, 0, 0, 0, 25, 2, 10 },
        { "div 15", 1, kLin, 0, 10, 15, -1, -1, 0, 0, 0, 10, 0, 0, 0, 0, 15, 1, 10 },
        { "div 10", 1, kLin, 0, 10, 10, -1, -1, 0, 0, 0, 10, 0, 0, 0, 0, 10, 0, 10 },
        { "log option 11 turned linear", 1, kLin, 0, 10, 35, -1, 11, 0, 0, 0, 10, 0, 0, 0, 0, 35, 4, 10 },
        { "linear option 3 kept", 1, kLin, 0, 10, 35, -1, 3, 0, 0, 0, 10, 0, 0, 0, 0, 35, 3, 10 },
        // Digit grouping: up to 10^5 on X, up to 10^9 on Y; refused gives type 0.
        { "type 6 X 120000", 0, kLin, 0, 120000, 10, 6, -1, 6, 0, 0, 120000, 0, 0, 0, 0, 10, 0, 120000 },
        { "type 6 X 1200000", 0, kLin, 0, 1200000, 10, 6, -1, 0, 3, 0, 1200, 0, 0, 0, 0, 10, 0, 1200 },
        { "type 6 Y 1200000", 1, kLin, 0, 1200000, 10, 6, -1, 6, 0, 0, 1200000, 0, 0, 0, 0, 10, 0, 1200000 },
        // Unknown types decide again as type 0.
        { "type 5 linear", 1, kLin, 0, 50000, 10, 5, -1, 0, 3, 0, 50, 0, 0, 0, 0, 10, 0, 50 },
        // SI prefixes in steps of three.
        { "type 2 Y 2e-7-8e-7", 1, kLin, 2e-7, 8e-7, 6, 2, -1, 2, -6, 0.2, 0.8, 0, 0, 0, 0, 6, 0, 0.6 },
        // Ends that are both zero (a dictionary without them) settle without looping.
        { "zero range", 0, kLin, 0, 0, 0, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 10, 0, 0 },
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto g = makeGraph();
        fill(*g, c.axis, c.scale, c.min, c.max, c.div, c.type, c.opt);
        const scaleParameters& sp = g->scaleParametersOfAxis(c.axis);
        EXPECT_EQ(sp.numLType, c.numLType);
        EXPECT_EQ(sp.exp, c.exp);
        EXPECT_NEAR(sp.dei, c.dei, 1e-9 * std::max(1.0, std::fabs(c.dei)));
        EXPECT_NEAR(sp.dea, c.dea, 1e-9 * std::max(1.0, std::fabs(c.dea)));
        EXPECT_EQ(sp.nei, c.nei);
        EXPECT_EQ(sp.di, c.di);
        EXPECT_EQ(sp.nea, c.nea);
        EXPECT_EQ(sp.da, c.da);
        EXPECT_EQ(sp.div, c.wantDiv);
        EXPECT_EQ(sp.opt, c.wantOpt);
        EXPECT_NEAR(sp.clogspn, c.clogspn, 1e-9 * std::max(1.0, std::fabs(c.clogspn)));
    }
}

TEST(PLGraphScale, FillingTouchesOnlyItsOwnAxis)
{
    auto g = makeGraph();
    fill(*g, PLAxis::kY2, kLin, 0, 50000, 5, -1, -1);
    EXPECT_EQ(g->fExpOfAxis(7), 3); // any axis beyond 1 is Y2
    EXPECT_EQ(g->fSpX(), scaleParameters {});
    EXPECT_EQ(g->fSpY(), scaleParameters {});
}

struct DateCase {
    const char* name;
    std::vector<SeriesSpec> series;
    qint64 requested;
    qint64 expected;
};

TEST(PLGraphScale, DateAndXStringLabelsDependOnTheSeries)
{
    const DateCase cases[] = {
        { "plain years 1990-2010", { { 0, { 1990, 2000, 2010 } } }, 7, 7 },
        { "plain years to 2150", { { 0, { 1990, 2150 } } }, 7, 0 },
        { "span too short", { { 0, { 2000, 2000.05 } } }, 9, 0 },
        { "negative years", { { 0, { -5, 2000 } } }, 7, 0 },
        { "dates in years beyond 2100", { { 5, { 1990, 2300 } } }, 7, 7 },
        { "some dates in other units", { { 5, { 1990 } }, { 6, { 2000 } } }, 7, 0 },
        { "every series x-strings", { { 3, { 1, 2 } }, { 3, { 1, 5 } } }, 8, 8 },
        { "x-strings are never checked", { { 0, { 1, 2 } } }, 10, 10 },
    };
    for (const DateCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto g = makeGraph(c.series);
        fill(*g, PLAxis::kX, kLin, 1990, 2010, 10, c.requested, -1);
        EXPECT_EQ(g->fNumLTypeOfAxis(PLAxis::kX), c.expected);
    }
    // Dates are an X-axis type only.
    auto g = makeGraph({ { 5, { 1990, 2000 } } });
    fill(*g, PLAxis::kY, kLin, 1990, 2010, 10, 7, -1);
    EXPECT_EQ(g->fNumLTypeOfAxis(PLAxis::kY), 0);
    EXPECT_FALSE(g->decisionOfLType(8, PLAxis::kX));
    // With every series in years, plain labels and factored exponents are refused on X.
    fill(*g, PLAxis::kX, kLin, 1990, 2010, 10, 7, -1);
    EXPECT_FALSE(g->decisionOfLType(0, PLAxis::kX));
    EXPECT_FALSE(g->decisionOfLType(1, PLAxis::kX));
    EXPECT_TRUE(g->decisionOfLType(1, PLAxis::kY));
}

struct ValidCase {
    std::vector<qint64> kinds;
    qint64 type;
    bool answer, notAllowed;
};

TEST(PLGraphScale, ValidInAllSeriesForDatesAndXStrings)
{
    const ValidCase cases[] = {
        { { 5, 5 }, 7, true, false },
        { { 5, 6 }, 7, false, true },
        { { 5, 0 }, 9, false, false },
        { {}, 7, false, false },
        { { 3, 3 }, 8, true, false },
        { { 3, 6 }, 10, false, false },
        { { 5 }, 0, false, false },
    };
    for (const ValidCase& c : cases) {
        std::vector<SeriesSpec> series;
        for (qint64 k : c.kinds)
            series.push_back({ k, { 1.0 } });
        auto g = makeGraph(series);
        bool notAllowed = !c.notAllowed;
        EXPECT_EQ(g->validInAllPBlocksOnDateOrXStrings(c.type, notAllowed), c.answer) << c.type;
        EXPECT_EQ(notAllowed, c.notAllowed) << c.type;
    }
}

TEST(PLGraphScale, ExponentLimits)
{
    auto g = makeGraph();
    qint64 lo = 0, hi = 0;
    fill(*g, PLAxis::kX, kLin, 0, 50000, 10, -1, -1); // exp 3, dea 50
    g->LimitationExpPartOfKindAxis(PLAxis::kX, lo, hi);
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 7);
    g->limitationEngExpPartOfKindAxis(PLAxis::kX, lo, hi);
    EXPECT_EQ(lo, 3);
    EXPECT_EQ(hi, 6);

    fill(*g, PLAxis::kY, kLin, 2e-4, 5e-4, 10, -1, -1); // exp -3, dea 0.5
    g->LimitationExpPartOfKindAxis(PLAxis::kY, lo, hi);
    EXPECT_EQ(lo, -7);
    EXPECT_EQ(hi, -1);
    g->limitationEngExpPartOfKindAxis(PLAxis::kY, lo, hi);
    EXPECT_EQ(lo, -6);
    EXPECT_EQ(hi, -3);

    fill(*g, PLAxis::kY2, kLog, 0.03, 2700, 0, -1, -1);
    g->LimitationExpPartOfKindAxis(PLAxis::kY2, lo, hi);
    EXPECT_EQ(lo, 0); // e(3000) - 3
    EXPECT_EQ(hi, 2); // e(0.03) + 4
    g->limitationEngExpPartOfKindAxis(PLAxis::kY2, lo, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 0);
}

TEST(PLGraphScale, PlainNumbersFit)
{
    auto g = makeGraph();
    g->setFScale(kLin, PLAxis::kY);
    g->setFDea(9999, PLAxis::kY);
    EXPECT_TRUE(g->decisionOfTypeNormalOnInitOfAxis(PLAxis::kY));
    g->setFDea(9999.5, PLAxis::kY); // within the 1.0001 margin of 10000
    EXPECT_FALSE(g->decisionOfTypeNormalOnInitOfAxis(PLAxis::kY));
    g->setFDea(5, PLAxis::kY);
    g->setFExp(3, PLAxis::kY); // 5000 as real values
    EXPECT_TRUE(g->decisionOfTypeNormalOnInitOfAxis(PLAxis::kY));
    g->setFExp(4, PLAxis::kY);
    EXPECT_FALSE(g->decisionOfTypeNormalOnInitOfAxis(PLAxis::kY));

    g->setFScale(kLog, PLAxis::kY);
    g->setFExp(0, PLAxis::kY);
    g->setFDei(0.0001, PLAxis::kY);
    g->setFDea(1000, PLAxis::kY);
    EXPECT_TRUE(g->decisionOfTypeNormalOnInitOfAxis(PLAxis::kY));
    g->setFDei(0.00009, PLAxis::kY);
    EXPECT_FALSE(g->decisionOfTypeNormalOnInitOfAxis(PLAxis::kY));
}

struct StepCase {
    qint64 opt;
    double max, min;
    qint64 div;
    qint64 start, step;
};

TEST(PLGraphScale, LabelledDivisionsOfALinearAxis)
{
    const StepCase cases[] = {
        { 0, 7, -3, 10, 0, 1 }, { 1, 7, -3, 10, 1, 2 }, // zero at division 3
        { 2, 7, -3, 10, 3, 4 }, { 4, 7, -3, 10, 3, 5 }, { 9, 7, -3, 10, 3, 5 }, // any other option steps by 5
        { 3, 7, -3, 10, 0, 3 }, // labels at 0, 3 and 10
        { 3, 10, 2, 8, 0, 8 }, // minimum above zero: the ends only
        { 3, 10, 0, 5, 0, 5 }, // zero at division 0 gives the full count
        { 1, 10, 1, 9, 0, 2 }, // zero outside the range
        { 2, 0, -10, 10, 2, 4 }, // zero at the maximum (division 10)
    };
    for (const StepCase& c : cases) {
        qint64 start = -1;
        const qint64 step = PLGraphObject::properStepWithStart(start, c.opt, c.max, c.min, c.div);
        EXPECT_EQ(step, c.step) << c.opt << " " << c.min << ".." << c.max;
        EXPECT_EQ(start, c.start) << c.opt << " " << c.min << ".." << c.max;
    }
}

TEST(PLGraphScale, LogOptions)
{
    const qint64 in[] = { 10, 11, 12, 13, -1, 3 };
    const qint64 out[] = { 10, 11, 12, 10, 10, 10 };
    for (size_t i = 0; i < std::size(in); ++i) {
        qint64 opt = in[i];
        PLGraphObject::properLOpt(opt, true, 0);
        EXPECT_EQ(opt, out[i]) << in[i];
    }
}

struct GridCase {
    const char* name;
    bool doubleY;
    qint64 yScale, yDiv, y2Scale, y2Div;
    double yMax, y2Max;
    bool enabled;
};

TEST(PLGraphScale, GridNeedsMatchingYAxesInDoubleYMode)
{
    const GridCase cases[] = {
        { "single Y", false, kLin, 10, kLin, 8, 10, 10, true },
        { "linear 10 and 8", true, kLin, 10, kLin, 8, 10, 10, false },
        { "linear 10 and 10", true, kLin, 10, kLin, 10, 10, 50, true },
        { "log same span", true, kLog, 0, kLog, 0, 100, 100, true },
        { "log other span", true, kLog, 0, kLog, 0, 100, 1000, false },
        { "log and linear", true, kLog, 0, kLin, 10, 100, 100, false },
    };
    for (const GridCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto g = makeGraph();
        g->setFIsDoubleY(c.doubleY);
        fill(*g, PLAxis::kY, c.yScale, 1, c.yMax, c.yDiv, -1, -1);
        fill(*g, PLAxis::kY2, c.y2Scale, 1, c.y2Max, c.y2Div, -1, -1);
        EXPECT_EQ(g->isGridOnEnable(), c.enabled);
    }
}

PLScaleDictionary dictionary(qint64 xType, std::optional<qint64> xStrOption = std::nullopt)
{
    PLScaleDictionary d;
    d.scaleX = kLin;
    d.xMin = 0;
    d.xMax = 50;
    d.xDiv = 5;
    d.xAxisLabelType = xType;
    d.xStrLabelOption = xStrOption;
    d.barArrangementType = 1;
    d.scaleY = kLin;
    d.yMin = 0;
    d.yMax = 50000;
    d.yDiv = 10;
    return d;
}

TEST(PLGraphScale, ApplyingToANewGraph)
{
    struct Case {
        qint64 xType;
        std::optional<qint64> xStrOption;
        qint64 wantType, wantOpt;
        double barWidth;
        bool barLabel;
    };
    const Case cases[] = {
        { 0, 3, 0, 0, 2.0, false }, // option automatic, x-string option ignored
        { 8, 3, 8, 3, 1.5, true }, { 10, std::nullopt, 10, 0, 1.5, true },
        { 9, 3, 0, 0, 2.0, false }, // no series in years: dates refused
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xType);
        auto g = makeGraph();
        g->setFPlotBarLabel(true);
        g->applyScale(dictionary(c.xType, c.xStrOption), true);
        EXPECT_EQ(g->fNumLTypeOfAxis(PLAxis::kX), c.wantType);
        EXPECT_EQ(g->fOptOfAxis(PLAxis::kX), c.wantOpt);
        EXPECT_EQ(g->fBarWidthCoeff(), c.barWidth);
        EXPECT_EQ(g->fPlotBarLabel(), c.barLabel);
        EXPECT_EQ(g->fBarArrangement(), 1);
        EXPECT_EQ(g->fDivOfAxis(PLAxis::kX), 5);
        EXPECT_EQ(g->fExpOfAxis(PLAxis::kY), 3); // Y labels chosen automatically
        EXPECT_FALSE(g->fIsDoubleY());
    }
    // A date request with the option 0, on plain numbers that look like years.
    auto g = makeGraph({ { 0, { 1990, 2010 } } });
    PLScaleDictionary d = dictionary(7, 4);
    d.xMin = 1990;
    d.xMax = 2010;
    g->applyScale(d, true);
    EXPECT_EQ(g->fNumLTypeOfAxis(PLAxis::kX), 7);
    EXPECT_EQ(g->fOptOfAxis(PLAxis::kX), 0);
}

TEST(PLGraphScale, ApplyingToARenewedGraph)
{
    auto g = makeGraph({ { 0, { 1990, 2010 } } });
    PLScaleDictionary d = dictionary(6);
    d.xMax = 50000;
    g->applyScale(d, true);
    ASSERT_EQ(g->fNumLTypeOfAxis(PLAxis::kX), 6);
    g->setFOpt(1, PLAxis::kX);
    g->setFOpt(2, PLAxis::kY);
    g->setFNumLType(2, PLAxis::kY);
    g->setFBarArrangement(0);

    // The axes keep their label types and options; the bar settings stay.
    d = dictionary(0);
    d.xMax = 5000;
    d.yMax = 7e-4;
    g->applyScale(d, false);
    EXPECT_EQ(g->fNumLTypeOfAxis(PLAxis::kX), 6);
    EXPECT_EQ(g->fOptOfAxis(PLAxis::kX), 1);
    EXPECT_EQ(g->fDeaOfAxis(PLAxis::kX), 5000);
    EXPECT_EQ(g->fNumLTypeOfAxis(PLAxis::kY), 2);
    EXPECT_EQ(g->fOptOfAxis(PLAxis::kY), 2);
    EXPECT_EQ(g->fExpOfAxis(PLAxis::kY), -3);
    EXPECT_EQ(g->fBarArrangement(), 0);

    // A date request is honoured on a renewal.
    d = dictionary(7);
    d.xMin = 1990;
    d.xMax = 2010;
    g->applyScale(d, false);
    EXPECT_EQ(g->fNumLTypeOfAxis(PLAxis::kX), 7);

    // Without "sScaleX" the X record is left alone.
    const scaleParameters x = g->fSpX();
    PLScaleDictionary onlyY;
    onlyY.scaleY = kLin;
    onlyY.yMin = 0;
    onlyY.yMax = 1;
    g->applyScale(onlyY, false);
    EXPECT_EQ(g->fSpX(), x);
}

TEST(PLGraphScale, DoubleYFollowsTheY2Keys)
{
    auto g = makeGraph();
    PLScaleDictionary d = dictionary(0);
    d.scaleY2 = kLog;
    d.y2Min = 0.03;
    d.y2Max = 2700;
    g->applyScale(d, true);
    EXPECT_TRUE(g->fIsDoubleY());
    EXPECT_EQ(g->fScaleOfAxis(PLAxis::kY2), kLog);
    EXPECT_EQ(g->fDeaOfAxis(PLAxis::kY2), 3000);

    // A renewal whose Y2 range did not change keeps double-Y mode and the Y2 record.
    g->setFYMaxOffsetRate(10);
    const scaleParameters y2 = g->fSpY2();
    PLScaleDictionary renewal;
    renewal.scaleY2 = kLin;
    g->applyScale(renewal, false);
    EXPECT_TRUE(g->fIsDoubleY());
    EXPECT_EQ(g->fSpY2(), y2);
    EXPECT_EQ(g->fYMaxOffsetRate(), 10);

    // Without "sScaleY2" double-Y mode ends and the offsets are cleared.
    g->setFY2MinOffsetRate(5);
    g->applyScale(PLScaleDictionary {}, false);
    EXPECT_FALSE(g->fIsDoubleY());
    EXPECT_EQ(g->fYMaxOffsetRate(), 0);
    EXPECT_EQ(g->fY2MinOffsetRate(), 0);
}

TEST(PLScaleDictionary, VariantMapFormKeepsPresence)
{
    PLScaleDictionary d = dictionary(8, 2);
    d.scaleY2 = kLin;
    const QVariantMap map = d.toVariantMap();
    EXPECT_EQ(map.size(), 12);
    EXPECT_TRUE(map.contains("sScaleY2"));
    EXPECT_FALSE(map.contains("sY2Max"));
    EXPECT_FALSE(map.contains("sNGraph"));
    EXPECT_EQ(PLScaleDictionary::fromVariantMap(map), d);

    // Values in other shapes: reals truncate for integer keys, texts convert, and a value
    // that is no number stays present as 0.
    const QVariantMap loose { { "sScaleX", 1.9 }, { "sXMin", QStringLiteral("-2.5") },
        { "sXDiv", QStringLiteral("7") }, { "sY2Max", QStringLiteral("abc") }, { "sXAxisLabelType", -7.8 } };
    const PLScaleDictionary r = PLScaleDictionary::fromVariantMap(loose);
    EXPECT_EQ(r.scaleX, 1);
    EXPECT_EQ(r.xMin, -2.5);
    EXPECT_EQ(r.xDiv, 7);
    EXPECT_EQ(r.y2Max, 0.0);
    EXPECT_EQ(r.xAxisLabelType, -7);
    EXPECT_FALSE(r.scaleY.has_value());
    EXPECT_FALSE(r.scaleY2.has_value());
}

} // namespace
