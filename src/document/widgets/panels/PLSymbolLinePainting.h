// How the symbol-and-line list and its palette draw a sample symbol, line or error bar:
// which codes are filled or stroked, at which widths and dashes, shared so both show a
// code the same way.
#pragma once

#include "platform/drawing/BezierPath.h"
#include "platform/drawing/Color.h"

namespace platform {
class DrawingContext;
}

class PLSymbolLinePainting {
public:
    // The "none" codes draw the builders' text outlines ("-", "-None-"), which come in
    // glyph coordinates (y upward) and are flipped upright into their cell, in black.
    static void drawSymbol(platform::DrawingContext& ctx, const platform::BezierPath& path, qint64 symbol,
        const platform::Color& color, const platform::Rect& cell);
    static void drawLine(platform::DrawingContext& ctx, const platform::BezierPath& path, qint64 absLine,
        const platform::Color& color, const platform::Rect& cell);
    static void drawErrorBars(platform::DrawingContext& ctx, const platform::BezierPath& path, qint64 type,
        const platform::Color& color, const platform::Color& noneColor, const platform::Rect& cell);
    // The 2-point frame of a selected cell or item.
    static void frameSelection(platform::DrawingContext& ctx, const platform::Rect& rect);
};
