// Identifiers of the application-wide actions the application itself takes (the delegate),
// named after the menu commands.
#pragma once

#include <QString>

namespace PLAppAction {
inline const QString kNewDocument = QStringLiteral("newDocument");
inline const QString kOpenDocument = QStringLiteral("openDocument");
inline const QString kTerminate = QStringLiteral("terminate");
inline const QString kShowPrefPanel = QStringLiteral("showPrefPanel");
inline const QString kShowWorkSheet = QStringLiteral("showWorkSheet");
inline const QString kShowToolPalette = QStringLiteral("showToolPalette");
inline const QString kShowAttributes = QStringLiteral("showAttributes");
inline const QString kShowReserveExpPanel = QStringLiteral("showReserveExpPanel");
inline const QString kShowReserveConstPanel = QStringLiteral("showReserveConstPanel");
inline const QString kShowCheckVersionPanel = QStringLiteral("showCheckVersionPanel");
inline const QString kShowManReader = QStringLiteral("showManReader");
inline const QString kOpenPloriaOnTheWeb = QStringLiteral("openPloriaOnTheWeb");
inline const QString kOpenApplicationFolder = QStringLiteral("openApplicationFolder");
// Not an action: the object name of the Help menu's examples submenu.
inline const QString kOpenExampleMenu = QStringLiteral("openExample");
} // namespace PLAppAction
