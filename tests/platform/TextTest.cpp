// Fonts keep their names and measure at 72 units per inch with the pinned font set;
// attributed strings keep their runs; layouts measure lines as ascent plus descent;
// glyph outlines come out in glyph orientation.
#include "platform/drawing/AttributedString.h"
#include "platform/drawing/BezierPath.h"
#include "platform/drawing/DrawingContext.h"
#include "platform/drawing/Font.h"
#include "platform/drawing/FontSetUp.h"

#include "TestSupport.h"

#include <QFile>
#include <QFontInfo>
#include <QPainter>
#include <QPdfWriter>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <poppler-qt6.h>
#include <thread>
#include <vector>

using namespace platform;

TEST(Font, PinnedFontSetResolvesTheClassicNames)
{
    EXPECT_EQ(QFontInfo(QFont("Helvetica")).family(), "Liberation Sans") << "fonts-liberation2 missing?";
    struct Case {
        const char* name;
        const char* family;
        const char* resolved;
        bool bold;
        bool italic;
    };
    const Case cases[] = {
        { "Helvetica", "Helvetica", "Liberation Sans", false, false },
        { "Helvetica-Bold", "Helvetica", "Liberation Sans", true, false },
        { "Helvetica-BoldOblique", "Helvetica", "Liberation Sans", true, true },
        { "Times-Roman", "Times", "Liberation Serif", false, false },
        { "Times-Italic", "Times", "Liberation Serif", false, true },
        { "Courier", "Courier", "Liberation Mono", false, false },
        { "TimesNewRomanPSMT", "Times New Roman", "Liberation Serif", false, false },
        { "Arial Bold Italic", "Arial", "Liberation Sans", true, true },
        { "DejaVu Sans", "DejaVu Sans", "DejaVu Sans", false, false },
        { "Some-Thing", "Some-Thing", nullptr, false, false },
    };
    for (const Case& c : cases) {
        const Font f(c.name, 12);
        EXPECT_EQ(f.fontName(), c.name) << "the archived name is kept";
        EXPECT_EQ(f.requestedFamily(), c.family) << c.name;
        if (c.resolved) {
            EXPECT_EQ(f.resolvedFamily(), c.resolved) << c.name;
        }
        const QFontInfo info(f.qfont());
        EXPECT_EQ(info.bold(), c.bold) << c.name;
        EXPECT_EQ(info.italic(), c.italic) << c.name;
    }
}

// Text measured on several threads while the early font set-up may still run waits for
// it, never hangs, and measures as text measured without it.
TEST(Font, TextWaitsForTheEarlySetUpOnEveryThread)
{
    startFontSetUp();
    startFontSetUp(); // a second start changes nothing
    std::vector<double> widths(4, 0.0);
    std::vector<std::thread> threads;
    for (std::size_t i = 1; i < widths.size(); ++i)
        threads.emplace_back(
            [&widths, i] { widths[i] = Font("Helvetica", 12).widthOfString("Set up early"); });
    widths[0] = Font("Helvetica", 12).widthOfString("Set up early");
    for (std::thread& t : threads)
        t.join();
    awaitFontSetUp();
    const double expected = Font("Helvetica", 12).widthOfString("Set up early");
    for (double w : widths)
        EXPECT_DOUBLE_EQ(w, expected);
    EXPECT_GT(expected, 0.0);
}

TEST(Font, MetricsAreInPointsAtSeventyTwoDpi)
{
    const Font f("Helvetica", 12);
    // Liberation Sans: ascent 1854 and descent 434 units of 2048.
    EXPECT_NEAR(f.ascender(), 12 * 1854.0 / 2048, 0.05) << "96 dpi would give 14.5";
    EXPECT_NEAR(f.descender(), -12 * 434.0 / 2048, 0.05);
    EXPECT_NEAR(f.lineHeight(), f.ascender() - f.descender(), 1e-9);
    // Fractional sizes scale the measurements, they are not rounded to whole pixels.
    const Font small("Helvetica", 7.5);
    EXPECT_NEAR(small.widthOfString("0123456789") / f.widthOfString("0123456789"), 7.5 / 12, 0.002)
        << small.widthOfString("0123456789") << " " << f.widthOfString("0123456789") << " "
        << small.qfont().pixelSize();
    EXPECT_NEAR(Font("Helvetica", 24).widthOfString("Hello"), 2 * f.widthOfString("Hello"), 0.05);
    EXPECT_TRUE(Font::userFixedPitchFontOfSize(9).isFixedPitch());
    EXPECT_EQ(Font::userFixedPitchFontOfSize(9).pointSize(), 9.0);
    EXPECT_EQ(Font("Helvetica", -3).pointSize(), 12.0);
    EXPECT_EQ(Font("Helvetica", std::numeric_limits<double>::infinity()).pointSize(), 12.0);
    EXPECT_EQ(Font("", 10).fontName(), "Helvetica");
    EXPECT_EQ(Font("Helvetica", 5000).pointSize(), 1000.0);
}

TEST(Font, GlyphBoundsAndOutlinesAreInGlyphOrientation)
{
    const Font f = Font::userFixedPitchFontOfSize(30);
    const QList<quint32> glyphs = f.glyphsForString("1");
    ASSERT_EQ(glyphs.size(), 1);
    const Rect g = f.boundingRectForGlyph(glyphs[0]);
    // A digit stands on the baseline and reaches about the cap height.
    EXPECT_NEAR(g.y(), 0.0, 0.5);
    EXPECT_GT(g.height(), 15);
    EXPECT_LT(g.height(), 25);
    EXPECT_GT(f.advanceForGlyph(glyphs[0]), 10);

    BezierPath p;
    p.moveTo({ 100, 100 });
    p.appendGlyph(glyphs[0], f);
    const Rect b = p.bounds();
    // Grows towards +y from the current point: upside down on the flipped canvas.
    EXPECT_NEAR(b.y(), 100 + g.y(), 0.01);
    EXPECT_NEAR(b.height(), g.height(), 0.01);
    EXPECT_NEAR(b.x(), 100 + g.x(), 0.01);
    EXPECT_EQ(p.elementAt(p.elementCount() - 1).type, BezierPath::ElementType::ClosePath);
    EXPECT_EQ(f.boundingRectForGlyph(f.glyphsForString(" ")[0]), Rect()) << "a space has no outline";

    BezierPath text;
    text.moveTo({ 10, 50 });
    text.appendText("-None-", Font("Helvetica", 10));
    const Rect tb = text.bounds();
    EXPECT_GT(tb.midY(), 52) << "the ink sits above the baseline, so below it once mirrored";
    EXPECT_NEAR(tb.maxX() - 10, Font("Helvetica", 10).widthOfString("-None-"), 1.5);
    BezierPath empty;
    empty.appendText("", Font());
    EXPECT_TRUE(empty.isEmpty());
}

TEST(AttributedString, RunsMergeSplitAndClamp)
{
    const AttributedString::Attributes a { Font("Helvetica", 12), Color::blackColor() };
    const AttributedString::Attributes b { Font("Times-Roman", 18), Color::orangeColor() };
    AttributedString s("Hello", a);
    s.append(" world", a);
    ASSERT_EQ(s.runs().size(), 1u) << "equal neighbours merge";
    s.setAttributes(b, 3, 4); // "lo w"
    ASSERT_EQ(s.runs().size(), 3u);
    EXPECT_EQ(s.runs()[0].length, 3);
    EXPECT_EQ(s.runs()[1].length, 4);
    EXPECT_EQ(s.runs()[2].length, 4);
    EXPECT_EQ(s.attributesAtIndex(5), b);
    EXPECT_EQ(s.attributesAtIndex(100), a) << "clamped to the last character";
    s.setColor(Color::whiteColor(), 0, 100);
    EXPECT_EQ(s.attributesAtIndex(0).color, Color::whiteColor());
    EXPECT_EQ(s.attributesAtIndex(4).font, b.font) << "a colour change keeps fonts";
    s.replaceCharacters(3, 4, "p!");
    EXPECT_EQ(s.string(), "Help!orld");
    EXPECT_EQ(s.attributesAtIndex(3).font, b.font);
    EXPECT_EQ(s.attributesAtIndex(6).font, a.font);
    s.setFont(a.font, -5, 1000);
    EXPECT_EQ(s.runs().size(), 1u);
    const AttributedString empty;
    EXPECT_EQ(empty.attributesAtIndex(0).font.fontName(), "Helvetica") << "no crash on empty text";
    EXPECT_EQ(empty.size(), Size());
}

TEST(AttributedString, AbsurdCountsReachToTheEnd)
{
    const AttributedString::Attributes a { Font("Helvetica", 12), Color::blackColor() };
    const AttributedString::Attributes b { Font("Times-Roman", 18), Color::orangeColor() };
    constexpr qsizetype kHuge = std::numeric_limits<qsizetype>::max();
    // Every change from index 2 on, with a count whose end lies beyond any text.
    const std::function<void(AttributedString&)> changes[] = {
        [&](AttributedString& s) { s.setAttributes(b, 2, kHuge); },
        [&](AttributedString& s) { s.setFont(b.font, 2, kHuge); },
        [&](AttributedString& s) { s.setColor(b.color, 2, kHuge); },
    };
    for (const auto& change : changes) {
        AttributedString s("Hello", a);
        change(s);
        ASSERT_EQ(s.runs().size(), 2u);
        EXPECT_EQ(s.runs()[0].length, 2);
        EXPECT_EQ(s.runs()[1].length, 3);
    }
    AttributedString s("Hello", a);
    s.replaceCharacters(2, kHuge, "y");
    EXPECT_EQ(s.string(), "Hey");
}

TEST(TextLayout, LinesAreAscentPlusDescentAndBreakExplicitly)
{
    const Font f("Helvetica", 12);
    const AttributedString s("12\n345", f);
    const TextLayout layout(s, 0.0, 5.0);
    ASSERT_EQ(layout.lines().size(), 2u);
    const double h = f.ascender() - f.descender();
    EXPECT_NEAR(layout.lines()[0].height(), h, 1e-6) << "not rounded up to whole units";
    EXPECT_NEAR(layout.lines()[1].top, h, 1e-6);
    const Rect used = layout.usedRect();
    EXPECT_NEAR(used.height(), 2 * h, 1e-6);
    EXPECT_NEAR(used.width(), f.widthOfString("345") + 10, 0.01);
    const Point g0 = layout.locationOfCharacter(0);
    EXPECT_DOUBLE_EQ(g0.x, 5.0);
    EXPECT_NEAR(g0.y, f.ascender(), 1e-6);
    EXPECT_NEAR(layout.locationOfCharacter(4).x, 5.0 + f.widthOfString("3"), 0.01);

    // Mixed sizes on one line: the line is as high as the tallest run.
    AttributedString mixed("a", f);
    mixed.append("B", { Font("Helvetica", 24), Color::blackColor() });
    const TextLayout m(mixed);
    ASSERT_EQ(m.lines().size(), 1u);
    EXPECT_NEAR(m.lines()[0].ascent, Font("Helvetica", 24).ascender(), 0.01);
    EXPECT_NEAR(m.usedRect().width(), f.widthOfString("a") + Font("Helvetica", 24).widthOfString("B"), 0.02);

    // Wrapping at the container width, padding excluded.
    const AttributedString words("aaa bbb ccc", f);
    const TextLayout wrapped(words, f.widthOfString("aaa bbb") + 10 + 1, 5.0);
    EXPECT_EQ(wrapped.lines().size(), 2u);
}

TEST(TextLayout, AVeryLongTextIsLaidOutOnlyAsFarAsItsContainerShows)
{
    // Four million characters: wrapped in a 2048-point square, the lines stop below it;
    // unwrapped, one line of at most kMaxCharacters.
    const Font f("Helvetica", 12);
    const AttributedString text(QStringLiteral("word ").repeated(800000), f);
    const TextLayout wrapped(text, 2048.0, 5.0, 2048.0);
    const double lineHeight = f.ascender() - f.descender();
    ASSERT_FALSE(wrapped.lines().empty());
    EXPECT_LE(double(wrapped.lines().size()), 2048.0 / lineHeight + 1.0);
    EXPECT_GT(wrapped.lines().back().top + wrapped.lines().back().height(), 2048.0)
        << "the container is full";
    const TextLayout unwrapped(text);
    ASSERT_EQ(unwrapped.lines().size(), 1u);
    EXPECT_EQ(unwrapped.lines()[0].length, TextLayout::kMaxCharacters);
    // A text within the bound is laid out whole.
    const TextLayout whole(AttributedString(QStringLiteral("a\nb\nc"), f), 0.0, 0.0, 1.5 * lineHeight);
    EXPECT_EQ(whole.lines().size(), 2u) << "down to the first line reaching below";
}

TEST(TextLayout, DrawsTheSameSizeOnEveryDevice)
{
    // Text laid out at 72 per inch keeps its size on a 96-per-inch image.
    auto inkHeight = [](QImage img) {
        img.fill(Qt::white);
        {
            QPainter painter(&img);
            DrawingContext ctx(painter, false);
            AttributedString("H", Font("Helvetica", 40)).drawAtPoint(ctx, { 5, 5 });
        }
        int top = -1, bottom = -1;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qGray(img.pixel(x, y)) < 128) {
                    if (top < 0)
                        top = y;
                    bottom = y;
                }
        return bottom - top + 1;
    };
    QImage at72 = DrawingContext::makeImage({ 80, 80 });
    QImage at96(80, 80, QImage::Format_ARGB32_Premultiplied);
    at96.setDotsPerMeterX(3780);
    at96.setDotsPerMeterY(3780);
    const int h72 = inkHeight(at72);
    EXPECT_NEAR(h72, 40 * 1409.0 / 2048, 1.5) << "cap height of Liberation Sans";
    EXPECT_EQ(inkHeight(at96), h72);
}

TEST(TextLayout, DrawsInColourAndIsRecorded)
{
    QImage img = DrawingContext::makeImage({ 60, 30 }, 1.0, Qt::white);
    DrawingRecorder rec;
    {
        QPainter painter(&img);
        DrawingContext ctx(painter, false);
        ctx.setRecorder(&rec);
        AttributedString s("II", Font("Helvetica-Bold", 24), Color::calibratedRGB(1, 0, 0));
        s.drawInRect(ctx, Rect(2, 2, 56, 26));
    }
    img.save(testsupport::outputPath("text.png"));
    ASSERT_FALSE(rec.records.empty());
    const auto text = std::find_if(rec.records.begin(), rec.records.end(),
        [](const DrawingRecord& r) { return r.kind == DrawingRecord::Kind::Text; });
    ASSERT_NE(text, rec.records.end());
    EXPECT_EQ(text->text, "II");
    int red = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            if (qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60)
                ++red;
        }
    EXPECT_GT(red, 50);
}

TEST(TextLayout, PdfKeepsTextAsTextAtItsSize)
{
    const QString path = testsupport::outputPath("text.pdf");
    const Font f("Helvetica", 20);
    {
        QPdfWriter writer(path);
        DrawingContext::preparePdfWriter(writer, { 200, 100 });
        QPainter painter(&writer);
        DrawingContext ctx(painter, false);
        AttributedString("Sine", f).drawAtPoint(ctx, { 30, 40 });
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::unique_ptr<Poppler::Document> doc = Poppler::Document::loadFromData(file.readAll());
    ASSERT_TRUE(doc);
    const std::unique_ptr<Poppler::Page> page = doc->page(0);
    ASSERT_TRUE(page);
    const auto boxes = page->textList();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->text(), "Sine");
    const QRectF box = boxes[0]->boundingBox();
    EXPECT_NEAR(box.left(), 30, 0.5);
    EXPECT_NEAR(box.width(), f.widthOfString("Sine"), 0.5);
    // The baseline lies one ascent below the top-left point.
    const QImage pixels = page->renderToImage(72, 72);
    int bottom = -1;
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            if (qGray(pixels.pixel(x, y)) < 128)
                bottom = y;
    EXPECT_NEAR(bottom + 1, 40 + f.ascender(), 1.0);
}
