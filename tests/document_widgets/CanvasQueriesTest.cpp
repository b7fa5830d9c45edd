// The canvas's queries and Arrange actions: hits, selection questions, owning graphs,
// free identifiers, stacking order with its undo, and the menu validation table.
#include "CanvasTestSupport.h"

#include "platform/runtime/Alerts.h"
#include "document/widgets/PLCanvasActions.h"
#include "graph/objects/PLLineObject.h"
#include "shared/PLScopedPrefs.h"
#include "graph/objects/PLTextObject.h"
#include "platform/document/UndoManager.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include <random>

namespace {

using canvastest::figure;
using canvastest::idsOf;

class CanvasQueriesTest : public ::testing::Test {
protected:
    void setObjects(PLObjectArray objects) { doc_.setFObjectArray(std::move(objects)); }
    void select(const std::vector<qint64>& ids)
    {
        for (const auto& o : doc_.fObjectArray()) {
            if (std::find(ids.begin(), ids.end(), o->fObjectId()) != ids.end())
                o->setFSelectState(PLSelectState::kSelected);
        }
    }
    std::shared_ptr<PLLineObject> line(qint64 id, const platform::Rect& frame)
    {
        return std::make_shared<PLLineObject>(PLSign::kLine, id, -1, 0, 0, std::nullopt, frame, frame.origin,
            1.0, 0, 0, platform::Color::blackColor(), 0);
    }

    PLScopedPrefs prefs_;
    platform::ScopedScriptedAlerts alerts_;
    PloriaDoc doc_;
    PLGraphView view_ { doc_ };
};

TEST_F(CanvasQueriesTest, FrontmostVisibleObjectIsHit)
{
    auto back = figure(0, platform::Rect(10, 10, 100, 100), platform::Color::whiteColor());
    auto front = figure(1, platform::Rect(50, 50, 100, 100), platform::Color::whiteColor());
    setObjects({ back, front });
    EXPECT_EQ(view_.objectUnderPoint({ 70, 70 }), front) << "the later object wins where both lie";
    EXPECT_EQ(view_.objectUnderPoint({ 20, 20 }), back);
    EXPECT_EQ(view_.objectUnderPoint({ 300, 300 }), nullptr);

    front->setFSelectState(PLSelectState::kHidden);
    EXPECT_EQ(view_.objectUnderPoint({ 70, 70 }), back) << "a hidden object is never hit";
    EXPECT_EQ(view_.objectUnderPoint({ 140, 140 }), nullptr);
    const PLObjectSet inRect = view_.objectsIntersectingRect(platform::Rect(0, 0, 400, 400));
    EXPECT_EQ(inRect, PLObjectSet { back });
}

TEST_F(CanvasQueriesTest, SelectionQuestions)
{
    auto source = canvastest::parsedSource("1 2\n2 4\n3 5\n");
    auto g1 = canvastest::graph(0, platform::Rect(20, 20, 200, 150), source);
    auto g2 = canvastest::graph(1, platform::Rect(250, 20, 200, 150), source);
    auto text = std::make_shared<PLTextObject>(PLSign::kText, 2, -1, 0, 0, std::nullopt,
        platform::Rect(20, 300, 100, 20), "text", platform::Font("Helvetica", 12),
        platform::Color::blackColor(), true, true);
    auto box = figure(3, platform::Rect(300, 300, 50, 50));
    setObjects({ g1, g2, text, box });

    EXPECT_FALSE(view_.selectedAnyObjects());
    EXPECT_FALSE(view_.rotationAvailableForSelectedObjects()) << "nothing selected";
    EXPECT_FALSE(view_.anyLineObjectsInSelectedObjects()) << "nothing selected";
    EXPECT_EQ(view_.selectedOnlyOneObject(), nullptr);

    select({ 0, 2 });
    EXPECT_EQ(view_.selectedOnlyOneObject(), nullptr) << "a graph and a text";
    EXPECT_EQ(view_.searchSelectedGraphObject(), g1);
    EXPECT_EQ(view_.searchSelectedEditableObject(), text);
    EXPECT_EQ(view_.objectsSelectingCurrently(), (std::vector<PLObjectRef> { g1, text }));
    select({ 1 });
    EXPECT_EQ(view_.searchSelectedGraphObject(), nullptr) << "two graphs selected";

    // The hidden are not counted as selected.
    g1->setFSelectState(PLSelectState::kHidden);
    text->setFSelectState(PLSelectState::kHidden);
    EXPECT_EQ(view_.selectedOnlyOneObject(), g2);
}

TEST_F(CanvasQueriesTest, IdentifiersAndOwningGraphsCountHiddenObjects)
{
    auto source = canvastest::parsedSource("1 2\n2 4\n3 5\n");
    auto g = canvastest::graph(2, platform::Rect(20, 20, 300, 200), source);
    setObjects({ figure(0, platform::Rect(0, 0, 5, 5)), g, figure(3, platform::Rect(0, 0, 5, 5)) });
    EXPECT_EQ(view_.assignProperObjectId(), 1);
    g->setFSelectState(PLSelectState::kHidden);
    doc_.mutableObjectArray()[0]->setFObjectId(1);
    EXPECT_EQ(view_.assignProperObjectId(), 0);
    doc_.mutableObjectArray()[0]->setFObjectId(0);
    doc_.mutableObjectArray().push_back(figure(1, platform::Rect(0, 0, 5, 5)));
    EXPECT_EQ(view_.assignProperObjectId(), 4) << "the hidden graph keeps identifier 2 in use";

    // A figure drawn over a deleted graph's plot area takes that graph as its owner.
    const platform::Rect plot = g->originAndSizeOfGraphRect().standardized();
    const platform::Rect inside(plot.x() + 10, plot.y() + 10, 40, 30);
    EXPECT_EQ(view_.tellGraphMotherIdContainingRect(inside), 2);
    EXPECT_EQ(view_.tellGraphMotherIdContainingRect(plot.insetBy(-5, -5)), -1)
        << "a rectangle that holds the whole plot area makes no child";
    EXPECT_EQ(view_.tellGraphMotherIdContainingRect(platform::Rect(600, 600, 10, 10)), -1);
}

TEST_F(CanvasQueriesTest, GraphMatchingSourcesOfARenewal)
{
    auto a = canvastest::parsedSource("1 2 3\n2 4 6\n", "A");
    auto g = canvastest::graph(0, platform::Rect(20, 20, 300, 200), a);
    ASSERT_EQ(g->numOfPBlocks(), 2);
    setObjects({ g });
    const qint64 dType = a->fXDataType();
    using Info = QMap<QString, QPair<qint64, qint64>>;
    EXPECT_EQ(view_.searchGraphObjectWithFileInfo(Info { { "A", { 2, dType } } }), g);
    EXPECT_EQ(view_.searchGraphObjectWithFileInfo(Info {}), nullptr) << "no sources";
    EXPECT_EQ(view_.searchGraphObjectWithFileInfo(Info { { "A", { 1, dType } } }), nullptr)
        << "count differs";
    EXPECT_EQ(view_.searchGraphObjectWithFileInfo(Info { { "B", { 2, dType } } }), nullptr) << "other source";
    doc_.mutableObjectArray().push_back(canvastest::graph(1, platform::Rect(20, 300, 300, 200), a));
    EXPECT_EQ(view_.searchGraphObjectWithFileInfo(Info { { "A", { 2, dType } } }), nullptr) << "two graphs";
}

TEST_F(CanvasQueriesTest, BringToFrontAndSendToBackKeepTheSelectionsOrder)
{
    struct Case {
        const char* name;
        std::vector<qint64> selected;
        bool toFront;
        std::vector<qint64> order;
    };
    const Case cases[] = {
        { "first and third to the front", { 1, 3 }, true, { 2, 1, 3 } },
        { "second and third to the back", { 2, 3 }, false, { 2, 3, 1 } },
        { "front object to the front", { 3 }, true, { 1, 2, 3 } },
        { "all to the back", { 1, 2, 3 }, false, { 1, 2, 3 } },
    };
    for (const Case& c : cases) {
        setObjects({ figure(1, { 0, 0, 5, 5 }), figure(2, { 0, 0, 5, 5 }), figure(3, { 0, 0, 5, 5 }) });
        select(c.selected);
        c.toFront ? view_.bringToFront() : view_.sendToBack();
        EXPECT_EQ(idsOf(doc_.fObjectArray()), c.order) << c.name;
        view_.undoManager().undo();
        EXPECT_EQ(idsOf(doc_.fObjectArray()), (std::vector<qint64> { 1, 2, 3 })) << c.name << " undone";
    }
}

TEST_F(CanvasQueriesTest, RandomReorderingsUndoneToTheStartRestoreTheOrder)
{
    PLObjectArray objects;
    for (qint64 i = 0; i < 7; ++i)
        objects.push_back(figure(i, { 0, 0, 5, 5 }));
    setObjects(objects);
    const std::vector<qint64> start = idsOf(doc_.fObjectArray());
    std::mt19937 random(20261219);
    // The order before each registered step.
    std::vector<std::vector<qint64>> history;
    for (int step = 0; step < 60; ++step) {
        const auto& array = doc_.fObjectArray();
        const PLObjectRef object = array[random() % array.size()];
        const std::vector<qint64> before = idsOf(array);
        view_.changeOrderOfObject(object, qsizetype(random() % (array.size() + 1)));
        view_.undoManager().endEventGroup();
        if (view_.undoManager().undoStepCount() > qsizetype(history.size()))
            history.push_back(before);
    }
    // Each undo returns exactly to the order before its step, in both directions.
    while (view_.undoManager().canUndo()) {
        view_.undoManager().undo();
        ASSERT_EQ(idsOf(doc_.fObjectArray()), history.back());
        history.pop_back();
    }
    EXPECT_EQ(idsOf(doc_.fObjectArray()), start);
    while (view_.undoManager().canRedo())
        view_.undoManager().redo();
    for (int i = 0; i < 60; ++i)
        view_.undoManager().undo();
    EXPECT_EQ(idsOf(doc_.fObjectArray()), start) << "redone and undone again";
}

TEST_F(CanvasQueriesTest, MenuValidationTable)
{
    auto source = canvastest::parsedSource("1 2\n2 4\n3 5\n");
    auto g = canvastest::graph(0, platform::Rect(20, 20, 200, 150), source);
    g->setFShowRegendDataLabel(2);
    auto box = figure(1, platform::Rect(300, 300, 50, 50));
    auto ln = line(2, platform::Rect(10, 400, 100, 0));
    setObjects({ g, box, ln });
    QApplication::clipboard()->clear();

    using namespace PLCanvasAction;
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString action;
        int tag;
        bool enabled;
        bool checked;
    };
    auto selectOnly = [this](std::vector<qint64> ids) {
        return [this, ids = std::move(ids)] {
            for (const auto& o : doc_.fObjectArray())
                o->setFSelectState(PLSelectState::kNotSelected);
            select(ids);
        };
    };
    auto allHidden = [this] {
        for (const auto& o : doc_.fObjectArray())
            o->setFSelectState(PLSelectState::kHidden);
    };
    const Case cases[] = {
        { "nothing selected: delete", selectOnly({}), kDelete, 0, false, false },
        { "nothing selected: bring to front", selectOnly({}), kBringToFront, 0, false, false },
        { "a figure: copy", selectOnly({ 1 }), kCopy, 0, true, false },
        { "a figure: rotate", selectOnly({ 1 }), kRotateLeft, 0, true, false },
        { "a figure and a line: rotate", selectOnly({ 1, 2 }), kRotateLeft, 0, false, false },
        { "a line: straighten", selectOnly({ 2 }), kPutLinesVertically, 0, true, false },
        { "a figure: straighten", selectOnly({ 1 }), kPutLinesVertically, 0, false, false },
        { "the graph: legend mode of its tag", selectOnly({ 0 }), kShowRegendsDataLabels, 2, true, true },
        { "the graph: other legend mode", selectOnly({ 0 }), kShowRegendsDataLabels, 1, true, false },
        { "a figure: legend mode", selectOnly({ 1 }), kShowRegendsDataLabels, 2, false, false },
        { "the graph: axis details", selectOnly({ 0 }), kShowAxisDetails, 0, true, false },
        { "the graph: symbols and lines", selectOnly({ 0 }), kShowSymbolLine, 0, true, false },
        { "select tool: select all", selectOnly({}), kSelectAll, 0, true, false },
        { "line tool: select all", [this] { view_.setFKindOfTool(2); }, kSelectAll, 0, false, false },
        { "line tool: export", [] {}, kExportAs, 0, false, false },
        { "every object hidden: export", [this, allHidden] { view_.setFKindOfTool(0), allHidden(); },
            kExportAs, 0, false, false },
        { "empty pasteboard: paste", [] {}, kPaste, 0, false, false },
        { "text on the pasteboard: paste", [] { QApplication::clipboard()->setText("x"); }, kPaste, 0, true,
            false },
        { "an action of no rule", [] {}, QStringLiteral("zoomIn"), 0, true, false },
    };
    for (const Case& c : cases) {
        c.arrange();
        QAction action;
        action.setData(c.tag);
        EXPECT_EQ(view_.validateMenuItem(c.action, action), c.enabled) << c.name;
        EXPECT_EQ(action.isChecked(), c.checked) << c.name;
    }
    QApplication::clipboard()->clear();
}

} // namespace
