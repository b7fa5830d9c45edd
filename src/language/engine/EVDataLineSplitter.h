// Splits one line of an external data file into number and text fields, as the engine's
// number-scanning mode does, without building an engine for every line of a file.
#pragma once

#include "platform/runtime/Range.h"

#include <QStringView>
#include <QVariantList>

// Fields are separated by TAB, space or ","; the line ends at the end of the view or at
// U+0004. Numbers are appended as doubles; with treatStr every other field (a quoted
// field without its quotes) is appended as a QString, without it such a field fails with
// -4. A malformed number fails with -2 and one out of the range of doubles with -19 unless
// treatStr keeps it as text. Fields found before a fault stay appended; on a fault
// `errRange` is the faulty text (positions in the line), on success it is left alone.
int EVSplitDataLine(QStringView line, QVariantList& fields, platform::Range& errRange, bool treatStr);

// The engine's decimal number scan on a UTF-16 view, from `start` (a sign allowed, and a
// leading period when `allowStartFromPeriod`). `end` receives the first unit after the
// number, or where a malformed number stopped. Answers 0, -2 malformed, -19 out of range
// (the value is then the overflowed one).
int EVScanDecimal(
    QStringView text, qsizetype start, bool allowStartFromPeriod, qsizetype& end, double& value);

// The engine's integer scan from `start` (a sign allowed; a leading "0" is the whole
// number). Answers 0, -2 when no digit follows (`end` then stays on that character), or
// -19 when the number does not fit in 64 bits (the value then saturates).
int EVScanInteger(QStringView text, qsizetype start, qsizetype& end, qint64& value);
