// The one table of application-wide actions. Each action is registered once by its
// identifier; its target is found when it is used: the focused widget and its parents
// (the in-place editor), else the targets of the main window (its canvas), else the
// fallback targets (the worksheet, the application). An action is validated before it
// runs as well as when its menu opens, since a shortcut fires without a menu.
#pragma once

#include "platform/widgets/ActionTarget.h"

#include <QHash>
#include <QKeySequence>
#include <QObject>
#include <QString>

#include <vector>

class QAction;
class QMenu;

namespace platform {

class ActionRegistry : public QObject {
    Q_OBJECT
public:
    static ActionRegistry& shared();

    // The action of `id`, made on first registration; a later registration of the same
    // identifier answers the same action. The tag (a menu item's tag) is the action's data.
    QAction* registerAction(
        const QString& id, const QString& title, const QKeySequence& shortcut = {}, int tag = 0);
    // A further menu item of the command `id`, told apart from the command's other items
    // by `variant` and by its title, which its target reads when it runs (one command can
    // write two formats); made once per variant, validated and performed as the command.
    QAction* registerVariant(
        const QString& id, const QString& variant, const QString& title, const QKeySequence& shortcut = {});
    QAction* action(const QString& id) const;
    QString identifierOf(const QAction* action) const;

    // Fallbacks after the main window's targets, asked in the order added.
    void addFallbackTarget(ActionTarget* target);
    void removeFallbackTarget(ActionTarget* target);

    // The target that takes `id` now; null when none does.
    ActionTarget* targetForAction(const QString& id) const;
    // Updates the action's enabled (and checked) state from its target; an action no
    // target takes is disabled.
    bool validate(QAction& action);
    // Validates, then performs; answers whether it ran.
    bool trigger(const QString& id);

    // The menu's actions are validated as it opens and enabled again as it closes, so a
    // shortcut is never lost to a state computed for an earlier menu.
    void attachMenu(QMenu* menu);

private:
    ActionRegistry() = default;
    std::vector<ActionTarget*> candidateTargets() const;
    QAction* makeAction(const QString& id, const QString& title, const QKeySequence& shortcut, int tag);
    bool run(const QString& id, QAction& action);

    QHash<QString, QAction*> actions_;
    QHash<QString, QAction*> variants_;
    // The command of every action made here, variants included.
    QHash<const QAction*, QString> identifiers_;
    std::vector<ActionTarget*> fallbacks_;
    bool running_ = false;
};

} // namespace platform
