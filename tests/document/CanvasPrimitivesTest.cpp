// The canvas editor's undoable primitives: what each changes, that one undo restores it
// and redo repeats it (with the selection changes after it, which keep the redo), that a
// graph's children follow its resizing both ways, and that purging hidden objects frees
// the children of a purged graph.
#include "CanvasEditorTestSupport.h"

#include "document/clipboard/PLObjectsPasteboardCodec.h"
#include "graph/objects/PLLineObject.h"
#include "graph/objects/PLTextObject.h"

#include <gtest/gtest.h>

namespace {

using canvastest::figure;

using CanvasPrimitivesTest = canvastest::CanvasEditorTest;

TEST_F(CanvasPrimitivesTest, EachPrimitiveIsUndoneAndRedoneAsOneStep)
{
    struct Case {
        const char* name;
        qint64 initialState;
        std::function<void(PLCanvasEditor&, const PLObjectRef&)> change;
        std::function<QString(const PLObject&)> state;
    };
    auto frameText = [](const PLObject& o) {
        const platform::Rect r = o.fObjectRect();
        return QStringLiteral("%1 %2 %3 %4 state %5")
            .arg(r.x())
            .arg(r.y())
            .arg(r.width())
            .arg(r.height())
            .arg(o.fSelectState());
    };
    auto angleText = [](const PLObject& o) {
        return QString::number(dynamic_cast<const PLRotatableObject&>(o).fAngleByDeg());
    };
    const Case cases[] = {
        { "select", PLSelectState::kNotSelected,
            [](PLCanvasEditor& v, const PLObjectRef& o) { v.selectObject(o); }, frameText },
        { "hide", PLSelectState::kSelected, [](PLCanvasEditor& v, const PLObjectRef& o) { v.hideObject(o); },
            frameText },
        { "move", PLSelectState::kSelected,
            [](PLCanvasEditor& v, const PLObjectRef& o) {
                v.moveObject(o, { 15, -5 });
            },
            frameText },
        { "resize by handle 2", PLSelectState::kSelected,
            [](PLCanvasEditor& v, const PLObjectRef& o) {
                v.resizeObject(o, 2, { 200, 10 });
            },
            frameText },
        { "rotate", PLSelectState::kSelected,
            [](PLCanvasEditor& v, const PLObjectRef& o) { v.rotateObject(o, 90); }, angleText },
    };
    for (const Case& c : cases) {
        auto box = figure(0, platform::Rect(40, 40, 100, 60));
        box->setFSelectState(c.initialState);
        doc_.setFObjectArray({ box });
        const QString before = c.state(*box);
        c.change(editor_, box);
        endEvent();
        const QString after = c.state(*box);
        EXPECT_NE(after, before) << c.name;
        undo().undo();
        EXPECT_EQ(c.state(*box).toStdString(), before.toStdString()) << c.name;
        undo().redo();
        EXPECT_EQ(c.state(*box).toStdString(), after.toStdString()) << c.name;
        undo().undo();
        undo().removeAllActions();
    }
}

// The whole canvas as a saved document holds it: every object's archive.
QByteArray archiveOf(const PLObjectArray& objects)
{
    return PLObjectsPasteboardCodec::archivedData(objects);
}

TEST_F(CanvasPrimitivesTest, AClickOnThePageAfterAChangeNeitherHidesItFromUndoNorLosesRedo)
{
    // A curve label of a graph and a free figure, each turned, then deselected by a click
    // on the page, as a person looks at the result without handles.
    auto label = std::make_shared<PLTextObject>(PLSign::kText, 1, 0, PLOptionCode::kCurveLabel, 0,
        std::nullopt, platform::Rect(200, 400, 30, 14), "Y0", platform::Font("Helvetica", 12),
        platform::Color::blackColor(), false, true);
    const PLObjectRef objects[] = { label, figure(2, platform::Rect(40, 40, 100, 60)) };
    for (const PLObjectRef& object : objects) {
        doc_.setFObjectArray({ object });
        undo().removeAllActions();
        object->setFSelectState(PLSelectState::kSelected);
        const QByteArray upright = archiveOf(doc_.fObjectArray());
        editor_.rotateObject(object, 40);
        endEvent();
        const QByteArray turned = archiveOf(doc_.fObjectArray());
        editor_.deselectObjects();
        endEvent();
        const QByteArray looked = archiveOf(doc_.fObjectArray());

        undo().undo();
        EXPECT_TRUE(archiveOf(doc_.fObjectArray()) == upright) << "one Undo takes the turn back";
        EXPECT_FALSE(undo().canUndo());
        undo().redo();
        EXPECT_TRUE(archiveOf(doc_.fObjectArray()) == looked) << "one Redo turns it again";

        // A click on the page between Undo and Redo.
        undo().undo();
        editor_.deselectObjects();
        endEvent();
        ASSERT_TRUE(undo().canRedo()) << "a selection change keeps the redo";
        undo().redo();
        EXPECT_EQ(dynamic_cast<const PLRotatableObject&>(*object).fAngleByDeg(), 40);
        EXPECT_TRUE(archiveOf(doc_.fObjectArray()) == looked);
        EXPECT_TRUE(turned != looked);
        // A change does forget it.
        undo().undo();
        editor_.moveObject(object, { 1, 1 });
        endEvent();
        EXPECT_FALSE(undo().canRedo());
    }
}

TEST_F(CanvasPrimitivesTest, AResizeThatTurnsTheFrameInsideOutIsUndoneAndRedoneExactly)
{
    // A line from its lower-left start (handle 0) to its upper-right end (handle 2); the end
    // is dragged past the start across, down, and both.
    const platform::Point to[] = { { 5, 30 }, { 60, 80 }, { 5, 80 }, { 150, 20 } };
    for (const platform::Point& point : to) {
        auto line = std::make_shared<PLLineObject>(PLSign::kLine, 0, -1, 0, 0, std::nullopt,
            platform::Rect(20, 20, 60, 40), platform::Point(20, 60), 1.0, 0, 0, platform::Color::blackColor(),
            0);
        line->setFSelectState(PLSelectState::kSelected);
        doc_.setFObjectArray({ line });
        undo().removeAllActions();
        const QByteArray before = archiveOf(doc_.fObjectArray());
        const int endHandle = line->handlesUnderPoint(line->currentEndPosition());
        ASSERT_GE(endHandle, 0);
        editor_.resizeObject(line, endHandle, point);
        endEvent();
        const QByteArray after = archiveOf(doc_.fObjectArray());
        EXPECT_EQ(line->currentEndPosition(), point) << point.x << " " << point.y;
        undo().undo();
        EXPECT_TRUE(archiveOf(doc_.fObjectArray()) == before) << point.x << " " << point.y;
        undo().redo();
        EXPECT_TRUE(archiveOf(doc_.fObjectArray()) == after) << point.x << " " << point.y;
        undo().undo();
        EXPECT_TRUE(archiveOf(doc_.fObjectArray()) == before) << point.x << " " << point.y;
    }
}

TEST_F(CanvasPrimitivesTest, UndoingADeleteShowsTheObjectSelected)
{
    auto box = figure(0, platform::Rect(40, 40, 100, 60));
    doc_.setFObjectArray({ box });
    int announced = 0;
    QObject::connect(&editor_, &PLCanvasEditor::attributesDidChange, [&announced] { ++announced; });
    editor_.hideObject(box);
    endEvent();
    EXPECT_EQ(box->fSelectState(), PLSelectState::kHidden);
    EXPECT_EQ(doc_.countRealObjects(), 0);
    undo().undo();
    EXPECT_EQ(box->fSelectState(), PLSelectState::kSelected);
    EXPECT_EQ(announced, 2) << "hiding and showing announce the attributes";
}

TEST_F(CanvasPrimitivesTest, StraighteningALineIsUndone)
{
    auto line = std::make_shared<PLLineObject>(PLSign::kLine, 0, -1, 0, 0, std::nullopt,
        platform::Rect(10, 10, 80, 30), platform::Point(10, 10), 1.0, 0, 0, platform::Color::blackColor(), 0);
    doc_.setFObjectArray({ line });
    line->setFSelectState(PLSelectState::kSelected);
    const platform::Point end = line->currentEndPosition();
    editor_.putLinesVertically(0);
    endEvent();
    EXPECT_DOUBLE_EQ(line->currentEndPosition().x, 10.0)
        << "vertical: the end stands above or below the start";
    undo().undo();
    EXPECT_EQ(line->currentEndPosition(), end);
}

TEST_F(CanvasPrimitivesTest, ResizingAGraphCarriesItsChildrenAndUndoBringsThemBack)
{
    auto source = canvastest::parsedSource("1 2\n2 4\n3 5\n");
    auto g = canvastest::graph(0, platform::Rect(40, 40, 300, 200), source);
    const platform::Rect plot = g->originAndSizeOfGraphRect().standardized();
    auto child = figure(1, platform::Rect(plot.maxX() - 30, plot.y() + 10, 20, 20), std::nullopt, 0);
    auto freeBox = figure(2, platform::Rect(plot.maxX() - 30, plot.y() + 40, 20, 20));
    doc_.setFObjectArray({ g, child, freeBox });
    const platform::Rect childBefore = child->fObjectRect();
    const platform::Rect freeBefore = freeBox->fObjectRect();

    const platform::Point corner = g->pointOfTheCorner(2);
    editor_.resizeObject(g, 2, platform::Point(corner.x + 100, corner.y));
    endEvent();
    EXPECT_GT(child->fObjectRect().x(), childBefore.x() + 50)
        << "the child keeps its place in the wider plot";
    EXPECT_EQ(freeBox->fObjectRect(), freeBefore) << "an object of no graph stays";

    undo().undo();
    EXPECT_NEAR(child->fObjectRect().x(), childBefore.x(), 1e-6);
    EXPECT_NEAR(child->fObjectRect().y(), childBefore.y(), 1e-6);
    EXPECT_NEAR(g->originAndSizeOfGraphRect().standardized().width(), plot.width(), 1e-6);
}

TEST_F(CanvasPrimitivesTest, PurgingAHiddenGraphFreesItsChildren)
{
    auto source = canvastest::parsedSource("1 2\n2 4\n3 5\n");
    auto deleted = canvastest::graph(0, platform::Rect(40, 40, 300, 200), source);
    auto child = figure(1, platform::Rect(100, 100, 20, 20), std::nullopt, 0);
    auto otherChild = figure(3, platform::Rect(400, 100, 20, 20), std::nullopt, 2);
    auto kept = canvastest::graph(2, platform::Rect(340, 40, 200, 200), source);
    doc_.setFObjectArray({ deleted, child, kept, otherChild });
    editor_.hideObject(deleted);
    endEvent();
    undo().removeAllActions();
    editor_.clearAllHideObjects();
    ASSERT_EQ(canvastest::idsOf(doc_.fObjectArray()), (std::vector<qint64> { 1, 2, 3 }));
    EXPECT_EQ(child->fMotherObjectId(), -1) << "no later graph taking identifier 0 may adopt it";
    EXPECT_EQ(otherChild->fMotherObjectId(), 2);
    EXPECT_EQ(editor_.assignProperObjectId(), 0);

    // A graph made later with the freed identifier does not pull the old child along.
    auto later = canvastest::graph(0, platform::Rect(40, 40, 300, 200), source);
    doc_.mutableObjectArray().push_back(later);
    const platform::Rect childBefore = child->fObjectRect();
    const platform::Point corner = later->pointOfTheCorner(2);
    editor_.resizeObject(later, 2, platform::Point(corner.x + 100, corner.y));
    EXPECT_EQ(child->fObjectRect(), childBefore);
}

TEST_F(CanvasPrimitivesTest, SavingClearsUndoAndPurgesHiddenObjects)
{
    auto box = figure(0, platform::Rect(40, 40, 100, 60));
    auto gone = figure(1, platform::Rect(200, 40, 100, 60));
    doc_.setFObjectArray({ box, gone });
    editor_.hideObject(gone);
    editor_.moveObject(box, { 5, 5 });
    endEvent();
    QByteArray data;
    ASSERT_EQ(doc_.dataOfType(PloriaDoc::PLDocumentTypeIdentifier, data), 0);
    EXPECT_FALSE(undo().canUndo());
    EXPECT_EQ(canvastest::idsOf(doc_.fObjectArray()), (std::vector<qint64> { 0 }));
}

} // namespace
