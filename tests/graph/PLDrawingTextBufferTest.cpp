// The text buffer: used rectangle with the line padding, glyph locations, wrapping at the
// container width, lines cut by the container height, drawing, and buffers that share no
// layout, so threads that each own their buffers measure and draw side by side.
#include "graph/render/PLDrawingTextBuffer.h"
#include "platform/drawing/DrawingContext.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <thread>

using namespace platform;

namespace {

const Font kFont("Helvetica", 12.0);

AttributedString text(const QString& s)
{
    return AttributedString(s, kFont, Color::blackColor());
}

// Dark pixels inside and outside a rectangle of the image.
std::pair<int, int> darkPixels(const QImage& image, const QRect& inside)
{
    int in = 0, out = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 128)
                (inside.contains(x, y) ? in : out)++;
        }
    }
    return { in, out };
}

} // namespace

TEST(PLDrawingTextBuffer, EmptyBufferHasNoGlyphsAndAZeroUsedRect)
{
    const PLDrawingTextBuffer buffer;
    EXPECT_FALSE(buffer.hasGlyphs());
    EXPECT_EQ(buffer.usedRectForTextContainer(), Rect());
    EXPECT_EQ(buffer.fTextContainer().size, Size(1.0e7, 1.0e7));
    EXPECT_EQ(buffer.fTextContainer().lineFragmentPadding, 5.0);
}

TEST(PLDrawingTextBuffer, UsedRectHoldsTheTextAndBothPaddings)
{
    PLDrawingTextBuffer buffer;
    buffer.setTextStorage(text("Hello"));
    EXPECT_TRUE(buffer.hasGlyphs());
    EXPECT_EQ(buffer.glyphRangeForTextContainer(), (Range { 0, 5 }));
    const Rect used = buffer.usedRectForTextContainer();
    EXPECT_NEAR(used.width(), kFont.widthOfString("Hello") + 10.0, 0.05);
    EXPECT_NEAR(used.height(), kFont.lineHeight(), 0.05);
    const Point glyph0 = buffer.locationForGlyphAtIndex(0);
    EXPECT_NEAR(glyph0.x, 5.0, 1e-9);
    EXPECT_NEAR(glyph0.y, kFont.ascender(), 0.05);
    EXPECT_NEAR(buffer.locationForGlyphAtIndex(1).x, 5.0 + kFont.widthOfString("H"), 0.05);
}

TEST(PLDrawingTextBuffer, ContainerWidthWrapsAndItsHeightCutsLines)
{
    PLDrawingTextBuffer buffer;
    buffer.setTextStorageAndContainerSize(text("alpha beta gamma delta"), Size(60, 1000));
    const double line = kFont.lineHeight();
    const Rect wrapped = buffer.usedRectForTextContainer();
    EXPECT_LE(wrapped.width(), 60.0);
    const int lines = static_cast<int>(std::lround(wrapped.height() / line));
    EXPECT_GE(lines, 3);
    EXPECT_NEAR(wrapped.height(), lines * line, 0.05);

    buffer.setContainerSize(Size(60, line * 1.5));
    EXPECT_NEAR(buffer.usedRectForTextContainer().height(), line, 0.05) << "only the first line fits";
    EXPECT_LT(buffer.glyphRangeForTextContainer().length, 22);

    buffer.setContainerSize(Size(1000, line * 0.5));
    EXPECT_FALSE(buffer.hasGlyphs()) << "not even one line fits";
}

TEST(PLDrawingTextBuffer, DrawsTheGlyphsAfterThePaddingAtThePoint)
{
    PLDrawingTextBuffer buffer;
    buffer.setTextStorage(text("HHHH"));
    const Rect used = buffer.usedRectForTextContainer();
    QImage image = DrawingContext::makeImage(Size(100, 40), 1.0, Qt::white);
    {
        QPainter painter(&image);
        DrawingContext ctx(painter, false);
        ASSERT_TRUE(buffer.drawGlyphsForGlyphRangeAtPoint(ctx, Point(10, 10)));
    }
    // The glyphs lie between the paddings, from the point's top down to the line's end.
    const QRect box(
        15, 10, static_cast<int>(std::ceil(used.width() - 10.0)), static_cast<int>(std::ceil(used.height())));
    const auto [in, out] = darkPixels(image, box);
    EXPECT_GT(in, 40);
    EXPECT_EQ(out, 0);
}

TEST(PLDrawingTextBuffer, BuffersShareNoLayout)
{
    PLDrawingTextBuffer a;
    PLDrawingTextBuffer b;
    a.setTextStorage(text("alpha beta gamma"));
    b.setTextStorage(text("alpha beta gamma"));
    const Rect before = b.usedRectForTextContainer();
    a.setContainerSize(Size(40, 1000));
    EXPECT_EQ(b.usedRectForTextContainer(), before) << "changing one buffer leaves the other alone";
    const PLDrawingTextBuffer copy(a);
    EXPECT_EQ(copy.usedRectForTextContainer(), a.usedRectForTextContainer());
}

TEST(PLDrawingTextBuffer, EachThreadMeasuresAndDrawsItsOwnBuffersOnly)
{
    PLDrawingTextBuffer reference;
    reference.setTextStorage(text("Tick 1.25"));
    const Rect expected = reference.usedRectForTextContainer();

    std::vector<std::thread> threads;
    std::vector<int> mismatches(4, 0);
    std::vector<int> drawFailures(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            PLDrawingTextBuffer own;
            QImage image = DrawingContext::makeImage(Size(80, 20), 1.0, Qt::white);
            QPainter painter(&image);
            DrawingContext ctx(painter, false);
            for (int i = 0; i < 50; ++i) {
                own.setTextStorage(text(i % 2 ? "Tick 1.25" : "x"));
                own.setTextStorage(text("Tick 1.25"));
                if (own.usedRectForTextContainer() != expected)
                    ++mismatches[static_cast<std::size_t>(t)];
                if (!own.drawGlyphsForGlyphRangeAtPoint(ctx, Point(0, 0)))
                    ++drawFailures[static_cast<std::size_t>(t)];
            }
        });
    }
    for (std::thread& th : threads)
        th.join();
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
    EXPECT_EQ(drawFailures, std::vector<int>(4, 0));

    // The reference buffer belongs to this thread: another thread may not draw it.
    bool drew = true;
    std::thread intruder([&] {
        QImage image = DrawingContext::makeImage(Size(80, 20), 1.0, Qt::white);
        QPainter painter(&image);
        DrawingContext ctx(painter, false);
        drew = reference.drawGlyphsForGlyphRangeAtPoint(ctx, Point(0, 0));
    });
    intruder.join();
    EXPECT_FALSE(drew);
}
