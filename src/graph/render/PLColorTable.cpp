// The 27 colours of the palette and the look-up by index.
#include "graph/render/PLColorTable.h"

// Three rows by nine columns in the picker: each column holds three consecutive indices.
const std::array<PLRgbComponents, kPLColorTableCount> gRgbColorTable { {
    { 0.0, 0.0, 0.0 },
    { 0.4, 0.4, 0.4 },
    { 0.8, 0.8, 0.8 },
    { 0.0, 0.0, 1.0 },
    { 0.0, 1.0, 0.0 },
    { 1.0, 0.0, 0.0 },
    { 0.0, 0.0, 0.6 },
    { 0.0, 0.6, 0.0 },
    { 0.6, 0.0, 0.0 },
    { 0.0, 0.4, 1.0 },
    { 0.4, 1.0, 0.0 },
    { 1.0, 0.0, 0.4 },
    { 0.4, 0.0, 1.0 },
    { 0.0, 1.0, 0.4 },
    { 1.0, 0.4, 0.0 },
    { 0.0, 0.6, 1.0 },
    { 0.6, 1.0, 0.0 },
    { 1.0, 0.0, 0.6 },
    { 0.6, 0.0, 1.0 },
    { 0.0, 1.0, 0.6 },
    { 1.0, 0.6, 0.0 },
    { 0.0, 1.0, 1.0 },
    { 1.0, 1.0, 0.0 },
    { 1.0, 0.0, 1.0 },
    { 0.0, 0.6, 0.6 },
    { 0.6, 0.6, 0.0 },
    { 0.6, 0.0, 0.6 },
} };

platform::Color PLColorTable::rgbColorAtIndex(qint64 index)
{
    // Compared as an unsigned number, so every negative index falls outside as well.
    if (static_cast<quint64>(index) >= static_cast<quint64>(kPLColorTableCount))
        return platform::Color::calibratedRGB(0.0, 0.0, 0.0, 1.0);
    const PLRgbComponents& c = gRgbColorTable[static_cast<std::size_t>(index)];
    return platform::Color::calibratedRGB(c.red, c.green, c.blue, 1.0);
}
