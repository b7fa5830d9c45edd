// The enabling and showing rules of the show-window commands.
#include "app/shell/PLPanelRules.h"

namespace PLPanelRules {

bool isEnabled(PLPanelRule rule, bool documentIsMain, bool)
{
    switch (rule) {
    case PLPanelRule::Always:
        return true;
    case PLPanelRule::DocumentMain:
    case PLPanelRule::DocumentMainWhileHidden:
    case PLPanelRule::HiddenNeedsDocumentMenu:
        return documentIsMain;
    }
    return true;
}

bool shouldShow(PLPanelRule rule, bool documentIsMain, bool windowVisible)
{
    switch (rule) {
    case PLPanelRule::Always:
        return true;
    case PLPanelRule::DocumentMain:
        return true;
    case PLPanelRule::DocumentMainWhileHidden:
        return documentIsMain && !windowVisible;
    case PLPanelRule::HiddenNeedsDocumentMenu:
        return !windowVisible;
    }
    return false;
}

} // namespace PLPanelRules
