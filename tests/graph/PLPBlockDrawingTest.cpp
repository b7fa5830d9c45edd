// The series drawing passes through a recording context: what is filled and stroked, in
// which colour, width and dash, under which clip, and what is left alone.
#include "graph/series/PLPBlock.h"

#include "platform/drawing/DrawingContext.h"
#include "graph/render/PLColorTable.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

using Kind = platform::DrawingRecord::Kind;

const platform::Rect kPlot(20, 30, 100, 80); // grown plot rectangle
const platform::Rect kFrame(0, 0, 160, 140); // the graph's frame
const platform::Color kBack = platform::Color::calibratedRGB(1.0, 1.0, 0.9);

struct Recorded {
    QImage image = platform::DrawingContext::makeImage(platform::Size(160, 140));
    QPainter painter { &image };
    platform::DrawingRecorder recorder;
    platform::DrawingContext context { painter, false };
    Recorded() { context.setRecorder(&recorder); }
    // The painting records, clips left out.
    std::vector<platform::DrawingRecord> paints() const
    {
        std::vector<platform::DrawingRecord> out;
        for (const auto& r : recorder.records)
            if (r.kind != Kind::ClipRect && r.kind != Kind::ClipPath)
                out.push_back(r);
        return out;
    }
    std::vector<platform::Rect> clips() const
    {
        std::vector<platform::Rect> out;
        for (const auto& r : recorder.records)
            if (r.kind == Kind::ClipRect)
                out.push_back(r.rect);
        return out;
    }
};

platform::BezierPath square(double x, double y)
{
    return platform::BezierPath::pathWithRect(platform::Rect(x, y, 6, 6));
}

std::shared_ptr<PLPBlock> seriesWithPaths(qint64 symbol, int count)
{
    auto block = PLPBlock::initWithXyDataCapacity(count);
    block->setFSymbol(symbol);
    std::vector<PLSymbolElement> paths;
    for (int i = 0; i < count; ++i)
        paths.emplace_back(square(30 + 10 * i, 40));
    block->setFSymbolArray(paths);
    return block;
}

platform::Color palette(qint64 i)
{
    return PLColorTable::rgbColorAtIndex(i);
}

struct Paint {
    Kind kind;
    platform::Color color;
    double width; // strokes only
};

void expectPaints(const Recorded& r, const std::vector<Paint>& expected, const std::string& what)
{
    const auto paints = r.paints();
    ASSERT_EQ(paints.size(), expected.size()) << what;
    for (std::size_t i = 0; i < paints.size(); ++i) {
        EXPECT_EQ(paints[i].kind, expected[i].kind) << what << " #" << i;
        EXPECT_EQ(paints[i].color, expected[i].color) << what << " #" << i;
        if (expected[i].kind == Kind::StrokePath) {
            EXPECT_EQ(paints[i].path.lineWidth(), expected[i].width) << what << " #" << i;
        }
    }
}

} // namespace

TEST(PLPBlockDrawing, BarPassPaintsEachBarKind)
{
    const platform::Color c = palette(5);
    const platform::Color grey = platform::Color::darkGrayColor();
    struct Case {
        qint64 symbol;
        std::vector<Paint> paints;
    };
    const Case cases[] = {
        { 41, { { Kind::StrokePath, c, 1.4 }, { Kind::StrokePath, c, 1.4 } } },
        { 42,
            { { Kind::FillPath, kBack, 0 }, { Kind::StrokePath, c, 1.2 }, { Kind::FillPath, kBack, 0 },
                { Kind::StrokePath, c, 1.2 } } },
        { 43,
            { { Kind::FillPath, c, 0 }, { Kind::StrokePath, grey, 1.2 }, { Kind::FillPath, c, 0 },
                { Kind::StrokePath, grey, 1.2 } } },
        { 44,
            { { Kind::FillPath, kBack, 0 }, { Kind::StrokePath, c, 1.2 }, { Kind::FillPath, kBack, 0 },
                { Kind::StrokePath, c, 1.2 } } },
        { 5, {} },
        { 0, {} },
    };
    for (const Case& cs : cases) {
        Recorded r;
        auto block = seriesWithPaths(cs.symbol, 2);
        block->setFColorSymbol(5);
        block->drawPBlockDataForBarInRect(r.context, kPlot, kBack);
        expectPaints(r, cs.paints, "bar " + std::to_string(cs.symbol));
        ASSERT_EQ(r.clips().size(), 1u);
        EXPECT_EQ(r.clips()[0], kPlot);
        // The stored geometry keeps its own stroke state.
        EXPECT_EQ(std::get<platform::BezierPath>(block->fSymbolArray()[0]).lineWidth(), 1.0);
    }
}

TEST(PLPBlockDrawing, LinePenFollowsTheCodeExceptForAreas)
{
    struct Case {
        qint64 line;
        bool area;
        double width;
        std::vector<double> dash;
    };
    const Case cases[] = {
        { 6, false, 2.0, { 4, 4 } },
        { 12, false, 3.0, { 8, 2, 3, 2, 3, 2 } },
        { -3, false, 1.0, { 8, 2, 3, 2 } },
        { 9, false, 3.0, {} },
        // No line code (a regression curve stands in the path) and codes beyond the table,
        // the most negative one of a damaged archive included: the plain 1.0 pen.
        { 0, false, 1.0, {} },
        { 13, false, 1.0, {} },
        { std::numeric_limits<qint64>::min(), false, 1.0, {} },
        // An area is filled and outlined with a solid 1.0-point line, whatever its code.
        { 7, true, 1.0, {} },
    };
    for (const Case& c : cases) {
        Recorded r;
        auto block = PLPBlock::initWithXyDataCapacity(0);
        block->setFLine(c.line);
        block->setFPlaneAppearance(c.area);
        block->setFColorLine(9);
        platform::BezierPath line;
        line.moveTo({ 30, 50 });
        line.lineTo({ 60, 70 });
        block->setFLinePath(line);
        block->drawPBlockDataInRect(r.context, kPlot, kFrame, kBack, false);
        const auto paints = r.paints();
        ASSERT_EQ(paints.size(), c.area ? 2u : 1u) << c.line;
        if (c.area) {
            EXPECT_EQ(paints[0].kind, Kind::FillPath);
            EXPECT_EQ(paints[0].color, palette(9));
        }
        const auto& stroke = paints.back();
        EXPECT_EQ(stroke.kind, Kind::StrokePath);
        EXPECT_EQ(stroke.color, palette(9)) << c.line;
        EXPECT_EQ(stroke.path.lineWidth(), c.width) << c.line;
        EXPECT_EQ(stroke.path.lineDash(), c.dash) << c.line;
        EXPECT_EQ(stroke.path.lineJoinStyle(), platform::BezierPath::LineJoin::Round) << c.line;
        EXPECT_EQ(stroke.path.lineCapStyle(), platform::BezierPath::LineCap::Butt) << c.line;
        // Clips: plot rectangle for the line, the frame's width at the plot's height for
        // error bars, the frame for symbols.
        const std::vector<platform::Rect> clips { kPlot, platform::Rect(0, 30, 160, 80), kFrame };
        EXPECT_EQ(r.clips(), clips);
    }
}

TEST(PLPBlockDrawing, ErrorBarsStrokeOrFill)
{
    struct Case {
        qint64 type;
        qint64 size;
        Kind kind;
        double width;
    };
    const Case cases[] = {
        { 1, 1, Kind::StrokePath, 1.6 },
        { 2, 0, Kind::StrokePath, 1.0 },
        { 2, 2, Kind::StrokePath, 1.0 },
        { 3, 2, Kind::FillPath, 0.0 },
    };
    for (const Case& c : cases) {
        Recorded r;
        auto block = PLPBlock::initWithXyDataCapacity(0);
        block->setFErrorBarsType(c.type);
        block->setFSymbolSize(c.size);
        block->setFColorErrorBars(26);
        block->setFEBarsPathArray({ square(40, 40), square(50, 40) });
        block->drawPBlockDataInRect(r.context, kPlot, kFrame, kBack, false);
        expectPaints(r, { { c.kind, palette(26), c.width }, { c.kind, palette(26), c.width } },
            "error bars " + std::to_string(c.type));
    }
    // Type 0 or another value draws nothing, even with paths stored.
    for (qint64 type : { 0, 4, -1 }) {
        Recorded r;
        auto block = PLPBlock::initWithXyDataCapacity(0);
        block->setFErrorBarsType(type);
        block->setFEBarsPathArray({ square(40, 40) });
        block->drawPBlockDataInRect(r.context, kPlot, kFrame, kBack, false);
        EXPECT_TRUE(r.paints().empty()) << type;
    }
}

TEST(PLPBlockDrawing, SymbolsPaintOpenSolidDigitAndStrokedKinds)
{
    const platform::Color c = palette(15);
    struct Case {
        qint64 symbol;
        qint64 size;
        std::vector<Paint> paints; // for one path
    };
    const Case cases[] = {
        { 1, 0, { { Kind::FillPath, kBack, 0 }, { Kind::StrokePath, c, 1.0 } } },
        { 13, 1, { { Kind::FillPath, kBack, 0 }, { Kind::StrokePath, c, 1.6 } } },
        { 2, 1, { { Kind::FillPath, c, 0 } } },
        { 4, 0, { { Kind::FillPath, c, 0 } } },
        { 6, 2, { { Kind::FillPath, c, 0 } } },
        { 7, 2, { { Kind::StrokePath, c, 1.0 } } },
        { 7, 1, { { Kind::StrokePath, c, 1.6 } } },
        // Digits: stroked in the background colour, then filled in the symbol colour.
        { 14, 1, { { Kind::StrokePath, kBack, 1.6 }, { Kind::FillPath, c, 0 } } },
        { 23, 2, { { Kind::StrokePath, kBack, 1.0 }, { Kind::FillPath, c, 0 } } },
        { 0, 0, {} },
        { 24, 0, {} },
        { 42, 0, {} },
    };
    for (const Case& cs : cases) {
        Recorded r;
        auto block = seriesWithPaths(cs.symbol, 1);
        block->setFSymbolSize(cs.size);
        block->setFColorSymbol(15);
        block->drawPBlockDataInRect(r.context, kPlot, kFrame, kBack, false);
        expectPaints(r, cs.paints, "symbol " + std::to_string(cs.symbol));
    }
}

TEST(PLPBlockDrawing, ColourIndexOutsideThePaletteDrawsBlack)
{
    for (qint64 index : { qint64(-1), qint64(27), std::numeric_limits<qint64>::min() }) {
        Recorded r;
        auto block = seriesWithPaths(7, 1);
        block->setFColorSymbol(index);
        block->drawPBlockDataInRect(r.context, kPlot, kFrame, kBack, false);
        ASSERT_EQ(r.paints().size(), 1u);
        EXPECT_EQ(r.paints()[0].color.toQColor(), QColor(Qt::black)) << index;
    }
}

namespace {

PLPointTextEntry entryAt(double x, double y)
{
    PLPointTextEntry e;
    e.positionX = x;
    e.positionY = y;
    e.labelAttString
        = platform::AttributedString(QStringLiteral("Ab"), platform::Font(QStringLiteral("Helvetica"), 9));
    e.labelAscent = 8.0;
    e.labelStrWidth = 12.0;
    return e;
}

} // namespace

TEST(PLPBlockDrawing, PointTextsStandOnABackgroundBox)
{
    for (bool rotate : { false, true }) {
        Recorded r;
        auto block = PLPBlock::initWithXyDataCapacity(0);
        block->setFSymbol(-2);
        block->setFSymbolArray({ entryAt(40, 60), entryAt(70, 90) });
        block->drawPBlockDataInRect(r.context, kPlot, kFrame, kBack, rotate);
        std::vector<platform::DrawingRecord> boxes;
        for (const auto& p : r.paints())
            if (p.kind == Kind::FillRect)
                boxes.push_back(p);
        ASSERT_EQ(boxes.size(), 2u) << rotate;
        EXPECT_EQ(boxes[0].rect, platform::Rect(40, 52, 12, 8));
        EXPECT_EQ(boxes[0].color, kBack);
        EXPECT_EQ(boxes[1].rect, platform::Rect(70, 82, 12, 8));
        // Turned by -90 degrees about the data point (x + width / 2, y - ascent / 2) of each
        // entry alone.
        for (int i = 0; i < 2; ++i) {
            const platform::Point centre(boxes[i].rect.midX(), boxes[i].rect.midY());
            const platform::Point corner = boxes[i].transform.transformPoint(boxes[i].rect.origin);
            if (!rotate) {
                EXPECT_TRUE(boxes[i].transform.isIdentity());
                continue;
            }
            EXPECT_EQ(boxes[i].transform.transformPoint(centre).x, centre.x);
            EXPECT_NEAR(corner.x, centre.x - 4, 1e-9) << i;
            EXPECT_NEAR(corner.y, centre.y + 6, 1e-9) << i;
        }
    }
}

TEST(PLPBlockDrawing, EntriesOfTheWrongKindAreSkipped)
{
    // A decoded series may hold texts where paths belong and the reverse.
    Recorded r;
    auto block = PLPBlock::initWithXyDataCapacity(0);
    block->setFSymbol(5);
    block->setFSymbolArray({ entryAt(40, 60), square(30, 40) });
    block->drawPBlockDataInRect(r.context, kPlot, kFrame, kBack, false);
    EXPECT_EQ(r.paints().size(), 2u);

    Recorded bars;
    block->setFSymbol(43);
    block->drawPBlockDataForBarInRect(bars.context, kPlot, kBack);
    EXPECT_EQ(bars.paints().size(), 2u);

    Recorded texts;
    block->setFSymbol(-1);
    block->drawPBlockDataInRect(texts.context, kPlot, kFrame, kBack, false);
    EXPECT_EQ(texts.paints()[0].kind, Kind::FillRect);
    for (const auto& p : texts.paints())
        EXPECT_NE(p.kind, Kind::StrokePath);
}
