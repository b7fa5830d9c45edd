// Auto-scale and the range headers without widgets: which axes are redone by whom, the
// X facts of text labels, histograms and dates, stacked bars, the -25 question, the
// field number format, headers that name one axis, and the stacked-bar feedback.
#include "WorkSheetTestSupport.h"

#include "shared/PLPrefKeys.h"
#include "platform/runtime/Strings.h"

namespace {

using wstest::WorkSheetFixture;

QString errorText(const char* key)
{
    return platform::localizedString(QString::fromLatin1(key), QStringLiteral("PLErrorLocalizable"));
}

class AutoScale : public WorkSheetFixture { };

TEST(ScaleValueText, FixedOrExponentButAlwaysExact)
{
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        { 0.0, "0" },
        { 0.5, "0.5" },
        { 20000.0, "2.00e+04" },
        { 1e-5, "1.00e-05" },
        // "%.2e" would read back as 1.23e+04 and cut the axis short of the data.
        { 12345.0, "12345" },
        { 100005.0, "100005" },
        { -250.0, "-250" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(PLWorkSheetController::scaleValueText(c.value), QString::fromLatin1(c.text));
    }
}

TEST_F(AutoScale, TheButtonRedoesEveryAxisACheckOnlyIncompleteOnes)
{
    ASSERT_EQ(check(0, QStringLiteral("1 2\n2 4\n3 9")), 1);
    const QString xMax = record(PLWSField::XMax);
    const QString yMax = record(PLWSField::YMax);
    ASSERT_FALSE(xMax.isEmpty());
    ASSERT_FALSE(yMax.isEmpty());
    EXPECT_GE(yMax.toDouble(), 9.0);
    setRecord(PLWSField::XMax, QStringLiteral("77"));
    setRecord(PLWSField::YDiv, QString());
    controller.doAutoScale(PLWSSender::Other);
    EXPECT_EQ(record(PLWSField::XMax), QStringLiteral("77"));
    EXPECT_FALSE(record(PLWSField::YDiv).isEmpty());
    controller.doAutoScale(PLWSSender::AutoScaleButton);
    EXPECT_EQ(record(PLWSField::XMax), xMax);
    EXPECT_TRUE(view.controls.plot);
    // The fields show what the record holds.
    EXPECT_EQ(view.fields[std::size_t(PLWSField::XMax)], xMax);
}

TEST_F(AutoScale, XFactsOfLabelsHistogramsAndDates)
{
    ASSERT_EQ(check(0, QStringLiteral("XSTRINGS\nA 1\nB 2")), 1);
    ASSERT_EQ(check(1, QStringLiteral("XSTRINGS\nP 3\nQ 4\nR 5")), 1);
    EXPECT_EQ(record(PLWSField::XMin), QStringLiteral("A"));
    EXPECT_EQ(record(PLWSField::XMax), QStringLiteral("R"));
    EXPECT_EQ(record(PLWSField::XDiv), QStringLiteral("5"));
    EXPECT_FALSE(view.controls.minField[0]);
    controller.removeSelectedItem();
    controller.changeData(0);
    controller.removeSelectedItem();

    ASSERT_EQ(check(0, QStringLiteral("HISTOGRAM 0 10 5\n1 3 3 5 7 9 9")), 1);
    EXPECT_EQ(record(PLWSField::XMin), QStringLiteral("0"));
    EXPECT_EQ(record(PLWSField::XMax), QStringLiteral("10"));
    EXPECT_EQ(record(PLWSField::XDiv), QStringLiteral("5"));

    // Two histograms are scaled as numeric data.
    ASSERT_EQ(check(1, QStringLiteral("HISTOGRAM 0 100 4\n10 60")), 1);
    controller.doAutoScale(PLWSSender::AutoScaleButton);
    EXPECT_NE(record(PLWSField::XMax), QStringLiteral("10"));
    EXPECT_TRUE(view.controls.minField[0]);
}

TEST_F(AutoScale, StackedBarsStartAtZeroAndReachTheLargestRowSum)
{
    prefs.model().setPrefsInt(1, PLDefaultBarArrgtInXStringsGraphKey);
    ASSERT_EQ(check(0, QStringLiteral("XSTRINGS\nA 2 3\nB 4 5")), 1);
    EXPECT_LE(record(PLWSField::YMin).toDouble(), 0.0);
    EXPECT_GE(record(PLWSField::YMax).toDouble(), 9.0);
}

TEST_F(AutoScale, LogarithmicAxesOverZeroAskOnceAndBecomeLinear)
{
    ASSERT_EQ(check(0, QStringLiteral("%yscale 1 2\n1 0 0\n2 4 5")), 1);
    controller.setKindOfScale(1, 0);
    controller.setKindOfScale(2, 0);
    alerts->clear();
    controller.doAutoScale(PLWSSender::AutoScaleButton);
    ASSERT_EQ(alerts->shown().size(), 1u);
    EXPECT_EQ(alerts->shown()[0].title, errorText("errOnAutoScale_01"));
    EXPECT_EQ(doc.paramRecIntKey("sScaleY"), 1);
    EXPECT_EQ(doc.paramRecIntKey("sScaleY2"), 1);
    EXPECT_EQ(view.scaleTypes[1], 1);
    EXPECT_FALSE(record(PLWSField::Y2Div).isEmpty());
    EXPECT_TRUE(view.controls.plot);

    // The second button stops the run with Plot off; another operation never asks.
    controller.setKindOfScale(1, 0);
    alerts->clear();
    alerts->answerNext(1);
    controller.doAutoScale(PLWSSender::AutoScaleButton);
    EXPECT_EQ(doc.paramRecIntKey("sScaleY"), 0);
    EXPECT_FALSE(view.controls.plot);
    alerts->clear();
    controller.doAutoScale(PLWSSender::Controller);
    EXPECT_TRUE(alerts->shown().empty());
    EXPECT_EQ(doc.paramRecIntKey("sScaleY"), 1);
}

TEST_F(AutoScale, UncheckedSourcesAskFirst)
{
    ASSERT_EQ(check(0, QStringLiteral("1 2\n2 4")), 1);
    controller.changeData(1);
    view.editor = QStringLiteral("1 x");
    controller.textDidChange();
    alerts->answerNext(1);
    controller.doAutoScale(PLWSSender::AutoScaleButton);
    ASSERT_EQ(alerts->shown().size(), 1u);
    EXPECT_EQ(alerts->shown()[0].title, errorText("alertOnAutoScale_01"));
    EXPECT_FALSE(view.controls.plot);
}

TEST_F(AutoScale, RangeHeadersSetTheirAxisWhenOneSourceNamesIt)
{
    ASSERT_EQ(check(0, QStringLiteral("%rangelog Y (1:1000)\n1 2\n2 40")), 1);
    EXPECT_EQ(doc.paramRecIntKey("sScaleY"), 0);
    EXPECT_EQ(view.scaleTypes[1], 0);
    EXPECT_EQ(record(PLWSField::YMin), QStringLiteral("1"));
    EXPECT_EQ(record(PLWSField::YMax), QStringLiteral("1000"));
    EXPECT_EQ(record(PLWSField::YDiv), QString());
    EXPECT_FALSE(view.controls.divField[1]);

    // A second source with a Y header: neither applies, the fields keep their texts.
    setRecord(PLWSField::YMax, QStringLiteral("500"));
    ASSERT_EQ(check(1, QStringLiteral("%rangelin Y (0:10:5)\n1 2")), 1);
    EXPECT_EQ(record(PLWSField::YMax), QStringLiteral("500"));
}

TEST_F(AutoScale, AHeaderWithoutValuesEmptiesFieldsAndRecord)
{
    setRecord(PLWSField::XMin, QStringLiteral("-5"));
    setRecord(PLWSField::XMax, QStringLiteral("5"));
    ASSERT_EQ(source(0).fSyntaxStatus(), 0);
    view.editor = QStringLiteral("%rangelin X\n1 2\n3 4");
    controller.textDidChange();
    controller.textDidEndEditing();
    bool useFread = false;
    ASSERT_EQ(source(0).textToDoubleUseFread(useFread, true), 0);
    source(0).setFSyntaxStatus(1);
    controller.setRangeValueFromRangeDictionary();
    EXPECT_EQ(record(PLWSField::XMin), QString());
    EXPECT_EQ(record(PLWSField::XMax), QString());
    EXPECT_EQ(view.fields[std::size_t(PLWSField::XMin)], QString());
    controller.otherCtrlEnable();
    EXPECT_FALSE(view.controls.plot);
}

TEST_F(AutoScale, AxisLabelHeadersFillTheTitles)
{
    setRecord(PLWSField::YLabel, QStringLiteral("kept"));
    ASSERT_EQ(check(0, QStringLiteral("%axislabel title \"My plot\"\n%axislabel X time\n1 2")), 1);
    EXPECT_EQ(record(PLWSField::Title), QStringLiteral("My plot"));
    EXPECT_EQ(record(PLWSField::XLabel), QStringLiteral("time"));
    EXPECT_EQ(record(PLWSField::YLabel), QStringLiteral("kept"));
}

TEST_F(AutoScale, FeedbackWritesNumbersAndStringsWithoutMarkingEdited)
{
    doc.updateChangeCount(platform::ChangeKind::Cleared);
    platform::NotificationCenter::defaultCenter().postNotification(
        PLWorkSheetController::PLPiledBarScaleChangedNotification, nullptr,
        { { "sYMin", -20000.0 }, { "sYMax", 12.5 }, { "sYDiv", qint64(5) },
            { "sY2Max", QStringLiteral("not a number") } });
    EXPECT_EQ(record(PLWSField::YMin), QStringLiteral("-2.00e+04"));
    EXPECT_EQ(record(PLWSField::YMax), QStringLiteral("12.5"));
    EXPECT_EQ(record(PLWSField::YDiv), QStringLiteral("5"));
    EXPECT_EQ(record(PLWSField::Y2Max), QStringLiteral("not a number"));
    EXPECT_FALSE(doc.isDocumentEdited());
}

TEST_F(AutoScale, SwitchingAScaleTypeEmptiesThatAxis)
{
    ASSERT_EQ(check(0, QStringLiteral("1 2\n2 4")), 1);
    controller.setKindOfScale(0, 0);
    EXPECT_EQ(doc.paramRecIntKey("sScaleX"), 0);
    EXPECT_EQ(record(PLWSField::XMin), QString());
    EXPECT_FALSE(record(PLWSField::YMin).isEmpty());
    EXPECT_FALSE(view.controls.divField[0]);
    EXPECT_FALSE(view.controls.plot);
}

} // namespace
