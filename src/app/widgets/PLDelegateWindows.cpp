// The shared windows the application's commands show, with the rule of each command.
// A part of the program that adds such a window adds its row here and its menu row in
// PLMainMenu.cpp.
#include "app/widgets/PLDelegate.h"

#include "app/widgets/windows/EVReserveConstController2.h"
#include "app/widgets/windows/EVReserveExpController2.h"
#include "platform/widgets/MainWindowTracker.h"
#include "app/widgets/PLAppActions.h"
#include "document/widgets/panels/PLAttributesController.h"
#include "app/widgets/windows/PLPrefController.h"
#include "document/widgets/panels/PLToolPaletteController.h"
#include "app/widgets/worksheet/PLWorkSheetWindow.h"

const std::vector<PLSharedWindow>& PLDelegate::sharedWindows()
{
    static const std::vector<PLSharedWindow> table {
        { PLAppAction::kShowPrefPanel, PLPanelRule::Always,
            [] { return PLPrefController::sharedPLPrefController(); },
            [](QWidget& w) { static_cast<PLPrefController&>(w).showWindow(); } },
        // The palettes never take the focus from the document: shown, they take the main
        // window's values without being activated.
        { PLAppAction::kShowToolPalette, PLPanelRule::DocumentMainWhileHidden,
            [] { return &PLToolPaletteController::sharedPLToolPaletteController(); },
            [](QWidget& w) {
                auto& palette = static_cast<PLToolPaletteController&>(w);
                palette.show();
                palette.setMainWindow(platform::MainWindowTracker::shared().mainWindow());
            } },
        { PLAppAction::kShowAttributes, PLPanelRule::DocumentMainWhileHidden,
            [] { return &PLAttributesController::sharedPLAttributesController(); },
            [](QWidget& w) {
                auto& panel = static_cast<PLAttributesController&>(w);
                panel.show();
                panel.setMainWindow(platform::MainWindowTracker::shared().mainWindow());
            } },
        { PLAppAction::kShowReserveExpPanel, PLPanelRule::HiddenNeedsDocumentMenu,
            [] { return EVReserveExpController2::sharedEVReserveExpController2(); }, {} },
        { PLAppAction::kShowReserveConstPanel, PLPanelRule::HiddenNeedsDocumentMenu,
            [] { return EVReserveConstController2::sharedEVReserveConstController2(); }, {} },
        { PLAppAction::kShowWorkSheet, PLPanelRule::DocumentMain,
            [] { return &PLWorkSheetWindow::sharedPLWorkSheetController(); },
            [](QWidget& w) { static_cast<PLWorkSheetWindow&>(w).showWorkSheet(); } },
    };
    return table;
}
