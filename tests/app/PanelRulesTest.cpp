// The show-window commands: enabled by the main window (an open panel's command brings it
// to the front), and shown by their own, looser rule.
#include "app/shell/PLPanelRules.h"

#include <gtest/gtest.h>

TEST(PanelRulesTest, EnablingAndShowingTable)
{
    struct Case {
        PLPanelRule rule;
        const char* name;
        // For (document main, visible): (F,F) (F,T) (T,F) (T,T)
        bool enabled[4];
        bool shows[4];
    };
    const Case cases[] = {
        { PLPanelRule::Always, "preferences", { true, true, true, true }, { true, true, true, true } },
        { PLPanelRule::DocumentMain, "worksheet", { false, false, true, true }, { true, true, true, true } },
        { PLPanelRule::DocumentMainWhileHidden, "tool palette", { false, false, true, true },
            { false, false, true, false } },
        { PLPanelRule::HiddenNeedsDocumentMenu, "reserved lists", { false, false, true, true },
            { true, false, true, false } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 4; ++i) {
            const bool documentMain = i >= 2;
            const bool visible = i % 2 == 1;
            EXPECT_EQ(PLPanelRules::isEnabled(c.rule, documentMain, visible), c.enabled[i]) << i;
            EXPECT_EQ(PLPanelRules::shouldShow(c.rule, documentMain, visible), c.shows[i]) << i;
        }
    }
}
