// Renewing the graph on the canvas: which scale keys the decision leaves in the
// dictionary, rebuilding axes or only the plot data, and the children afterwards: an
// unchanged label keeps its object, place, font and angle, a renamed curve's label is
// replaced at the old place, titles follow the record, legends are left alone.
#include "BuildingTestSupport.h"

#include "graph/objects/PLExpPartObject.h"
#include "graph/objects/PLRegendObject.h"

using namespace buildingtest;
using platform::Point;

namespace {

const QString kTwoCurves = QStringLiteral("L alpha,beta\n0 1 2\n1 3 1\n2 2 4\n3 5 3");

class Renewal : public BuildingFixture {
protected:
    void renew(PLScaleDictionary d) { PLGraphBuilder(canvas).renewObject(*graph(), d); }
};

// Which groups of keys are still in the dictionary.
struct Left {
    bool x;
    bool y;
    bool scaleY2;
    bool y2Bounds;
};

Left keysLeft(const PLScaleDictionary& d)
{
    return { d.scaleX || d.xMin || d.xMax || d.xDiv, d.scaleY || d.yMin || d.yMax || d.yDiv,
        d.scaleY2.has_value(), d.y2Min || d.y2Max || d.y2Div };
}

} // namespace

TEST_F(Renewal, DecisionRemovesTheKeysOfUnchangedAxes)
{
    setSources({ kTwoCurves });
    ASSERT_TRUE(plot(scales(0, 10, -5, 20)));
    const auto g = graph();
    ASSERT_EQ(g->fDivOfAxis(1), 5);
    struct Case {
        const char* name;
        std::function<void(PLScaleDictionary&)> edit;
        bool changed;
        Left left;
    };
    const Case cases[] = {
        { "same scales", [](PLScaleDictionary&) {}, false, { false, false, false, false } },
        { "maximum within the factor", [](PLScaleDictionary& d) { d.yMax = 20.0 * 1.00009; }, false,
            { false, false, false, false } },
        { "maximum beyond the factor", [](PLScaleDictionary& d) { d.yMax = 20.0 * 1.0002; }, true,
            { false, true, false, false } },
        { "minimum of the opposite sign", [](PLScaleDictionary& d) { d.yMin = 5.0; }, true,
            { false, true, false, false } },
        { "other division count", [](PLScaleDictionary& d) { d.xDiv = 4; }, true,
            { true, false, false, false } },
        { "logarithmic", [](PLScaleDictionary& d) { d.scaleX = 0; }, true, { true, false, false, false } },
        { "double Y asked of a single-Y graph",
            [](PLScaleDictionary& d) {
                d.scaleY2 = 1;
                d.y2Min = 0.0;
                d.y2Max = 5.0;
                d.y2Div = 5;
            },
            true, { false, false, true, true } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PLScaleDictionary d = scales(0, 10, -5, 20);
        c.edit(d);
        EXPECT_EQ(PLGraphBuilder::decisionOfScaleChangeOfObject(*g, d), c.changed);
        const Left left = keysLeft(d);
        EXPECT_EQ(left.x, c.left.x);
        EXPECT_EQ(left.y, c.left.y);
        EXPECT_EQ(left.scaleY2, c.left.scaleY2);
        EXPECT_EQ(left.y2Bounds, c.left.y2Bounds);
        // The other entries of the request are not the decision's.
        EXPECT_EQ(d.nGraph, 1);
    }

    // A date or text-label X axis is always rebuilt and keeps its keys.
    g->setFNumLType(8, 0);
    PLScaleDictionary d = scales(0, 10, -5, 20);
    EXPECT_TRUE(PLGraphBuilder::decisionOfScaleChangeOfObject(*g, d));
    EXPECT_TRUE(keysLeft(d).x);
    EXPECT_FALSE(keysLeft(d).y);
}

TEST_F(Renewal, DecisionOnDoubleYAndScaledAxes)
{
    setSources({ QStringLiteral("YS 0 1\n0 1 100000\n1 2 300000\n2 3 200000\n3 2.5 250000") });
    PLScaleDictionary request = scales(0, 3, 0, 4);
    request.scaleY2 = 1;
    request.y2Min = 0.0;
    request.y2Max = 400000.0;
    request.y2Div = 4;
    ASSERT_TRUE(plot(request));
    const auto g = graph();
    ASSERT_TRUE(g->fIsDoubleY());
    // The axis keeps its bounds in units of its common exponent.
    ASSERT_NE(g->fExpOfAxis(2), 0);

    PLScaleDictionary same = request;
    EXPECT_FALSE(PLGraphBuilder::decisionOfScaleChangeOfObject(*g, same));
    const Left left = keysLeft(same);
    EXPECT_FALSE(left.x);
    EXPECT_FALSE(left.y);
    EXPECT_TRUE(left.scaleY2); // its presence keeps double Y on
    EXPECT_FALSE(left.y2Bounds);

    PLScaleDictionary single = request;
    single.scaleY2.reset();
    single.y2Min.reset();
    single.y2Max.reset();
    single.y2Div.reset();
    EXPECT_TRUE(PLGraphBuilder::decisionOfScaleChangeOfObject(*g, single));
}

TEST_F(Renewal, UnchangedScalesRebuildOnlyThePlotDataAndKeepEveryChild)
{
    setSources({ kTwoCurves });
    document.setParamRecStr(QStringLiteral("Title"), PLGraphBuilder::kTitleKey);
    ASSERT_TRUE(plot(scales(0, 10, 0, 20)));
    auto label = children(PLOptionCode::kCurveLabel).at(0);
    auto title = children(PLOptionCode::kTitle).at(0);
    const auto g = graph();
    const double yMax = g->fDeaOfAxis(1);
    // The user moves, restyles and turns the label.
    label->moveBy(Point(40, -25));
    label->setCurrentFont(platform::Font("DejaVu Serif", 17));
    label->changeAngle(30);
    const Point placed = label->fObjectRect().origin;
    canvas.registerUndo([](PLBuildingCanvas&) {});
    document.updateChangeCount(platform::ChangeKind::Cleared);

    reparse(source(0), QStringLiteral("L alpha,beta\n0 2 2\n1 4 1\n2 1 4\n3 3 3"));
    renew(scales(0, 10, 0, 20));
    EXPECT_TRUE(canvas.undoStack.empty());
    EXPECT_TRUE(document.isDocumentEdited());
    EXPECT_DOUBLE_EQ(g->fDeaOfAxis(1), yMax);
    ASSERT_EQ(children(PLOptionCode::kCurveLabel).at(0), label);
    EXPECT_EQ(label->fObjectRect().origin, placed);
    EXPECT_EQ(label->currentFont(), platform::Font("DejaVu Serif", 17));
    EXPECT_EQ(std::static_pointer_cast<PLTextObject>(label)->fAngleByDeg(), 30);
    EXPECT_EQ(children(PLOptionCode::kTitle).at(0), title);

    // A new maximum rebuilds the axes.
    renew(scales(0, 10, 0, 40));
    EXPECT_NE(g->fDeaOfAxis(1) * std::pow(10.0, double(g->fExpOfAxis(1))), 20.0);
}

TEST_F(Renewal, RenamedCurveGetsANewLabelAtTheOldPlace)
{
    setSources({ kTwoCurves });
    ASSERT_TRUE(plot(scales(0, 10, 0, 20)));
    auto first = children(PLOptionCode::kCurveLabel).at(0);
    auto second = children(PLOptionCode::kCurveLabel).at(1);
    first->moveBy(Point(12, 7));
    first->setCurrentFont(platform::Font("DejaVu Serif", 15));
    first->setForeColor(platform::Color::calibratedRGB(0.8, 0.1, 0.1));
    std::static_pointer_cast<PLTextObject>(first)->changeAngle(45);
    const Point placed = first->fObjectRect().origin;
    const qint64 oldId = first->fObjectId();

    reparse(source(0), QStringLiteral("L gamma,beta\n0 1 2\n1 3 1\n2 2 4\n3 5 3"));
    renew(scales(0, 10, 0, 20));
    const auto labels = children(PLOptionCode::kCurveLabel);
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0], second);
    const auto renamed = labels[1];
    EXPECT_NE(renamed, first);
    EXPECT_EQ(textOf(renamed), "gamma");
    EXPECT_EQ(renamed->fServiceCode(), 0);
    EXPECT_EQ(renamed->fObjectRect().origin, placed);
    EXPECT_EQ(renamed->currentFont(), platform::Font("DejaVu Serif", 15));
    EXPECT_EQ(renamed->currentForeColor(), platform::Color::calibratedRGB(0.8, 0.1, 0.1));
    EXPECT_EQ(std::static_pointer_cast<PLTextObject>(renamed)->fAngleByDeg(), 45);
    // The freed identifier is the smallest free one again.
    EXPECT_EQ(renamed->fObjectId(), oldId);
    EXPECT_EQ(document.fObjectArray().back(), renamed);
}

TEST_F(Renewal, TitlesFollowTheRecordAndLegendsStayPut)
{
    setSources({ kTwoCurves });
    prefs.model().setPrefsInt(1, PLDefaultRegendInitShowKey);
    document.setParamRecStr(QStringLiteral("Before"), PLGraphBuilder::kTitleKey);
    document.setParamRecStr(QStringLiteral("time"), PLGraphBuilder::kXLabelKey);
    ASSERT_TRUE(plot(scales(0, 10, 0, 20)));
    auto legend = children(PLOptionCode::kRegend).at(0);
    legend->moveBy(Point(100, 100));
    const Point legendPlace = legend->fObjectRect().origin;
    auto title = children(PLOptionCode::kTitle).at(0);
    title->moveBy(Point(-30, 5));
    const Point titlePlace = title->fObjectRect().origin;

    document.setParamRecStr(QStringLiteral("After"), PLGraphBuilder::kTitleKey);
    document.setParamRecStr(QString(), PLGraphBuilder::kXLabelKey);
    renew(scales(0, 10, 0, 20));
    ASSERT_EQ(children(PLOptionCode::kTitle).size(), 1u);
    const auto retitled = children(PLOptionCode::kTitle).at(0);
    EXPECT_NE(retitled, title);
    EXPECT_EQ(textOf(retitled), "After");
    EXPECT_EQ(retitled->fObjectRect().origin, titlePlace);
    EXPECT_TRUE(children(PLOptionCode::kXAxisTitle).empty());
    EXPECT_EQ(children(PLOptionCode::kRegend).at(0), legend);
    EXPECT_EQ(legend->fObjectRect().origin, legendPlace);
}

TEST_F(Renewal, YTitlesOfLaterSubGraphsAreLeftWhenTheFirstIsUnchanged)
{
    setSources({ QStringLiteral("L a,b\n0 1 2\n1 3 1\n2 2 4") });
    document.setParamRecInt(4, PloriaDoc::kGraphSizeKey);
    document.setParamRecStr(QStringLiteral("Y"), PLGraphBuilder::kYLabelKey);
    PLScaleDictionary d = scales(0, 2, 0, 5);
    d.nGraph = 2;
    ASSERT_TRUE(plot(d));
    ASSERT_EQ(children(PLOptionCode::kYAxisTitle).size(), 2u);
    // The user edits the second sub-graph's Y title.
    auto edited = std::static_pointer_cast<PLTextObject>(children(PLOptionCode::kYAxisTitle).at(1));
    edited->setFTextStorage(
        platform::AttributedString(QStringLiteral("mine"), platform::Font("DejaVu Sans", 11)));
    renew(d);
    ASSERT_EQ(children(PLOptionCode::kYAxisTitle).size(), 2u);
    EXPECT_EQ(textOf(children(PLOptionCode::kYAxisTitle).at(1)), "mine");
}
