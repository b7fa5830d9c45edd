// In-place text editing: the text tool's new box, typing into the object's own text, the
// growing editor, ending and undoing the editing, and Undo reaching the typing.
#include "CanvasEventSupport.h"
#include "CanvasTestSupport.h"
#include "document/widgets/PLGraphView.h"

#include "TestSupport.h"
#include "document/editing/PLToolKind.h"
#include "document/widgets/PLCanvasActions.h"
#include "document/widgets/PLTextView.h"
#include "graph/objects/PLRotatableObject.h"
#include "graph/objects/PLTextObject.h"
#include "platform/document/UndoManager.h"
#include "platform/runtime/Alerts.h"
#include "platform/widgets/ActionRegistry.h"
#include "shared/PLScopedPrefs.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QTest>

#include <functional>
#include <vector>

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

    // Undo is the canvas's even while the editor has the focus, and the typing is in its
    // history: the run of typing is one step, taken back whole and given again by redo.
    platform::ActionRegistry& actions = platform::ActionRegistry::shared();
    actions.registerAction(PLCanvasAction::kUndo, "Undo");
    actions.registerAction(PLCanvasAction::kRedo, "Redo");
    EXPECT_EQ(actions.targetForAction(PLCanvasAction::kUndo), static_cast<platform::ActionTarget*>(&view_));
    QKeyEvent undoKey(QEvent::ShortcutOverride, Qt::Key_Z, Qt::ControlModifier);
    QApplication::sendEvent(editor, &undoKey);
    EXPECT_FALSE(undoKey.isAccepted()) << "the editor leaves the Undo key to the command";
    const qsizetype canvasSteps = steps();
    EXPECT_TRUE(actions.trigger(PLCanvasAction::kUndo));
    EXPECT_TRUE(editing()->fTextStorage().isEmpty());
    EXPECT_TRUE(editor->toPlainText().isEmpty());
    EXPECT_EQ(steps(), canvasSteps - 1);
    EXPECT_TRUE(actions.trigger(PLCanvasAction::kRedo));
    EXPECT_EQ(editing()->fTextStorage().string(), QStringLiteral("Hell"));
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("Hell"));

    PLTextObject* text = editing();
    EXPECT_TRUE(view_.closeTextEditing());
    EXPECT_FALSE(text->fIsInvisible());
    EXPECT_EQ(text->fSelectState(), PLSelectState::kNotSelected);
    EXPECT_EQ(text->fObjectRect(), text->resetObjectRect()) << "the frame is fitted to the text";
    EXPECT_TRUE(view_.hasFocus());
}

// What a person sees of the canvas: the tool, and each visible object with its text,
// place, angle, selection and style; an edited text only by its text (the editor shows it).
QString describe(const PloriaDoc& doc, const PLGraphView& view)
{
    QStringList parts { QStringLiteral("tool %1").arg(view.editor().fKindOfTool()) };
    for (const PLObjectRef& o : doc.fObjectArray()) {
        if (o->fSelectState() == PLSelectState::kHidden)
            continue;
        QString d = QStringLiteral("kind %1").arg(o->fSign());
        if (const auto* t = dynamic_cast<const PLTextObject*>(o.get()))
            d += QStringLiteral(" '%1'").arg(t->fTextStorage().string());
        if (o == view.fEditingObject()) {
            parts << d + QStringLiteral(" edited");
            continue;
        }
        const Rect f = o->fObjectRect();
        d += QStringLiteral(" at %1,%2 %3x%4 state %5 colour %6 width %7")
                 .arg(qRound(f.x()))
                 .arg(qRound(f.y()))
                 .arg(qRound(f.width()))
                 .arg(qRound(f.height()))
                 .arg(o->fSelectState())
                 .arg(o->currentForeColor().toQColor().name())
                 .arg(o->fLineWidth());
        if (const auto* r = dynamic_cast<const PLRotatableObject*>(o.get()))
            d += QStringLiteral(" angle %1").arg(r->fAngleByDeg());
        parts << d;
    }
    return parts.join(QStringLiteral("; "));
}

TEST_F(CanvasTextEditingTest, UndoWalksBackEveryStepThroughTextEditingAndRedoBringsThemBack)
{
    auto label = addText(0, QStringLiteral("Label"), Rect(300, 50, 10, 10), false);
    label->setCurrentFont(std::nullopt);
    undo().removeAllActions();
    platform::ActionRegistry& actions = platform::ActionRegistry::shared();
    actions.registerAction(PLCanvasAction::kUndo, "Undo");
    actions.registerAction(PLCanvasAction::kRedo, "Redo");

    // Each user step, with the event loop reached after it; the canvas as it looks after.
    std::vector<QString> seen { describe(doc_, view_) };
    const auto step = [&](const std::function<void()>& act) {
        act();
        undo().endEventGroup();
        seen.push_back(describe(doc_, view_));
    };
    step([&] { ev::click(view_, { 305, 55 }); });
    step([&] { ev::dragAlong(view_, { 305, 55 }, { { 315, 65 } }, { 325, 85 }); });
    step([&] { view_.editor().rotateObject(label, 45); });
    step([&] { view_.editor().doChangeTool(PLToolKind::kText); });
    step([&] { ev::click(view_, { 100, 300 }); });
    step([&] { QTest::keyClicks(view_.fSharedEditor(), QStringLiteral("Hello text")); });
    // With the text tool still on, a click elsewhere: an empty box that goes again when
    // the tool changes.
    step([&] { ev::click(view_, { 100, 400 }); });
    step([&] { view_.editor().doChangeTool(PLToolKind::kLine); });
    step([&] { ev::dragAlong(view_, { 50, 450 }, { { 100, 460 } }, { 200, 480 }); });
    step([&] { view_.editor().doChangeTool(PLToolKind::kOval); });
    step([&] { ev::dragAlong(view_, { 250, 200 }, { { 300, 250 } }, { 350, 300 }); });
    const PLObjectRef oval = doc_.fObjectArray().back();
    step([&] { view_.editor().foreColorObject(oval, platform::Color::calibratedRGB(1, 0, 0)); });
    step([&] { view_.editor().lineWidthObject(oval, 4.0); });
    ASSERT_EQ(steps(), qsizetype(seen.size() - 1));
    EXPECT_TRUE(seen[6].contains(QStringLiteral("'Hello text' edited"))) << seen[6].toStdString();

    // Undo takes back one step at a time to the very start, whoever has the focus.
    for (std::size_t k = seen.size() - 1; k > 0; --k) {
        ASSERT_TRUE(actions.trigger(PLCanvasAction::kUndo)) << "undo " << k;
        undo().endEventGroup();
        EXPECT_EQ(describe(doc_, view_).toStdString(), seen[k - 1].toStdString())
            << "after undoing step " << k;
    }
    EXPECT_FALSE(actions.trigger(PLCanvasAction::kUndo)) << "nothing left";
    // Redo brings back every step undo took.
    for (std::size_t k = 1; k < seen.size(); ++k) {
        ASSERT_TRUE(actions.trigger(PLCanvasAction::kRedo)) << "redo " << k;
        undo().endEventGroup();
        EXPECT_EQ(describe(doc_, view_).toStdString(), seen[k].toStdString()) << "after redoing step " << k;
    }
    EXPECT_FALSE(actions.trigger(PLCanvasAction::kRedo));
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
