// The clipboard and drag formats a canvas writes and reads, as MIME types: the own type
// carrying a keyed archive of canvas objects, and the formats other programs understand.
#pragma once

#include <QString>

// The own type: a keyed archive whose root is the array of the copied objects.
inline const QString PLObjectsPasteboardType = QStringLiteral("application/x-ploria-objects");

namespace PLPasteboardType {
inline const QString kPdf = QStringLiteral("application/pdf");
inline const QString kTiff = QStringLiteral("image/tiff");
inline const QString kPng = QStringLiteral("image/png");
inline const QString kPlainText = QStringLiteral("text/plain");
} // namespace PLPasteboardType
