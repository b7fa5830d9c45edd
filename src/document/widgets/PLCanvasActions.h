// Identifiers of the application-wide actions the canvas of a document takes (menus,
// shortcuts and validation all use them), named after the menu commands.
#pragma once

#include "document/clipboard/PLPasteboardTypes.h"

#include <QString>

namespace PLCanvasAction {
// Undo and Redo of the document, or of the typing while the in-place editor has focus.
inline const QString kUndo = QStringLiteral("undo");
inline const QString kRedo = QStringLiteral("redo");
inline const QString kShowRegendsDataLabels = QStringLiteral("showRegendsDataLabels");
inline const QString kPaste = QStringLiteral("paste");
inline const QString kDelete = QStringLiteral("delete");
inline const QString kCopy = QStringLiteral("copy");
inline const QString kCut = QStringLiteral("cut");
inline const QString kDuplicate = QStringLiteral("duplicate");
inline const QString kBringToFront = QStringLiteral("bringToFront");
inline const QString kSendToBack = QStringLiteral("sendToBack");
inline const QString kExportAs = QStringLiteral("exportAs");
inline const QString kSelectAll = QStringLiteral("selectAll");
inline const QString kRotateLeft = QStringLiteral("rotateLeft");
inline const QString kPutLinesVertically = QStringLiteral("putLinesVertically");
inline const QString kShowAxisDetails = QStringLiteral("showAxisDetails");
inline const QString kShowSymbolLine = QStringLiteral("showSymbolLine");
// The font panel, converting the fonts of the selected objects.
inline const QString kOrderFrontFontPanel = QStringLiteral("orderFrontFontPanel");
} // namespace PLCanvasAction
