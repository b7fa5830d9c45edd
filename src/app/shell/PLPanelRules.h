// When the application's show-window commands are enabled and when they show their
// window: the shared windows differ in whether they need a document window to be main.
// A command whose window is open brings it to the front, so a panel covered by another
// window can always be had again; the command is therefore not disabled by a visible
// window.
#pragma once

enum class PLPanelRule {
    Always, // enabled and shown at any time (preferences)
    DocumentMain, // needs a main document window (worksheet)
    DocumentMainWhileHidden, // needs a main document window, for the command and the
                             // showing of a hidden panel (tool palette, attributes)
    HiddenNeedsDocumentMenu, // the command needs a main document window; showing a hidden
                             // panel does not (reserved lists)
};

namespace PLPanelRules {

// Whether the menu command is enabled.
bool isEnabled(PLPanelRule rule, bool documentIsMain, bool windowVisible);
// Whether performing the command shows the hidden window.
bool shouldShow(PLPanelRule rule, bool documentIsMain, bool windowVisible);

} // namespace PLPanelRules
