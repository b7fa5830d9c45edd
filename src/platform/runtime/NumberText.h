// Number text that never follows the process locale: a German or French locale must not
// turn "1.5" into "1,5" or make "1.5" unreadable.
#pragma once

#include <QString>
#include <QStringView>

namespace platform {

// printf-style formatting of one double or integer with a C-locale format such as
// "%.3f", "%.2e" or "%ld".
QString formatDouble(const char* printfFormat, double value);
QString formatInteger(const char* printfFormat, long long value);

// Reads the longest leading number of `text` the way strtod does in the C locale
// (optional sign, digits with one optional point, optional exponent; "inf" and "nan" are
// not numbers here). Answers the number of UTF-16 units read, 0 when none.
qsizetype parseDoublePrefix(QStringView text, double& value);

// Reads a whole text as one number (surrounding spaces allowed).
bool parseDouble(QStringView text, double& value);

// The same on 8-bit text, for the hot data-row paths; no allocation, no locale calls.
std::size_t parseDoublePrefix(const char* begin, const char* end, double& value);

} // namespace platform
