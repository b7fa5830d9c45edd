// Text machinery for measuring and drawing label strings without a view: a text, the
// container it is laid out in and its own layout. Every graph, series and exponent part
// owns one, so no layout is shared between objects or threads.
#pragma once

#include "platform/drawing/AttributedString.h"
#include "platform/drawing/Geometry.h"
#include "platform/runtime/Range.h"

#include <memory>

class QThread;

namespace platform {
class DrawingContext;
}

// The area text is laid out in: lines wrap at its width less the padding at both ends
// and only the lines that fit its height are laid out.
struct PLTextContainer {
    // The size a container has unless its user sets one.
    static constexpr double kDefaultExtent = 1.0e7;
    static constexpr double kDefaultLineFragmentPadding = 5.0;

    platform::Size size { kDefaultExtent, kDefaultExtent };
    double lineFragmentPadding = kDefaultLineFragmentPadding;
};

class PLDrawingTextBuffer {
public:
    // An empty text in a container of the default size. The buffer belongs to the thread
    // that makes it.
    PLDrawingTextBuffer();
    // A copy lays out the same text anew and belongs to the copying thread.
    PLDrawingTextBuffer(const PLDrawingTextBuffer& other);
    PLDrawingTextBuffer& operator=(const PLDrawingTextBuffer& other);
    ~PLDrawingTextBuffer();

    const platform::AttributedString& fTextStorage() const { return fTextStorage_; }
    const platform::TextLayout& fLayoutManager() const { return *fLayoutManager_; }
    const PLTextContainer& fTextContainer() const { return fTextContainer_; }

    // Each change lays the text out again at once, so the queries below only read.
    void setTextStorage(const platform::AttributedString& text);
    void setContainerSize(const platform::Size& size);
    void setTextStorageAndContainerSize(const platform::AttributedString& text, const platform::Size& size);

    // The characters laid out in the container (all, unless lines fall below its height).
    platform::Range glyphRangeForTextContainer() const;
    bool hasGlyphs() const { return glyphRangeForTextContainer().length > 0; }
    // From the container's origin: the widest laid-out line with both paddings, and the
    // height of the laid-out lines; the zero rectangle when nothing is laid out.
    platform::Rect usedRectForTextContainer() const;
    // Where a glyph sits: x from the container's left (padding included), y its baseline
    // from the top of its line.
    platform::Point locationForGlyphAtIndex(qsizetype index) const;

    // Draws the laid-out glyphs with the container's top-left corner at `point`. Answers
    // false, drawing nothing, on a thread other than the buffer's own.
    bool drawGlyphsForGlyphRangeAtPoint(platform::DrawingContext& ctx, const platform::Point& point) const;

private:
    void relayout();

    platform::AttributedString fTextStorage_;
    PLTextContainer fTextContainer_;
    std::unique_ptr<platform::TextLayout> fLayoutManager_;
    std::size_t linesInContainer_ = 0;
    QThread* ownerThread_ = nullptr;
};

// The text buffer an object owns. A copy of the object owes one and has none yet, since a
// buffer belongs to the thread that made it: the copy makes its own, with remake(), on the
// thread that draws it.
class PLOwnedTextBuffer {
public:
    PLOwnedTextBuffer() = default;
    PLOwnedTextBuffer(const PLOwnedTextBuffer& other)
        : owed_(other.buffer_ || other.owed_)
    {
    }
    PLOwnedTextBuffer& operator=(const PLOwnedTextBuffer& other)
    {
        if (this != &other) {
            owed_ = other.buffer_ || other.owed_;
            buffer_.reset();
        }
        return *this;
    }
    PLOwnedTextBuffer& operator=(std::unique_ptr<PLDrawingTextBuffer> buffer)
    {
        buffer_ = std::move(buffer);
        owed_ = false;
        return *this;
    }
    // Makes the buffer a copy owes, on the calling thread.
    void remake()
    {
        if (owed_)
            *this = std::make_unique<PLDrawingTextBuffer>();
    }
    PLDrawingTextBuffer* get() const { return buffer_.get(); }
    PLDrawingTextBuffer& operator*() const { return *buffer_; }
    PLDrawingTextBuffer* operator->() const { return buffer_.get(); }
    explicit operator bool() const { return buffer_ != nullptr; }

private:
    std::unique_ptr<PLDrawingTextBuffer> buffer_;
    bool owed_ = false;
};
