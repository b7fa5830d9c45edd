// A printed page written as a PDF file by our own page writer, so a page printed to a file
// holds the same compact series content as an exported PDF (Qt's printer would write every
// vertex and mark on its own, megabytes and seconds for a long series).
#pragma once

#include "graph/objects/PLObject.h"

#include <QByteArray>
#include <QString>

class QPageLayout;

struct PLPrintedPage {
    // One page of paper laid out as `layout`, the visible objects placed in its printable
    // area as PLPrintLayout places them; `title` and `creator` go into the file's
    // information. The drawing polls the installed progress monitor. Empty when nothing
    // could be drawn or the job was cancelled.
    static QByteArray pdfData(const PLObjectArray& objects, const QPageLayout& layout, const QString& title,
        const QString& creator);
};
