// The scale record of one graph axis (X, Y or Y2) and the codes stored in it: label
// types and label-thinning options. The graph fills and reads these records.
#pragma once

#include <QtGlobal>

// Sixteen 8-byte fields, in archive order. Integers are signed 64-bit, reals doubles.
struct scaleParameters {
    qint64 scale = 0; // scale type: 0 logarithmic, any other value linear
    qint64 numLType = 0; // label type (PLLabelType)
    qint64 opt = 0; // label-thinning option (PLLabelOption); -1 in a request = automatic
    qint64 curMag = 0; // kept in the archive only
    qint64 div = 0; // divisions of a linear axis (1 to 100); 0 on a logarithmic axis
    qint64 exp = 0; // common power of ten: the real ends are dei and dea times 10^exp
    qint64 nei = 0; // logarithmic: decimal exponent of the minimum
    qint64 di = 0; // logarithmic: leading digit of the minimum (minimum = di x 10^nei)
    double dei = 0.0; // axis minimum in units of 10^exp
    qint64 nea = 0; // logarithmic: decimal exponent of the maximum
    qint64 da = 0; // logarithmic: leading digit of the maximum
    double dea = 0.0; // axis maximum in units of 10^exp
    double clogspn = 0.0; // span: dea - dei (linear) or ln(dea / dei) (logarithmic)
    double oMin = 0.0; // kept in the archive only
    double oMax = 0.0; // kept in the archive only
    double orgLine = 0.0; // canvas coordinate of the zero line; 0 on a logarithmic axis

    bool isLog() const { return scale == 0; }
    friend bool operator==(const scaleParameters&, const scaleParameters&) = default;
};

// Axis arguments: 0 X, 1 Y, any other value Y2.
namespace PLAxis {
inline constexpr qint64 kX = 0;
inline constexpr qint64 kY = 1;
inline constexpr qint64 kY2 = 2;
} // namespace PLAxis

// Scale types.
namespace PLScaleType {
inline constexpr qint64 kLog = 0;
inline constexpr qint64 kLinear = 1;
} // namespace PLScaleType

// Label types (`numLType`).
namespace PLLabelType {
inline constexpr qint64 kNormal = 0; // numbers; a common power of ten when they do not fit
inline constexpr qint64 kExponent = 1; // numbers with a common power of ten in steps of 3
inline constexpr qint64 kEngineering = 2; // numbers with an SI prefix
inline constexpr qint64 kPowerOfTen = 3; // powers of ten (logarithmic fallback)
inline constexpr qint64 kNone = 4; // no labels
inline constexpr qint64 kGrouped = 6; // whole numbers with digit grouping
inline constexpr qint64 kDate = 7; // dates (X values are year numbers)
inline constexpr qint64 kXStrings = 8; // the text labels of the data
inline constexpr qint64 kDateTicksOnly = 9; // date ticks without labels
inline constexpr qint64 kXStringsTicksOnly = 10; // x-string ticks without labels

constexpr bool isDate(qint64 t)
{
    return t == kDate || t == kDateTicksOnly;
}
constexpr bool isXStrings(qint64 t)
{
    return t == kXStrings || t == kXStringsTicksOnly;
}
} // namespace PLLabelType

// Label-thinning options (`opt`).
namespace PLLabelOption {
inline constexpr qint64 kAutomatic = -1;
// Linear axis: which divisions carry a label.
inline constexpr qint64 kEvery = 0;
inline constexpr qint64 kEverySecond = 1;
inline constexpr qint64 kEveryFourth = 2;
inline constexpr qint64 kEndsAndZero = 3;
inline constexpr qint64 kEveryFifth = 4;
// Logarithmic axis.
inline constexpr qint64 kLogDecades = 10;
inline constexpr qint64 kLogDecadesAndFive = 11;
inline constexpr qint64 kLogDecadesAndEven = 12;
} // namespace PLLabelOption

// Division counts of a linear axis.
inline constexpr qint64 kPLDefaultDivisions = 10;
inline constexpr qint64 kPLMaxDivisions = 100;
