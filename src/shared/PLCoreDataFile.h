// The records of the expression store and their file form: one XML document holding every
// expression and constant, read strictly (anything unexpected refuses the whole file) and
// written losslessly, whatever UTF-16 units the texts hold.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <QtGlobal>

#include <optional>
#include <vector>

// Entity "expression": a registered expression (reserve true) or a history entry.
struct PLExpressionObject {
    quint64 id = 0; // identity within one run, for views over the store; not saved
    QString nameStr;
    QString expressionStr;
    bool reserve = false;
    QDateTime date; // UTC, millisecond precision
};

// Entity "constant": a named value the expression programs may use.
struct PLConstantObject {
    quint64 id = 0;
    QString name;
    QString value; // as typed
    QString note;
};

struct PLCoreDataContents {
    std::vector<PLExpressionObject> expressions;
    std::vector<PLConstantObject> constants;
};

class PLCoreDataFile {
public:
    // Bounds of what a file may hold; a larger file is refused rather than read.
    static constexpr qint64 kMaxFileBytes = 32 * 1024 * 1024;
    static constexpr std::size_t kMaxObjects = 100000;

    static QByteArray encode(const PLCoreDataContents& contents);
    // The contents, or nothing with `error` saying why the document was refused. Ids are
    // left 0 for the store to assign.
    static std::optional<PLCoreDataContents> decode(const QByteArray& data, QString& error);

    // The file at `path`: refused when missing, unreadable, too large or not decodable.
    static std::optional<PLCoreDataContents> read(const QString& path, QString& error);
    // Writes atomically: the old file stays whole until the new one is complete.
    static bool write(const QString& path, const PLCoreDataContents& contents, QString& error);

    // The escaping of texts inside elements, exposed for tests: XML 1.0 can hold neither
    // control characters nor lone surrogates, and it turns a CR into a line feed.
    static QString escapeText(const QString& text);
    static std::optional<QString> unescapeText(const QString& text);
};
