// Application-wide actions: the target is found when the action is used (focused widget,
// then the main window's targets, then the fallbacks), validation decides before a
// shortcut runs, and menus show the state computed as they open.
#include "platform/widgets/ActionRegistry.h"
#include "platform/widgets/MainWindowTracker.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

namespace {

// A target that takes some actions, enabled while `enabled` holds, and counts runs.
struct Target : platform::ActionTarget {
    explicit Target(QStringList ids)
        : taken(std::move(ids))
    {
    }
    bool respondsToAction(const QString& id) const override { return taken.contains(id); }
    bool validateAction(const QString&, QAction& action) override
    {
        action.setCheckable(true);
        action.setChecked(checked);
        return enabled;
    }
    void performAction(const QString& id, QAction&) override { performed << id; }
    QStringList taken;
    bool enabled = true;
    bool checked = false;
    QStringList performed;
};

// A window whose targets are its own, as a document window offers its canvas.
struct ChainWindow : QWidget, platform::ActionTargetChain {
    std::vector<platform::ActionTarget*> actionTargets() override { return targets; }
    std::vector<platform::ActionTarget*> targets;
};

// A focusable editor that takes copy itself, as the in-place text editor does.
struct Editor : QLineEdit, Target {
    Editor()
        : Target({ "copy" })
    {
    }
};

TEST(ActionRegistry, TargetIsResolvedWhenUsedAndValidatedBeforeItRuns)
{
    platform::ActionRegistry& registry = platform::ActionRegistry::shared();
    QAction* copy = registry.registerAction("copy", "Copy", QKeySequence::Copy);
    QAction* front = registry.registerAction("bringToFront", "Bring to Front", {}, 3);
    EXPECT_EQ(registry.registerAction("copy", "Copy again"), copy);
    EXPECT_EQ(front->data().toInt(), 3);

    Target canvas({ "copy", "bringToFront" });
    Target application({ "copy", "about" });
    ChainWindow document;
    document.targets = { &canvas };
    auto* editor = new Editor;
    (new QVBoxLayout(&document))->addWidget(editor);
    document.show();
    platform::MainWindowTracker::shared().registerWindow(&document, true);
    platform::MainWindowTracker::shared().setMainWindow(&document);
    registry.addFallbackTarget(&application);

    EXPECT_EQ(registry.targetForAction("copy"), &canvas);
    EXPECT_EQ(registry.targetForAction("about"), &application);
    EXPECT_EQ(registry.targetForAction("zoom"), nullptr);
    QApplication::setActiveWindow(&document);
    editor->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), editor);
    EXPECT_EQ(registry.targetForAction("copy"), static_cast<platform::ActionTarget*>(editor))
        << "the focused editor first";
    EXPECT_EQ(registry.targetForAction("bringToFront"), &canvas) << "what the editor does not take";
    editor->clearFocus();

    // A disabled action does not run, whether from a menu or a shortcut.
    canvas.enabled = false;
    EXPECT_FALSE(registry.trigger("bringToFront"));
    canvas.enabled = true;
    front->trigger();
    EXPECT_EQ(canvas.performed, QStringList { "bringToFront" });
    EXPECT_TRUE(front->isEnabled()) << "left enabled so its shortcut can fire and validate again";

    // Without a main window the fallback takes the action.
    platform::MainWindowTracker::shared().setMainWindow(nullptr);
    EXPECT_EQ(registry.targetForAction("copy"), &application);
    EXPECT_FALSE(registry.validate(*front)) << "no target takes it";
    registry.removeFallbackTarget(&application);
}

TEST(ActionRegistry, MenuShowsTheValidatedStateWhileOpen)
{
    platform::ActionRegistry& registry = platform::ActionRegistry::shared();
    QAction* legend = registry.registerAction("showRegendsDataLabels", "Legend");
    Target canvas({ "showRegendsDataLabels" });
    canvas.enabled = false;
    canvas.checked = true;
    registry.addFallbackTarget(&canvas);
    QMenu menu;
    menu.addAction(legend);
    registry.attachMenu(&menu);
    emit menu.aboutToShow();
    EXPECT_FALSE(legend->isEnabled());
    EXPECT_TRUE(legend->isChecked());
    emit menu.aboutToHide();
    EXPECT_TRUE(legend->isEnabled());
    registry.removeFallbackTarget(&canvas);
}

TEST(ActionRegistry, VariantsOfACommandRunItWithTheirOwnItem)
{
    platform::ActionRegistry& registry = platform::ActionRegistry::shared();
    QAction* pdf = registry.registerVariant("export", "pdf", "PDF…", QKeySequence("Ctrl+E"));
    QAction* eps = registry.registerVariant("export", "eps", "EPS…");
    ASSERT_NE(pdf, eps);
    EXPECT_EQ(registry.registerVariant("export", "eps", "EPS again"), eps);
    EXPECT_EQ(registry.identifierOf(pdf), "export");
    EXPECT_EQ(registry.identifierOf(eps), "export");

    // The target is told which item ran: it reads the item's title.
    struct TitleTarget : Target {
        TitleTarget()
            : Target({ "export" })
        {
        }
        void performAction(const QString&, QAction& action) override { performed << action.text(); }
    } canvas;
    registry.addFallbackTarget(&canvas);
    eps->trigger();
    pdf->trigger();
    EXPECT_EQ(canvas.performed, (QStringList { "EPS…", "PDF…" }));
    canvas.enabled = false;
    EXPECT_FALSE(registry.validate(*eps)) << "validated as the command";
    eps->trigger();
    EXPECT_EQ(canvas.performed.size(), 2);
    registry.removeFallbackTarget(&canvas);
}

} // namespace
