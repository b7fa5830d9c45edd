// Building a new graph on the plot request: only for the canvas's own document, the frame
// for every graph size, the children and their identifiers for each legend mode, titles
// and exponent parts, fitting to the drawing area and the offer to enlarge it.
#include "BuildingTestSupport.h"

#include "graph/objects/PLExpPartObject.h"
#include "graph/objects/PLFigureObject.h"
#include "graph/objects/PLRegendObject.h"

#include <set>

using namespace buildingtest;
using platform::Point;
using platform::Rect;
using platform::Size;

namespace {

const QString kTwoCurves = QStringLiteral("L alpha,beta\n0 1 2\n1 3 1\n2 2 4\n3 5 3");

class NewGraph : public BuildingFixture { };

} // namespace

TEST_F(NewGraph, FrameForEveryGraphSize)
{
    struct Case {
        qint64 graphSize;
        bool doubleY;
        qint64 nGraph;
        Size area;
        Rect frame;
        bool multi;
    };
    const Size defaultArea(574, 542);
    const Case cases[] = {
        { 0, false, 1, defaultArea, { 150.5, 60, 283, 283 }, false },
        { 0, true, 1, defaultArea, { 140.5, 60, 283, 283 }, false },
        { 1, false, 1, defaultArea, { 93.5, 60, 397, 283 }, false },
        { 1, true, 1, defaultArea, { 83.5, 60, 397, 283 }, false },
        { 2, false, 1, defaultArea, { 80, 60, 424, 442 }, false },
        { 2, true, 1, defaultArea, { 70, 60, 424, 442 }, false },
        { 3, false, 1, defaultArea, { 93.5, 60, 397, 206 }, false },
        { 4, false, 3, defaultArea, { 93.5, 60, 397, 456 }, true },
        { 4, true, 2, defaultArea, { 83.5, 60, 397, 298 }, true },
        { 4, false, 1, defaultArea, { 93.5, 60, 397, 140 }, true },
        // No sub-graph count below one, whatever the dictionary says.
        { 4, false, 0, defaultArea, { 93.5, 60, 397, 140 }, true },
        // Never left of the export margin plus 60.
        { 1, false, 1, Size(300, 300), { 75, 60, 397, 283 }, false },
        // A damaged record's index reads as 1.
        { 7, false, 1, defaultArea, { 93.5, 60, 397, 283 }, false },
        { -1, true, 1, defaultArea, { 83.5, 60, 397, 283 }, false },
    };
    for (const Case& c : cases) {
        document.setParamRecInt(c.graphSize, PloriaDoc::kGraphSizeKey);
        document.setDrawArea(c.area);
        Rect frame;
        bool multi = !c.multi;
        PLGraphBuilder(canvas).properGraphRect(frame, c.doubleY, multi, c.nGraph);
        SCOPED_TRACE(
            testing::Message() << "size " << c.graphSize << " doubleY " << c.doubleY << " n " << c.nGraph);
        EXPECT_DOUBLE_EQ(frame.x(), c.frame.x());
        EXPECT_DOUBLE_EQ(frame.y(), c.frame.y());
        EXPECT_DOUBLE_EQ(frame.width(), c.frame.width());
        EXPECT_DOUBLE_EQ(frame.height(), c.frame.height());
        EXPECT_EQ(multi, c.multi);
    }
}

TEST_F(NewGraph, OnlyTheNamedDocumentBuildsAndEveryObjectIsReplaced)
{
    setSources({ kTwoCurves });
    // A free drawing, a hidden text and an undo step that the plot must all clear.
    auto figure = std::make_shared<PLFigureObject>(PLSign::kFigure, 0, -1, 0, 0,
        platform::Color::whiteColor(), Rect(10, 10, 50, 50), 0, 1.0, platform::Color::blackColor(), 0, 0);
    auto hidden = std::make_shared<PLTextObject>(PLSign::kText, 1, -1, 0, 0, std::nullopt, Rect(5, 5, 1, 1),
        QStringLiteral("gone"), platform::Font("DejaVu Sans", 11), platform::Color::blackColor(), true, true);
    hidden->setFSelectState(PLSelectState::kHidden);
    document.setFObjectArray({ figure, hidden });
    canvas.registerUndo([](PLBuildingCanvas&) {});

    PloriaDoc other;
    platform::Notification elsewhere { PLPlotExecutionNotification, &other,
        scales(0, 3, 0, 5).toVariantMap() };
    EXPECT_FALSE(PLGraphBuilder(canvas).makeObjects(elsewhere));
    EXPECT_EQ(document.fObjectArray().size(), 2u);
    EXPECT_EQ(canvas.undoStack.size(), 1u);
    EXPECT_EQ(canvas.undoCleared, 0);
    EXPECT_FALSE(document.isDocumentEdited());

    canvas.settings.fKindOfTool = 1;
    ASSERT_TRUE(plot(scales(0, 3, 0, 5)));
    EXPECT_EQ(canvas.textEditingClosed, 1);
    EXPECT_TRUE(canvas.undoStack.empty());
    EXPECT_TRUE(document.isDocumentEdited());
    EXPECT_GE(canvas.fullRedisplays, 1);
    const PLObjectArray& objects = document.fObjectArray();
    ASSERT_FALSE(objects.empty());
    EXPECT_EQ(objects.front()->fSign(), PLSign::kGraph);
    EXPECT_EQ(objects.front()->fObjectId(), 0);
    EXPECT_EQ(objects.front()->fMotherObjectId(), -1);
    for (std::size_t i = 1; i < objects.size(); ++i) {
        EXPECT_EQ(objects[i]->fMotherObjectId(), 0);
        // The children count 1, 2, 3, ... in the order they were made.
        EXPECT_EQ(objects[i]->fObjectId(), qint64(i));
    }
}

TEST_F(NewGraph, ChildrenForEachLegendMode)
{
    // Two series of one segment, then the same curves again in a second segment.
    const QString segmented = QStringLiteral("L alpha,beta\n0 1 2\n1 3 1\n#break\n2 2 4\n3 5 3");
    struct Case {
        int mode;
        bool onlyFirst;
        std::vector<qint64> roles; // after the graph, in array order
        std::vector<qint64> services;
    };
    const Case cases[] = {
        { 0, false, { 10, 10, 10, 10 }, { 0, 1, 2, 3 } },
        { 1, false, { 150, 10, 150, 10, 150, 10, 150, 10 }, { 0, 0, 1, 1, 2, 2, 3, 3 } },
        { 2, false, {}, {} },
        { 0, true, { 10, 10 }, { 0, 1 } },
        { 1, true, { 150, 10, 150, 10 }, { 0, 0, 1, 1 } },
    };
    setSources({ segmented });
    for (const Case& c : cases) {
        prefs.model().setPrefsInt(c.mode, PLDefaultRegendInitShowKey);
        prefs.model().setPrefsBool(c.onlyFirst, PLUseOnlyFirstSegmentDataLabelKey);
        ASSERT_TRUE(plot(scales(0, 3, 0, 5)));
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " only first " << c.onlyFirst);
        ASSERT_EQ(graph()->numOfPBlocks(), 4);
        std::vector<qint64> roles, services;
        for (const auto& o : document.fObjectArray())
            if (o->fMotherObjectId() == 0) {
                roles.push_back(o->fOptionCode());
                services.push_back(o->fServiceCode());
            }
        EXPECT_EQ(roles, c.roles);
        EXPECT_EQ(services, c.services);
    }
}

TEST_F(NewGraph, LabelsStandOnTheirAnchorsAndLegendsLeadThem)
{
    setSources({ kTwoCurves });
    ASSERT_TRUE(plot(scales(0, 3, 0, 5)));
    auto g = graph();
    // Mode 0: the label's lower edge on the curve's anchor.
    auto label = children(PLOptionCode::kCurveLabel).at(0);
    const Point anchor = g->properChildPointOfPBlock(*g->pBlockAtIndex(0), PLOptionCode::kCurveLabel);
    EXPECT_DOUBLE_EQ(label->fObjectRect().x(), anchor.x);
    EXPECT_DOUBLE_EQ(label->fObjectRect().maxY(), anchor.y);
    EXPECT_EQ(textOf(label), "alpha");
    EXPECT_FALSE(std::static_pointer_cast<PLTextObject>(label)->fIsEditable());

    prefs.model().setPrefsInt(1, PLDefaultRegendInitShowKey);
    prefs.model().setPrefsInt(1, PLDefaultRegendFixedSSizeKey);
    ASSERT_TRUE(plot(scales(0, 3, 0, 5)));
    g = graph();
    auto legend = std::static_pointer_cast<PLRegendObject>(children(PLOptionCode::kRegend).at(1));
    const Point legendAnchor = g->propRegendPointAtIndex(1);
    EXPECT_EQ(legend->fObjectRect().origin, legendAnchor);
    EXPECT_EQ(legend->fSymbolSize(), 2);
    label = children(PLOptionCode::kCurveLabel).at(1);
    EXPECT_DOUBLE_EQ(label->fObjectRect().x(), legend->dispObjectRect().maxX() + 2.0);
    EXPECT_DOUBLE_EQ(label->fObjectRect().y(), legend->dispObjectRect().y());
}

TEST_F(NewGraph, StepLinesShowPlainLinesInTheirLegends)
{
    setSources({ kTwoCurves });
    prefs.model().setPrefsInt(1, PLDefaultRegendInitShowKey);
    ASSERT_TRUE(plot(scales(0, 3, 0, 5)));
    auto g = graph();
    auto p = g->pBlockAtIndex(0);
    p->setFLine(-3);
    PLChildArrayEditor editor(document);
    PLGraphChildren(editor, canvas).displayRegendObjectOfTarget(*g, 0);
    editor.commit();
    auto legend = std::static_pointer_cast<PLRegendObject>(children(PLOptionCode::kRegend).back());
    EXPECT_EQ(legend->fServiceCode(), 0);
    EXPECT_EQ(legend->fLine(), 3);
}

TEST_F(NewGraph, TitlesAndExponentPartsOnlyWhereTheyHaveTextAndPlace)
{
    setSources({ QStringLiteral("L alpha\n0 10000\n1 30000\n2 20000") });
    document.setParamRecStr(QStringLiteral("Growth"), PLGraphBuilder::kTitleKey);
    document.setParamRecStr(QStringLiteral("time"), PLGraphBuilder::kXLabelKey);
    document.setParamRecStr(QString(), PLGraphBuilder::kYLabelKey);
    PLScaleDictionary d = scales(0, 2, 0, 40000);
    ASSERT_TRUE(plot(d));
    auto g = graph();
    EXPECT_EQ(children(PLOptionCode::kTitle).size(), 1u);
    EXPECT_EQ(textOf(children(PLOptionCode::kTitle).at(0)), "Growth");
    EXPECT_TRUE(std::static_pointer_cast<PLTextObject>(children(PLOptionCode::kTitle).at(0))->fIsEditable());
    EXPECT_EQ(children(PLOptionCode::kXAxisTitle).size(), 1u);
    EXPECT_TRUE(children(PLOptionCode::kYAxisTitle).empty());
    EXPECT_TRUE(children(PLOptionCode::kExpPartX).empty());
    ASSERT_NE(g->fExpOfAxis(1), 0);
    const auto parts = children(PLOptionCode::kExpPartY);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(
        std::static_pointer_cast<PLExpPartObject>(parts[0])->fTextStr(), QString::number(g->fExpOfAxis(1)));
}

TEST_F(NewGraph, MultipleGraphsGetYTitlesAndPartsPerSubGraph)
{
    setSources({ QStringLiteral("L a,b,c\n0 10000 20000 30000\n1 30000 10000 20000\n2 20000 30000 10000") });
    document.setParamRecInt(4, PloriaDoc::kGraphSizeKey);
    document.setParamRecStr(QStringLiteral("T"), PLGraphBuilder::kTitleKey);
    document.setParamRecStr(QStringLiteral("X"), PLGraphBuilder::kXLabelKey);
    document.setParamRecStr(QStringLiteral("Y"), PLGraphBuilder::kYLabelKey);
    PLScaleDictionary d = scales(0, 2, 0, 40000);
    d.nGraph = 3;
    ASSERT_TRUE(plot(d));
    ASSERT_EQ(graph()->countOfMultipleGraphs(), 3);
    EXPECT_EQ(children(PLOptionCode::kTitle).size(), 1u);
    EXPECT_EQ(children(PLOptionCode::kXAxisTitle).size(), 1u);
    std::set<qint64> subGraphs;
    for (const auto& t : children(PLOptionCode::kYAxisTitle))
        subGraphs.insert(t->fServiceCode());
    EXPECT_EQ(subGraphs, (std::set<qint64> { 0, 1, 2 }));
    EXPECT_EQ(children(PLOptionCode::kExpPartY).size(), 3u);
}

TEST_F(NewGraph, FitToDrawAreaStretchesTheGraphIntoTheRoomLeft)
{
    setSources({ kTwoCurves });
    document.setParamRecInt(2, PloriaDoc::kGraphSizeKey);
    ASSERT_TRUE(plot(scales(0, 3, 0, 5)));
    const double m = PLGraphBuilder::exportedObjectsMargin();
    const Rect all = PLGraphBuilder::rectForAllObjectsIncludeMargin(document.fObjectArray(), m);
    // The graph grew into the drawing area; its children kept their place in the plot,
    // which moves them by a little.
    EXPECT_NEAR(all.x(), 0.0, 3.0);
    EXPECT_NEAR(all.y(), 0.0, 3.0);
    EXPECT_NEAR(all.maxX(), 574.0, 3.0);
    EXPECT_NEAR(all.maxY(), 542.0, 3.0);
    auto g = graph();
    const Rect plot = g->graphContentRect();
    for (const auto& label : children(PLOptionCode::kCurveLabel)) {
        const Point p = label->fObjectRect().origin;
        EXPECT_TRUE(
            p.x > plot.x() - 60 && p.x < plot.maxX() + 60 && p.y > plot.y() - 60 && p.y < plot.maxY() + 60);
    }
    EXPECT_TRUE(alerts->shown().empty());
}

TEST_F(NewGraph, FitNeverShrinksTheGraphBelowItsMinimum)
{
    setSources({ kTwoCurves });
    document.setParamRecInt(2, PloriaDoc::kGraphSizeKey);
    // A title far wider than the drawing area leaves the graph no room at all.
    document.setParamRecStr(QString(300, QLatin1Char('W')), PLGraphBuilder::kTitleKey);
    ASSERT_TRUE(plot(scales(0, 3, 0, 5)));
    auto g = graph();
    EXPECT_GE(g->fXspan(), 75.0);
    EXPECT_GE(g->fYspan(), 75.0);
    EXPECT_GT(g->fObjectRect().width(), 0.0);
    EXPECT_GT(g->fObjectRect().height(), 0.0);
}

TEST_F(NewGraph, OverflowingObjectsOfferToEnlargeTheDrawingArea)
{
    setSources({ kTwoCurves });
    document.setParamRecInt(1, PloriaDoc::kGraphSizeKey);
    document.setParamRecStr(QString(80, QLatin1Char('W')), PLGraphBuilder::kTitleKey);
    for (const bool accept : { false, true }) {
        document.setDrawArea(Size(574, 542));
        alerts->clear();
        alerts->answerNext(accept ? 0 : 1);
        ASSERT_TRUE(plot(scales(0, 3, 0, 5)));
        ASSERT_EQ(alerts->shown().size(), 1u);
        const Rect all = PLGraphBuilder::rectForAllObjectsIncludeMargin(
            document.fObjectArray(), PLGraphBuilder::exportedObjectsMargin());
        ASSERT_GT(all.maxX(), 574.0);
        ASSERT_LE(all.maxY(), 542.0);
        // Only the width overflows, yet both sides take the 5-point allowance.
        const Size expected = accept ? Size(all.maxX() + 5.0, 547.0) : Size(574, 542);
        EXPECT_DOUBLE_EQ(document.drawArea().width, expected.width);
        EXPECT_DOUBLE_EQ(document.drawArea().height, expected.height);
    }
    // Objects inside the area ask nothing.
    document.setParamRecStr(QString(), PLGraphBuilder::kTitleKey);
    alerts->clear();
    ASSERT_TRUE(plot(scales(0, 3, 0, 5)));
    EXPECT_TRUE(alerts->shown().empty());
}

TEST_F(NewGraph, BarLabelsAndLaterChildrenNeverShareAnIdentifier)
{
    // Bar labels come between the legends and labels of the series and before the titles:
    // one allocator serves them all.
    prefs.model().setPrefsInt(1, PLDefaultValuesOnBarsKey);
    prefs.model().setPrefsInt(1, PLDefaultRegendInitShowKey);
    setSources({ QStringLiteral("L v,w\n%symboltype -3 -3\nXSTRINGS\nA 3 2\nB 5 1\nC 2 4\nD 4 3") });
    document.setParamRecStr(QStringLiteral("Bars"), PLGraphBuilder::kTitleKey);
    document.setParamRecStr(QStringLiteral("x"), PLGraphBuilder::kXLabelKey);
    // Values stand on bars over text labels.
    PLScaleDictionary d = scales(0, 4, 0, 6);
    d.xAxisLabelType = 8;
    ASSERT_TRUE(plot(d));
    ASSERT_TRUE(graph()->fPlotBarLabel());
    EXPECT_EQ(children(PLOptionCode::kBarLabel).size(), 8u);
    EXPECT_EQ(children(PLOptionCode::kTitle).size(), 1u);
    std::set<qint64> ids;
    for (const auto& o : document.fObjectArray())
        EXPECT_TRUE(ids.insert(o->fObjectId()).second) << "identifier " << o->fObjectId() << " twice";
    EXPECT_EQ(*ids.rbegin(), qint64(ids.size()) - 1);
}
