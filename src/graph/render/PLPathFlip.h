// Mirroring a path about a rectangle's horizontal centre line, which turns glyph outlines
// (drawn with y growing upward) upright on the flipped canvas. The canvas view offers it
// to its own callers; the graph model uses it from here, since it knows no view.
#pragma once

#include "platform/drawing/BezierPath.h"
#include "platform/drawing/Geometry.h"

// A new path: each point (x, y) of `path` becomes (x, 2 y0 + h - y) for the rectangle
// (x0, y0, w, h); the stroke state is kept and `path` is not changed.
platform::BezierPath flipCodinateOfPath(const platform::BezierPath& path, const platform::Rect& inRect);
