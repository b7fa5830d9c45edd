// The one exporter of canvas objects: PDF (with or without the white page), EPS made by
// the PDF reader (Poppler) from that PDF, and the TIFF and PNG pictures of a selection,
// all drawn through the objects' own drawing at 72 units per inch without selection
// handles.
#pragma once

#include "graph/objects/PLObject.h"
#include "platform/drawing/Geometry.h"

#include <QByteArray>
#include <QImage>
#include <QString>

class PLObjectExporter {
public:
    enum class Background { None, White };

    // PDF and EPS pages measure whole points, so the rectangle drawn keeps its origin and
    // has its width and height rounded up to whole points (at least 1).
    static platform::Rect pageRect(const platform::Rect& rect);

    // A one-page PDF of the objects that are not hidden, showing `rect`; with White the
    // page is painted white first (an exported file), with None it stays transparent (a
    // copy placed over other material). Empty when nothing could be drawn.
    static QByteArray pdfData(
        const PLObjectArray& objects, const platform::Rect& rect, Background background);
    // An EPS of the white PDF of `rect`, its bounding box the page; empty when the PDF
    // reader could not convert it.
    static QByteArray epsData(const PLObjectArray& objects, const platform::Rect& rect);

    // The picture of the selected objects of `objects` in `rect`, one pixel per point, on
    // white (filled 1 point beyond the rectangle, so no edge stays transparent).
    static QImage selectionImage(const PLObjectArray& objects, const platform::Rect& rect);
    // That picture as TIFF; empty when this machine cannot write TIFF.
    static QByteArray tiffData(const PLObjectArray& objects, const platform::Rect& rect);
    static QByteArray pngData(const PLObjectArray& objects, const platform::Rect& rect);
    // Whether the TIFF image plug-in is installed (and TIFF writing not suppressed).
    static bool canWriteTiff();
    // Makes TIFF unavailable, as on a machine without the plug-in (for tests).
    static void setTiffWritingSuppressed(bool suppressed);
};
