// Laying out, measuring and drawing one buffer's text in its container.
#include "graph/render/PLDrawingTextBuffer.h"

#include "platform/drawing/DrawingContext.h"

#include <QThread>
#include <QtDebug>

#include <algorithm>

using platform::Point;
using platform::Rect;

PLDrawingTextBuffer::PLDrawingTextBuffer()
    : ownerThread_(QThread::currentThread())
{
    relayout();
}

PLDrawingTextBuffer::PLDrawingTextBuffer(const PLDrawingTextBuffer& other)
    : fTextStorage_(other.fTextStorage_)
    , fTextContainer_(other.fTextContainer_)
    , ownerThread_(QThread::currentThread())
{
    relayout();
}

PLDrawingTextBuffer& PLDrawingTextBuffer::operator=(const PLDrawingTextBuffer& other)
{
    if (this != &other) {
        fTextStorage_ = other.fTextStorage_;
        fTextContainer_ = other.fTextContainer_;
        relayout();
    }
    return *this;
}

PLDrawingTextBuffer::~PLDrawingTextBuffer() = default;

void PLDrawingTextBuffer::setTextStorage(const platform::AttributedString& text)
{
    fTextStorage_ = text;
    relayout();
}

void PLDrawingTextBuffer::setContainerSize(const platform::Size& size)
{
    fTextContainer_.size = size;
    relayout();
}

void PLDrawingTextBuffer::setTextStorageAndContainerSize(
    const platform::AttributedString& text, const platform::Size& size)
{
    fTextStorage_ = text;
    fTextContainer_.size = size;
    relayout();
}

void PLDrawingTextBuffer::relayout()
{
    fLayoutManager_ = std::make_unique<platform::TextLayout>(fTextStorage_, fTextContainer_.size.width,
        fTextContainer_.lineFragmentPadding, fTextContainer_.size.height);
    // A line goes into the container only when it fits below the lines before it.
    linesInContainer_ = 0;
    for (const platform::TextLayout::Line& line : fLayoutManager_->lines()) {
        if (line.top + line.height() > fTextContainer_.size.height)
            break;
        ++linesInContainer_;
    }
}

platform::Range PLDrawingTextBuffer::glyphRangeForTextContainer() const
{
    if (linesInContainer_ == 0)
        return {};
    const platform::TextLayout::Line& last = fLayoutManager_->lines()[linesInContainer_ - 1];
    return { 0, last.start + last.length };
}

Rect PLDrawingTextBuffer::usedRectForTextContainer() const
{
    if (linesInContainer_ == 0)
        return {};
    double width = 0.0;
    double height = 0.0;
    const auto& lines = fLayoutManager_->lines();
    for (std::size_t i = 0; i < linesInContainer_; ++i) {
        width = std::max(width, lines[i].width);
        height += lines[i].height();
    }
    return Rect(0.0, 0.0, width + 2.0 * fTextContainer_.lineFragmentPadding, height);
}

Point PLDrawingTextBuffer::locationForGlyphAtIndex(qsizetype index) const
{
    return fLayoutManager_->locationOfCharacter(index);
}

bool PLDrawingTextBuffer::drawGlyphsForGlyphRangeAtPoint(
    platform::DrawingContext& ctx, const Point& point) const
{
    if (QThread::currentThread() != ownerThread_) {
        qWarning("PLDrawingTextBuffer: refused to draw on a thread that does not own the buffer");
        return false;
    }
    if (linesInContainer_ == 0)
        return true;
    const auto& lines = fLayoutManager_->lines();
    const bool allFit = linesInContainer_ == lines.size();
    if (!allFit) {
        // Lines below the container are not laid out in it, so they are not drawn.
        const platform::TextLayout::Line& last = lines[linesInContainer_ - 1];
        ctx.saveGraphicsState();
        ctx.clipToRect(Rect(point.x, point.y, fTextContainer_.size.width, last.top + last.height()));
    }
    fLayoutManager_->draw(ctx, point);
    if (!allFit)
        ctx.restoreGraphicsState();
    return true;
}
