// The names of every preference key and of the notifications about preference changes.
// Keys are persisted in the user's domain, so their spelling (odd ones included) is fixed.
#pragma once

#include <QLatin1StringView>

// Data text files and pasted text.
inline constexpr QLatin1StringView PLSourceTypeOfFileKey("PLSourceTypeOfFileKey");
inline constexpr QLatin1StringView PLSourceTypeOfEncoKey("PLSourceTypeOfEncoKey");
inline constexpr QLatin1StringView PLSourceSyntaxCheckKey("PLSourceSyntaxCheckKey");
inline constexpr QLatin1StringView PLSourceStringsTreatmentKey("PLSourceStringsTreatmentKey");
inline constexpr QLatin1StringView PLSourceTabConversionKey("PLSourceTabConversionKey");
inline constexpr QLatin1StringView PLSourceNBSPConversionKey("PLSourceNBSPConversionKey");
inline constexpr QLatin1StringView PLSourceRemoveComma("PLSourceRemoveComma");

// Dates of data sources.
inline constexpr QLatin1StringView PLDataDateFormatKey("PLDataDateFormatKey");
inline constexpr QLatin1StringView PLDateFormatChoiceKey("PLDateFormatChoiceKey");
inline constexpr QLatin1StringView PLStdDateFormatStyleKey("PLStdDateFormatStyleKey");
inline constexpr QLatin1StringView PLStdTimeFormatStyleKey("PLStdTimeFormatStyleKey");

// Calculation results written as text.
inline constexpr QLatin1StringView PLExpOutKindOfDelimitorKey("PLExpOutKindOfDelimitorKey");
inline constexpr QLatin1StringView PLExpOutNumOfFiguresKey("PLExpOutNumOfFiguresKey");
inline constexpr QLatin1StringView PLExpOutPlusHeaderKey("PLExpOutPlusHeaderKey");
inline constexpr QLatin1StringView PLOutPutBindingDoubleQuotKey("PLOutPutBindingDoubleQuotKey");

// INDEX post-processing.
inline constexpr QLatin1StringView PLIndexationValueKey("PLIndexationValueKey");
inline constexpr QLatin1StringView PLIndexationRefPosKey("PLIndexationRefPosKey");

// Document and graph sizes.
inline constexpr QLatin1StringView PLDrawAreaWidthKey("PLDrawAreaWidthKey");
inline constexpr QLatin1StringView PLDrawAreaHeightKey("PLDrawAreaHeightKey");
inline constexpr QLatin1StringView PLTypeOfGraphSizeKey("PLTypeOfGraphSizeKey");
inline constexpr QLatin1StringView PLCusGraphSizeWidthKey("PLCusGraphSizeWidthKey");
inline constexpr QLatin1StringView PLCusGraphSizeHeightKey("PLCusGraphSizeHeightKey");
inline constexpr QLatin1StringView PLMultiGraphSizeWidthKey("PLMultiGraphSizeWidthKey");
inline constexpr QLatin1StringView PLMultiGraphSizeHeightKey("PLMultiGraphSizeHeightKey");
inline constexpr QLatin1StringView PLMultiGraphTypeKey("PLMultiGraphTypeKey");

// Application.
inline constexpr QLatin1StringView PLWebSiteLocationKey("PLWebSiteLocationKey");
inline constexpr QLatin1StringView PLMainEditingFieldDefaultFontKey("PLMainEditingFieldDefaultFontKey");
inline constexpr QLatin1StringView PLVersionCheckEveryTimeKey("PLVersionCheckEveryTimeKey");

// New canvas objects, graphs and series.
inline constexpr QLatin1StringView PLDefaultFontKey("PLDefaultFontKey");
inline constexpr QLatin1StringView PLDefaultAxisTypeKey("PLDefaultAxisTypeKey");
inline constexpr QLatin1StringView PLDefalutZeroLineInFrameKey("PLDefalutZeroLineInFrameKey");
inline constexpr QLatin1StringView PLDefalutSetBackY2Key("PLDefalutSetBackY2Key");
inline constexpr QLatin1StringView PLDefaultSymbolLineCombKey("PLDefaultSymbolLineCombKey");
inline constexpr QLatin1StringView PLDefaultSymbolSizeKey("PLDefaultSymbolSizeKey");
inline constexpr QLatin1StringView PLDefaultSymbolLineWithColorKey("PLDefaultSymbolLineWithColorKey");
inline constexpr QLatin1StringView PLDefaultBaUseInXStringsGraphKey("PLDefaultBaUseInXStringsGraphKey");
inline constexpr QLatin1StringView PLDefaultBarArrgtInXStringsGraphKey("PLDefaultBarArrgtInXStringsGraphKey");
inline constexpr QLatin1StringView PLDefaultValuesOnBarsKey("PLDefaultValuesOnBarsKey");
inline constexpr QLatin1StringView PLDefaultRegendInitShowKey("PLDefaultRegendInitShowKey");
inline constexpr QLatin1StringView PLDefaultRegendFixedSSizeKey("PLDefaultRegendFixedSSizeKey");
inline constexpr QLatin1StringView PLDefaultDataLabelStrKey("PLDefaultDataLabelStrKey");
inline constexpr QLatin1StringView PLUseOnlyFirstSegmentDataLabelKey("PLUseOnlyFirstSegmentDataLabelKey");
inline constexpr QLatin1StringView PLAxisLabelDateFormatKey("PLAxisLabelDateFormatKey");
inline constexpr QLatin1StringView PLExportedObjectsMargin("PLExportedObjectsMargin");

// The older stored lists of registered expressions and reserved constants.
inline constexpr QLatin1StringView EVRegExpResCountKey("EVRegExpResCountKey");
inline constexpr QLatin1StringView EVRegExpTotCountKey("EVRegExpTotCountKey");
inline constexpr QLatin1StringView EVRegExpressionsKey("EVRegExpressionsKey");
inline constexpr QLatin1StringView EVResConstTotCountKey("EVResConstTotCountKey");
inline constexpr QLatin1StringView EVResConstantKey("EVResConstantKey");

// Posted by the preferences window after it stored the matching key (object: the window).
inline constexpr QLatin1StringView PLDefDataLabelChangedNotification("PLDefDataLabelChangedNotification");
inline constexpr QLatin1StringView PLSymbolLineCombChangedNotification("PLSymbolLineCombChangedNotification");
inline constexpr QLatin1StringView PLFontAttrsChangeNotification("PLFontAttrsChangeNotification");

// Posted by the preferences model after resetting a stored list (object: the model).
inline constexpr QLatin1StringView EVRegExpModifiedNotification("EVRegExpModifiedNotification");
inline constexpr QLatin1StringView EVResConstModifiedNotification("EVResConstModifiedNotification");
