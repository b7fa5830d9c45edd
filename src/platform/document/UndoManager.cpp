// The undo history: steps of inverses, the event's step closed on the next turn of the
// event loop, redo built from what undoing registered.
#include "platform/document/UndoManager.h"

#include <QTimer>

#include <algorithm>

namespace platform {

UndoManager::UndoManager() = default;

UndoManager::~UndoManager() = default;

void UndoManager::Step::add(Action action, UndoKind kind)
{
    actions.push_back(std::move(action));
    changes = changes || kind == UndoKind::Change;
}

void UndoManager::registerUndo(Action inverse, UndoKind kind)
{
    if (!registrationEnabled_ || !inverse)
        return;
    ++generation_;
    if (undoing_ || redoing_) {
        collected_.add(std::move(inverse), kind);
        return;
    }
    // Selecting between Undo and Redo changes nothing that redoing depends on: the
    // inverses name their objects, not the selection.
    if (kind == UndoKind::Change)
        forgetRedoSteps();
    if (level_ == 0 && !eventGroupOpen_) {
        eventGroupOpen_ = true;
        openGroup();
        // The step of this event ends when control is back in the event loop.
        QTimer::singleShot(0, &eventContext_, [this] { endEventGroup(); });
    }
    open_.add(std::move(inverse), kind);
}

void UndoManager::forgetRedoSteps()
{
    redoStack_.clear();
}

void UndoManager::beginUndoGrouping()
{
    // A gesture's group takes in whatever the event that started it registered before.
    if (eventGroupOpen_) {
        eventGroupOpen_ = false;
        return;
    }
    openGroup();
}

void UndoManager::endUndoGrouping()
{
    if (level_ > 0)
        closeGroup();
}

void UndoManager::endEventGroup()
{
    if (!eventGroupOpen_)
        return;
    eventGroupOpen_ = false;
    closeGroup();
}

void UndoManager::openGroup()
{
    ++level_;
}

void UndoManager::closeGroup()
{
    if (--level_ > 0 || open_.empty())
        return;
    undoStack_.push_back(std::move(open_));
    open_ = Step();
    if (observer_)
        observer_(ChangeKind::Done);
}

bool UndoManager::canUndo() const
{
    return !undoStack_.empty() || (eventGroupOpen_ && !open_.empty());
}

qsizetype UndoManager::undoStepCount() const
{
    return qsizetype(undoStack_.size()) + ((eventGroupOpen_ && !open_.empty()) ? 1 : 0);
}

qsizetype UndoManager::undoActionCount() const
{
    qsizetype count = qsizetype(open_.actions.size());
    for (const Step& step : undoStack_)
        count += qsizetype(step.actions.size());
    return count;
}

void UndoManager::undo()
{
    endEventGroup();
    // Undoing in the middle of a gesture would undo half of it.
    if (level_ > 0 || undoing_ || redoing_ || undoStack_.empty())
        return;
    // Selection changes made after the last change go back with it, so one Undo always
    // takes back a change a person can see. Those made before any change are undone one
    // at a time, since nothing else would undo them.
    const bool changeBelow
        = std::any_of(undoStack_.begin(), undoStack_.end(), [](const Step& step) { return step.changes; });
    do {
        Step step = std::move(undoStack_.back());
        undoStack_.pop_back();
        const bool changes = step.changes;
        runStep(std::move(step), true);
        if (changes || !changeBelow)
            break;
    } while (!undoStack_.empty());
}

void UndoManager::redo()
{
    endEventGroup();
    if (level_ > 0 || undoing_ || redoing_ || redoStack_.empty())
        return;
    // A change comes back with the selection changes that followed it; a selection change
    // that no change came before comes back alone, as it was undone.
    Step step = std::move(redoStack_.back());
    redoStack_.pop_back();
    const bool changes = step.changes;
    runStep(std::move(step), false);
    while (changes && !redoStack_.empty() && !redoStack_.back().changes) {
        step = std::move(redoStack_.back());
        redoStack_.pop_back();
        runStep(std::move(step), false);
    }
}

void UndoManager::runStep(Step step, bool undoing)
{
    ++generation_;
    (undoing ? undoing_ : redoing_) = true;
    collected_ = Step();
    for (auto it = step.actions.rbegin(); it != step.actions.rend(); ++it)
        (*it)();
    (undoing ? undoing_ : redoing_) = false;
    if (!collected_.empty())
        (undoing ? redoStack_ : undoStack_).push_back(std::move(collected_));
    collected_ = Step();
    if (observer_)
        observer_(undoing ? ChangeKind::Undone : ChangeKind::Redone);
}

void UndoManager::removeAllActions()
{
    ++generation_;
    undoStack_.clear();
    redoStack_.clear();
    open_ = Step();
    collected_ = Step();
}

} // namespace platform
