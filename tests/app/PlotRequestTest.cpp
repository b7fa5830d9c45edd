// The plot request without widgets: the scale dictionary a new graph is built from, the
// renewal hand-over, the questions and refusals, the logarithmic-range test, the Y2
// fields and the expression history.
#include "WorkSheetTestSupport.h"

#include "shared/PLCoreDataSta.h"
#include "graph/graph/PLGraphObject.h"
#include "shared/PLPrefKeys.h"
#include "graph/objects/PLTextObject.h"
#include "platform/runtime/Strings.h"

namespace {

using wstest::WorkSheetFixture;

QString errorText(const char* key)
{
    return platform::localizedString(QString::fromLatin1(key), QStringLiteral("PLErrorLocalizable"));
}

std::shared_ptr<PLGraphObject> makeGraph(qint64 id)
{
    return std::make_shared<PLGraphObject>(0, id, -1, 0, std::nullopt, platform::Rect(10, 10, 300, 200),
        std::nullopt, std::nullopt, 1.0, PLScaleDictionary {}, PLSourceArray {}, false);
}

class PlotRequest : public WorkSheetFixture {
protected:
    // One valid source with its fields filled by the auto-scale that follows the check.
    void SetUp() override
    {
        WorkSheetFixture::SetUp();
        ASSERT_EQ(check(0, QStringLiteral("1 2\n2 4\n3 9")), 1);
        ASSERT_TRUE(view.controls.plot);
    }
    void addFreeText()
    {
        PLObjectArray objects = doc.fObjectArray();
        objects.push_back(std::make_shared<PLTextObject>(1, 77, -1, 0, 0, std::nullopt,
            platform::Rect(0, 0, 40, 20), QStringLiteral("note"), platform::Font("Helvetica", 12),
            platform::Color::blackColor(), true, true));
        doc.setFObjectArray(objects);
    }
};

TEST_F(PlotRequest, ANewGraphGetsTheCheckedScalesByNotification)
{
    setRecord(PLWSField::YDiv, QStringLiteral("abc")); // 0, which the check makes 10
    controller.doPlot();
    ASSERT_EQ(plotNotes.size(), 1u);
    EXPECT_EQ(plotObject, &doc);
    const QVariantMap& d = plotNotes[0];
    EXPECT_EQ(d.value("sScaleX").toLongLong(), 1);
    EXPECT_DOUBLE_EQ(d.value("sXMin").toDouble(), record(PLWSField::XMin).toDouble());
    EXPECT_DOUBLE_EQ(d.value("sXMax").toDouble(), record(PLWSField::XMax).toDouble());
    EXPECT_EQ(d.value("sYDiv").toLongLong(), 10);
    EXPECT_FALSE(d.contains("sScaleY2"));
    EXPECT_FALSE(d.contains("sY2Max"));
    EXPECT_EQ(d.value("sXAxisLabelType").toLongLong(), -1);
    EXPECT_EQ(d.value("sBarArrangementType").toLongLong(), 0);
    EXPECT_EQ(d.value("sNGraph").toLongLong(), 1);
    EXPECT_EQ(canvas.fronts, 1);
    EXPECT_TRUE(alerts->shown().empty());
}

TEST_F(PlotRequest, ScaleFaultsSelectTheirFieldAndStop)
{
    struct Case {
        PLWSField field;
        const char* text;
        const char* alertText;
        bool selects;
    };
    const Case cases[] = {
        { PLWSField::XMin, "one", "errOnCheckScale_0103", true },
        { PLWSField::YMax, "-100", "errOnCheckScale_0101", false },
        { PLWSField::XDiv, "-3", "errOnCheckScale_0105", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString before = record(c.field);
        setRecord(c.field, QString::fromLatin1(c.text));
        alerts->clear();
        view.selectedField.reset();
        controller.doPlot();
        EXPECT_TRUE(plotNotes.empty());
        ASSERT_EQ(alerts->shown().size(), 1u);
        EXPECT_EQ(alerts->shown()[0].text, errorText(c.alertText));
        EXPECT_EQ(view.selectedField.has_value(), c.selects);
        if (c.selects) {
            EXPECT_EQ(*view.selectedField, c.field);
        }
        setRecord(c.field, before);
    }
}

TEST_F(PlotRequest, ALogarithmicAxisOverDataReachingZeroIsRefused)
{
    ASSERT_EQ(check(0, QStringLiteral("1 0\n2 4\n3 9")), 1);
    doc.setParamRecInt(0, QStringLiteral("sScaleY"));
    setRecord(PLWSField::YMin, QStringLiteral("1"));
    setRecord(PLWSField::YMax, QStringLiteral("100"));
    controller.doPlot();
    EXPECT_TRUE(plotNotes.empty());
    ASSERT_EQ(alerts->shown().size(), 1u);
    EXPECT_EQ(alerts->shown()[0].text, errorText("errOnRePlot_0101"));
}

TEST_F(PlotRequest, TheMatchingGraphIsRenewedWhenKeepIsOn)
{
    auto graph = makeGraph(1);
    doc.setFObjectArray({ graph });
    canvas.matching = graph.get();
    controller.keepAttCtrlEnable();
    ASSERT_TRUE(view.controls.keepChecked);
    EXPECT_EQ(view.controls.plotTitleKey, QStringLiteral("ws_update"));
    controller.doPlot();
    EXPECT_EQ(canvas.renewed, graph.get());
    EXPECT_TRUE(plotNotes.empty());
    EXPECT_TRUE(canvas.renewDic.contains("sXMin"));
    // The matching graph is looked up by the sources' identifications and series counts.
    ASSERT_EQ(canvas.lastFileInfo.size(), 1);
    EXPECT_EQ(canvas.lastFileInfo.firstKey(), source(0).fIdentification());
    EXPECT_EQ(canvas.lastFileInfo.first().toList(), (QVariantList { 1, 0 }));

    // With the box off a new graph replaces it without a question...
    controller.keepAttributesClicked(false);
    canvas.renewed = nullptr;
    controller.doPlot();
    EXPECT_EQ(plotNotes.size(), 1u);
    EXPECT_TRUE(alerts->shown().empty());
    // ...unless it would replace free drawings too.
    addFreeText();
    controller.keepAttributesClicked(false);
    alerts->answerNext(1);
    controller.doPlot();
    ASSERT_EQ(alerts->shown().size(), 1u);
    EXPECT_EQ(alerts->shown()[0].title, errorText("alertOnRePlot_01"));
    EXPECT_EQ(plotNotes.size(), 1u);
}

TEST_F(PlotRequest, AnotherSelectedGraphAsksAndOnlyTheFirstButtonGoesOn)
{
    auto graph = makeGraph(1);
    auto other = makeGraph(2);
    doc.setFObjectArray({ graph, other });
    canvas.selected = other.get();
    alerts->answerNext(1);
    controller.doPlot();
    EXPECT_TRUE(plotNotes.empty());
    alerts->answerNext(0);
    controller.doPlot();
    EXPECT_EQ(plotNotes.size(), 1u);
    EXPECT_EQ(alerts->shown().size(), 2u);
}

TEST_F(PlotRequest, MultipleGraphsAreRefusedWithTooFewSubGraphs)
{
    doc.setParamRecInt(4, PloriaDoc::kGraphSizeKey);
    controller.doPlot();
    EXPECT_TRUE(plotNotes.empty());
    ASSERT_EQ(alerts->shown().size(), 1u);
    EXPECT_EQ(alerts->shown()[0].text, errorText("alertOnRePlot_0402"));

    ASSERT_EQ(check(0, QStringLiteral("1 2 3\n2 4 5\n3 9 1")), 1);
    alerts->clear();
    controller.doPlot();
    ASSERT_EQ(plotNotes.size(), 1u);
    EXPECT_EQ(plotNotes[0].value("sNGraph").toLongLong(), 2);

    ASSERT_EQ(check(0, QStringLiteral("XSTRINGS\nA 1 2\nB 2 3")), 1);
    alerts->clear();
    controller.doPlot();
    ASSERT_EQ(alerts->shown().size(), 1u);
    EXPECT_EQ(alerts->shown()[0].text, errorText("alertOnRePlot_0401"));
}

TEST_F(PlotRequest, CurvesOnlyOnY2EmptyTheY2FieldsWithoutMarkingEdited)
{
    ASSERT_EQ(check(0, QStringLiteral("%yscale 2\n1 2\n2 4")), 1);
    setRecord(PLWSField::Y2Label, QStringLiteral("volts"));
    setRecord(PLWSField::Y2Min, QStringLiteral("1"));
    setRecord(PLWSField::Y2Max, QStringLiteral("5"));
    doc.updateChangeCount(platform::ChangeKind::Cleared);
    controller.doPlot();
    ASSERT_EQ(plotNotes.size(), 1u);
    EXPECT_FALSE(plotNotes[0].contains("sScaleY2"));
    EXPECT_EQ(record(PLWSField::Y2Label), QString());
    EXPECT_EQ(record(PLWSField::Y2Max), QString());
    EXPECT_EQ(view.fields[std::size_t(PLWSField::Y2Min)], QString());
    EXPECT_FALSE(doc.isDocumentEdited());
}

TEST_F(PlotRequest, DoubleYSendsTheY2Entries)
{
    ASSERT_EQ(check(0, QStringLiteral("%yscale 1 2\n1 2 30\n2 4 50")), 1);
    ASSERT_FALSE(record(PLWSField::Y2Max).isEmpty());
    controller.doPlot();
    ASSERT_EQ(plotNotes.size(), 1u);
    EXPECT_TRUE(plotNotes[0].contains("sScaleY2"));
    EXPECT_GE(plotNotes[0].value("sY2Max").toDouble(), 50.0);
}

TEST_F(PlotRequest, AValidExpressionEntersTheHistoryEvenWhenNotPlotted)
{
    PLCoreDataSta store;
    store.expressionAndConstantPreProcess();
    const QString program = QStringLiteral("x=<0:4:1>@y=2*x");
    controller.changeData(3);
    type(program);
    controller.syntaxCheck();
    ASSERT_EQ(expression().fSyntaxStatus(), 1);
    expression().setFHeaderContainerElement(false, 0, sDataEnableIndex);
    controller.changeData(0);
    controller.doPlot();
    ASSERT_EQ(plotNotes.size(), 1u);
    QStringList registered;
    QStringList history;
    store.fetchExpNamesForPopUpMenuTo(registered, history);
    ASSERT_FALSE(history.isEmpty());
    EXPECT_TRUE(history.first().contains(QStringLiteral("y=2*x")));
}

TEST_F(PlotRequest, ScaleClearEmptiesTheNineFields)
{
    setRecord(PLWSField::Title, QStringLiteral("kept"));
    controller.doScaleClear();
    for (int f = int(PLWSField::XMin); f <= int(PLWSField::Y2Div); ++f)
        EXPECT_EQ(record(PLWSField(f)), QString());
    EXPECT_EQ(record(PLWSField::Title), QStringLiteral("kept"));
    EXPECT_FALSE(view.controls.plot);
    EXPECT_FALSE(view.controls.scaleClear);
    EXPECT_FALSE(view.controls.keepVisible);
}

} // namespace
