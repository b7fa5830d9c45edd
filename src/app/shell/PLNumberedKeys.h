// Lists kept in a strings table as numbered keys ("_manual_0", "_manual_1", ...): the
// Help menu's manuals, the examples and the sample data are named this way.
#pragma once

#include <QString>
#include <QStringList>

namespace PLNumberedKeys {

inline const QString kStringsTable = QStringLiteral("PLLocalizable2");
inline const QString kManualPrefix = QStringLiteral("_manual_");
inline const QString kExamplePrefix = QStringLiteral("_sampleDoc_");
inline const QString kSampleDataPrefix = QStringLiteral("_sampleData_");
inline const QString kReadMeKey = QStringLiteral("_ReadMe");
inline const QString kOpenExampleKey = QStringLiteral("_openExample");

// The texts of prefix + 0, prefix + 1, ... up to the first key the table does not hold.
QStringList texts(const QString& prefix, const QString& table = kStringsTable);

// The text of one key of the table (the key itself when missing).
QString text(const QString& key, const QString& table = kStringsTable);

} // namespace PLNumberedKeys
