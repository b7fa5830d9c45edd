// A picture pasted into or decoded from a document. It keeps the bytes it came from (PDF,
// TIFF, PNG, JPEG...) so that saving never re-encodes or loses it, and decodes them once
// for drawing; its size is in points (pixels at the image's own resolution).
#pragma once

#include "platform/drawing/Geometry.h"

#include <QByteArray>
#include <QImage>
#include <QMetaType>
#include <QString>

#include <memory>
#include <mutex>

namespace platform {

class DrawingContext;

class Image {
public:
    // The null image: no bytes, size zero, draws nothing.
    Image() = default;
    // Keeps `data` whatever it holds; isValid() tells whether it could be decoded.
    static Image fromData(const QByteArray& data);
    // Encodes a picture made in the program as PNG.
    static Image fromQImage(const QImage& image);

    // A process-wide bound on the bytes of pixels that decoding and PDF rendering may
    // produce from now on, for a process that reads hostile files; a picture that would
    // pass it is kept undecoded (invalid) and draws nothing. Negative means no bound, the
    // default.
    static void setPixelBudget(qint64 bytes);

    const QByteArray& data() const { return data_; }
    // "pdf", or the Qt image format name ("png", "tiff", "jpeg"...); empty when unknown.
    const QString& format() const { return format_; }
    bool isValid() const { return valid_; }
    bool isPdf() const { return format_ == QLatin1String("pdf"); }
    Size size() const { return size_; }

    // The picture as pixels at `scale` times 72 per inch. A raster image answers its own
    // pixels whatever the scale; a PDF page is rendered, at most 4096 pixels a side, and
    // kept for the next request at that scale. A PDF whose rendering was given up answers
    // its last rendering at another scale, or null when there is none.
    QImage toQImage(double scale = 1.0) const;
    // Draws the picture scaled into `rect`, rendering a PDF at the resolution the target
    // needs; a PDF given up with nothing rendered draws a crossed grey box.
    void drawInRect(DrawingContext& ctx, const Rect& rect) const;

    // Rendering a PDF page stops after this long: a page of millions of path operators
    // would otherwise hold the thread for minutes. Such a picture is not rendered again,
    // by this image, its copies, or any image of the same bytes in this process.
    static constexpr int kMaxRenderMs = 1000;
    // Whether rendering this picture was given up at the bound.
    bool renderingGaveUp() const;

    friend bool operator==(const Image& a, const Image& b) { return a.data_ == b.data_; }

private:
    static void drawPlaceholder(DrawingContext& ctx, const Rect& rect);

    QByteArray data_;
    QString format_;
    bool valid_ = false;
    Size size_;
    std::shared_ptr<const QImage> pixels_; // raster formats, decoded once
    // A PDF's last rendering, shared by copies (and so guarded), since repainting a
    // canvas asks for the same resolution again and again.
    struct RenderCache;
    std::shared_ptr<RenderCache> rendered_;
};

} // namespace platform

Q_DECLARE_METATYPE(platform::Image)
