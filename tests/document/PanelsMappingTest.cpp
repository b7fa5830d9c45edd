// The panels' widget-free rules: how the axis pane's rows and items stand for axis codes,
// the exponent change of an axis, the stepper wraps of the symbol-and-line list, the
// bar-width reading and the bounds of a drawing area.
#include "document/panels/PLAxisPaneMapping.h"
#include "document/panels/PLDrawAreaLimits.h"
#include "document/panels/PLSymbolLineSteps.h"

#include "graph/graph/PLGraphObject.h"
#include "shared/PLScopedPrefs.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(PanelsAxisMapping, LabelTypesShowOnTheirRows)
{
    struct Case {
        qint64 type;
        int linRow, logRow;
    };
    const Case cases[] = { { 0, 0, 0 }, { 1, 1, 1 }, { 2, 1, 1 }, { 3, 3, 2 }, { 4, 3, 3 }, { 6, 2, 3 },
        { 7, 2, 3 }, { 8, 4, 3 }, { 9, 3, 3 }, { 10, 3, 3 } };
    for (const Case& c : cases) {
        EXPECT_EQ(PLAxisPaneMapping::linRowOfLabelType(c.type), c.linRow) << c.type;
        EXPECT_EQ(PLAxisPaneMapping::logRowOfLabelType(c.type), c.logRow) << c.type;
    }
    const qint64 logTypes[] = { 0, 1, 3, 4, -1 };
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(PLAxisPaneMapping::labelTypeOfLogRow(row), logTypes[row]) << row;
}

TEST(PanelsAxisMapping, LinearRowsSetCodesByAxisAndPresentCode)
{
    struct Case {
        int row;
        qint64 axis, current, expected;
    };
    const Case cases[] = {
        { 0, 1, 4, 0 },
        { 1, 0, 2, 1 },
        { 2, 0, 0, 7 }, // dates on X
        { 2, 1, 0, 6 }, // grouped integers on Y
        { 2, 2, 0, 6 },
        { 3, 0, 8, 10 }, // no labels keeps the text ticks
        { 3, 0, 10, 10 },
        { 3, 0, 7, 9 }, // and the date ticks
        { 3, 0, 9, 9 },
        { 3, 1, 0, 4 },
        { 4, 0, 0, 8 },
        { 5, 0, 0, -1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(PLAxisPaneMapping::labelTypeOfLinRow(c.row, c.axis, c.current), c.expected)
            << c.row << " " << c.axis << " " << c.current;
}

TEST(PanelsAxisMapping, IntervalOffsetAndSpacingItems)
{
    // The linear interval box swaps its last two rows; text labels have four.
    const int rowsOfOption[] = { 0, 1, 2, 4, 3 };
    for (qint64 option = 0; option < 5; ++option) {
        EXPECT_EQ(PLAxisPaneMapping::linRowOfOption(option), rowsOfOption[option]) << option;
        EXPECT_EQ(PLAxisPaneMapping::optionOfLinRow(rowsOfOption[option]), option) << option;
    }
    EXPECT_EQ(PLAxisPaneMapping::linIntervalRowCount(8), 4);
    EXPECT_EQ(PLAxisPaneMapping::linIntervalRowCount(10), 4);
    EXPECT_EQ(PLAxisPaneMapping::linIntervalRowCount(0), 5);
    EXPECT_EQ(PLAxisPaneMapping::logRowOfOption(12), 2);
    EXPECT_EQ(PLAxisPaneMapping::optionOfLogRow(1), 11);

    const std::pair<qint64, int> rateItems[]
        = { { 0, 0 }, { 44, 4 }, { 45, 5 }, { 50, 5 }, { 55, 6 }, { 90, 6 } };
    for (const auto& [rate, item] : rateItems)
        EXPECT_EQ(PLAxisPaneMapping::offsetItemOfRate(rate), item) << rate;
    const qint64 itemRates[] = { 0, 10, 20, 30, 40, 50, 55 };
    for (int item = 0; item < 7; ++item)
        EXPECT_EQ(PLAxisPaneMapping::rateOfOffsetItem(item), itemRates[item]) << item;

    const std::pair<qint64, int> spacingItems[] = { { 8, 0 }, { 10, 0 }, { 25, 7 }, { 40, 15 }, { 50, 15 } };
    for (const auto& [spacing, item] : spacingItems)
        EXPECT_EQ(PLAxisPaneMapping::spacingItemOfSpacing(spacing), item) << spacing;
    EXPECT_EQ(PLAxisPaneMapping::spacingOfSpacingItem(7), 24);
    EXPECT_EQ(PLAxisPaneMapping::spacingOfSpacingItem(15), 40);
}

TEST(PanelsAxisMapping, ExponentChangeKeepsTheAxisRange)
{
    PLScopedPrefs prefs;
    PLScaleDictionary dic;
    dic.scaleX = 1;
    dic.xMin = 0;
    dic.xMax = 10;
    dic.xDiv = 5;
    dic.scaleY = 1;
    dic.yMin = 0;
    dic.yMax = 5000;
    dic.yDiv = 5;
    PLGraphObject g(0, 1, -1, 0, std::nullopt, platform::Rect(0, 0, 300, 200),
        platform::Font("Helvetica", 10), platform::Color::blackColor(), 1.0, dic, {}, false);
    g.setFExp(0, PLAxis::kY);
    g.setFDei(0, PLAxis::kY);
    g.setFDea(5000, PLAxis::kY);
    PLAxisPaneMapping::changeExpValue(g, 0, 3, PLAxis::kY);
    EXPECT_DOUBLE_EQ(g.fDeiOfAxis(PLAxis::kY), 0.0);
    EXPECT_DOUBLE_EQ(g.fDeaOfAxis(PLAxis::kY), 5.0);
    EXPECT_DOUBLE_EQ(g.fClogspnOfAxis(PLAxis::kY), 5.0);
    PLAxisPaneMapping::changeExpValue(g, 3, -1, PLAxis::kY);
    EXPECT_DOUBLE_EQ(g.fDeaOfAxis(PLAxis::kY), 50000.0);

    // A logarithmic axis gets its decimal parts and span anew.
    scaleParameters log;
    log.scale = 0;
    log.dei = 2;
    log.dea = 3000;
    g.setFSpX(log);
    PLAxisPaneMapping::changeExpValue(g, 0, 1, PLAxis::kX);
    EXPECT_DOUBLE_EQ(g.fDeiOfAxis(PLAxis::kX), 0.2);
    EXPECT_EQ(g.fNeiOfAxis(PLAxis::kX), -1);
    EXPECT_EQ(g.fDiOfAxis(PLAxis::kX), 2);
    EXPECT_EQ(g.fNeaOfAxis(PLAxis::kX), 2);
    EXPECT_EQ(g.fDaOfAxis(PLAxis::kX), 3);
    EXPECT_NEAR(g.fClogspnOfAxis(PLAxis::kX), std::log(1500.0), 1e-12);

    // Steps of three round toward zero before clamping; other types have no exponent.
    qint64 lo = 0, hi = 0;
    g.limitationEngExpPartOfKindAxis(PLAxis::kY, lo, hi);
    EXPECT_EQ(PLAxisPaneMapping::exponentForLabelType(g, PLAxis::kY, 1, 4),
        PLAxisPaneMapping::clampExponent(3, lo, hi));
    EXPECT_EQ(PLAxisPaneMapping::exponentForLabelType(g, PLAxis::kY, 1, -4),
        PLAxisPaneMapping::clampExponent(-3, lo, hi));
    EXPECT_EQ(PLAxisPaneMapping::exponentForLabelType(g, PLAxis::kY, 4, 6), 0);
    EXPECT_EQ(PLAxisPaneMapping::clampExponent(9, -2, 5), 5);
    EXPECT_EQ(PLAxisPaneMapping::clampExponent(-9, -2, 5), -2);
}

TEST(PanelsSymbolLineSteps, SteppedCodesWrapInsideTheirRanges)
{
    const std::pair<qint64, qint64> symbols[] = { { -1, 23 }, { 0, 0 }, { 23, 23 }, { 24, 0 }, { 39, 0 },
        { 40, 44 }, { 41, 41 }, { 44, 44 }, { 45, 41 } };
    for (const auto& [in, out] : symbols)
        EXPECT_EQ(PLSymbolLineSteps::wrapSymbol(in), out) << in;
    const std::pair<qint64, qint64> lines[] = { { -1, 12 }, { 0, 0 }, { 12, 12 }, { 13, 0 } };
    for (const auto& [in, out] : lines)
        EXPECT_EQ(PLSymbolLineSteps::wrapLine(in), out) << in;
    const std::pair<qint64, qint64> errorBars[] = { { -1, 3 }, { 0, 0 }, { 3, 3 }, { 4, 0 } };
    for (const auto& [in, out] : errorBars)
        EXPECT_EQ(PLSymbolLineSteps::wrapErrorBarsType(in), out) << in;

    EXPECT_DOUBLE_EQ(PLSymbolLineSteps::barWidthOfSlider(2.37), 2.3);
    EXPECT_DOUBLE_EQ(PLSymbolLineSteps::barWidthOfSlider(2.3), 2.3);
    EXPECT_DOUBLE_EQ(PLSymbolLineSteps::barWidthOfSlider(8.0), 8.0);
    EXPECT_EQ(PLSymbolLineSteps::paletteIndexOfSymbol(43), 2);
    EXPECT_EQ(PLSymbolLineSteps::paletteIndexOfSymbol(17), 17);
}

TEST(PanelsDrawAreaLimits, TypedAndStoredSidesStayWithinBounds)
{
    struct Case {
        const char* text;
        double minimum;
        std::optional<double> expected;
    };
    const Case cases[] = {
        { "300", 485, 485.0 },
        { " 600.5 ", 485, 600.5 },
        { "200", 347, 347.0 },
        { "1e9", 347, 16384.0 },
        { "-20", 485, 485.0 },
        { "nan", 485, std::nullopt },
        { "inf", 485, std::nullopt },
        { "12 pt", 485, std::nullopt },
        { "", 485, std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(PLDrawAreaLimits::sideOfText(QString::fromLatin1(c.text), c.minimum), c.expected) << c.text;
    EXPECT_EQ(PLDrawAreaLimits::clampedSize(platform::Size(300, 200)), platform::Size(485, 347));
    EXPECT_EQ(PLDrawAreaLimits::clampedSize(platform::Size(1e9, 5e4)), platform::Size(16384, 16384));
    EXPECT_EQ(PLDrawAreaLimits::clampedSize(platform::Size(std::nan(""), 400)), std::nullopt);
}
