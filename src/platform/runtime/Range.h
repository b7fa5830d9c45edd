// A range of text or of table rows: a location and a length, counted in UTF-16 units
// when it describes text, so it applies to a QString directly.
#pragma once

#include <QtGlobal>

#include <limits>

namespace platform {

// The location of a range that names nothing (a search that found nothing).
inline constexpr qsizetype NotFound = std::numeric_limits<qsizetype>::max();

struct Range {
    qsizetype location = 0;
    qsizetype length = 0;

    // One past the last unit; callers check `location` against NotFound first.
    constexpr qsizetype end() const { return location + length; }
    constexpr bool contains(qsizetype index) const { return index >= location && index - location < length; }
    friend constexpr bool operator==(const Range&, const Range&) = default;
};

} // namespace platform
