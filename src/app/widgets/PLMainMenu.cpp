// The table of menu commands and the filling of menu bars from it.
#include "app/widgets/PLMainMenu.h"

#include "app/shell/PLNumberedKeys.h"
#include "app/widgets/PLAppActions.h"
#include "app/widgets/worksheet/PLWorkSheetWindow.h"
#include "document/widgets/PLCanvasActions.h"
#include "document/widgets/PLDocumentActions.h"

#include "platform/runtime/Strings.h"
#include "platform/widgets/ActionRegistry.h"

#include <QAction>
#include <QHash>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace {

using T = PLMenuTarget;

PLMenuItem separator(const QString& menu)
{
    return { menu, QString(), QString(), QString(), T::Application };
}

PLMenuItem submenu(const QString& menu, const QString& name, const QString& titleKey)
{
    return { menu, name, titleKey, QString(), T::Application, PLMainMenu::kStringsTable, true };
}

PLMenuItem variant(const QString& menu, const QString& id, const QString& titleKey, const QString& shortcut,
    PLMenuTarget target)
{
    return { menu, id, titleKey, shortcut, target, PLMainMenu::kStringsTable, false, true };
}

} // namespace

const std::vector<QString>& PLMainMenu::menus()
{
    static const std::vector<QString> list { kFileMenu, kEditMenu, kArrangeMenu, kWindowMenu, kHelpMenu };
    return list;
}

const std::vector<PLMenuItem>& PLMainMenu::items()
{
    namespace A = PLAppAction;
    namespace D = PLDocumentAction;
    namespace C = PLCanvasAction;
    static const std::vector<PLMenuItem> table {
        // menu, action, title key, shortcut, target
        { kFileMenu, A::kNewDocument, "menu_New", "Ctrl+N", T::Application },
        { kFileMenu, A::kOpenDocument, "menu_Open", "Ctrl+O", T::Application },
        separator(kFileMenu),
        { kFileMenu, D::kPerformClose, "menu_Close", "Ctrl+W", T::Document },
        { kFileMenu, D::kSaveDocument, "menu_Save", "Ctrl+S", T::Document },
        { kFileMenu, D::kSaveDocumentAs, "menu_SaveAs", "Ctrl+Shift+S", T::Document },
        { kFileMenu, D::kRevertDocumentToSaved, "menu_Revert", "", T::Document },
        separator(kFileMenu),
        { kFileMenu, PLWorkSheetAction::kAddFile, "menu_AddFile", "", T::Worksheet },
        { kFileMenu, PLWorkSheetAction::kSaveData, "menu_SaveData", "", T::Worksheet },
        { kFileMenu, PLWorkSheetAction::kSaveAsTextFile, "menu_SaveAsTextFile", "", T::Worksheet },
        separator(kFileMenu),
        // The canvas writes EPS for the item titled "EPS" and PDF for every other one.
        submenu(kFileMenu, kExportMenu, "menu_Export"),
        variant(kExportMenu, C::kExportAs, "menu_ExportPDF", "Ctrl+E", T::Canvas),
        variant(kExportMenu, C::kExportAs, "menu_ExportEPS", "Ctrl+Shift+E", T::Canvas),
        { kFileMenu, D::kShowDocumentSize, "menu_DocumentSize", "", T::Document },
        { kFileMenu, D::kPrintDocument, "menu_Print", "Ctrl+P", T::Document },
        separator(kFileMenu),
        { kFileMenu, A::kTerminate, "menu_Quit", "Ctrl+Q", T::Application },

        { kEditMenu, C::kUndo, "menu_Undo", "Ctrl+Z", T::Canvas },
        { kEditMenu, C::kRedo, "menu_Redo", "Ctrl+Shift+Z", T::Canvas },
        separator(kEditMenu),
        { kEditMenu, C::kCut, "menu_Cut", "Ctrl+X", T::Canvas },
        { kEditMenu, C::kCopy, "menu_Copy", "Ctrl+C", T::Canvas },
        { kEditMenu, C::kPaste, "menu_Paste", "Ctrl+V", T::Canvas },
        { kEditMenu, C::kDelete, "menu_Delete", "", T::Canvas },
        { kEditMenu, C::kDuplicate, "menu_Duplicate", "Ctrl+D", T::Canvas },
        { kEditMenu, C::kSelectAll, "menu_SelectAll", "Ctrl+A", T::Canvas },
        separator(kEditMenu),
        { kEditMenu, A::kShowPrefPanel, "menu_Preferences", "Ctrl+,", T::Application },

        { kArrangeMenu, C::kBringToFront, "menu_BringToFront", "Ctrl+Shift+F", T::Canvas },
        { kArrangeMenu, C::kSendToBack, "menu_SendToBack", "Ctrl+Shift+B", T::Canvas },
        separator(kArrangeMenu),
        { kArrangeMenu, C::kShowAxisDetails, "menu_AxisDetails", "", T::Canvas },
        { kArrangeMenu, C::kShowSymbolLine, "menu_SymbolLine", "", T::Canvas },
        { kArrangeMenu, C::kOrderFrontFontPanel, "menu_ShowFonts", "Ctrl+T", T::Canvas },

        { kWindowMenu, A::kShowWorkSheet, "menu_Worksheet", "Ctrl+1", T::Application },
        { kWindowMenu, A::kShowToolPalette, "menu_ToolPalette", "", T::Application },
        { kWindowMenu, A::kShowAttributes, "menu_Attributes", "", T::Application },
        { kWindowMenu, A::kShowReserveExpPanel, "menu_ReserveExpPanel", "", T::Application },
        { kWindowMenu, A::kShowReserveConstPanel, "menu_ReserveConstPanel", "", T::Application },

        { kHelpMenu, A::kShowManReader, PLNumberedKeys::kReadMeKey, "", T::Application,
            PLNumberedKeys::kStringsTable },
        { kHelpMenu, A::kOpenExampleMenu, PLNumberedKeys::kOpenExampleKey, "", T::Application,
            PLNumberedKeys::kStringsTable, true },
        separator(kHelpMenu),
        { kHelpMenu, A::kOpenPloriaOnTheWeb, "menu_OnTheWeb", "", T::Application },
        { kHelpMenu, A::kOpenApplicationFolder, "menu_ApplicationFolder", "", T::Application },
        { kHelpMenu, A::kShowCheckVersionPanel, "menu_CheckVersion", "", T::Application },
    };
    return table;
}

void PLMainMenu::fillMenuBar(QMenuBar& menuBar)
{
    platform::ActionRegistry& registry = platform::ActionRegistry::shared();
    for (const QString& menuId : menus()) {
        QMenu* top = nullptr;
        // This menu's submenus by name; their rows follow the submenu's own row.
        QHash<QString, QMenu*> submenus;
        for (const PLMenuItem& item : items()) {
            QMenu* menu = item.menu == menuId ? top : submenus.value(item.menu);
            if (item.menu == menuId && !menu) {
                top = menu = menuBar.addMenu(
                    platform::localizedString(QStringLiteral("menu_") + menuId, kStringsTable));
                top->setObjectName(menuId);
                registry.attachMenu(top);
            }
            if (!menu)
                continue;
            if (item.actionId.isEmpty()) {
                menu->addSeparator();
                continue;
            }
            const QString title = platform::localizedString(item.titleKey, item.table);
            if (item.submenu) {
                QMenu* sub = menu->addMenu(title);
                sub->setObjectName(item.actionId);
                registry.attachMenu(sub);
                submenus.insert(item.actionId, sub);
                continue;
            }
            menu->addAction(item.variant
                    ? registry.registerVariant(
                        item.actionId, item.titleKey, title, QKeySequence(item.shortcut))
                    : registry.registerAction(item.actionId, title, QKeySequence(item.shortcut)));
        }
    }
}

QMenu* PLMainMenu::menuNamed(QMenuBar& menuBar, const QString& identifier)
{
    return menuBar.findChild<QMenu*>(identifier);
}
