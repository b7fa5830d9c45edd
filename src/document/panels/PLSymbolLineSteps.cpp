// Wrapping of stepped codes and the bar-width reading.
#include "document/panels/PLSymbolLineSteps.h"

#include <cmath>

qint64 PLSymbolLineSteps::wrapErrorBarsType(qint64 value)
{
    if (value >= 4)
        return 0;
    if (value < 0)
        return 3;
    return value;
}

qint64 PLSymbolLineSteps::wrapSymbol(qint64 value)
{
    if (value >= 40) {
        if (value >= 45)
            return 41;
        if (value == 40)
            return 44;
        return value;
    }
    if (value >= 24)
        return 0;
    if (value < 0)
        return 23;
    return value;
}

qint64 PLSymbolLineSteps::wrapLine(qint64 value)
{
    if (value >= 13)
        return 0;
    if (value < 0)
        return 12;
    return value;
}

double PLSymbolLineSteps::barWidthOfSlider(double value)
{
    if (!std::isfinite(value))
        return 1.0;
    return std::trunc(value * 10.0 + 1e-9) / 10.0;
}

qint64 PLSymbolLineSteps::paletteIndexOfSymbol(qint64 symbol)
{
    return symbol >= 41 && symbol <= 44 ? symbol - 41 : symbol;
}
