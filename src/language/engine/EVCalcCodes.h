// The failure codes of the expression engine and its header lines, named by what they
// mean and grouped as the alerts report them. Values are what the alert catalogue knows;
// only the names are ours. The arithmetic's 33 and 34 are platform::code's.
#pragma once

namespace EVCalcCode {
// Tokens and grammar.
inline constexpr int kMalformedToken = -2; // a malformed number or memory name
inline constexpr int kNotAllowedHere = -3;
inline constexpr int kCharacterNotAccepted = -4;
inline constexpr int kUndefinedHashWord = -5;
inline constexpr int kAssignToNonVariable = -71;
inline constexpr int kBracesWithBrackets = -72;
// Evaluation.
inline constexpr int kVariableNotAssigned = -6;
inline constexpr int kBadXRange = -8;
inline constexpr int kNoFreadTable = -11;
inline constexpr int kSecondXRange = -16;
inline constexpr int kSumIndexPassedBound = -20;
inline constexpr int kValueOutOfRange = -19;
// Limits of the engine's tables.
inline constexpr int kListTooLong = -7; // more than 16 elements
inline constexpr int kTooManyVariables = -13; // more than 512
inline constexpr int kTooManyLiterals = -14; // more than 512
inline constexpr int kTooManyTokens = -15; // 1024 tokens
inline constexpr int kSumBoundTooLarge = -18; // a sum's upper bound above 32768
// Reserved constants (name and value checks).
inline constexpr int kBadConstantValue = -9;
inline constexpr int kNameIsAConstant = -10;
inline constexpr int kBadConstantName = -12;
// Header lines of a program (those it shares with data sources are PLHeaderCode's).
inline constexpr int kBadFormatLetters = -41; // %format
inline constexpr int kDataBlockNotClosed = -43; // %data ... %end
inline constexpr int kBadDataNumber = -44; // %data, %external
inline constexpr int kBadDataSeparator = -45;
inline constexpr int kUnknownHeaderKeyword = -48;
inline constexpr int kBadExternalLine = -51; // %external
inline constexpr int kBadExternalSeparator = -52;
inline constexpr int kDataRowWidthDiffers = -55;
inline constexpr int kDataWithoutEnd = -56;
} // namespace EVCalcCode
