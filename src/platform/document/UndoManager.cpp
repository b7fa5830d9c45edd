// The undo history: steps of inverses, the event's step closed on the next turn of the
// event loop, redo built from what undoing registered.
#include "platform/document/UndoManager.h"

#include <QTimer>

namespace platform {

UndoManager::UndoManager() = default;

UndoManager::~UndoManager() = default;

void UndoManager::registerUndo(Action inverse)
{
    if (!registrationEnabled_ || !inverse)
        return;
    ++generation_;
    if (undoing_ || redoing_) {
        collected_.push_back(std::move(inverse));
        return;
    }
    forgetRedoSteps();
    if (level_ == 0 && !eventGroupOpen_) {
        eventGroupOpen_ = true;
        openGroup();
        // The step of this event ends when control is back in the event loop.
        QTimer::singleShot(0, &eventContext_, [this] { endEventGroup(); });
    }
    open_.push_back(std::move(inverse));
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
    open_.clear();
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
    qsizetype count = qsizetype(open_.size());
    for (const Step& step : undoStack_)
        count += qsizetype(step.size());
    return count;
}

void UndoManager::undo()
{
    endEventGroup();
    // Undoing in the middle of a gesture would undo half of it.
    if (level_ > 0 || undoing_ || redoing_ || undoStack_.empty())
        return;
    Step step = std::move(undoStack_.back());
    undoStack_.pop_back();
    runStep(std::move(step), true);
}

void UndoManager::redo()
{
    endEventGroup();
    if (level_ > 0 || undoing_ || redoing_ || redoStack_.empty())
        return;
    Step step = std::move(redoStack_.back());
    redoStack_.pop_back();
    runStep(std::move(step), false);
}

void UndoManager::runStep(Step step, bool undoing)
{
    ++generation_;
    (undoing ? undoing_ : redoing_) = true;
    collected_.clear();
    for (auto it = step.rbegin(); it != step.rend(); ++it)
        (*it)();
    (undoing ? undoing_ : redoing_) = false;
    if (!collected_.empty())
        (undoing ? redoStack_ : undoStack_).push_back(std::move(collected_));
    collected_.clear();
    if (observer_)
        observer_(undoing ? ChangeKind::Undone : ChangeKind::Redone);
}

void UndoManager::removeAllActions()
{
    ++generation_;
    undoStack_.clear();
    redoStack_.clear();
    open_.clear();
    collected_.clear();
}

} // namespace platform
