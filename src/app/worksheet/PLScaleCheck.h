// The scale checks of a plot request: the record's typed minimum, maximum and division
// texts of each axis in use are parsed and checked, and the values the graph is built
// with are collected. Widget-free: the caller shows the alert and selects the field.
#pragma once

#include "graph/axes/PLScaleDictionary.h"
#include "app/worksheet/PLWorkSheetFields.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

struct PLScaleCheckResult {
    // 0, or the first failure: a parse code of the field parse, -24, -25 from the
    // scale check, or kDivisionOutOfRange.
    int code = 0;
    // The field whose text is to be selected with the alert; none for range failures.
    std::optional<PLWSField> field;
    qint64 xDataType = -1;
    // sScaleX ... sYDiv always, the Y2 entries only in double-Y mode, after normalising.
    PLScaleDictionary scales;
};

class PLScaleCheck {
public:
    // A division count outside 1 to kMaxDivisions; reported with the general text.
    static constexpr int kDivisionOutOfRange = -140;
    // More divisions than any axis draws readably; also keeps the tick loops bounded.
    static constexpr qint64 kMaxDivisions = 1000;

    // Reads a record text or scale type by its key.
    using TextOf = std::function<QString(const QString& key)>;
    using IntOf = std::function<qint64(const QString& key)>;

    static PLScaleCheckResult checkAllScale(
        const TextOf& text, const IntOf& integer, bool doubleY, qint64 xDataType);

    // The integer a division text starts with (leading blanks, an optional sign, digits);
    // 0 when it starts with no number. Answers false, with `div` 0, when the number is
    // below 0 or above kMaxDivisions.
    static bool divisionCount(const QString& text, qint64& div);
    // A record's scale type as a table index: 0 logarithmic, any other value linear (1).
    static qint64 clampedScaleType(qint64 type) { return type == 0 ? 0 : 1; }
};
