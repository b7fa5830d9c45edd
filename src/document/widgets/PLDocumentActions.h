// Identifiers of the application-wide actions a document window takes.
#pragma once

#include <QString>

namespace PLDocumentAction {
inline const QString kSaveDocument = QStringLiteral("saveDocument");
inline const QString kSaveDocumentAs = QStringLiteral("saveDocumentAs");
inline const QString kRevertDocumentToSaved = QStringLiteral("revertDocumentToSaved");
inline const QString kPrintDocument = QStringLiteral("printDocument");
inline const QString kPerformClose = QStringLiteral("performClose");
// The document-size sheet.
inline const QString kShowDocumentSize = QStringLiteral("showDocumentSize");
} // namespace PLDocumentAction
