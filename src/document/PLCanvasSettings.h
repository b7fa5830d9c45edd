// The drawing settings a canvas gives new objects (tool, colours, font, line, arrows,
// rounding), which a document archives after its objects so a reopened canvas resumes them.
#pragma once

#include "platform/drawing/Color.h"
#include "platform/drawing/Font.h"

#include <QtGlobal>

#include <optional>

namespace platform {
class KeyedArchiver;
class KeyedUnarchiver;
} // namespace platform

struct PLCanvasSettings {
    // Tools, 0 select to 5 diamond; rounding codes 0 to 3.
    static constexpr qint64 kMaxTool = 5;
    static constexpr qint64 kMaxRoundRect = 3;
    static constexpr double kMaxLineWidth = 1000.0;

    bool fIsDirect = false;
    qint64 fKindOfTool = 0;
    std::optional<platform::Color> fCurrentColor = platform::Color::blackColor();
    std::optional<platform::Font> fCurrentFont;
    double fLineWidth = 1.2;
    qint64 fArrowOnLine = 1;
    qint64 fArrowType = 0;
    std::optional<platform::Color> fBackGroundColor = platform::Color::whiteColor();
    qint64 fLineType = 0;
    qint64 fRoundRect = 0;

    // The settings of a new canvas: the font is the preferences' default font.
    static PLCanvasSettings newCanvas();

    // Writes "sIsDirect" to "sRoundRect", in that order.
    void encodeInstancesWithArchiver(platform::KeyedArchiver& coder) const;
    // Reads them back: an absent scalar reads false or 0, an absent colour or font keeps
    // the current one, and "sRoundRect" is read with "sLineType" only when that is
    // present. Codes that choose tools or shapes are clamped to their ranges; a line
    // width that is not a finite number from 0 to kMaxLineWidth keeps the current one.
    void decodeInstancesWithUnarchiver(const platform::KeyedUnarchiver& coder);

    friend bool operator==(const PLCanvasSettings&, const PLCanvasSettings&) = default;
};
