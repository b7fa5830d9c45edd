// Undo and redo of a document's edits: each change registers its inverse before it changes
// anything, the registrations of one user event form one step, and undoing a step records
// what its inverses register as the redo step, so redo is whatever undoing asked for.
//
// A step that only changes what is selected is undoable too, but it is no edit of its own:
// it keeps the redo steps, and Undo takes it back together with the change before it (Redo
// brings it back after that change), so each Undo and each Redo moves by one change. Only
// selection steps with no change before them are undone and redone one by one.
#pragma once

#include <QObject>

#include <functional>
#include <vector>

namespace platform {

// What one change does to the edited mark.
enum class ChangeKind { Done, Undone, Redone, Cleared };

// What a registration's change touches: the document's content, or only the selection.
enum class UndoKind { Change, Selection };

class UndoManager {
public:
    using Action = std::function<void()>;
    // Told of every step done, undone or redone, so the document's edited mark follows
    // the history.
    using ChangeObserver = std::function<void(ChangeKind)>;

    UndoManager();
    ~UndoManager();
    UndoManager(const UndoManager&) = delete;
    UndoManager& operator=(const UndoManager&) = delete;

    void setChangeObserver(ChangeObserver observer) { observer_ = std::move(observer); }

    // Records `inverse` in the open step. Outside an explicit group a step is opened for
    // the current event and closed when control returns to the event loop (or at the next
    // undo, redo or endEventGroup). While undoing, registrations form the redo step; while
    // redoing, they form the undo step again. A change registered neither while undoing
    // nor while redoing forgets the redo steps; a selection change keeps them.
    void registerUndo(Action inverse, UndoKind kind = UndoKind::Change);

    // Explicit groups, nestable: a pointer gesture opens one at the press and closes it at
    // the release, so every registration in between is one step. An empty group leaves no
    // step.
    void beginUndoGrouping();
    void endUndoGrouping();
    int groupingLevel() const { return level_; }
    // Closes the step opened for the current event, as returning to the event loop does.
    void endEventGroup();

    bool canUndo() const;
    bool canRedo() const { return !redoStack_.empty(); }
    // Runs the inverses of the last step, last registered first, and goes on down through
    // selection-only steps until it has undone a change, when there is one to undo.
    void undo();
    // Runs the next redo step and, when it is a change, the selection-only steps after it.
    void redo();
    bool isUndoing() const { return undoing_; }
    bool isRedoing() const { return redoing_; }

    // Drops every step; the edited mark is left to the caller (a save clears it itself).
    void removeAllActions();

    // While false, registrations are dropped (building or reading that must not be undone).
    void setUndoRegistrationEnabled(bool enabled) { registrationEnabled_ = enabled; }
    bool isUndoRegistrationEnabled() const { return registrationEnabled_; }

    // Moves on at every registration, undo, redo and clearing: a caller that keeps a value
    // can tell that nothing has entered or left the history since.
    quint64 historyGeneration() const { return generation_; }

    qsizetype undoStepCount() const;
    // The inverses held by the undo steps and the open one: what the history costs.
    qsizetype undoActionCount() const;
    qsizetype redoStepCount() const { return qsizetype(redoStack_.size()); }

private:
    struct Step {
        std::vector<Action> actions;
        // Whether any of its registrations changes the document, not only the selection.
        bool changes = false;
        bool empty() const { return actions.empty(); }
        void add(Action action, UndoKind kind);
    };
    void openGroup();
    void closeGroup();
    void runStep(Step step, bool undoing);
    void forgetRedoSteps();

    std::vector<Step> undoStack_;
    std::vector<Step> redoStack_;
    Step open_;
    Step collected_; // what the inverses of the step being undone or redone register
    int level_ = 0;
    bool eventGroupOpen_ = false;
    bool undoing_ = false;
    bool redoing_ = false;
    bool registrationEnabled_ = true;
    quint64 generation_ = 0;
    ChangeObserver observer_;
    // The context of the queued closing of the event's step; its death cancels it.
    QObject eventContext_;
};

} // namespace platform
