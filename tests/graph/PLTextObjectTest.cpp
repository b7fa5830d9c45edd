// Text and exponent-part objects: fitting frames to their text, font and colour changes
// that keep the right corner, placing at anchors and beside axes, what their drawing
// paints (nothing while edited), older-document conversion and their archives.
#include "graph/objects/PLTextObject.h"
#include "PLCanvasObjectTestSupport.h"
#include "graph/objects/PLDrawAreaProvider.h"
#include "graph/objects/PLExpPartObject.h"
#include "platform/archive/DrawingArchive.h"

using namespace platform;
using namespace canvastest;

namespace {

const Font kFont("Helvetica", 12);
const Color kRed = Color::calibratedRGB(1, 0, 0);
const Color kBack = Color::calibratedRGB(1, 1, 0.5);

PLTextObject text(const QString& s, const Rect& frame = Rect(30, 40, 1, 1), bool autoSizing = true)
{
    return PLTextObject(PLSign::kText, 1, -1, 0, 0, kBack, frame, s, kFont, kRed, true, autoSizing);
}

PLExpPartObject expPart(const QString& s, const Rect& frame = Rect(30, 40, 1, 1), const Font& font = kFont)
{
    return PLExpPartObject(PLSign::kExpPart, 2, 0, PLOptionCode::kExpPartY, 0, kBack, frame, s, font, kRed);
}

class DrawArea : public PLDrawAreaProvider {
public:
    Size drawArea() const override { return Size(500, 500); }
};

// The size a line of `s` takes in `font`: its width plus both 5-point paddings, its
// line height.
Size lineSize(const QString& s, const Font& font)
{
    return Size(font.widthOfString(s) + 10.0, font.lineHeight());
}

} // namespace

TEST(PLTextObject, FittingTakesTheUsedWidthPlusOneAndKeepsTheOrigin)
{
    const PLTextObject t = text("Pressure");
    const Size used = lineSize("Pressure", kFont);
    expectRect(t.fObjectRect(), 30, 40, used.width + 1.0, used.height, 0.05);

    const PLTextObject two = text("one\nlonger line");
    EXPECT_NEAR(two.fObjectRect().height(), 2 * kFont.lineHeight(), 0.05);
    EXPECT_NEAR(two.fObjectRect().width(), lineSize("longer line", kFont).width + 1.0, 0.05);

    EXPECT_EQ(text("Pressure", Rect(1, 2, 3, 4), false).fObjectRect(), Rect(1, 2, 3, 4)) << "no auto-sizing";
}

TEST(PLTextObject, FontChangeFitsTheFrameKeepingTopLeftOrTheTurnedBottomEdge)
{
    PLTextObject plain = text("Label");
    plain.setCurrentFont(Font("Helvetica", 24));
    EXPECT_EQ(plain.fObjectRect().origin, Point(30, 40));
    EXPECT_NEAR(plain.fObjectRect().height(), Font("Helvetica", 24).lineHeight(), 0.05);
    EXPECT_EQ(plain.currentFont(), Font("Helvetica", 24));

    PLTextObject turned = text("Label");
    turned.changeAngle(90);
    const Rect before = turned.fObjectRect();
    const AffineTransform xform = turned.fXform();
    turned.setCurrentFont(Font("Helvetica", 24));
    EXPECT_NEAR(turned.fObjectRect().maxY(), before.maxY(), 1e-9) << "the bottom edge stays";
    EXPECT_EQ(turned.fObjectRect().x(), before.x());
    EXPECT_EQ(turned.fXform(), xform) << "the pivot did not move";

    PLTextObject edited = text("ab");
    edited.setFTextStorage(AttributedString("a much longer text", Font("Times", 10), kRed));
    edited.setCurrentFont(std::nullopt);
    EXPECT_EQ(edited.currentFont(), Font("Times", 10)) << "no font keeps the characters' fonts";
    EXPECT_NEAR(
        edited.fObjectRect().width(), lineSize("a much longer text", Font("Times", 10)).width + 1, 0.05);
}

TEST(PLTextObject, ColourAndFontOfTheWholeTextAndOfAnEmptyText)
{
    PLTextObject t = text("abc");
    t.setForeColor(Color::calibratedRGB(0, 0, 1));
    for (qsizetype i = 0; i < 3; ++i)
        EXPECT_EQ(t.fTextStorage().attributesAtIndex(i).color, Color::calibratedRGB(0, 0, 1));
    EXPECT_EQ(t.currentForeColor(), Color::calibratedRGB(0, 0, 1));

    PLTextObject empty = text("", Rect(0, 0, 24, 16), false);
    EXPECT_EQ(empty.currentFont(), kFont) << "an empty text answers the font it was made with";
    EXPECT_EQ(empty.currentForeColor(), kRed);
    empty.setCurrentFont(Font("Courier", 9));
    EXPECT_EQ(empty.currentFont(), Font("Courier", 9));
}

TEST(PLTextObject, PlacersPutTheNamedPointOnTheAnchor)
{
    const struct {
        Point (PLTextObject::*placer)();
        Point origin;
    } cases[] = {
        { &PLTextObject::offsetHeight, { 100, 80 } },
        { &PLTextObject::offsetHalfOfHeight, { 100, 90 } },
        { &PLTextObject::offsetHalfAndHalf, { 80, 90 } },
        { &PLTextObject::offsetHalfOfWidth, { 80, 100 } },
        { &PLTextObject::offsetWidthAndHalfOfHeight, { 60, 90 } },
    };
    for (const auto& c : cases) {
        PLTextObject t = text("x", Rect(100, 100, 40, 20), false);
        const Point answered = (t.*c.placer)();
        EXPECT_EQ(answered, c.origin);
        EXPECT_EQ(t.fObjectRect(), Rect(c.origin, Size(40, 20)));
    }
}

TEST(PLTextObject, TitlesAndExponentPartsAlignBesideTheirAxes)
{
    // Frames 40 x 20 at the anchor (100, 100); turned left the displayed box is 20 x 40.
    const struct {
        qint64 role;
        qint64 xAxisPos;
        bool rotateLeft;
        Point origin;
    } cases[] = {
        { 80, 2, false, { 80, 80 } },
        { 80, 2, true, { 90, 60 } },
        { 81, 2, false, { 100, 100 } },
        { 81, 2, true, { 100, 80 } },
        { 82, 0, false, { 100, 80 } },
        { 82, 1, false, { 100, 100 } },
        { 82, 2, true, { 100, 80 } },
        { 82, 1, true, { 120, 80 } },
        { 83, 1, false, { 100, 80 } },
        { 83, 0, true, { 120, 80 } },
        { 50, 2, false, { 60, 100 } },
        { 50, 2, true, { 100, 120 } },
        { 51, 1, false, { 60, 100 } },
        { 51, 0, false, { 60, 80 } },
        { 51, 2, true, { 100, 120 } },
        { 51, 1, true, { 120, 120 } },
        { 52, 1, false, { 60, 80 } },
        { 52, 0, true, { 120, 120 } },
        { 10, 0, false, { 100, 100 } },
    };
    for (const auto& c : cases) {
        PLTextObject t = text("x", Rect(100, 100, 40, 20), false);
        PLExpPartObject e = expPart("3");
        e.setFObjectRect(Rect(100, 100, 40, 20));
        if (c.rotateLeft) {
            t.changeAngle(90);
            e.changeAngle(90);
        }
        t.alignObjectRectOfOptionCode(c.role, c.xAxisPos, c.rotateLeft);
        e.alignObjectRectOfOptionCode(c.role, c.xAxisPos, c.rotateLeft);
        const bool title = c.role >= 80 && c.role <= 83;
        const bool exponent = c.role >= 50 && c.role <= 52;
        EXPECT_EQ(t.fObjectRect().origin, title ? c.origin : Point(100, 100)) << "text, role " << c.role;
        EXPECT_EQ(e.fObjectRect().origin, exponent ? c.origin : Point(100, 100))
            << "exponent, role " << c.role;
        if (c.rotateLeft) {
            const Rect f = t.fObjectRect();
            expectPoint(t.fXform().transformPoint(Point(f.x(), f.maxY())), f.x(), f.maxY());
        }
    }
}

TEST(PLTextObject, DrawingFillsTheFrameDrawsTheTextAndNothingWhileEdited)
{
    PLTextObject t = text("Hello");
    t.setFSelectState(PLSelectState::kSelected);
    {
        Recorded r(true);
        t.drawObjectInRect(r.context, t.drawingBounds(), true);
        const auto paints = r.paints();
        ASSERT_GE(paints.size(), 2u);
        EXPECT_EQ(paints[0].kind, Kind::FillRect);
        EXPECT_EQ(paints[0].rect, t.fObjectRect());
        EXPECT_EQ(paints[0].color, kBack);
        EXPECT_EQ(paints[1].kind, Kind::Text);
        EXPECT_EQ(paints[1].text, "Hello");
        EXPECT_EQ(paints[1].rect.origin, t.fObjectRect().origin);
        EXPECT_EQ(r.ofKind(Kind::FillRect).size(), 6u)
            << "the frame, four small knobs and the rotation handle";
    }
    t.setFIsInvisible(true);
    {
        Recorded r(true);
        t.drawObjectInRect(r.context, t.drawingBounds(), true);
        EXPECT_TRUE(r.paints().empty()) << "an edited text draws nothing, handles included";
    }
    PLTextObject empty = text("", Rect(0, 0, 24, 16), false);
    Recorded r(false);
    empty.drawObjectInRect(r.context, empty.drawingBounds(), false);
    ASSERT_EQ(r.paints().size(), 1u) << "a text without glyphs still fills its frame";
    EXPECT_EQ(r.paints()[0].kind, Kind::FillRect);

    // A frame fitted where fonts measure a little narrower still draws the text as it was
    // measured, on one line, instead of breaking it and losing the part that moves below.
    auto render = [](double narrower) {
        PLTextObject t(PLSign::kText, 1, -1, 0, 0, std::nullopt, Rect(30, 40, 1, 1), "Hello world", kFont,
            kRed, true, true);
        const Rect f = t.fObjectRect();
        t.setFObjectRect(Rect(f.x(), f.y(), f.width() - narrower, f.height()));
        Recorded r;
        t.drawObjectInRect(r.context, t.drawingBounds(), false);
        r.painter.end();
        return r.image;
    };
    const QImage fitted = render(0);
    EXPECT_EQ(render(3), fitted);
    int red = 0;
    for (int y = 0; y < fitted.height(); ++y)
        for (int x = 0; x < fitted.width(); ++x)
            red += qRed(fitted.pixel(x, y)) > 128 && qAlpha(fitted.pixel(x, y)) > 128 ? 1 : 0;
    EXPECT_GT(red, 50) << "the text was drawn";
}

TEST(PLTextObject, VersionOneTextsAreFlippedThenFitted)
{
    PLTextObject t = text("Old", Rect(10, 100, 80, 50), false);
    t.convertObjectsToV1_3ones(DrawArea());
    const Size used = lineSize("Old", kFont);
    expectRect(t.fObjectRect(), 10, 350, used.width + 1, used.height, 0.05);
}

TEST(PLTextObject, ArchiveRoundTripsAndReadsTheOlderForm)
{
    auto t = std::make_shared<PLTextObject>(PLSign::kText, 4, 0, PLOptionCode::kTitle, 1, kBack,
        Rect(1, 2, 3, 4), "Title", kFont, kRed, false, false);
    AttributedString styled("Title", kFont, kRed);
    styled.setFont(Font("Times-Bold", 20), 1, 2);
    t->setFTextStorage(styled);
    t->setFIsInvisible(true);
    t->changeAngle(90);
    const auto back = roundTrip(t);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->fTextStorage(), styled);
    EXPECT_TRUE(back->fIsInvisible());
    EXPECT_FALSE(back->fIsEditable());
    EXPECT_EQ(back->fAngleByDeg(), 90);
    EXPECT_EQ(keysWrittenBy(t).mid(12), QStringList({ "sTextStorage", "sIsInvisible", "sIsEditable" }));

    registerCanvasObjectDecoders();
    const auto older = decodeHandMade<PLTextObject>("PLTextObject", [](KeyedArchiver& c) {
        c.encodeInt64(PLSign::kText, "sSign");
        c.encodeString("from before", "sTextStr");
        c.encodeDictionary(
            PLTextAttribute::dictionaryOfAttributes({ Font("Courier", 9), Color::calibratedRGB(0, 1, 0) }),
            "sTFontAttrs");
        c.encodeBool(true, "sIsEditable");
    });
    ASSERT_TRUE(older);
    EXPECT_EQ(older->fTextStorage(),
        AttributedString("from before", Font("Courier", 9), Color::calibratedRGB(0, 1, 0)));
    EXPECT_TRUE(older->textEditAvailable());
    EXPECT_FALSE(older->fIsInvisible());

    const auto damaged = decodeHandMade<PLTextObject>("PLTextObject", [](KeyedArchiver& c) {
        c.encodeDouble(3.5, "sTextStorage");
        c.encodeString("kept", "sTextStr");
        c.encodeValue(QCborArray { 1, 2 }, "sTFontAttrs");
    });
    ASSERT_TRUE(damaged);
    EXPECT_EQ(damaged->fTextStorage().string(), "kept") << "a damaged storage falls back to the older form";
    EXPECT_EQ(damaged->currentFont(), Font());
    const auto bare = decodeHandMade<PLTextObject>("PLTextObject", [](KeyedArchiver&) {});
    ASSERT_TRUE(bare);
    EXPECT_TRUE(bare->fTextStorage().isEmpty());
    Recorded r(true);
    bare->drawObjectInRect(r.context, bare->drawingBounds(), true);
}

TEST(PLExpPartObject, FrameHoldsTheBaseAndTheRaisedExponent)
{
    const Font small = kFont.withSize(9);
    const PLExpPartObject e = expPart("3");
    expectRect(e.fObjectRect(), 30, 40, kFont.widthOfString("X10") + small.widthOfString("3") + 10.0,
        0.5 * kFont.lineHeight() + small.lineHeight(), 0.05);
    EXPECT_EQ(e.currentFont(), kFont);
    EXPECT_EQ(e.currentForeColor(), kRed);

    Recorded r(false);
    PLExpPartObject drawn = e;
    drawn.drawObjectInRect(r.context, drawn.drawingBounds(), false);
    const auto texts = r.ofKind(Kind::Text);
    ASSERT_EQ(texts.size(), 2u);
    const Rect f = e.fObjectRect();
    EXPECT_EQ(texts[0].text, "x10");
    EXPECT_NEAR(texts[0].rect.y() + kFont.lineHeight(), f.maxY(), 0.05) << "the base sits on the bottom edge";
    EXPECT_EQ(texts[1].text, "3");
    EXPECT_NEAR(texts[1].rect.y(), f.y(), 1e-9) << "the exponent sits on the top edge";
    EXPECT_NEAR(texts[1].rect.x(), f.x() + kFont.widthOfString("x10"), 0.05) << "where the base ends";
    EXPECT_EQ(r.paints().front().kind, Kind::FillRect);
}

TEST(PLExpPartObject, FontChangeRefitsAndNoFontChangesNothing)
{
    PLExpPartObject e = expPart("-12");
    const Rect before = e.fObjectRect();
    e.setCurrentFont(std::nullopt);
    EXPECT_EQ(e.fObjectRect(), before);
    e.setCurrentFont(Font("Helvetica", 24));
    EXPECT_EQ(e.currentFont(), Font("Helvetica", 24));
    EXPECT_EQ(e.fObjectRect().origin, before.origin);
    EXPECT_GT(e.fObjectRect().height(), before.height());

    PLExpPartObject turned = expPart("2");
    turned.changeAngle(90);
    const Rect t0 = turned.fObjectRect();
    turned.setCurrentFont(Font("Helvetica", 30));
    EXPECT_NEAR(turned.fObjectRect().maxY(), t0.maxY(), 1e-9);

    e.setForeColor(Color::calibratedWhite(0.5));
    EXPECT_EQ(e.currentForeColor(), Color::calibratedWhite(0.5));
    EXPECT_EQ(e.fFontAttrsValueForKey(PLTextAttribute::kForegroundColor).value<Color>(),
        Color::calibratedWhite(0.5));
}

TEST(PLExpPartObject, ArchiveRoundTripsAndVersionOnePartsBecomeKindTwo)
{
    auto e = std::make_shared<PLExpPartObject>(expPart("-6"));
    const auto back = roundTrip(e);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->fTextStr(), "-6");
    EXPECT_EQ(back->currentFont(), kFont);
    EXPECT_EQ(back->currentForeColor(), kRed);
    EXPECT_EQ(back->fObjectRect(), e->fObjectRect());
    EXPECT_EQ(keysWrittenBy(e).mid(12), QStringList({ "sTextStr", "sTFontAttrs" }));

    const auto old = decodeHandMade<PLExpPartObject>("PLExpPartObject", [](KeyedArchiver& c) {
        c.encodeInt64(PLSign::kText, "sSign");
        platform::encodeRect(c, Rect(10, 100, 80, 50), "sObjectRect");
        c.encodeString("4", "sTextStr");
        c.encodeDictionary(PLTextAttribute::dictionaryOfAttributes({ kFont, kRed }), "sTFontAttrs");
    });
    ASSERT_TRUE(old);
    old->convertObjectsToV1_3ones(DrawArea());
    EXPECT_EQ(old->fSign(), PLSign::kExpPart);
    EXPECT_EQ(old->fObjectRect(), Rect(Point(10, 350), expPart("4").fObjectRect().size));

    const auto bare = decodeHandMade<PLExpPartObject>(
        "PLExpPartObject", [](KeyedArchiver& c) { c.encodeString("not a dictionary", "sTFontAttrs"); });
    ASSERT_TRUE(bare);
    EXPECT_TRUE(bare->fTextStr().isEmpty());
    EXPECT_EQ(bare->currentFont(), Font()) << "no attributes read as the default font";
    Recorded r(false);
    bare->drawObjectInRect(r.context, bare->drawingBounds(), false);
    EXPECT_EQ(r.ofKind(Kind::Text).size(), 1u) << "only the base is drawn";
}
