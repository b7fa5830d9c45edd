// What a copy puts on the clipboard (one item: the own type, then plain text for a lone
// text object, or PDF and TIFF otherwise) and which of the accepted formats a paste or a
// drop reads, in the order of preference.
#pragma once

#include "graph/objects/PLObject.h"

#include <QMimeData>

#include <memory>

class PLPasteboardContents {
public:
    enum class Flavour { None, Objects, Pdf, Tiff, PlainText, Image };

    // The flavour a read takes: the own type, PDF, TIFF and plain text in that order,
    // then any other picture. Reading the own type may still find it damaged.
    static Flavour readableFlavour(const QMimeData* data);
    // Whether a drop offers one of the four types a canvas registers for drops.
    static bool offersDropType(const QMimeData* data);

    struct Written {
        std::unique_ptr<QMimeData> data;
        // TIFF could not be written on this machine; a PNG stands in for it.
        bool tiffUnavailable = false;
    };
    // The item for `selection` (the selected objects in drawing order); no data when the
    // selection is empty.
    static Written dataForObjects(const PLObjectArray& selection);
};
