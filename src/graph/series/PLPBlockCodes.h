// The drawing codes of a plotted series (symbols, sizes, lines and dashes, bars, error
// bars, colour indices, regression kinds), shared by the series drawing, legends, the
// series construction and the symbol-and-line panels.
#pragma once

#include <QtGlobal>

// Symbol codes (`fSymbol`). Negative codes draw the per-point texts in place of symbols.
namespace PLSymbolCode {
constexpr qint64 kNone = 0;
constexpr qint64 kOpenCircle = 1;
constexpr qint64 kSolidCircle = 2;
constexpr qint64 kOpenTriangle = 3;
constexpr qint64 kSolidTriangle = 4;
constexpr qint64 kOpenSquare = 5;
constexpr qint64 kSolidSquare = 6;
constexpr qint64 kCross = 7;
constexpr qint64 kDoubleCircle = 8;
constexpr qint64 kCircleHorizontalLine = 9;
constexpr qint64 kCircleVerticalLine = 10;
constexpr qint64 kCircleBothLines = 11;
constexpr qint64 kTriangleVerticalLine = 12;
constexpr qint64 kSquareVerticalLine = 13;
constexpr qint64 kDigitFirst = 14; // "0"
constexpr qint64 kDigitLast = 23; // "9"
constexpr qint64 kLetterS = 24; // only the sample of a negative code
constexpr qint64 kStickBar = 41;
constexpr qint64 kOpenBar = 42;
constexpr qint64 kSolidBar = 43;
constexpr qint64 kHatchedBar = 44;

constexpr bool isDigit(qint64 code)
{
    return code >= kDigitFirst && code <= kDigitLast;
}
constexpr bool isGlyph(qint64 code)
{
    return code >= kDigitFirst && code <= kLetterS;
}
constexpr bool isBar(qint64 code)
{
    return code >= kStickBar && code <= kHatchedBar;
}
constexpr bool isPointText(qint64 code)
{
    return code < 0;
}
} // namespace PLSymbolCode

// What a symbol size code (`fSymbolSize`) gives; any code other than -1, 0 and 1 is
// the largest size.
struct PLSymbolSizeMetrics {
    double halfSize; // r
    double digitFontSize; // 3r
    double errorBarSize; // e
    double textFontSize; // per-point texts
    double strokeWidth; // symbols and error bars
};

namespace PLSymbolSizeCode {
constexpr qint64 kSmallest = -1;
constexpr qint64 kSmall = 0;
constexpr qint64 kMedium = 1;
constexpr qint64 kLarge = 2;

constexpr PLSymbolSizeMetrics metrics(qint64 size)
{
    switch (size) {
    case kSmallest:
        return { 2.4, 7.2, 1.2, 7.2, 1.0 };
    case kSmall:
        return { 3.0, 9.0, 1.5, 9.0, 1.0 };
    case kMedium:
        return { 4.0, 12.0, 2.0, 12.0, 1.6 };
    default:
        return { 5.0, 15.0, 2.5, 12.0, 1.0 };
    }
}
} // namespace PLSymbolSizeCode

// Line codes (`fLine`): 1 to 12 are three widths of four dash patterns; a negative code
// is its absolute value joined by steps; anything else is no line.
namespace PLLineCode {
constexpr qint64 kNone = 0;
constexpr qint64 kFirst = 1;
constexpr qint64 kLast = 12;
constexpr qint64 kSolidThin = 1;
constexpr qint64 kDashedThin = 2;
constexpr qint64 kDashDotThin = 3;
constexpr qint64 kDashDotDotThin = 4;
constexpr qint64 kSolidMedium = 5;
constexpr qint64 kSolidThick = 9;

constexpr bool isLine(qint64 absCode)
{
    return absCode >= kFirst && absCode <= kLast;
}
constexpr bool isSteps(qint64 code)
{
    return code < 0;
}
// The code's absolute value: its pen and dash. Codes beyond the table, the most negative
// one included (which has no absolute value), answer "no line".
constexpr qint64 absoluteCode(qint64 code)
{
    if (code < -kLast || code > kLast)
        return kNone;
    return code < 0 ? -code : code;
}

} // namespace PLLineCode

// Error-bar types (`fErrorBarsType`).
namespace PLErrorBarsType {
constexpr qint64 kNone = 0;
constexpr qint64 kCapped = 1;
constexpr qint64 kPlain = 2;
constexpr qint64 kDiscs = 3;

constexpr bool isDrawn(qint64 type)
{
    return type >= kCapped && type <= kDiscs;
}
} // namespace PLErrorBarsType

// Regression kinds (`fKindRegress`); 5 to 12 are polynomials of degree kind - 3.
namespace PLRegressKind {
constexpr qint64 kNone = 0;
constexpr qint64 kLinear = 1; // y=a+b*x
constexpr qint64 kExponential = 2; // y=a*exp(b*x)
constexpr qint64 kLogarithmic = 3; // y=a+b*ln(x)
constexpr qint64 kPower = 4; // y=a*x^b
constexpr qint64 kQuadratic = 5;
constexpr qint64 kPolynomialLast = 12;
constexpr qint64 kGaussian = 13; // y=a*exp(-(x-b)^2/(2*c^2))

constexpr qint64 polynomialDegree(qint64 kind)
{
    return kind - 3;
}
} // namespace PLRegressKind

// Colour indices (`fColorSymbol`, `fColorLine`, `fColorErrorBars`) address the 27-colour
// table; any other index draws black.
namespace PLColorIndex {
constexpr qint64 kBlack = 0;
constexpr qint64 kCount = 27;
} // namespace PLColorIndex
