// The binary interface of the PDF reader module (PloriaPdf.so), the one place Poppler is
// linked: the table of its operations and the name of the function that answers it. Both
// sides link the same Qt, so Qt values pass by pointer.
#pragma once

class QByteArray;
class QImage;

extern "C" {

// Raised whenever an operation is added or changed; a module of another version is not used.
inline constexpr int kPLPdfReaderVersion = 1;

struct PLPdfReaderTable {
    int version;
    // The size of `pdf`'s first page in points; false unless it is an unlocked PDF with a page.
    bool (*firstPageSize)(const QByteArray* pdf, double* width, double* height);
    // The first page drawn, antialiased, at `dpiX` x `dpiY` into `image`.
    bool (*renderFirstPage)(const QByteArray* pdf, double dpiX, double dpiY, QImage* image);
    // The first page as an EPS on a paper of `width` x `height` points, into `eps`.
    bool (*epsOfFirstPage)(const QByteArray* pdf, int width, int height, QByteArray* eps);
};

using PLPdfReaderTableFunction = const PLPdfReaderTable* (*)();
inline constexpr const char* kPLPdfReaderTableName = "PloriaPdfReaderTable";

} // extern "C"
