// The canvas editor's queries and Arrange operations: hits, selection questions, owning
// graphs, free identifiers, and stacking order with its undo.
#include "CanvasEditorTestSupport.h"

#include "graph/objects/PLLineObject.h"
#include "graph/objects/PLTextObject.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using canvastest::figure;
using canvastest::idsOf;

class CanvasQueriesTest : public canvastest::CanvasEditorTest {
protected:
    std::shared_ptr<PLLineObject> line(qint64 id, const platform::Rect& frame)
    {
        return std::make_shared<PLLineObject>(PLSign::kLine, id, -1, 0, 0, std::nullopt, frame, frame.origin,
            1.0, 0, 0, platform::Color::blackColor(), 0);
    }
};

TEST_F(CanvasQueriesTest, FrontmostVisibleObjectIsHit)
{
    auto back = figure(0, platform::Rect(10, 10, 100, 100), platform::Color::whiteColor());
    auto front = figure(1, platform::Rect(50, 50, 100, 100), platform::Color::whiteColor());
    setObjects({ back, front });
    EXPECT_EQ(editor_.objectUnderPoint({ 70, 70 }), front) << "the later object wins where both lie";
    EXPECT_EQ(editor_.objectUnderPoint({ 20, 20 }), back);
    EXPECT_EQ(editor_.objectUnderPoint({ 300, 300 }), nullptr);

    front->setFSelectState(PLSelectState::kHidden);
    EXPECT_EQ(editor_.objectUnderPoint({ 70, 70 }), back) << "a hidden object is never hit";
    EXPECT_EQ(editor_.objectUnderPoint({ 140, 140 }), nullptr);
    const PLObjectSet inRect = editor_.objectsIntersectingRect(platform::Rect(0, 0, 400, 400));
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

    EXPECT_FALSE(editor_.selectedAnyObjects());
    EXPECT_FALSE(editor_.rotationAvailableForSelectedObjects()) << "nothing selected";
    EXPECT_FALSE(editor_.anyLineObjectsInSelectedObjects()) << "nothing selected";
    EXPECT_EQ(editor_.selectedOnlyOneObject(), nullptr);

    select({ 0, 2 });
    EXPECT_EQ(editor_.selectedOnlyOneObject(), nullptr) << "a graph and a text";
    EXPECT_EQ(editor_.searchSelectedGraphObject(), g1);
    EXPECT_EQ(editor_.searchSelectedEditableObject(), text);
    EXPECT_EQ(editor_.objectsSelectingCurrently(), (std::vector<PLObjectRef> { g1, text }));
    select({ 1 });
    EXPECT_EQ(editor_.searchSelectedGraphObject(), nullptr) << "two graphs selected";

    // The hidden are not counted as selected.
    g1->setFSelectState(PLSelectState::kHidden);
    text->setFSelectState(PLSelectState::kHidden);
    EXPECT_EQ(editor_.selectedOnlyOneObject(), g2);
}

TEST_F(CanvasQueriesTest, IdentifiersAndOwningGraphsCountHiddenObjects)
{
    auto source = canvastest::parsedSource("1 2\n2 4\n3 5\n");
    auto g = canvastest::graph(2, platform::Rect(20, 20, 300, 200), source);
    setObjects({ figure(0, platform::Rect(0, 0, 5, 5)), g, figure(3, platform::Rect(0, 0, 5, 5)) });
    EXPECT_EQ(editor_.assignProperObjectId(), 1);
    g->setFSelectState(PLSelectState::kHidden);
    doc_.mutableObjectArray()[0]->setFObjectId(1);
    EXPECT_EQ(editor_.assignProperObjectId(), 0);
    doc_.mutableObjectArray()[0]->setFObjectId(0);
    doc_.mutableObjectArray().push_back(figure(1, platform::Rect(0, 0, 5, 5)));
    EXPECT_EQ(editor_.assignProperObjectId(), 4) << "the hidden graph keeps identifier 2 in use";

    // A figure drawn over a deleted graph's plot area takes that graph as its owner.
    const platform::Rect plot = g->originAndSizeOfGraphRect().standardized();
    const platform::Rect inside(plot.x() + 10, plot.y() + 10, 40, 30);
    EXPECT_EQ(editor_.tellGraphMotherIdContainingRect(inside), 2);
    EXPECT_EQ(editor_.tellGraphMotherIdContainingRect(plot.insetBy(-5, -5)), -1)
        << "a rectangle that holds the whole plot area makes no child";
    EXPECT_EQ(editor_.tellGraphMotherIdContainingRect(platform::Rect(600, 600, 10, 10)), -1);
}

TEST_F(CanvasQueriesTest, GraphMatchingSourcesOfARenewal)
{
    auto a = canvastest::parsedSource("1 2 3\n2 4 6\n", "A");
    auto g = canvastest::graph(0, platform::Rect(20, 20, 300, 200), a);
    ASSERT_EQ(g->numOfPBlocks(), 2);
    setObjects({ g });
    const qint64 dType = a->fXDataType();
    using Info = QMap<QString, QPair<qint64, qint64>>;
    EXPECT_EQ(editor_.searchGraphObjectWithFileInfo(Info { { "A", { 2, dType } } }), g);
    EXPECT_EQ(editor_.searchGraphObjectWithFileInfo(Info {}), nullptr) << "no sources";
    EXPECT_EQ(editor_.searchGraphObjectWithFileInfo(Info { { "A", { 1, dType } } }), nullptr)
        << "count differs";
    EXPECT_EQ(editor_.searchGraphObjectWithFileInfo(Info { { "B", { 2, dType } } }), nullptr)
        << "other source";
    doc_.mutableObjectArray().push_back(canvastest::graph(1, platform::Rect(20, 300, 300, 200), a));
    EXPECT_EQ(editor_.searchGraphObjectWithFileInfo(Info { { "A", { 2, dType } } }), nullptr) << "two graphs";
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
        c.toFront ? editor_.bringToFront() : editor_.sendToBack();
        EXPECT_EQ(idsOf(doc_.fObjectArray()), c.order) << c.name;
        editor_.undoManager().undo();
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
        editor_.changeOrderOfObject(object, qsizetype(random() % (array.size() + 1)));
        editor_.undoManager().endEventGroup();
        if (editor_.undoManager().undoStepCount() > qsizetype(history.size()))
            history.push_back(before);
    }
    // Each undo returns exactly to the order before its step, in both directions.
    while (editor_.undoManager().canUndo()) {
        editor_.undoManager().undo();
        ASSERT_EQ(idsOf(doc_.fObjectArray()), history.back());
        history.pop_back();
    }
    EXPECT_EQ(idsOf(doc_.fObjectArray()), start);
    while (editor_.undoManager().canRedo())
        editor_.undoManager().redo();
    for (int i = 0; i < 60; ++i)
        editor_.undoManager().undo();
    EXPECT_EQ(idsOf(doc_.fObjectArray()), start) << "redone and undone again";
}

} // namespace
