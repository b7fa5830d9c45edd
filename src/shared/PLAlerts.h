// The catalogue of alerts: one function per message family, mapping the caller's code to
// a title and a text of the "PLErrorLocalizable" table and showing it through
// platform::Alerts. A message answers 1; a question answers 1 for its first (default)
// button, 0 for the second and -1 for a third.
#pragma once

#include <QString>

// Codes are signed 16-bit values; wider arguments are narrowed to them first.

// Expression source run: engine codes (undefined names, grammar, ranges).
int showErrUndefOnCalc(int code);
// Expression source run: a fixed limit passed; the text names the limit.
int showErrLimitOverOnCalc(int code);
// Expression source run: 33 (argument outside a function's domain) or 34 (result out of
// range) at a token of the given kind and code.
int showErrOnFunction(int code, int tokenKind, char16_t tokenCode);
// Expression source run: a failed fread or fread2 ("O", "P") or a #FREADMAX/#FREADSTART
// word (any other token code); the token kind does not change the alert.
int showErrOnFread(int code, int tokenKind, char16_t tokenCode);
int showErrOnDread(int code);
// Header lines of the expression source.
int showErrExpHeaderOnCalc(int code);
// Header and data block of a data source.
int showErrOnHeaderPart(int code);
int showErrOnDataPart(int code);
// A document imported from the sibling program: status 1 its data text, any other its
// expression, was not taken over.
int showErrOnTallyrunDoc(int status);
// After a failed automatic scale: -25 asks whether to retry, any other code informs.
int showErrOnAutoScale(int code);
// The scale checks before plotting.
int showErrOnCheckScale(int code);
int showAlertOnAutoScale();
// Asked before a new graph replaces the objects of the canvas.
int showAlertOnRePlot01();
// A logarithmic axis over data at or below zero; the code does not change the alert.
int showErrOnRePlot(int code = 0);
// Multiple-graph mode refused: kind 1 for the X data type, otherwise too few graphs.
int showAlertOnRePlot04(int kind);
// Asked before the drawing area is enlarged to hold the objects.
int showAlertOnRePlot05();
int showErrOnRegression(int code);
int showAlertOnAxisLabelDate();
int showAlertOnAxisRotate90();
// Shown when `flag` is true (callers pass whether the document is of an older format);
// with false nothing is shown and the answer is 1.
int showAlertOnReadOldVersion(bool flag = true);
int showAlertOnReadMuchLaterVersion();
// A data file that could not be read: 1 plain text, 0 RTF, 2 unreadable text,
// -3 missing, anything else unsupported.
int showErrOnAddDataFile(int kind);
// Shows `message` verbatim (it is never read as a format); `kind` does not change it.
int showErrOnAddDataFileMessage(const QString& message);
int showErrOnAddDataFileMessage(int kind, const QString& message);
int showAlertOnIndexation();
int showAlertOnErrorBars();
// Saving failed: plain text when `plainText` is true, RTF otherwise.
int showErrOnSaveDataOrResult(bool plainText);
int showAlertOnOverScaleOfPiledBar();
