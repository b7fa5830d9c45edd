// Reading PDF: the size and the picture of a PDF's first page (pasted PDF pictures) and its
// conversion to EPS (export). Poppler does it, from a module of its own (PloriaPdf.so)
// loaded on the first call: Poppler needs about twenty libraries that a program would
// otherwise load at every start, whether it ever meets a PDF or not. Without the module
// every operation fails, as it does on data that is no PDF. Safe on any thread.
#pragma once

#include "platform/drawing/Geometry.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QImage>
#include <QString>

#include <optional>

namespace platform {

class PdfReader {
public:
    // The first page's size in points; nothing unless `pdf` is an unlocked PDF with a page.
    static std::optional<Size> firstPageSize(const QByteArray& pdf);
    struct Rendering {
        QImage image; // null unless the page was drawn whole
        bool stopped = false; // `deadline` passed before the page was drawn whole
    };
    // The first page drawn at `dpiX` x `dpiY`, antialiased. Drawing gives up once `deadline`
    // has passed: a page of millions of path operators would hold the thread for minutes.
    static Rendering renderFirstPage(const QByteArray& pdf, double dpiX, double dpiY,
        QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));
    // The first page as an EPS whose paper is `width` x `height` points; empty on failure.
    static QByteArray epsOfFirstPage(const QByteArray& pdf, int width, int height);

    // Whether the module has been loaded into this process (it is on the first call).
    static bool isLoaded();
    // Why the module could not be loaded; empty while it could.
    static QString loadError();
    // The places the module is looked for, in order: where an installation puts it beside
    // the running program, then the build tree.
    static QStringList candidates();
};

} // namespace platform
