// The binary interface of the PDF reader module (PloriaPdf.so), the one place Poppler is
// linked: the table of its operations and the name of the function that answers it. Both
// sides link the same Qt, so Qt values pass by pointer.
#pragma once

class QByteArray;
class QDeadlineTimer;
class QImage;

extern "C" {

// Raised whenever an operation is added or changed; a module of another version is not used.
inline constexpr int kPLPdfReaderVersion = 2;

// How a rendering ended.
enum PLPdfRenderOutcome : int {
    kPLPdfRendered = 0,
    kPLPdfRenderFailed = 1, // no PDF, locked, no page, or no image could be made
    kPLPdfRenderStopped = 2, // the deadline passed before the page was drawn whole
};

struct PLPdfReaderTable {
    int version;
    // The size of `pdf`'s first page in points; false unless it is an unlocked PDF with a page.
    bool (*firstPageSize)(const QByteArray* pdf, double* width, double* height);
    // The first page drawn, antialiased, at `dpiX` x `dpiY` into `image`, giving up once
    // `deadline` has passed (checked between the page's content operators).
    PLPdfRenderOutcome (*renderFirstPage)(
        const QByteArray* pdf, double dpiX, double dpiY, const QDeadlineTimer* deadline, QImage* image);
    // The first page as an EPS on a paper of `width` x `height` points, into `eps`.
    bool (*epsOfFirstPage)(const QByteArray* pdf, int width, int height, QByteArray* eps);
};

using PLPdfReaderTableFunction = const PLPdfReaderTable* (*)();
inline constexpr const char* kPLPdfReaderTableName = "PloriaPdfReaderTable";

} // extern "C"
