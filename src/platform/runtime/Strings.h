// Localized texts: tables of `"key" = "text";` lines, one file per table under the
// resources' strings folder, read once and kept.
#pragma once

#include <QString>

namespace platform {

// The text of `key` in `table` ("Localizable" when empty). A missing key answers
// `defaultValue`, or the key itself when that is empty, so a text missing from a table
// still shows something a person can report.
QString localizedString(const QString& key, const QString& table = QString(),
                        const QString& defaultValue = QString());

// Fills `placeholders` into a localized format, in order: each `%d`, `%ld`, `%i`, `%@`,
// `%s`, `%f` or `%g` takes the next argument's text, `%%` is a percent sign, and any
// other conversion stays as written. A format never reads more arguments than it is
// given, so a stray conversion in a translated text cannot crash.
QString substitutePlaceholders(const QString& format, const QStringList& placeholders);

// Where the tables are read from; tests may point it at a folder of their own.
void setStringsDirectory(const QString& folder);
QString stringsDirectory();

// Parses the text of one table; exposed for tests of damaged tables.
QHash<QString, QString> parseStringsTable(const QString& text);

} // namespace platform
