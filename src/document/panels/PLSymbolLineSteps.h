// The stepper rules of the symbol-and-line list: a stepped value wraps around inside its
// code range (error bars 0-3, symbols 0-23 and bars 41-44, lines 0-12), so no value outside
// a range reaches a series; and the bar-width slider's one-decimal reading.
#pragma once

#include <QtGlobal>

class PLSymbolLineSteps {
public:
    static qint64 wrapErrorBarsType(qint64 value);
    static qint64 wrapSymbol(qint64 value);
    static qint64 wrapLine(qint64 value);
    // The slider's value truncated toward zero to one decimal.
    static double barWidthOfSlider(double value);
    // The palette item of a symbol code: bars count from 41, the others from 0.
    static qint64 paletteIndexOfSymbol(qint64 symbol);
};
