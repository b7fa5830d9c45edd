// Typed streams (a "streamtyped" header, typed value groups, classes and objects with
// references to earlier ones) rewritten as our own positional archive, so that they
// decode through PositionalUnarchiver. Strings become texts, numbers numbers, arrays and
// dictionaries nested groups (a dictionary's keys and values alternate), data bytes;
// instances of other classes become objects with mapped class names whose values follow
// in the order they were written. An object referred to again is written again, within
// an ImportBudget.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

namespace platform::foreign {

class TypedStreamImport {
public:
    // Objects nested deeper than this, and a reference to an object still being read,
    // are refused.
    static constexpr int kMaxDepth = 64;
    static constexpr qsizetype kMaxBytes = qsizetype(64) * 1024 * 1024;

    // `classNames` as for keyed archives. Answers empty bytes and sets `error` when the
    // stream cannot be read whole, or would rewrite into more than the budget of its size.
    static QByteArray positionalArchiveFromTypedStream(
        const QByteArray& stream, const QHash<QString, QString>& classNames, QString* error);
};

} // namespace platform::foreign
