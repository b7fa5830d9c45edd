// What a request draws into: a thumbnail image fitted to a largest side, or the whole page
// as PDF or PNG. It answers the plug-in's request for a context with a painter already in
// points at the target's own scale, so vector drawing is never rasterised large and then
// shrunk.
#pragma once

#include "preview/PloriaPeekInterface.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPainter>

#include <memory>

class QPdfWriter;

class PLPeekTarget {
public:
    enum class Kind { Thumbnail, PagePdf, PagePng };
    // The largest side a thumbnail may ask for, and the largest side of a PNG page.
    static constexpr int kMaxThumbnailSide = 4096;
    static constexpr int kMaxPagePixels = 4096;

    // `maxSide` is the thumbnail's largest side in pixels; pages ignore it.
    PLPeekTarget(Kind kind, int maxSide);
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
    QBuffer pdfBuffer_;
    QByteArray pdfBytes_;
    std::unique_ptr<QPdfWriter> pdfWriter_;
    std::unique_ptr<QPainter> painter_;
    QByteArray encoded_;
    bool flushed_ = false;
};
