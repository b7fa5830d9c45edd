// Keyed archives held in a binary property list (an object graph: "$objects", "$top",
// class descriptions and references by index) rewritten as our own keyed archive, so
// that the objects decode through KeyedUnarchiver with the same decoders as our
// documents. Strings, numbers, data, dates, arrays, sets and dictionaries become values;
// instances of other classes become objects whose class names are mapped onto ours;
// geometry written as texts ("{w, h}", "{{x, y}, {w, h}}") under keys named for it
// (…Rect, …Size, …Point, …Area, …Portion, …Origin, …Frame) becomes our numbers.
// Instances stay shared; values shared in the list are written at each use, within an
// ImportBudget.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

namespace platform::foreign {

class KeyedArchiveImport {
public:
    // Value nesting deeper than this, and reference cycles through values, are refused.
    static constexpr int kMaxDepth = 32;

    // `classNames` maps the archive's class names onto ours; a class not named there is
    // looked up by its superclasses' names, then kept as it is. Answers empty bytes and
    // sets `error` when the list or its object graph cannot be read, or would rewrite
    // into more than the budget of its size.
    static QByteArray keyedArchiveFromPropertyList(
        const QByteArray& plist, const QHash<QString, QString>& classNames, QString* error);
};

} // namespace platform::foreign
