// The undo history: one step per event or gesture, redo made of what undoing registered,
// selection steps going with the change before them, the edited mark following done,
// undone and redone steps, and a cleared history.
#include "platform/document/UndoManager.h"
#include "platform/document/Document.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <vector>

namespace {

// A value edited through an undoable setter, as the canvas primitives are written: the
// inverse is registered before the change.
struct Counter {
    platform::UndoManager& undo;
    int value = 0;
    void set(int v)
    {
        const int old = value;
        undo.registerUndo([this, old] { set(old); });
        value = v;
    }
};

// A selection held apart from the counter and changed through a selection registration.
struct Selection {
    platform::UndoManager& undo;
    bool selected = false;
    void set(bool v)
    {
        const bool old = selected;
        undo.registerUndo([this, old] { set(old); }, platform::UndoKind::Selection);
        selected = v;
    }
};

class NullDocument final : public platform::Document {
public:
    int readFromData(const QByteArray&, const QString&) override { return 0; }
    int dataOfType(const QString&, QByteArray&) override { return 0; }
};

TEST(UndoManager, RegistrationsOfOneEventFormOneStepClosedByTheEventLoop)
{
    platform::UndoManager undo;
    Counter c { undo };
    c.set(1);
    c.set(2);
    EXPECT_EQ(undo.undoStepCount(), 1);
    QCoreApplication::processEvents();
    c.set(3);
    QCoreApplication::processEvents();
    EXPECT_EQ(undo.undoStepCount(), 2);

    undo.undo();
    EXPECT_EQ(c.value, 2);
    undo.undo();
    EXPECT_EQ(c.value, 0) << "the two changes of one event are undone together, last first";
    EXPECT_FALSE(undo.canUndo());
}

TEST(UndoManager, GestureGroupSpansEventsAndTakesInThePressEvent)
{
    platform::UndoManager undo;
    Counter c { undo };
    c.set(1); // the press registers before it opens the gesture's group
    undo.beginUndoGrouping();
    QCoreApplication::processEvents();
    c.set(2);
    QCoreApplication::processEvents();
    c.set(3);
    undo.endUndoGrouping();
    QCoreApplication::processEvents();
    EXPECT_EQ(undo.undoStepCount(), 1);
    undo.undo();
    EXPECT_EQ(c.value, 0);

    // An empty gesture (a click that changed nothing) leaves no step.
    undo.beginUndoGrouping();
    undo.endUndoGrouping();
    EXPECT_EQ(undo.undoStepCount(), 0);
}

TEST(UndoManager, RedoIsWhatUndoingRegisteredAndANewChangeForgetsIt)
{
    platform::UndoManager undo;
    Counter c { undo };
    c.set(5);
    undo.endEventGroup();
    c.set(7);
    undo.endEventGroup();
    undo.undo();
    undo.undo();
    EXPECT_EQ(c.value, 0);
    EXPECT_EQ(undo.redoStepCount(), 2);
    undo.redo();
    EXPECT_EQ(c.value, 5);
    EXPECT_EQ(undo.undoStepCount(), 1) << "redoing registers the undo step again";
    undo.undo();
    EXPECT_EQ(c.value, 0);
    undo.redo();
    undo.redo();
    EXPECT_EQ(c.value, 7);
    EXPECT_FALSE(undo.canRedo());

    undo.undo();
    c.set(9);
    undo.endEventGroup();
    EXPECT_FALSE(undo.canRedo());

    // An inverse that registers something other than its own mirror: redo runs exactly
    // what was registered while undoing.
    std::vector<QString> log;
    undo.registerUndo([&] {
        log.push_back("undo");
        undo.registerUndo([&] { log.push_back("asymmetric redo"); });
    });
    undo.endEventGroup();
    undo.undo();
    undo.redo();
    EXPECT_EQ(log, (std::vector<QString> { "undo", "asymmetric redo" }));
    EXPECT_FALSE(undo.canUndo() && undo.canRedo());
}

TEST(UndoManager, SelectionStepsKeepRedoAndGoBackAndForthWithTheChangeBeforeThem)
{
    platform::UndoManager undo;
    Counter c { undo };
    Selection sel { undo };
    c.set(1);
    undo.endEventGroup();
    sel.set(true);
    undo.endEventGroup();
    c.set(2);
    undo.endEventGroup();
    sel.set(false);
    undo.endEventGroup();
    ASSERT_EQ(undo.undoStepCount(), 4);

    undo.undo();
    EXPECT_EQ(c.value, 1) << "one Undo takes back the last change";
    EXPECT_TRUE(sel.selected) << "and the selection made after it";
    undo.undo();
    EXPECT_EQ(c.value, 0);
    EXPECT_FALSE(sel.selected);
    EXPECT_FALSE(undo.canUndo());
    undo.redo();
    EXPECT_EQ(c.value, 1);
    EXPECT_TRUE(sel.selected) << "redo brings back the change and the selection after it";
    undo.redo();
    EXPECT_EQ(c.value, 2);
    EXPECT_FALSE(sel.selected);
    EXPECT_FALSE(undo.canRedo());

    // Selecting between Undo and Redo keeps the redo; a change forgets it.
    undo.undo();
    sel.set(false);
    undo.endEventGroup();
    EXPECT_TRUE(undo.canRedo());
    undo.redo();
    EXPECT_EQ(c.value, 2);
    undo.undo();
    c.set(5);
    undo.endEventGroup();
    EXPECT_FALSE(undo.canRedo());

    // Selection steps with no change before them go back and forth one at a time.
    undo.removeAllActions();
    sel.set(true);
    undo.endEventGroup();
    sel.set(false);
    undo.endEventGroup();
    undo.undo();
    EXPECT_TRUE(sel.selected);
    undo.undo();
    EXPECT_FALSE(sel.selected);
    EXPECT_FALSE(undo.canUndo());
    undo.redo();
    EXPECT_TRUE(sel.selected);
    EXPECT_TRUE(undo.canRedo());
    undo.redo();
    EXPECT_FALSE(sel.selected);
    EXPECT_FALSE(undo.canRedo());
}

TEST(UndoManager, EditedMarkFollowsStepsAndRemoveAllActionsKeepsIt)
{
    NullDocument doc;
    platform::UndoManager& undo = doc.undoManager();
    Counter c { undo };
    EXPECT_FALSE(doc.isDocumentEdited());
    c.set(1);
    undo.endEventGroup();
    EXPECT_TRUE(doc.isDocumentEdited());
    undo.undo();
    EXPECT_FALSE(doc.isDocumentEdited()) << "undone back to the saved state";
    undo.redo();
    EXPECT_TRUE(doc.isDocumentEdited());

    undo.removeAllActions();
    EXPECT_FALSE(undo.canUndo());
    EXPECT_FALSE(undo.canRedo());
    EXPECT_TRUE(doc.isDocumentEdited()) << "clearing the history does not save the document";
    undo.undo();
    EXPECT_EQ(c.value, 1);

    // A registration while registration is off neither counts nor runs.
    undo.setUndoRegistrationEnabled(false);
    c.set(2);
    undo.setUndoRegistrationEnabled(true);
    undo.endEventGroup();
    EXPECT_FALSE(undo.canUndo());
}

TEST(UndoManager, UndoInsideAGestureWaitsForItsEnd)
{
    platform::UndoManager undo;
    Counter c { undo };
    c.set(1);
    undo.endEventGroup();
    undo.beginUndoGrouping();
    c.set(2);
    undo.undo();
    EXPECT_EQ(c.value, 2) << "half a gesture is never undone";
    undo.endUndoGrouping();
    undo.undo();
    EXPECT_EQ(c.value, 1);
}

} // namespace
