// What receives the application-wide actions: the in-place text editor, a document's
// canvas, the worksheet or the application. A target says which actions it takes, sets
// an action's enabled and checked state, and performs it.
#pragma once

#include <QString>

#include <vector>

class QAction;

namespace platform {

class ActionTarget {
public:
    virtual ~ActionTarget() = default;
    virtual bool respondsToAction(const QString& id) const = 0;
    // Sets the action's checked state where it has one; answers whether it is enabled.
    virtual bool validateAction(const QString& id, QAction& action) = 0;
    virtual void performAction(const QString& id, QAction& action) = 0;
};

// A window that offers targets when it is the main window (a document window offers its
// canvas, then itself), in the order they are asked.
class ActionTargetChain {
public:
    virtual ~ActionTargetChain() = default;
    virtual std::vector<ActionTarget*> actionTargets() = 0;
};

} // namespace platform
