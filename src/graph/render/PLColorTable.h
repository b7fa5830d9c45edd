// The fixed table of 27 colours that plotted series, legends and the colour picker refer
// to by index; kept apart from the picker widget so that drawing code can use it alone.
#pragma once

#include "platform/drawing/Color.h"

#include <QtGlobal>

#include <array>

struct PLRgbComponents {
    double red;
    double green;
    double blue;
};

inline constexpr int kColorTabRowN = 3;
inline constexpr int kColorTabColumnN = 9;
inline constexpr int kPLColorTableCount = kColorTabRowN * kColorTabColumnN;

// Red, green and blue of each index, between 0 and 1.
extern const std::array<PLRgbComponents, kPLColorTableCount> gRgbColorTable;

class PLColorTable {
public:
    // The opaque calibrated-RGB colour of an index; black for any index outside 0 to 26.
    static platform::Color rgbColorAtIndex(qint64 index);
};
