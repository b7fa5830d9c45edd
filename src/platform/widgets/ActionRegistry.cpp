// Registration, target resolution, validation and menus of the application-wide actions.
#include "platform/widgets/ActionRegistry.h"

#include "platform/widgets/MainWindowTracker.h"

#include "platform/runtime/ProcessObjects.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QWidget>

namespace platform {

ActionRegistry& ActionRegistry::shared()
{
    return ProcessObjects::shared<ActionRegistry>([] { return new ActionRegistry; });
}

QAction* ActionRegistry::registerAction(
    const QString& id, const QString& title, const QKeySequence& shortcut, int tag)
{
    if (QAction* existing = actions_.value(id))
        return existing;
    QAction* action = makeAction(id, title, shortcut, tag);
    actions_.insert(id, action);
    return action;
}

QAction* ActionRegistry::registerVariant(
    const QString& id, const QString& variant, const QString& title, const QKeySequence& shortcut)
{
    const QString key = id + u'\x1f' + variant;
    if (QAction* existing = variants_.value(key))
        return existing;
    QAction* action = makeAction(id, title, shortcut, 0);
    variants_.insert(key, action);
    return action;
}

QAction* ActionRegistry::makeAction(
    const QString& id, const QString& title, const QKeySequence& shortcut, int tag)
{
    auto* action = new QAction(title, this);
    action->setObjectName(id);
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::ApplicationShortcut);
    action->setData(tag);
    connect(action, &QAction::triggered, this, [this, id, action] { run(id, *action); });
    identifiers_.insert(action, id);
    return action;
}

QAction* ActionRegistry::action(const QString& id) const
{
    return actions_.value(id);
}

QString ActionRegistry::identifierOf(const QAction* action) const
{
    return identifiers_.value(action);
}

void ActionRegistry::addFallbackTarget(ActionTarget* target)
{
    if (target && std::find(fallbacks_.begin(), fallbacks_.end(), target) == fallbacks_.end())
        fallbacks_.push_back(target);
}

void ActionRegistry::removeFallbackTarget(ActionTarget* target)
{
    std::erase(fallbacks_, target);
}

std::vector<ActionTarget*> ActionRegistry::candidateTargets() const
{
    std::vector<ActionTarget*> targets;
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (auto* target = dynamic_cast<ActionTarget*>(w))
            targets.push_back(target);
        if (w->isWindow())
            break;
    }
    if (auto* chain = dynamic_cast<ActionTargetChain*>(MainWindowTracker::shared().mainWindow())) {
        for (ActionTarget* target : chain->actionTargets())
            targets.push_back(target);
    }
    targets.insert(targets.end(), fallbacks_.begin(), fallbacks_.end());
    return targets;
}

ActionTarget* ActionRegistry::targetForAction(const QString& id) const
{
    for (ActionTarget* target : candidateTargets()) {
        if (target && target->respondsToAction(id))
            return target;
    }
    return nullptr;
}

bool ActionRegistry::validate(QAction& action)
{
    const QString id = identifierOf(&action);
    ActionTarget* target = id.isEmpty() ? nullptr : targetForAction(id);
    const bool enabled = target && target->validateAction(id, action);
    action.setEnabled(enabled);
    return enabled;
}

bool ActionRegistry::trigger(const QString& id)
{
    QAction* action = actions_.value(id);
    return action && run(id, *action);
}

bool ActionRegistry::run(const QString& id, QAction& action)
{
    // An action that opens a modal run must not be started again from inside it.
    if (running_)
        return false;
    ActionTarget* target = targetForAction(id);
    if (!target || !target->validateAction(id, action)) {
        action.setEnabled(true);
        return false;
    }
    running_ = true;
    target->performAction(id, action);
    running_ = false;
    action.setEnabled(true);
    return true;
}

void ActionRegistry::attachMenu(QMenu* menu)
{
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        for (QAction* action : menu->actions()) {
            if (!identifierOf(action).isEmpty())
                validate(*action);
        }
    });
    connect(menu, &QMenu::aboutToHide, this, [this, menu] {
        for (QAction* action : menu->actions()) {
            if (!identifierOf(action).isEmpty())
                action->setEnabled(true);
        }
    });
}

} // namespace platform
