// Stateless number-to-text helpers shared by every subsystem and the preview: decimal
// exponents, fixed/exponent format choice, SI prefixes, tolerant magnitude comparison, and the rectangle of
// two points.
#pragma once

#include "platform/drawing/Geometry.h"

#include <QString>
#include <QtGlobal>

// The decimal exponent of x, floor(log10(x * 1.0001)); -99 for zero, negative or NaN
// values, and 308 (the exponent of the largest double) for +infinity.
qint64 abc(double x);

// A "%.Nf" format showing the significant decimals of x; N is written out too.
QString getProperFormat(double x, qint64& N);

// A fixed ("%.Nf") or exponent ("%.Ne") format that shows x with n significant digits.
QString getProperFormat2(qint64 n, double x);

// The readable text of x: its proper fixed format for moderate magnitudes, else "%.2e".
QString convertNumToStr(double x);

// convertNumToStr's text when it reads back as x, else the shortest text that does: for
// bounds typed into number fields, where a rounded text would move an axis end inside the
// data.
QString convertNumToExactStr(double x);

// The SI prefix letter for the exponent e of a number whose text is t, or 0 for none.
char16_t getAppendingCharForEngineering(const QString& t, qint64 e);

// Whether the magnitudes of a and b agree within a factor 1.0001.
bool compareRealValues(double a, double b);

// The rectangle spanned by two corner points, with a non-negative size.
platform::Rect rectFromPoints(double x1, double y1, double x2, double y2);

// Applies a format made by the functions above to a number, whatever the locale.
QString stringWithNumberFormat(const QString& format, double value);
