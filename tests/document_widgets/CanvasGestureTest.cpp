// Pointer gestures and keys on the canvas, driven by synthetic events: moving with its
// threshold, arrows, marquee, rotation, new figures and lines and their owning graph,
// dragging out, one undo step per gesture, and every gesture undone exactly back and
// redone exactly forward.
#include "CanvasEventSupport.h"
#include "CanvasTestSupport.h"
#include "document/widgets/PLGraphView.h"

#include "TestSupport.h"
#include "document/clipboard/PLObjectsPasteboardCodec.h"
#include "document/clipboard/PLPasteboardTypes.h"
#include "document/editing/PLToolKind.h"
#include "document/widgets/PLCanvasActions.h"
#include "graph/objects/PLLineObject.h"
#include "graph/objects/PLRotatableObject.h"
#include "graph/objects/PLTextObject.h"
#include "platform/document/UndoManager.h"
#include "platform/runtime/Alerts.h"
#include "shared/PLScopedPrefs.h"

#include <gtest/gtest.h>

#include <QMimeData>

namespace {

using canvastest::figure;
using platform::Point;
using platform::Rect;
namespace ev = canvasevents;

Point centreOf(const Rect& r)
{
    return Point(r.midX(), r.midY());
}

class CanvasGestureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view_.setViewFrameSize({ 600, 500 });
        view_.show();
    }
    void TearDown() override { PLGraphView::setDragStarter(previousStarter_); }

    platform::UndoManager& undo() { return doc_.undoManager(); }
    // Closes the step of the last event, as returning to the event loop does.
    qsizetype steps()
    {
        undo().endEventGroup();
        return undo().undoStepCount();
    }
    std::shared_ptr<PLFigureObject> addFigure(qint64 id, const Rect& frame, bool selected = false)
    {
        auto f = figure(id, frame, platform::Color::whiteColor());
        f->setFSelectState(selected ? PLSelectState::kSelected : PLSelectState::kNotSelected);
        doc_.mutableObjectArray().push_back(f);
        return f;
    }

    PLScopedPrefs prefs_;
    platform::ScopedScriptedAlerts alerts_;
    PloriaDoc doc_;
    PLGraphView view_ { doc_ };
    PLGraphView::DragStarter previousStarter_;
};

TEST_F(CanvasGestureTest, MoveStartsAtTwoPointsAndOneDragIsOneUndoStepPerObject)
{
    struct Case {
        const char* name;
        Point to;
        Point moved;
    };
    const Case cases[] = {
        { "1.9 points both ways", { 121.9, 121.9 }, { 0, 0 } },
        { "1.9 points back", { 118.1, 120 }, { 0, 0 } },
        { "2 points across", { 122, 120 }, { 2, 0 } },
        { "a long drag", { 150, 140 }, { 30, 20 } },
    };
    for (const Case& c : cases) {
        doc_.mutableObjectArray().clear();
        undo().removeAllActions();
        auto a = addFigure(0, Rect(100, 100, 80, 60), true);
        auto b = addFigure(1, Rect(300, 100, 80, 60), true);
        // Many small moves on the way.
        std::vector<Point> via;
        for (int i = 1; i <= 10; ++i)
            via.push_back(Point(120 + (c.to.x - 120) * i / 10.0, 120 + (c.to.y - 120) * i / 10.0));
        ev::press(view_, { 120, 120 });
        for (const Point& p : via)
            ev::drag(view_, p);
        ev::release(view_, c.to);
        EXPECT_EQ(a->fObjectRect().origin, Point(100 + c.moved.x, 100 + c.moved.y)) << c.name;
        EXPECT_EQ(b->fObjectRect().origin, Point(300 + c.moved.x, 100 + c.moved.y)) << c.name;
        const bool moved = c.moved != Point();
        EXPECT_EQ(steps(), moved ? 1 : 0) << c.name;
        // One inverse per moved object for the whole drag, however many events it took.
        EXPECT_EQ(undo().undoActionCount(), moved ? 2 : 0) << c.name;
        EXPECT_FALSE(view_.editor().fHandlesHidden()) << c.name;
        undo().undo();
        EXPECT_EQ(a->fObjectRect().origin, Point(100, 100)) << c.name;
        EXPECT_EQ(b->fObjectRect().origin, Point(300, 100)) << c.name;
    }
}

TEST_F(CanvasGestureTest, ArrowKeyMovesByOnePointAndIsOneUndoStep)
{
    auto a = addFigure(0, Rect(100, 100, 80, 60), true);
    auto idle = addFigure(1, Rect(300, 100, 80, 60));
    struct Case {
        int key;
        Point offset;
    };
    const Case cases[] = { { Qt::Key_Up, { 0, -1 } }, { Qt::Key_Down, { 0, 1 } }, { Qt::Key_Left, { -1, 0 } },
        { Qt::Key_Right, { 1, 0 } } };
    for (const Case& c : cases) {
        const qsizetype before = steps();
        ev::key(view_, c.key, Qt::KeypadModifier);
        EXPECT_EQ(a->fObjectRect().origin, Point(100 + c.offset.x, 100 + c.offset.y)) << c.key;
        EXPECT_EQ(idle->fObjectRect().origin, Point(300, 100)) << "not selected";
        EXPECT_EQ(steps(), before + 1) << c.key;
        undo().undo();
        EXPECT_EQ(a->fObjectRect().origin, Point(100, 100));
    }
    // With the text tool the canvas leaves keys to the editor.
    view_.editor().setFKindOfTool(PLToolKind::kText);
    ev::key(view_, Qt::Key_Left, Qt::KeypadModifier);
    EXPECT_EQ(a->fObjectRect().origin, Point(100, 100));
    view_.editor().setFKindOfTool(PLToolKind::kSelect);
    ev::key(view_, Qt::Key_Backspace);
    EXPECT_EQ(a->fSelectState(), PLSelectState::kHidden) << "the delete key deletes the selection";
}

TEST_F(CanvasGestureTest, MarqueeSelectsWhatItTouchesAndShiftAdds)
{
    auto a = addFigure(0, Rect(20, 20, 40, 40), true);
    auto b = addFigure(1, Rect(200, 100, 40, 40));
    auto c = addFigure(2, Rect(400, 300, 40, 40));
    // The band only touches b's drawing bounds (3 points outside its frame).
    ev::press(view_, { 150, 50 });
    ev::drag(view_, { 180, 80 });
    EXPECT_EQ(view_.editor().fMarqueeRect(), Rect(150, 50, 30, 30));
    ev::drag(view_, { 198, 98 });
    EXPECT_TRUE(view_.editor().fMarqueeObjects().contains(b));
    view_.grab().save(testsupport::outputPath("canvas-marquee.png"));
    ev::release(view_, { 198, 98 });
    EXPECT_EQ(a->fSelectState(), PLSelectState::kNotSelected) << "without Shift the marquee starts afresh";
    EXPECT_EQ(b->fSelectState(), PLSelectState::kSelected);
    EXPECT_EQ(view_.editor().fMarqueeRect(), Rect());
    EXPECT_TRUE(view_.editor().fMarqueeObjects().empty());
    EXPECT_EQ(steps(), 1);

    ev::dragAlong(view_, { 380, 280 }, { { 400, 300 } }, { 420, 320 }, Qt::ShiftModifier);
    EXPECT_EQ(b->fSelectState(), PLSelectState::kSelected) << "Shift adds to the selection";
    EXPECT_EQ(c->fSelectState(), PLSelectState::kSelected);
    undo().undo();
    EXPECT_EQ(c->fSelectState(), PLSelectState::kNotSelected);
    EXPECT_EQ(b->fSelectState(), PLSelectState::kSelected);

    // A marquee dragged back to its start selects nothing.
    ev::dragAlong(view_, { 300, 400 }, { { 350, 450 } }, { 300, 400 });
    EXPECT_EQ(b->fSelectState(), PLSelectState::kNotSelected);
}

TEST_F(CanvasGestureTest, RotationFollowsThePointerAboutThePivot)
{
    struct Case {
        const char* name;
        Point fromPivot;
        qint64 angle;
    };
    const Case cases[] = {
        { "above", { 0, -50 }, 90 },
        { "left", { -50, 0 }, 180 },
        { "below", { 0, 50 }, 270 },
        { "on the pivot keeps the angle", { 0, 0 }, 30 },
    };
    for (const Case& c : cases) {
        doc_.mutableObjectArray().clear();
        undo().removeAllActions();
        auto f = addFigure(0, Rect(200, 200, 100, 60), true);
        f->changeAngle(30);
        const Point handle = centreOf(f->handleRects()[kPLRotationHandle]);
        const Point pivot(200, 260);
        ev::dragAlong(view_, handle, {}, { pivot.x + c.fromPivot.x, pivot.y + c.fromPivot.y });
        EXPECT_EQ(f->fAngleByDeg(), c.angle) << c.name;
        EXPECT_EQ(steps(), 1) << c.name;
        undo().undo();
        EXPECT_EQ(f->fAngleByDeg(), 30) << c.name;
    }
}

TEST_F(CanvasGestureTest, EveryGestureIsUndoneExactlyBackAndRedoneExactlyForward)
{
    enum class Gesture { Move, Resize, Rotate };
    auto text = [](qint64 option) {
        return std::make_shared<PLTextObject>(PLSign::kText, 1, option ? 0 : -1, option, 0, std::nullopt,
            Rect(200, 200, 40, 16), "Y0", platform::Font("Helvetica", 12), platform::Color::blackColor(),
            option == 0, true);
    };
    auto box = [] { return figure(1, Rect(200, 200, 100, 60), platform::Color::whiteColor()); };
    auto line = [] {
        return std::make_shared<PLLineObject>(PLSign::kLine, 1, -1, 0, 0, std::nullopt,
            Rect(200, 200, 80, 40), Point(200, 240), 1.0, 0, 0, platform::Color::blackColor(), 0);
    };
    auto graph = [] {
        return canvastest::graph(1, Rect(60, 60, 300, 200), canvastest::parsedSource("1 2\n2 4\n3 5\n"));
    };
    struct Case {
        const char* name;
        std::function<PLObjectRef()> make;
        Gesture gesture;
        Point by; // the move, the handle's move, or the end point from the pivot
        qint64 angle = 0;
    };
    const Case cases[] = {
        { "curve label moved", [&] { return text(PLOptionCode::kCurveLabel); }, Gesture::Move, { 60, 40 } },
        { "curve label turned", [&] { return text(PLOptionCode::kCurveLabel); }, Gesture::Rotate,
            { 0, -50 } },
        { "turned curve label turned again", [&] { return text(PLOptionCode::kCurveLabel); }, Gesture::Rotate,
            { -50, 0 }, 30 },
        { "turned text moved", [&] { return text(0); }, Gesture::Move, { -30, 50 }, 45 },
        { "figure moved", box, Gesture::Move, { 40, -30 } },
        { "figure resized", box, Gesture::Resize, { 40, -20 } },
        { "turned figure resized", box, Gesture::Resize, { 30, 10 }, 20 },
        { "figure turned", box, Gesture::Rotate, { 30, 30 } },
        { "line moved", line, Gesture::Move, { 25, 25 } },
        { "line's end dragged past its start", line, Gesture::Resize, { -120, 70 } },
        { "graph resized", graph, Gesture::Resize, { 60, -30 } },
        { "graph moved", graph, Gesture::Move, { 60, -30 } },
    };
    const Point emptyPage(580, 480);
    for (const Case& c : cases) {
        doc_.mutableObjectArray().clear();
        undo().removeAllActions();
        const PLObjectRef object = c.make();
        object->setFSelectState(PLSelectState::kSelected);
        if (c.angle != 0)
            object->changeAngle(c.angle);
        doc_.mutableObjectArray().push_back(object);
        const Rect frame = object->fObjectRect();
        Point from;
        Point to;
        switch (c.gesture) {
        case Gesture::Move:
            from = object->fSign() == PLSign::kLine ? centreOf(frame) : centreOf(object->dispObjectRect());
            to = Point(from.x + c.by.x, from.y + c.by.y);
            break;
        case Gesture::Resize: {
            const int handle = object->fSign() == PLSign::kLine
                ? object->handlesUnderPoint(dynamic_cast<PLLineObject&>(*object).currentEndPosition())
                : 2;
            from = centreOf(object->handleRects()[size_t(handle)]);
            to = Point(from.x + c.by.x, from.y + c.by.y);
            break;
        }
        case Gesture::Rotate:
            from = centreOf(object->handleRects()[kPLRotationHandle]);
            to = Point(frame.x() + c.by.x, frame.maxY() + c.by.y);
            break;
        }
        const QByteArray before = PLObjectsPasteboardCodec::archivedData(doc_.fObjectArray());
        ev::dragAlong(view_, from, { { (from.x + to.x) / 2, (from.y + to.y) / 2 } }, to);
        ASSERT_TRUE(PLObjectsPasteboardCodec::archivedData(doc_.fObjectArray()) != before) << c.name;
        // A look at the result without handles.
        ev::click(view_, emptyPage);
        const QByteArray after = PLObjectsPasteboardCodec::archivedData(doc_.fObjectArray());
        ASSERT_EQ(object->fSelectState(), PLSelectState::kNotSelected) << c.name;

        undo().undo();
        EXPECT_TRUE(PLObjectsPasteboardCodec::archivedData(doc_.fObjectArray()) == before)
            << c.name << ": one Undo goes back to the state before the gesture";
        undo().redo();
        EXPECT_TRUE(PLObjectsPasteboardCodec::archivedData(doc_.fObjectArray()) == after)
            << c.name << ": one Redo goes forward to the state after it";
        undo().undo();
        ev::click(view_, emptyPage);
        QAction redo;
        EXPECT_TRUE(view_.validateMenuItem(PLCanvasAction::kRedo, redo))
            << c.name << ": a click on the page keeps Redo";
        undo().redo();
        EXPECT_TRUE(PLObjectsPasteboardCodec::archivedData(doc_.fObjectArray()) == after) << c.name;
    }
}

TEST_F(CanvasGestureTest, NewFiguresAndLinesBelongToTheGraphTheyMeet)
{
    auto g = canvastest::graph(5, Rect(50, 50, 360, 260), canvastest::parsedSource("1 2\n2 4\n3 5\n"));
    doc_.mutableObjectArray().push_back(g);
    const Rect plot = g->originAndSizeOfGraphRect().standardized();
    struct Case {
        const char* name;
        qint64 tool;
        Point from;
        Point to;
        qint64 mother;
    };
    const Case cases[] = {
        { "horizontal line across the plot", PLToolKind::kLine, { plot.x() + 10, plot.midY() },
            { plot.x() + 120, plot.midY() }, 5 },
        { "vertical line across the plot", PLToolKind::kLine, { plot.midX(), plot.y() + 5 },
            { plot.midX(), plot.y() + 80 }, 5 },
        { "rectangle meeting the plot", PLToolKind::kRectangle, { plot.x() + 20, plot.y() + 20 },
            { plot.x() + 60, plot.y() + 50 }, 5 },
        { "oval enclosing the plot", PLToolKind::kOval, { plot.x() - 5, plot.y() - 5 },
            { plot.maxX() + 5, plot.maxY() + 5 }, -1 },
        { "diamond away from the graph", PLToolKind::kDiamond, { 450, 400 }, { 520, 460 }, -1 },
    };
    for (const Case& c : cases) {
        view_.editor().setFKindOfTool(c.tool);
        const size_t count = doc_.fObjectArray().size();
        ev::dragAlong(view_, c.from, { { (c.from.x + c.to.x) / 2, (c.from.y + c.to.y) / 2 } }, c.to);
        ASSERT_EQ(doc_.fObjectArray().size(), count + 1) << c.name;
        const PLObjectRef made = doc_.fObjectArray().back();
        EXPECT_EQ(made->fSign(), c.tool == PLToolKind::kLine ? PLSign::kLine : PLSign::kFigure) << c.name;
        EXPECT_EQ(made->fMotherObjectId(), c.mother) << c.name;
        EXPECT_EQ(made->fOptionCode(), 0) << c.name;
        EXPECT_EQ(made->fSelectState(), PLSelectState::kSelected) << c.name;
        EXPECT_EQ(view_.editor().fMarqueeRect(), Rect()) << c.name;
        EXPECT_EQ(steps(), 1) << c.name;
        if (c.tool == PLToolKind::kLine && c.from.y == c.to.y) {
            EXPECT_EQ(made->fObjectRect().height(), 0) << c.name;
        }
        undo().removeAllActions();
    }
    // A press and release without a move makes nothing.
    view_.editor().setFKindOfTool(PLToolKind::kOval);
    const size_t count = doc_.fObjectArray().size();
    ev::click(view_, { 470, 420 });
    EXPECT_EQ(doc_.fObjectArray().size(), count);
    // Undo of a new object hides it.
    ev::dragAlong(view_, { 450, 400 }, {}, { 500, 450 });
    const PLObjectRef made = doc_.fObjectArray().back();
    undo().undo();
    EXPECT_EQ(made->fSelectState(), PLSelectState::kHidden);
}

// Dark pixels in a one-pixel column from y0 to y1: where a graph's frame line runs.
int darkPixelsInColumn(const QImage& image, int x, int y0, int y1)
{
    int dark = 0;
    for (int y = y0; y < y1; ++y)
        dark += QColor(image.pixel(x, y)).lightness() < 128 ? 1 : 0;
    return dark;
}

TEST_F(CanvasGestureTest, DraggedGraphIsDrawnAtThePointerAndMovesOnceAtTheRelease)
{
    auto g = canvastest::graph(0, Rect(40, 40, 300, 200), canvastest::parsedSource("1 2\n2 4\n3 5\n"));
    g->setFSelectState(PLSelectState::kSelected);
    doc_.mutableObjectArray().push_back(g);
    const Rect plot = g->originAndSizeOfGraphRect().standardized();
    const int left = int(std::lround(plot.x()));
    const int y0 = int(plot.y()) + 10;
    const int y1 = int(plot.maxY()) - 10;
    ASSERT_GT(darkPixelsInColumn(view_.grab().toImage(), left, y0, y1), (y1 - y0) / 2)
        << "the frame's left edge";
    const Rect frame = g->fObjectRect();

    ev::press(view_, { plot.midX(), plot.midY() });
    ev::drag(view_, { plot.midX() + 50, plot.midY() + 20 });
    ev::drag(view_, { plot.midX() + 100, plot.midY() + 80 });
    const QImage moving = view_.grab().toImage();
    moving.save(testsupport::outputPath("canvas-dragging-graph.png"));
    EXPECT_EQ(g->fObjectRect(), frame) << "the graph itself moves at the release";
    EXPECT_EQ(darkPixelsInColumn(moving, left, y0, y1), 0) << "nothing stays behind";
    EXPECT_GT(darkPixelsInColumn(moving, left + 100, y0 + 80, y1 + 80), (y1 - y0) / 2)
        << "drawn at the pointer";
    ev::release(view_, { plot.midX() + 100, plot.midY() + 80 });
    EXPECT_EQ(g->fObjectRect(), frame.offsetBy(100, 80));
    const QImage after = view_.grab().toImage();
    EXPECT_GT(darkPixelsInColumn(after, left + 100, y0 + 80, y1 + 80), (y1 - y0) / 2);
}

TEST_F(CanvasGestureTest, KeysPressedDuringAGestureWaitForTheRelease)
{
    auto a = addFigure(0, Rect(100, 100, 80, 60), true);
    ev::press(view_, { 120, 120 });
    ev::drag(view_, { 140, 130 });
    ev::key(view_, Qt::Key_Left, Qt::KeypadModifier);
    EXPECT_EQ(a->fObjectRect().origin, Point(100, 100)) << "the key waits";
    EXPECT_TRUE(view_.gestureInProgress());
    ev::release(view_, { 140, 130 });
    EXPECT_FALSE(view_.gestureInProgress());
    EXPECT_EQ(a->fObjectRect().origin, Point(119, 110));
    EXPECT_EQ(steps(), 2) << "the drag and the key are separate steps";
}

TEST_F(CanvasGestureTest, LeavingTheCanvasHandsTheSelectionToADragAndPutsItBack)
{
    auto a = addFigure(0, Rect(100, 100, 80, 60), true);
    int drags = 0;
    QStringList formats;
    PLGraphView::setDragStarter(
        [&](PLGraphView& source, std::unique_ptr<QMimeData> data, const QPixmap& picture, const QPoint&) {
            ++drags;
            EXPECT_EQ(&source, &view_);
            formats = data->formats();
            EXPECT_EQ(picture.size(), QSize(110, 90)) << "the selection's rectangle with the margin";
        });
    ev::press(view_, { 120, 120 });
    ev::drag(view_, { 300, 200 });
    ev::drag(view_, { 700, 200 });
    EXPECT_EQ(drags, 1);
    EXPECT_TRUE(formats.contains(PLObjectsPasteboardType));
    EXPECT_FALSE(view_.gestureInProgress()) << "the drag took the rest of the gesture";
    ev::drag(view_, { 320, 200 });
    ev::release(view_, { 320, 200 });
    EXPECT_EQ(a->fObjectRect().origin, Point(100, 100));
    EXPECT_FALSE(view_.editor().fHandlesHidden());
    EXPECT_EQ(steps(), 0);
}

} // namespace
