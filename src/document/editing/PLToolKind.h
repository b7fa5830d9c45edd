// The codes of the canvas's tools (its current tool, archived with the document, chosen
// in the tool palette).
#pragma once

#include <QtGlobal>

namespace PLToolKind {
inline constexpr qint64 kSelect = 0;
inline constexpr qint64 kText = 1;
inline constexpr qint64 kLine = 2;
inline constexpr qint64 kOval = 3;
inline constexpr qint64 kRectangle = 4;
inline constexpr qint64 kDiamond = 5;
} // namespace PLToolKind
