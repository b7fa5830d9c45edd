// How the axis pane's controls stand for a graph's axis codes: label-type and interval
// rows, offset and spacing items, and the exponent rounding and clamping. Kept free of
// widgets so the tables can be checked on their own.
#pragma once

#include "graph/axes/PLScaleParameters.h"

#include <QtGlobal>

class PLGraphObject;

class PLAxisPaneMapping {
public:
    // The row of the linear and of the logarithmic label-type box that shows a code.
    static int linRowOfLabelType(qint64 type);
    static int logRowOfLabelType(qint64 type);
    // The code a row of the logarithmic box sets; -1 for no such row.
    static qint64 labelTypeOfLogRow(int row);
    // The code a row of the linear box sets on `axis` (0 X, 1 Y, 2 Y2) when the axis now
    // has `current`; -1 for no such row.
    static qint64 labelTypeOfLinRow(int row, qint64 axis, qint64 current);

    // The linear interval box swaps its last two rows: row 3 is option 4, row 4 option 3.
    static int linRowOfOption(qint64 option);
    static qint64 optionOfLinRow(int row);
    // The logarithmic options are 10 to 12.
    static int logRowOfOption(qint64 option) { return int(option - 10); }
    static qint64 optionOfLogRow(int row) { return 10 + row; }
    // Text-label axes offer 4 interval rows, every other label type 5.
    static int linIntervalRowCount(qint64 type);

    // Offset pop-ups: items 0 to 5 are 0 to 50 percent in steps of 10, item 6 is 55.
    static int offsetItemOfRate(qint64 rate);
    static qint64 rateOfOffsetItem(int item);
    static constexpr int kOffsetItemCount = 7;
    // Spacing pop-up: items 0 to 15 are 10 to 40 points in steps of 2.
    static int spacingItemOfSpacing(qint64 spacing);
    static qint64 spacingOfSpacingItem(int item) { return 10 + 2 * qint64(item); }
    static constexpr int kSpacingItemCount = 16;

    // The exponent a label type needs, from the present one: plain numbers clamp it into
    // the graph's range, steps of three first round it toward zero to a multiple of 3 and
    // clamp into the narrower range, and every other type has no exponent (0).
    static qint64 exponentForLabelType(const PLGraphObject& graph, qint64 axis, qint64 type, qint64 exponent);
    // Clamps into [minExp, maxExp]; an empty range (max < min) keeps the minimum.
    static qint64 clampExponent(qint64 exponent, qint64 minExp, qint64 maxExp);
    // The range of exponents the axis allows for its label type.
    static void exponentRange(
        const PLGraphObject& graph, qint64 axis, qint64 type, qint64& minExp, qint64& maxExp);

    // Moves the axis's range from units of 10^from to units of 10^to and recomputes the
    // record's decimal parts and span; the caller stores the exponent itself.
    static void changeExpValue(PLGraphObject& graph, qint64 from, qint64 to, qint64 axis);
};
