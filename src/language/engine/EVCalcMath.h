// The arithmetic of the expression language on plain numbers: operators, comparisons,
// logic, functions and table reads with their domain (33) and range (34) checks. Both value
// stacks call these, so a program gives the same numbers and codes whichever one runs it.
#pragma once

#include "platform/runtime/ErrorCodes.h"
#include "platform/runtime/Range.h"

#include <QList>
#include <QMetaType>
#include <QVariant>

#include <cmath>

namespace EVCalcMath {

inline constexpr int kOk = platform::code::Success;
inline constexpr int kDomain = platform::code::DomainError;
inline constexpr int kRange = platform::code::RangeError;

// The largest finite double: a computed result whose magnitude reaches it is out of range.
inline constexpr double kMaxValue = 1.7976931348623157e308;

// True when the value counts as "yes": it rounds to at least 1.
inline bool isTrue(double value)
{
    return value >= 0.5;
}

// A result that is not below the largest double in magnitude, or no number at all, is out
// of range; `out` is set only when it is in range.
[[gnu::always_inline]] inline int bounded(double result, double& out)
{
    if (!(result < kMaxValue && result > -kMaxValue))
        return kRange;
    out = result;
    return kOk;
}

// "+" "-" "*" "/" "^" of a (left) and b (right).
[[gnu::always_inline]] inline int arithmetic(char16_t op, double a, double b, double& out)
{
    switch (op) {
    case u'+':
        return bounded(a + b, out);
    case u'-':
        return bounded(a - b, out);
    case u'*':
        return bounded(a * b, out);
    case u'/':
        if (b == 0.0)
            return kDomain;
        return bounded(a / b, out);
    case u'^':
        if (a == 0.0 && b <= 0.0)
            return kDomain;
        if (a < 0.0 && b != std::trunc(b))
            return kDomain;
        return bounded(std::pow(a, b), out);
    default:
        return kDomain;
    }
}

// "_" (equal), U+2260, "<", ">", U+2264, U+2265: 1.0 when it holds, else 0.0.
[[gnu::always_inline]] inline double comparison(char16_t op, double a, double b)
{
    switch (op) {
    case u'_':
        return a == b ? 1.0 : 0.0;
    case u'\u2260':
        return a != b ? 1.0 : 0.0;
    case u'<':
        return a < b ? 1.0 : 0.0;
    case u'>':
        return a > b ? 1.0 : 0.0;
    case u'\u2264':
        return a <= b ? 1.0 : 0.0;
    case u'\u2265':
        return a >= b ? 1.0 : 0.0;
    default:
        return 0.0;
    }
}

// "&" and "|" on values read as yes or no.
[[gnu::always_inline]] inline double logical(char16_t op, double a, double b)
{
    const bool x = isTrue(a);
    const bool y = isTrue(b);
    return (op == u'&' ? (x && y) : (x || y)) ? 1.0 : 0.0;
}

[[gnu::always_inline]] inline double logicalNot(double v)
{
    return isTrue(v) ? 0.0 : 1.0;
}

// The one-argument functions "A" to "L" and "Q".
[[gnu::always_inline]] inline int function(char16_t code, double v, double& out)
{
    switch (code) {
    case u'A':
        if (v <= 0.0)
            return kDomain;
        return bounded(std::log(v), out);
    case u'B':
        if (v <= 0.0)
            return kDomain;
        return bounded(std::log10(v), out);
    case u'C':
        if (v < 0.0)
            return kDomain;
        return bounded(std::sqrt(v), out);
    case u'D':
        return bounded(std::exp(v), out);
    case u'E':
        return bounded(std::fabs(v), out);
    case u'F':
        return bounded(std::sin(v), out);
    case u'G':
        return bounded(std::cos(v), out);
    case u'H':
        return bounded(std::tan(v), out);
    case u'I':
        if (v < -1.0 || v > 1.0)
            return kDomain;
        return bounded(std::asin(v), out);
    case u'J':
        if (v < -1.0 || v > 1.0)
            return kDomain;
        return bounded(std::acos(v), out);
    case u'K':
        return bounded(std::atan(v), out);
    case u'L':
        return bounded(-v, out);
    case u'Q':
        return bounded(std::round(v), out);
    default:
        return kDomain;
    }
}

// fmod(a, b).
[[gnu::always_inline]] inline int modulo(double a, double b, double& out)
{
    if (b == 0.0)
        return kDomain;
    return bounded(std::fmod(a, b), out);
}

// Rounds an index half away from zero and checks it against [0, count) while still a
// double, so a huge or undefined index never reaches an integer conversion.
inline bool roundedIndex(double raw, qint64 count, qint64& index)
{
    const double r = std::round(raw);
    if (!(r >= 0.0 && r < static_cast<double>(count)))
        return false;
    index = static_cast<qint64>(r);
    return true;
}

// A cell counts as a number when it holds one of the numeric kinds a table can carry.
inline bool cellNumber(const QVariant& cell, double& value)
{
    switch (cell.typeId()) {
    case QMetaType::Double:
        value = *static_cast<const double*>(cell.constData());
        return true;
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        value = cell.toDouble();
        return true;
    default:
        return false;
    }
}

// dread(row, column) of the inline table (numbers row after row).
inline int dread(
    qint64 nColumn, qint64 nRow, const QList<double>& dataArray, double row, double column, double& out)
{
    qint64 r = 0;
    qint64 c = 0;
    if (!roundedIndex(row, nRow, r) || !roundedIndex(column, nColumn, c))
        return kDomain;
    const qint64 cell = r * nColumn + c;
    if (cell >= dataArray.size())
        return kDomain;
    out = dataArray[cell];
    return kOk;
}

// The cell of an fread table (cells row after row) at a row and column given as numbers,
// with the indexes it stands at.
inline int tableCell(qsizetype tableSize, qint64 nRow, qint64 nColumn, double row, double column,
    qint64& col_no, qint64& row_no, qsizetype& cell)
{
    qint64 r = 0;
    qint64 c = 0;
    if (!roundedIndex(row, nRow, r) || !roundedIndex(column, nColumn, c))
        return kDomain;
    const qint64 at = r * nColumn + c;
    // A table shorter than its stated size is treated as one that ends early.
    if (at >= tableSize)
        return kDomain;
    col_no = c;
    row_no = r;
    cell = qsizetype(at);
    return kOk;
}

// #FREADMAX, #FREADSTART and #NSEGMENTS ("e", "g", "i") and the forms with a segment argument
// ("f", "h", reading `n`), from the table's row count and its segments {first row, rows}.
inline int freadConstant(
    char16_t code, qint64 freadRowN, const QList<platform::Range>& segBlockArray, double n, double& out)
{
    const auto segments = static_cast<double>(segBlockArray.size());
    switch (code) {
    case u'e':
        out = static_cast<double>(freadRowN);
        return kOk;
    case u'i':
        out = segments;
        return kOk;
    case u'g':
        out = segBlockArray.isEmpty() ? 0.0 : static_cast<double>(segBlockArray[0].location);
        return kOk;
    case u'f':
    case u'h': {
        if (!(n >= 0.0 && n < segments))
            return kDomain;
        const platform::Range& segment = segBlockArray[static_cast<qsizetype>(n)];
        out = static_cast<double>(code == u'f' ? segment.length : segment.location);
        return kOk;
    }
    default:
        return kDomain;
    }
}

// Whether a fread constant reads a segment number from the stack.
inline bool freadConstantTakesSegment(char16_t code)
{
    return code == u'f' || code == u'h';
}

} // namespace EVCalcMath
