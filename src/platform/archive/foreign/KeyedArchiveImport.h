// The original platform's keyed archives (a binary property list holding an object graph:
// "$objects", "$top", class descriptions and references by index) rewritten as our own
// keyed archive, so that the objects decode through KeyedUnarchiver with the same
// decoders as our documents. Strings, numbers, data, dates, arrays, sets and dictionaries
// become values; instances of other classes become objects whose class names are mapped
// onto ours; geometry written as the platform's texts ("{w, h}", "{{x, y}, {w, h}}")
// under keys named for it (…Rect, …Size, …Point, …Area, …Portion, …Origin, …Frame)
// becomes our numbers.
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
    // sets `error` when the list or its object graph cannot be read.
    static QByteArray keyedArchiveFromPropertyList(
        const QByteArray& plist, const QHash<QString, QString>& classNames, QString* error);
};

} // namespace platform::foreign
