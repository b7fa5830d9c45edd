// Reading of the strings tables and safe placeholder substitution.
#include "platform/runtime/Strings.h"

#include <QFile>
#include <QHash>
#include <QStringList>

namespace platform {

namespace {

struct Tables {
    QString folder;
    QHash<QString, QHash<QString, QString>> loaded;
};

Tables& tables()
{
    static Tables t;
    return t;
}

// The tables are compiled into the library as Qt resources, so a program finds them
// wherever it is installed and whatever folder it was built in.
QString defaultFolder()
{
    return QStringLiteral(":/ploria/strings");
}

// Reads one quoted literal starting at `i` (on the opening quote); answers false when
// the literal does not close.
bool readQuoted(const QString& text, qsizetype& i, QString& out)
{
    out.clear();
    ++i;
    while (i < text.size()) {
        const QChar c = text[i++];
        if (c == u'"')
            return true;
        if (c == u'\\' && i < text.size()) {
            const QChar e = text[i++];
            switch (e.unicode()) {
            case 'n':
                out += u'\n';
                break;
            case 't':
                out += u'\t';
                break;
            case 'r':
                out += u'\r';
                break;
            default:
                out += e;
                break;
            }
            continue;
        }
        out += c;
    }
    return false;
}

void skipSpaceAndComments(const QString& text, qsizetype& i)
{
    while (i < text.size()) {
        if (text[i].isSpace()) {
            ++i;
        } else if (text.mid(i, 2) == QLatin1String("//")) {
            while (i < text.size() && text[i] != u'\n')
                ++i;
        } else if (text.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? text.size() : end + 2;
        } else {
            return;
        }
    }
}

} // namespace

QHash<QString, QString> parseStringsTable(const QString& text)
{
    QHash<QString, QString> result;
    qsizetype i = 0;
    while (true) {
        skipSpaceAndComments(text, i);
        if (i >= text.size())
            break;
        QString key, value;
        if (text[i] != u'"' || !readQuoted(text, i, key))
            break; // damaged from here on: keep what was read
        skipSpaceAndComments(text, i);
        if (i >= text.size() || text[i] != u'=')
            break;
        ++i;
        skipSpaceAndComments(text, i);
        if (i >= text.size() || text[i] != u'"' || !readQuoted(text, i, value))
            break;
        skipSpaceAndComments(text, i);
        if (i < text.size() && text[i] == u';')
            ++i;
        result.insert(key, value);
    }
    return result;
}

void setStringsDirectory(const QString& folder)
{
    tables().folder = folder;
    tables().loaded.clear();
}

QString stringsDirectory()
{
    if (tables().folder.isEmpty())
        tables().folder = defaultFolder();
    return tables().folder;
}

QString localizedString(const QString& key, const QString& table, const QString& defaultValue)
{
    const QString name = table.isEmpty() ? QStringLiteral("Localizable") : table;
    Tables& t = tables();
    auto it = t.loaded.find(name);
    if (it == t.loaded.end()) {
        QFile file(stringsDirectory() + u'/' + name + QStringLiteral(".strings"));
        QHash<QString, QString> entries;
        if (file.open(QIODevice::ReadOnly))
            entries = parseStringsTable(QString::fromUtf8(file.readAll()));
        it = t.loaded.insert(name, entries);
    }
    const auto found = it->constFind(key);
    if (found != it->constEnd())
        return *found;
    return defaultValue.isEmpty() ? key : defaultValue;
}

QString substitutePlaceholders(const QString& format, const QStringList& placeholders)
{
    QString out;
    out.reserve(format.size() + 16);
    qsizetype next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c != u'%' || i + 1 >= format.size()) {
            out += c;
            continue;
        }
        if (format[i + 1] == u'%') {
            out += u'%';
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        while (j < format.size() && (format[j] == u'l' || format[j] == u'h'))
            ++j;
        if (j < format.size() && QStringLiteral("dius@fg").contains(format[j])
            && next < placeholders.size()) {
            out += placeholders[next++];
            i = j;
            continue;
        }
        out += c;
    }
    return out;
}

} // namespace platform
