// In-place text editing: the text tool's new box, typing into the object's own text, the
// growing editor, ending and undoing the editing, and Undo reaching the typing.
#include "CanvasEventSupport.h"
#include "CanvasTestSupport.h"
#include "document/widgets/PLGraphView.h"

#include "TestSupport.h"
#include "document/editing/PLToolKind.h"
#include "document/widgets/PLCanvasActions.h"
#include "document/widgets/PLTextView.h"
#include "graph/objects/PLTextObject.h"
#include "platform/document/UndoManager.h"
#include "platform/runtime/Alerts.h"
#include "platform/widgets/ActionRegistry.h"
#include "shared/PLScopedPrefs.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QTest>

namespace {

using platform::Point;
using platform::Rect;
namespace ev = canvasevents;

class CanvasTextEditingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view_.setViewFrameSize({ 600, 500 });
        view_.editor().setFCurrentFont(platform::Font("Helvetica", 12));
        view_.show();
        view_.activateWindow();
        QApplication::setActiveWindow(&view_);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&view_));
    }
    platform::UndoManager& undo() { return doc_.undoManager(); }
    qsizetype steps()
    {
        undo().endEventGroup();
        return undo().undoStepCount();
    }
    std::shared_ptr<PLTextObject> addText(qint64 id, const QString& string, const Rect& frame, bool selected)
    {
        auto t = std::make_shared<PLTextObject>(PLSign::kText, id, -1, 0, 0, std::nullopt, frame, string,
            platform::Font("Helvetica", 12), platform::Color::blackColor(), true, true);
        t->setFSelectState(selected ? PLSelectState::kSelected : PLSelectState::kNotSelected);
        doc_.mutableObjectArray().push_back(t);
        return t;
    }
    PLTextObject* editing() const { return dynamic_cast<PLTextObject*>(view_.fEditingObject().get()); }
    double lineHeight() const { return platform::Font("Helvetica", 12).lineHeight(); }

    PLScopedPrefs prefs_;
    platform::ScopedScriptedAlerts alerts_;
    PloriaDoc doc_;
    PLGraphView view_ { doc_ };
};

TEST_F(CanvasTextEditingTest, TextToolClickOpensA24PointBoxTwoPointsAboveTheClick)
{
    view_.editor().doChangeTool(PLToolKind::kText);
    ev::click(view_, { 100, 300 });
    ASSERT_NE(editing(), nullptr);
    const Rect box(100, 298, 24, lineHeight() + 2);
    EXPECT_EQ(editing()->fObjectRect(), box);
    EXPECT_TRUE(editing()->fIsInvisible());
    EXPECT_EQ(editing()->fSelectState(), PLSelectState::kSelected);
    PLTextView* editor = view_.fSharedEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(editor->fNowEditing());
    EXPECT_EQ(editor->frameRect().origin, box.origin);

    // A drag to the left starts the box at the release point.
    ev::dragAlong(view_, { 300, 100 }, { { 280, 100 } }, { 200, 130 });
    ASSERT_NE(editing(), nullptr);
    EXPECT_EQ(editing()->fObjectRect(), Rect(200, 98, 100, lineHeight() + 2));
}

TEST_F(CanvasTextEditingTest, EmptyNewTextIsRemovedOnCloseAndUndoBringsTheBoxBack)
{
    view_.editor().doChangeTool(PLToolKind::kText);
    undo().removeAllActions();
    ev::click(view_, { 100, 300 });
    const Rect box = editing()->fObjectRect();
    EXPECT_EQ(doc_.fObjectArray().size(), 1u);
    EXPECT_TRUE(view_.closeTextEditing());
    EXPECT_EQ(doc_.fObjectArray().size(), 0u) << "removed, not hidden";
    EXPECT_EQ(editing(), nullptr);
    EXPECT_FALSE(view_.fSharedEditor()->isVisible());
    EXPECT_FALSE(view_.closeTextEditing()) << "nothing is edited any more";

    undo().undo();
    ASSERT_NE(editing(), nullptr);
    EXPECT_EQ(editing()->fObjectRect(), box);
    EXPECT_TRUE(editing()->fTextStorage().isEmpty());
    EXPECT_TRUE(view_.fSharedEditor()->isVisible());
    EXPECT_EQ(doc_.fObjectArray().size(), 1u);
    undo().undo();
    EXPECT_EQ(editing(), nullptr) << "undoing the click ends the editing again";
    EXPECT_EQ(doc_.fObjectArray().size(), 0u);
}

TEST_F(CanvasTextEditingTest, TypingWritesIntoTheObjectAndTheBoxNeverNarrows)
{
    view_.editor().doChangeTool(PLToolKind::kText);
    ev::click(view_, { 100, 300 });
    PLTextView* editor = view_.fSharedEditor();
    ASSERT_TRUE(editor->hasFocus());
    QTest::keyClicks(editor, QStringLiteral("Hello, wide world"));
    EXPECT_EQ(editing()->fTextStorage().string(), QStringLiteral("Hello, wide world"));
    const int widest = editor->width();
    EXPECT_GT(widest, 24);
    view_.grab().save(testsupport::outputPath("canvas-text-editing.png"));
    for (int i = 0; i < 12; ++i)
        QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClick(editor, Qt::Key_Backspace);
    EXPECT_EQ(editing()->fTextStorage().string(), QStringLiteral("Hell"));
    EXPECT_EQ(editor->width(), widest) << "the box keeps the widest width it reached";

    // Undo reaches the typing while the editor has the focus; the canvas's history stays.
    const qsizetype canvasSteps = steps();
    QAction* undoAction = platform::ActionRegistry::shared().registerAction(PLCanvasAction::kUndo, "Undo");
    EXPECT_EQ(platform::ActionRegistry::shared().targetForAction(PLCanvasAction::kUndo), editor);
    EXPECT_TRUE(platform::ActionRegistry::shared().trigger(PLCanvasAction::kUndo));
    EXPECT_NE(editing()->fTextStorage().string(), QStringLiteral("Hell"));
    EXPECT_EQ(steps(), canvasSteps);
    Q_UNUSED(undoAction);

    PLTextObject* text = editing();
    EXPECT_TRUE(view_.closeTextEditing());
    EXPECT_FALSE(text->fIsInvisible());
    EXPECT_EQ(text->fSelectState(), PLSelectState::kNotSelected);
    EXPECT_EQ(text->fObjectRect(), text->resetObjectRect()) << "the frame is fitted to the text";
    EXPECT_TRUE(view_.hasFocus());
}

TEST_F(CanvasTextEditingTest, EndingTheEditingActsOnTheEditedTextNotAnotherSelectedOne)
{
    // Another editable text, earlier in the array, is selected while a new text is edited.
    auto other = addText(0, QStringLiteral("Other"), Rect(300, 50, 10, 10), false);
    const Rect otherFrame = other->fObjectRect();
    view_.editor().doChangeTool(PLToolKind::kText);
    ev::click(view_, { 100, 300 });
    PLObjectRef edited = view_.fEditingObject();
    view_.editor().selectObject(other);
    EXPECT_TRUE(view_.closeTextEditing());
    ASSERT_EQ(doc_.fObjectArray().size(), 1u);
    EXPECT_EQ(doc_.fObjectArray().front(), other) << "the empty edited text goes, the other stays";
    EXPECT_EQ(other->fObjectRect(), otherFrame);

    // The same with typed text: the edited one is fitted and deselected, the other keeps
    // its frame and its selection.
    ev::click(view_, { 100, 300 });
    edited = view_.fEditingObject();
    QTest::keyClicks(view_.fSharedEditor(), QStringLiteral("Typed"));
    view_.editor().selectObject(other);
    EXPECT_TRUE(view_.closeTextEditing());
    EXPECT_EQ(edited->fSelectState(), PLSelectState::kNotSelected);
    EXPECT_EQ(static_cast<PLTextObject&>(*edited).fTextStorage().string(), QStringLiteral("Typed"));
    EXPECT_EQ(other->fObjectRect(), otherFrame);
    EXPECT_EQ(other->fSelectState(), PLSelectState::kSelected);
}

TEST_F(CanvasTextEditingTest, DoubleClickOnASelectedTextEditsItWithTheCaretAtTheEnd)
{
    auto text = addText(0, QStringLiteral("Label"), Rect(100, 100, 10, 10), true);
    ev::doubleClick(view_, { text->fObjectRect().midX(), text->fObjectRect().midY() });
    EXPECT_EQ(view_.editor().fKindOfTool(), PLToolKind::kText);
    EXPECT_EQ(view_.fEditingObject(), text);
    EXPECT_TRUE(text->fIsInvisible());
    EXPECT_EQ(view_.fSharedEditor()->textCursor().position(), 5);
    // Leaving the text tool ends the editing.
    view_.editor().doChangeTool(PLToolKind::kSelect);
    EXPECT_EQ(view_.fEditingObject(), nullptr);
    EXPECT_FALSE(text->fIsInvisible());
}

TEST_F(CanvasTextEditingTest, NewObjectsFromARevertEndTheEditingOfTheOldText)
{
    view_.editor().doChangeTool(PLToolKind::kText);
    ev::click(view_, { 100, 300 });
    QTest::keyClicks(view_.fSharedEditor(), QStringLiteral("Old"));
    doc_.setFObjectArray({});
    view_.documentDidApplyArchive();
    EXPECT_EQ(view_.fEditingObject(), nullptr);
    EXPECT_EQ(view_.fSharedEditor()->attachedObject(), nullptr);
    EXPECT_FALSE(view_.fSharedEditor()->isVisible());
    EXPECT_FALSE(view_.closeTextEditing());
}

} // namespace
