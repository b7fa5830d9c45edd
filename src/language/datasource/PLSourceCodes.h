// The failure codes of a data source's check, named by what they mean and grouped as the
// alerts report them: header lines, data rows, and number fields. Values are what stored
// state and the alert catalogue know; only the names are ours.
#pragma once

// Header lines of a data source (and the %-lines the expression header shares with it).
namespace PLHeaderCode {
inline constexpr int kBadLabelList = -42; // %label / labels list
inline constexpr int kProgramKeywordWithoutSeparator = -47; // %-keyword of a program
inline constexpr int kHeaderNumberOutOfRange = -49;
inline constexpr int kBadSymbolList = -57; // SYMBOL, %symbol
inline constexpr int kBadYScaleList = -58; // YS, %yscale
inline constexpr int kBadRangeLine = -59; // %rangelin, %rangelog
inline constexpr int kBadLinearRange = -60;
inline constexpr int kBadLogRange = -61;
inline constexpr int kBadAxisLabelLine = -62; // %axislabel
inline constexpr int kBadSymbolOrLineTypes = -63; // %symboltype, %linetype
inline constexpr int kBadXStringsOption = -65; // XSTRINGS, %xstrings
inline constexpr int kTextAfterEnd = -116; // _END_
inline constexpr int kErrorBarColumnsMismatch = -117;
inline constexpr int kBadChoiceLine = -118; // CHOICE
inline constexpr int kBadErrorBarsLine = -119; // ERRORBARS
inline constexpr int kTextAfterIndex = -120; // INDEX
inline constexpr int kBadHistogramValues = -121;
inline constexpr int kBadScatterLine = -123; // SCATTER
inline constexpr int kBadHistogramLine = -124; // HISTOGRAM
inline constexpr int kUnknownKeyword = -126;
inline constexpr int kKeywordWithoutSeparator = -127;
inline constexpr int kBadXDateLine = -128; // XDATE
inline constexpr int kTextAfterYS2 = -129; // YS2
inline constexpr int kDTWithoutNumber = -130; // DT
inline constexpr int kTextAfterD = -131; // D
} // namespace PLHeaderCode

// Data rows.
namespace PLDataCode {
inline constexpr int kFirstRowTooShort = -122;
inline constexpr int kRowWidthDiffers = -125;
inline constexpr int kNoData = -132;
inline constexpr int kCharacterNotAllowed = -134;
inline constexpr int kBadDate = -135;
inline constexpr int kHashWithoutBreak = -138;
inline constexpr int kTooManySeries = -139; // curves times segments beyond the bound
} // namespace PLDataCode

// Number fields, in the header, the data rows and the worksheet's scale fields.
namespace PLNumberCode {
inline constexpr int kNumberTooLarge = -133;
inline constexpr int kMalformedNumber = -136;
inline constexpr int kNotOneNumber = -137;
} // namespace PLNumberCode
