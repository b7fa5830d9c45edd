// A series' plot geometry: steps, closed areas, sorting that carries texts, error pairs
// and stacked bases with their points, stacked bar bases, regression curves in place of
// the line, per-point text entries and their layout, bar labels, and the guarantee that
// no infinite or undefined coordinate reaches a path.
#include "graph/series/PLPBlock.h"
#include "graph/series/PLPlotMapping.h"

#include "platform/drawing/AffineTransform.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Type = platform::BezierPath::ElementType;

// Data (x, y) maps to canvas (x, 100 - y) over a plot 100 by 100 at the origin.
PLPlotMapping unitMapping()
{
    PLPlotMapping m;
    m.scaleX = 1;
    m.scaleY = 1;
    m.xs = 100;
    m.ys = 100;
    m.xClogspn = 100;
    m.yClogspn = 100;
    m.enableRect = platform::Rect(-1, -1, 102, 102);
    m.baseLine = 100;
    return m;
}

std::shared_ptr<PLPBlock> seriesOf(const QVector<platform::Point>& points, qint64 symbol, qint64 line)
{
    auto p = PLPBlock::initWithXyDataCapacity(points.size());
    p->setFFlg(true);
    p->setFXyDataArray(points);
    p->setFNSample(points.size());
    p->setFSymbol(symbol);
    p->setFLine(line);
    return p;
}

struct Step {
    Type type;
    double x, y;
};

void expectPath(const platform::BezierPath& path, const std::vector<Step>& steps)
{
    ASSERT_EQ(path.elementCount(), int(steps.size()));
    for (int i = 0; i < path.elementCount(); ++i) {
        const auto& e = path.elementAt(i);
        EXPECT_EQ(e.type, steps[std::size_t(i)].type) << "element " << i;
        if (e.type == Type::ClosePath)
            continue;
        EXPECT_DOUBLE_EQ(e.points[0].x, steps[std::size_t(i)].x) << "element " << i;
        EXPECT_DOUBLE_EQ(e.points[0].y, steps[std::size_t(i)].y) << "element " << i;
    }
}

bool allFinite(const platform::BezierPath& path)
{
    for (const auto& e : path.elements())
        for (const platform::Point& q : e.points)
            if (!std::isfinite(q.x) || !std::isfinite(q.y))
                return false;
    return true;
}

double midX(const PLSymbolElement& element)
{
    return std::get<platform::BezierPath>(element).bounds().midX();
}

} // namespace

TEST(PLPBlockPlot, StepsAreasAndLinesFollowTheLineCode)
{
    auto steps = seriesOf({ { 10, 10 }, { 20, 30 } }, 0, -2);
    steps->createPlotInPBlockScaleX(unitMapping());
    expectPath(
        steps->fLinePath(), { { Type::MoveTo, 10, 90 }, { Type::LineTo, 20, 90 }, { Type::LineTo, 20, 70 } });
    EXPECT_EQ(steps->fSymbolArray().size(), 2u); // code 0: an empty path per point
    EXPECT_TRUE(std::get<platform::BezierPath>(steps->fSymbolArray()[0]).isEmpty());

    // An area runs from the base under the first point (after sorting by x) to the base
    // under the last, and is closed.
    auto area = seriesOf({ { 30, 5 }, { 10, 10 }, { 20, 30 } }, 1, 1);
    area->setFPlaneAppearance(true);
    area->createPlotInPBlockScaleX(unitMapping());
    expectPath(area->fLinePath(),
        { { Type::MoveTo, 10, 100 }, { Type::LineTo, 10, 90 }, { Type::LineTo, 20, 70 },
            { Type::LineTo, 30, 95 }, { Type::LineTo, 30, 100 }, { Type::ClosePath, 0, 0 } });
    ASSERT_EQ(area->fSymbolArray().size(), 3u);
    EXPECT_DOUBLE_EQ(midX(area->fSymbolArray()[0]), 10);
    EXPECT_DOUBLE_EQ(midX(area->fSymbolArray()[2]), 30);

    // Line code 0 with the area flag: sorted symbols, no line.
    auto none = seriesOf({ { 30, 5 }, { 10, 10 } }, 1, 0);
    none->setFPlaneAppearance(true);
    none->createPlotInPBlockScaleX(unitMapping());
    EXPECT_TRUE(none->fLinePath().isEmpty());
    EXPECT_DOUBLE_EQ(midX(none->fSymbolArray()[0]), 10);

    // A hidden series, or one without points, gets empty geometry.
    auto hidden = seriesOf({ { 1, 1 } }, 1, 1);
    hidden->setFFlg(false);
    hidden->createPlotInPBlockScaleX(unitMapping());
    EXPECT_TRUE(hidden->fSymbolArray().empty());
    EXPECT_TRUE(hidden->fLinePath().isEmpty());
}

TEST(PLPBlockPlot, RegressionCurveReplacesTheLineAndKeepsStoredOrder)
{
    auto p = seriesOf({ { 30, 30 }, { 10, 10 }, { 20, 20 } }, 1, 1);
    p->setFIsAscendingOrderX(true);
    p->setFKindRegress(1);
    p->setFRegCoeffArray(QVector<double> { 0.0, 1.0, 1.0 });
    p->createPlotInPBlockScaleX(unitMapping());
    EXPECT_DOUBLE_EQ(midX(p->fSymbolArray()[0]), 30);
    const platform::BezierPath& curve = p->fLinePath();
    ASSERT_EQ(curve.elementCount(), 21); // 20 segments of y = x from x 10 to 30
    EXPECT_EQ(curve.elementAt(0).points[0], platform::Point(10, 90));
    EXPECT_EQ(curve.elementAt(20).points[0], platform::Point(30, 70));
}

TEST(PLPBlockPlot, SortingCarriesTextsErrorPairsAndStackedBases)
{
    // Stored out of x order, each point with its own error pair and base.
    auto p = seriesOf({ { 20, 2 }, { 10, 1 } }, 42, 0);
    p->setFIsAscendingOrderX(true);
    p->setFErrorBarsType(2);
    p->setFEBarsDataArray(QVector<platform::Point> { { 4, 0 }, { 3, 0.5 } });
    PLPlotMapping m = unitMapping();
    m.barWidth = 4;
    m.arrayForPiled = QVector<platform::Point> { { 50, 0 }, { 10, 0 } };
    p->createPlotInPBlockScaleX(m);
    ASSERT_EQ(p->fSymbolArray().size(), 2u);
    // The bar at x 10 stands on base 10 and reaches 11; the one at x 20 on 50, up to 52.
    const platform::Rect first = std::get<platform::BezierPath>(p->fSymbolArray()[0]).bounds();
    EXPECT_DOUBLE_EQ(first.midX(), 10);
    EXPECT_DOUBLE_EQ(first.minY(), 89);
    EXPECT_DOUBLE_EQ(first.maxY(), 90);
    const platform::Rect second = std::get<platform::BezierPath>(p->fSymbolArray()[1]).bounds();
    EXPECT_DOUBLE_EQ(second.minY(), 48);
    EXPECT_DOUBLE_EQ(second.maxY(), 50);
    // The error bars run from low to high, each raised by its own point's base.
    ASSERT_EQ(p->fEBarsPathArray().size(), 2u);
    expectPath(p->fEBarsPathArray()[0], { { Type::MoveTo, 10, 89.5 }, { Type::LineTo, 10, 87 } });
    expectPath(p->fEBarsPathArray()[1], { { Type::MoveTo, 20, 50 }, { Type::LineTo, 20, 46 } });

    // Texts drawn in place of symbols follow their points too.
    auto texts = seriesOf({ { 20, 2 }, { 10, 1 } }, -1, 0);
    texts->setFIsAscendingOrderX(true);
    texts->setFPTextArray(QStringList { "twenty", "ten" });
    texts->createPlotInPBlockScaleX(unitMapping());
    ASSERT_EQ(texts->fSymbolArray().size(), 2u);
    EXPECT_EQ(
        std::get<PLPointTextEntry>(texts->fSymbolArray()[0]).labelAttString.string(), QStringLiteral("ten"));
}

TEST(PLPBlockPlot, StackedBaseByTheSignOfTheValue)
{
    auto p = seriesOf({ { 10, -2 }, { 20, 0 } }, 43, 0);
    PLPlotMapping m = unitMapping();
    m.barWidth = 6;
    m.arrayForPiled = QVector<platform::Point> { { 7, -3 }, { 5, -4 } };
    p->createPlotInPBlockScaleX(m);
    const platform::Rect negative = std::get<platform::BezierPath>(p->fSymbolArray()[0]).bounds();
    EXPECT_DOUBLE_EQ(negative.minY(), 103); // from -3 down to -5
    EXPECT_DOUBLE_EQ(negative.maxY(), 105);
    EXPECT_DOUBLE_EQ(negative.width(), 6);
    const platform::BezierPath zero = std::get<platform::BezierPath>(p->fSymbolArray()[1]);
    EXPECT_DOUBLE_EQ(zero.bounds().minY(), 95); // on the positive total 5
}

TEST(PLPBlockPlot, NoInfiniteOrUndefinedCoordinateReachesAPath)
{
    // A logarithmic Y axis from 1 to 100 over the plot: error lows at or below zero stop
    // at the bottom of the axis; a point at or below zero has no position and breaks the line.
    PLPlotMapping m = unitMapping();
    m.scaleY = 0;
    m.ydei = 1;
    m.yClogspn = std::log(100.0);
    auto p = seriesOf({ { 10, 10 }, { 20, 0 }, { 30, 10 }, { 40, 50 } }, 2, 1);
    p->setFErrorBarsType(1);
    p->setFEBarsDataArray(QVector<platform::Point> { { 20, -5 }, { 1, 0 }, { 20, 0 }, { 60, 40 } });
    p->createPlotInPBlockScaleX(m);
    EXPECT_TRUE(allFinite(p->fLinePath()));
    ASSERT_EQ(p->fSymbolArray().size(), 4u);
    ASSERT_EQ(p->fEBarsPathArray().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(allFinite(std::get<platform::BezierPath>(p->fSymbolArray()[i]))) << i;
        EXPECT_TRUE(allFinite(p->fEBarsPathArray()[i])) << i;
    }
    EXPECT_TRUE(std::get<platform::BezierPath>(p->fSymbolArray()[1]).isEmpty());
    EXPECT_DOUBLE_EQ(p->fEBarsPathArray()[0].elementAt(0).points[0].y, 100);
    // Two runs: the point at 0 is left out, and the line starts again after it.
    int moves = 0;
    for (const auto& e : p->fLinePath().elements())
        moves += e.type == Type::MoveTo;
    EXPECT_EQ(moves, 2);
    // A degenerate axis (zero span) maps nothing anywhere.
    PLPlotMapping flat = unitMapping();
    flat.yClogspn = 0;
    p->createPlotInPBlockScaleX(flat);
    EXPECT_TRUE(p->fLinePath().isEmpty());
}

TEST(PLPBlockPlot, TextEntriesTheirLayoutAndMoves)
{
    auto p = seriesOf({ { 10, 10 }, { 200, 10 }, { 50, 50 } }, -2, 0);
    p->setFPTextArray(QStringList { "a", "far", "Ab" });
    p->setFSymbolSize(-1);
    p->setFColorSymbol(15);
    p->createPlotInPBlockScaleX(unitMapping());
    // The point outside the plot gets no entry.
    ASSERT_EQ(p->fSymbolArray().size(), 2u);
    const auto entry = std::get<PLPointTextEntry>(p->fSymbolArray()[1]);
    EXPECT_EQ(entry.labelAttString.string(), QStringLiteral("Ab"));
    const platform::Font font = platform::Font().withSize(7.2);
    EXPECT_DOUBLE_EQ(entry.labelAscent, font.ascender());
    EXPECT_NEAR(entry.labelStrWidth, font.widthOfString(QStringLiteral("Ab")), 1e-9);
    EXPECT_DOUBLE_EQ(entry.positionX, 50 - entry.labelStrWidth / 2);
    EXPECT_DOUBLE_EQ(entry.positionY, 50 + entry.labelAscent / 2);
    EXPECT_FALSE(entry.labelSizeWidth);

    const platform::Rect all = p->rectIncludingScatterLabels();
    const auto laid = std::get<PLPointTextEntry>(p->fSymbolArray()[1]);
    ASSERT_TRUE(laid.labelSizeWidth && laid.labelXOffset && laid.labelYOffset);
    EXPECT_GT(*laid.labelSizeWidth, laid.labelStrWidth); // the line padding is included
    EXPECT_DOUBLE_EQ(all.maxX(), laid.positionX - *laid.labelXOffset + *laid.labelSizeWidth);

    // Moving the graph leaves text entries to be rebuilt; paths move.
    p->adaptForTransMatrix(platform::AffineTransform(1, 0, 0, 1, 5, 7));
    EXPECT_DOUBLE_EQ(std::get<PLPointTextEntry>(p->fSymbolArray()[1]).positionX, laid.positionX);
    auto symbols = seriesOf({ { 10, 10 } }, 5, 1);
    symbols->createPlotInPBlockScaleX(unitMapping());
    EXPECT_EQ(symbols->rectIncludingScatterLabels(), platform::Rect());
    const double before = midX(symbols->fSymbolArray()[0]);
    symbols->adaptForTransMatrix(platform::AffineTransform(1, 0, 0, 1, 5, 7));
    EXPECT_DOUBLE_EQ(midX(symbols->fSymbolArray()[0]), before + 5);
}

TEST(PLPBlockPlot, ScatterAndBarLabels)
{
    auto p = seriesOf({ { 10, 2500 }, { 500, 3 } }, 42, 0);
    p->setFPTextArray(QStringList { "first", "second" });
    PLPlotMapping m = unitMapping();
    m.yexp = 1000;
    m.xOffset = 3;
    platform::Point at;
    EXPECT_EQ(p->barLabelStrAtIndex(0, at, m, 2), QStringLiteral("2.5k"));
    EXPECT_EQ(at, platform::Point(13, 97.5));
    EXPECT_EQ(p->barLabelStrAtIndex(0, at, m, 0), QStringLiteral("2.5"));
    // With stacked bases the label stands on top of the stack, showing the own value.
    m.arrayForPiled = QVector<platform::Point> { { 10000, 0 }, { 0, 0 } };
    EXPECT_EQ(p->barLabelStrAtIndex(0, at, m, 0), QStringLiteral("2.5"));
    EXPECT_DOUBLE_EQ(at.y, 87.5);
    // Scatter labels use no offset; outside the plot the position is (0, 0).
    EXPECT_EQ(p->scatterStrAtIndex(0, at, m), QStringLiteral("first"));
    EXPECT_EQ(at, platform::Point(10, 97.5));
    EXPECT_EQ(p->scatterStrAtIndex(1, at, m), QStringLiteral("second"));
    EXPECT_EQ(at, platform::Point(0, 0));
}

// A rebuild reuses the storage of the last one; it must leave nothing of it behind: no
// old element, no stroke state given to the old line, no geometry of a hidden series.
TEST(PLPBlockPlot, ARebuildGivesWhatAFreshBuildGives)
{
    const QVector<platform::Point> many = { { 10, 10 }, { 20, 30 }, { 30, 20 }, { 40, 50 } };
    const QVector<platform::Point> few = { { 15, 40 }, { 25, 60 } };
    for (const qint64 symbol : { qint64(0), qint64(2) }) {
        auto rebuilt = seriesOf(many, symbol, 1);
        rebuilt->createPlotInPBlockScaleX(unitMapping());
        platform::AffineTransform t;
        t.translate(3, 4);
        rebuilt->adaptForTransMatrix(t);
        platform::BezierPath styled = rebuilt->fLinePath();
        styled.setLineWidth(4);
        styled.setLineDash({ 2.0, 1.0 }, 0.5);
        rebuilt->setFLinePath(styled);
        rebuilt->setFXyDataArray(few);
        rebuilt->setFNSample(few.size());
        rebuilt->createPlotInPBlockScaleX(unitMapping());

        const auto fresh = seriesOf(few, symbol, 1);
        fresh->createPlotInPBlockScaleX(unitMapping());
        EXPECT_TRUE(rebuilt->fLinePath() == fresh->fLinePath()) << "symbol " << symbol;
        EXPECT_TRUE(rebuilt->fSymbolArray() == fresh->fSymbolArray()) << "symbol " << symbol;
        EXPECT_EQ(rebuilt->fSymbolArray().size(), 2u);

        rebuilt->setFFlg(false);
        rebuilt->createPlotInPBlockScaleX(unitMapping());
        EXPECT_TRUE(rebuilt->fLinePath().isEmpty());
        EXPECT_TRUE(rebuilt->fSymbolArray().empty());
        EXPECT_TRUE(rebuilt->fSymbolArray().paths().shape().isEmpty());
    }
}

namespace {

// Splits every series' geometry into pieces of one point on `threads` threads while alive.
struct PlotPieces {
    explicit PlotPieces(int threads) { PLPBlock::setPlotPieces(1, threads); }
    ~PlotPieces() { PLPBlock::setPlotPieces(qint64(1) << 16, 0); }
};

struct Geometry {
    platform::BezierPath line;
    PLSymbolArray symbols;
    std::vector<platform::BezierPath> errorBars;
    std::vector<platform::MovedPaths::Kind> kinds;
};

Geometry geometryOf(PLPBlock& p, const PLPlotMapping& m)
{
    p.createPlotInPBlockScaleX(m);
    Geometry g { p.fLinePath(), p.fSymbolArray(), p.fEBarsPathArray(), {} };
    for (std::size_t i = 0; i < g.symbols.paths().size(); ++i)
        g.kinds.push_back(g.symbols.paths().kindAt(i));
    return g;
}

} // namespace

TEST(PLPBlockPlot, PiecesBuildTheGeometryOfOnePass)
{
    const double nan = std::nan("");
    // Gaps at the start and the end of pieces (of 2, 3 and 4 pieces of twelve points), a
    // point above the plot that clips its symbol, and x out of order for the sorted walks.
    const QVector<platform::Point> points { { 1, 10 }, { 2, 20 }, { 3, 15 }, { 4, nan }, { 5, 30 },
        { 6, 150 }, { 7, 40 }, { 8, nan }, { 9, nan }, { 10, 35 }, { 11, 50 }, { 12, nan } };
    QVector<platform::Point> shuffled = points;
    std::swap(shuffled[1], shuffled[9]);
    std::swap(shuffled[4], shuffled[7]);
    QVector<platform::Point> bounds;
    for (const platform::Point& q : points)
        bounds.append({ q.y + 5, q.y - 5 });
    struct Case {
        const char* name;
        qint64 symbol, line;
        bool area, ascending, piled, errorBars;
        QVector<platform::Point> data;
    };
    const Case cases[] = {
        { "line without symbols", 0, 1, false, false, false, false, points },
        { "steps and circles", PLSymbolCode::kSolidCircle, -2, false, false, false, false, points },
        { "circles alone", PLSymbolCode::kSolidCircle, 0, false, false, false, false, points },
        { "area", PLSymbolCode::kOpenSquare, 1, true, false, false, false, shuffled },
        { "sorted line, error bars", PLSymbolCode::kCross, -1, false, true, false, true, shuffled },
        { "stacked bars and their line", PLSymbolCode::kSolidBar, 1, false, false, true, false, points },
        { "hatched bars, error bars", PLSymbolCode::kHatchedBar, 0, false, false, false, true, points },
        { "one point", PLSymbolCode::kSolidCircle, 1, true, false, false, false, { { 3, 30 } } },
        { "no drawn point", PLSymbolCode::kSolidBar, 1, true, false, false, false,
            { { nan, 1 }, { 2, nan } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = seriesOf(c.data, c.symbol, c.line);
        p->setFPlaneAppearance(c.area);
        p->setFIsAscendingOrderX(c.ascending);
        if (c.errorBars) {
            p->setFErrorBarsType(PLErrorBarsType::kCapped);
            p->setFEBarsDataArray(bounds.mid(0, c.data.size()));
        }
        PLPlotMapping m = unitMapping();
        m.barWidth = 4;
        if (c.piled) {
            QVector<platform::Point> bases;
            for (qsizetype i = 0; i < c.data.size(); ++i)
                bases.append({ double(i), -double(i) });
            m.arrayForPiled = bases;
        }
        const Geometry once = geometryOf(*p, m);
        EXPECT_EQ(once.symbols.size(), std::size_t(c.data.size()));
        // Bars of unequal heights are held whole, not as moves of the first.
        if (PLSymbolCode::isBar(c.symbol) && c.data.size() > 2) {
            EXPECT_GT(once.symbols.paths().ownCount(), 0u);
        }
        for (const int threads : { 2, 3, 4, 8 }) {
            SCOPED_TRACE(threads);
            const PlotPieces split(threads);
            const Geometry pieces = geometryOf(*p, m);
            EXPECT_EQ(pieces.line, once.line);
            EXPECT_EQ(pieces.symbols, once.symbols);
            EXPECT_EQ(pieces.kinds, once.kinds);
            EXPECT_EQ(pieces.symbols.paths().ownCount(), once.symbols.paths().ownCount());
            EXPECT_EQ(pieces.errorBars, once.errorBars);
        }
    }
}
