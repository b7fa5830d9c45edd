// The names and user-information keys of the exchange between the canvases and the tool
// palette and attributes panel. Neither side holds the other: a panel posts with itself
// as object and the canvas of the main window reads the value from it; a canvas reports
// with itself as object and its values in the user information.
#pragma once

#include <QString>

// Posted by the panels (object: the panel controller, no user information).
inline const QString PLToolPaletteToolDidChangeNotification
    = QStringLiteral("PLToolPaletteToolDidChangeNotification");
inline const QString PLAttributesColorDidChangeNotification
    = QStringLiteral("PLAttributesColorDidChangeNotification");
inline const QString PLAttributesBGColorDidChangeNotification
    = QStringLiteral("PLAttributesBGColorDidChangeNotification");
inline const QString PLAttributesLineWidthDidChangeNotification
    = QStringLiteral("PLAttributesLineWidthDidChangeNotification");
inline const QString PLAttributesArrowDidChangeNotification
    = QStringLiteral("PLAttributesArrowDidChangeNotification");
inline const QString PLAttributesLineTypeDidChangeNotification
    = QStringLiteral("PLAttributesLineTypeDidChangeNotification");
inline const QString PLAttributesRoundRectDidChangeNotification
    = QStringLiteral("PLAttributesRoundRectDidChangeNotification");

// Posted by a canvas (object: the canvas).
inline const QString PLGraphToolChangedToolPaletteNotification
    = QStringLiteral("PLGraphToolChangedToolPaletteNotification");
inline const QString PLGraphViewChangedAttributesNotification
    = QStringLiteral("PLGraphViewChangedAttributesNotification");
inline const QString PLGraphViewObjectAttributesNotification
    = QStringLiteral("PLGraphViewObjectAttributesNotification");

// User-information keys of the canvas reports.
namespace PLPanelKey {
inline const QString sSelectedTool = QStringLiteral("sSelectedTool"); // qint64, tool 0-5
inline const QString sSelectedColor = QStringLiteral("sSelectedColor"); // platform::Color
inline const QString sSelectedBGColor = QStringLiteral("sSelectedBGColor"); // platform::Color, with alpha
inline const QString sSelectedLineWidth = QStringLiteral("sSelectedLineWidth"); // double, points
inline const QString sSelectedArrow = QStringLiteral("sSelectedArrow"); // qint64, type x 10 + placement
inline const QString sSelectedLineType = QStringLiteral("sSelectedLineType"); // qint64
inline const QString sSelectedRoundRect = QStringLiteral("sSelectedRoundRect"); // qint64
inline const QString sRectSize = QStringLiteral("sRectSize"); // platform::Size
inline const QString sAngle = QStringLiteral("sAngle"); // qint64, whole degrees
inline const QString sExportedSize = QStringLiteral("sExportedSize"); // platform::Size
} // namespace PLPanelKey
