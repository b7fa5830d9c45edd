// What a request draws into: a thumbnail image fitted to a largest side, or the whole page
// as PDF or PNG. It answers the plug-in's request for a context with a painter already in
// points at the target's own scale, so vector drawing is never rasterised large and then
// shrunk.
#pragma once

#include "platform/drawing/pdf/PdfPageWriter.h"
#include "preview/PloriaPeekInterface.h"

#include <QByteArray>
#include <QImage>
#include <QPainter>

#include <memory>

class PLPeekTarget {
public:
    enum class Kind { Thumbnail, PagePdf, PagePng };
    // The largest side a thumbnail may ask for, and the largest side of a PNG page.
    static constexpr int kMaxThumbnailSide = 4096;
    static constexpr int kMaxPagePixels = 4096;

    // `maxSide` is the thumbnail's largest side in pixels; pages ignore it. A PDF page
    // takes long series as compact content of our own, as an export does, unless `series`
    // is Plain.
    PLPeekTarget(Kind kind, int maxSide,
        platform::PdfPageWriter::Series series = platform::PdfPageWriter::Series::Compact);
    ~PLPeekTarget();
    PLPeekTarget(const PLPeekTarget&) = delete;
    PLPeekTarget& operator=(const PLPeekTarget&) = delete;

    // The request to hand to the plug-in; it points back to this target.
    PLPeekRequest* request() { return &request_; }

    // Whether a context was given and handed back drawn.
    bool isFlushed() const { return flushed_; }
    // The encoded picture (PNG or PDF); empty until flushed or when encoding failed.
    const QByteArray& encoded() const { return encoded_; }
    const QImage& image() const { return image_; }
    // Whether a PDF page was drawn but our own content could not go into the file: the
    // page is then to be drawn again on a Plain target.
    bool compactPageFailed() const
    {
        return kind_ == Kind::PagePdf && flushed_ && encoded_.isEmpty()
            && series_ == platform::PdfPageWriter::Series::Compact;
    }

private:
    static QPainter* createContext(PLPeekRequest* request, double width, double height);
    static void flushContext(PLPeekRequest* request, QPainter* context);
    QPainter* begin(double width, double height);
    void finish(QPainter* context);
    QPainter* beginImage(double scale, double width, double height);

    Kind kind_;
    int maxSide_;
    PLPeekRequest request_;
    QImage image_;
    platform::PdfPageWriter::Series series_;
    std::unique_ptr<platform::PdfPageWriter> pdfPage_;
    std::unique_ptr<QPainter> painter_;
    QByteArray encoded_;
    bool flushed_ = false;
};
