// The menus of the program: one table of every menu command, from which each document
// window's menu bar is filled. A command is a row: its menu, its action identifier, the
// key of its title, its shortcut and who performs it. To add a command, add its row here
// and let its target answer the identifier (platform::ActionTarget).
#pragma once

#include <QString>

#include <vector>

class QMenu;
class QMenuBar;

// Who performs a command; the action registry finds the object at the moment of use.
enum class PLMenuTarget {
    Application, // the delegate (PLDelegate)
    Document, // the main document's window
    Canvas, // the main document's canvas (or the in-place text editor while it edits)
    Worksheet, // the shared worksheet window
};

struct PLMenuItem {
    QString menu; // one of PLMainMenu's menu identifiers
    QString actionId; // empty for a separator
    QString titleKey; // key of the title in `table`
    QString shortcut; // portable key text such as "Ctrl+Shift+S", or empty
    PLMenuTarget target = PLMenuTarget::Application;
    QString table = QStringLiteral("MainMenu"); // the strings table of the title
    // A submenu named by actionId: it holds the rows whose menu is that name, and the
    // items made at run time.
    bool submenu = false;
    // A further item of a command whose other items share its actionId, told apart by its
    // title (the export items: the canvas writes the format the item's title names).
    bool variant = false;
};

class PLMainMenu {
public:
    static inline const QString kStringsTable = QStringLiteral("MainMenu");
    static inline const QString kFileMenu = QStringLiteral("File");
    static inline const QString kEditMenu = QStringLiteral("Edit");
    static inline const QString kArrangeMenu = QStringLiteral("Arrange");
    static inline const QString kWindowMenu = QStringLiteral("Window");
    static inline const QString kHelpMenu = QStringLiteral("Help");
    // The File menu's submenu of export formats.
    static inline const QString kExportMenu = QStringLiteral("exportMenu");

    // The menus in menu-bar order; a menu without rows is left out.
    static const std::vector<QString>& menus();
    // Every command, in menu order.
    static const std::vector<PLMenuItem>& items();

    // Registers each row's action with the action registry (once per process) and fills
    // `menuBar` with the menus, each validated as it opens.
    static void fillMenuBar(QMenuBar& menuBar);
    // The menu of a filled menu bar with the given identifier (or a submenu's action
    // identifier); null when there is none.
    static QMenu* menuNamed(QMenuBar& menuBar, const QString& identifier);
};
