// When the application's show-window commands are enabled and when they show their
// window: the shared windows differ in whether they need a document window to be main and
// whether a visible window disables its command.
#pragma once

enum class PLPanelRule {
    Always, // enabled and shown at any time (preferences)
    DocumentMain, // needs a main document window; shown even when visible (worksheet)
    DocumentMainWhileHidden, // needs a main document window and a hidden panel, for both
                             // the command and the showing (tool palette, attributes)
    HiddenNeedsDocumentMenu, // the command needs a main document window and a hidden
                             // panel; showing only needs a hidden panel (reserved lists)
};

namespace PLPanelRules {

// Whether the menu command is enabled.
bool isEnabled(PLPanelRule rule, bool documentIsMain, bool windowVisible);
// Whether performing the command shows the window.
bool shouldShow(PLPanelRule rule, bool documentIsMain, bool windowVisible);

} // namespace PLPanelRules
