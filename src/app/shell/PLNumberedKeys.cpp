// Reading of numbered-key lists from a strings table.
#include "app/shell/PLNumberedKeys.h"

#include "platform/runtime/Strings.h"

namespace PLNumberedKeys {

QStringList texts(const QString& prefix, const QString& table)
{
    QStringList out;
    // A table is finite, so the first missing index always comes; the bound only guards
    // against a table made of thousands of numbered keys.
    for (long index = 0; index < 10000; ++index) {
        const QString key = prefix + QString::number(index);
        const QString value = platform::localizedString(key, table);
        if (value == key)
            break;
        out << value;
    }
    return out;
}

QString text(const QString& key, const QString& table)
{
    return platform::localizedString(key, table);
}

} // namespace PLNumberedKeys
