// The keys of a source's per-curve header container and the notification a source posts,
// spelled once so the parser, the graph and the panels agree on them.
#pragma once

#include <QString>

// Per-curve settings; a value for segment n >= 1 is stored under the key followed by
// "_n" (PLDataSource::segmentKey).
inline const QString sDataLabelIndex = QStringLiteral("sDataLabelIndex");
inline const QString sDataEnableIndex = QStringLiteral("sDataEnableIndex");
inline const QString sYScaleIndex = QStringLiteral("sYScaleIndex");
inline const QString sSymbolLineIndex = QStringLiteral("sSymbolLineIndex");
inline const QString sSymbolTypeIndex = QStringLiteral("sSymbolTypeIndex");
inline const QString sLineTypeIndex = QStringLiteral("sLineTypeIndex");
inline const QString sErrorBarIndex = QStringLiteral("sErrorBarIndex");

// Posted by a source after a failed parse, with the source as object; the worksheet
// then selects the source's error range.
inline const QString PLErrorSelectionNotification = QStringLiteral("PLErrorSelectionNotification");
