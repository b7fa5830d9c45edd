// What the conversions of objects from older document formats need of their document:
// its drawing area. The document implements it; the graph library knows no document.
#pragma once

#include "platform/drawing/Geometry.h"

class PLDrawAreaProvider {
public:
    virtual ~PLDrawAreaProvider() = default;
    // The size of the document's canvas in points; (0, 0) while there is no canvas.
    virtual platform::Size drawArea() const = 0;
};
