// A picture pasted or dropped onto the canvas: drawn at its natural size from the bytes
// it came with (PDF, TIFF, PNG...), movable but neither resized nor recoloured.
#pragma once

#include "graph/objects/PLObject.h"
#include "platform/drawing/Image.h"

class QMimeData;

class PLImageObject : public PLObject {
public:
    // The picture of the pasteboard: the first of PDF, TIFF, PNG and the other image
    // types it holds that decodes; the frame keeps its origin and takes the picture's
    // size (zero without a readable picture, which then draws nothing).
    PLImageObject(qint64 sign, qint64 objectId, qint64 motherId, qint64 option, qint64 service,
        std::optional<platform::Color> bGColor, const platform::Rect& frame, const QMimeData* pb);
    // The same for a picture already at hand (a dropped file).
    PLImageObject(qint64 sign, qint64 objectId, qint64 motherId, qint64 option, qint64 service,
        std::optional<platform::Color> bGColor, const platform::Rect& frame,
        std::optional<platform::Image> image);
    explicit PLImageObject(platform::KeyedUnarchiver& coder);

    QString className() const override;
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;

    // The picture read from a pasteboard, none when it holds no readable picture.
    static std::optional<platform::Image> imageFromPasteboard(const QMimeData* pb);

    // Moves the frame so that its centre lands on its former origin; answers the new origin.
    platform::Point offsetHalfAndHalf();
    void drawObjectInRect(platform::DrawingContext& ctx, const platform::Rect& rect, bool isSelect) override;
    void drawSelectionHandles(platform::DrawingContext& ctx, bool isSelect) const override;

    bool resizeAvailableInCaseOfHitHandle(int handle) const override;

    const std::optional<platform::Image>& fImageData() const { return fImageData_; }
    void setFImageData(const std::optional<platform::Image>& image) { fImageData_ = image; }

    static constexpr const char* kImageDataKey = "sImageData";

private:
    std::optional<platform::Image> fImageData_;
};
