// The shared windows the application's commands show, with the rule of each command.
// A part of the program that adds such a window adds its row here and its menu row in
// PLMainMenu.cpp.
#include "PLDelegate.h"

#include "EVReserveConstController2.h"
#include "EVReserveExpController2.h"
#include "PLAppActions.h"
#include "PLPrefController.h"

const std::vector<PLSharedWindow>& PLDelegate::sharedWindows()
{
    static const std::vector<PLSharedWindow> table {
        { PLAppAction::kShowPrefPanel, PLPanelRule::Always,
            [] { return PLPrefController::sharedPLPrefController(); },
            [](QWidget& w) { static_cast<PLPrefController&>(w).showWindow(); } },
        { PLAppAction::kShowReserveExpPanel, PLPanelRule::HiddenNeedsDocumentMenu,
            [] { return EVReserveExpController2::sharedEVReserveExpController2(); }, {} },
        { PLAppAction::kShowReserveConstPanel, PLPanelRule::HiddenNeedsDocumentMenu,
            [] { return EVReserveConstController2::sharedEVReserveConstController2(); }, {} },
    };
    return table;
}
