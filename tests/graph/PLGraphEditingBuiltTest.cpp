// Moving, resizing and restyling a graph built from parsed sources: the plot rectangle,
// margins, cached paths, labels and series geometry follow, compared with the same graph
// built afresh at the place the edit leads to.
#include "graph/axes/PLAxisLabelMaker.h"
#include "graph/graph/PLGraphObject.h"
#include "shared/PLScopedPrefs.h"
#include "PlotTestSources.h"

#include "platform/runtime/Alerts.h"

#include <gtest/gtest.h>

#include <variant>

using platform::Point;
using platform::Rect;
using plottest::parsed;

namespace {

void expectRectNear(const Rect& r, const Rect& e, double tol = 1e-6)
{
    EXPECT_NEAR(r.x(), e.x(), tol);
    EXPECT_NEAR(r.y(), e.y(), tol);
    EXPECT_NEAR(r.width(), e.width(), tol);
    EXPECT_NEAR(r.height(), e.height(), tol);
}

Point centre(const Rect& r)
{
    return Point(r.midX(), r.midY());
}

// Centres of the symbols (paths) and positions of the texts of a series, in order.
std::vector<Point> symbolPlaces(const PLPBlock& p)
{
    std::vector<Point> places;
    for (const PLSymbolElement& e : p.fSymbolArray()) {
        if (const auto* path = std::get_if<platform::BezierPath>(&e))
            places.push_back(centre(path->bounds()));
        else if (const auto* text = std::get_if<PLPointTextEntry>(&e))
            places.push_back(Point(text->positionX, text->positionY));
    }
    return places;
}

void expectSamePlaces(const std::vector<Point>& a, const std::vector<Point>& b)
{
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_NEAR(a[i].x, b[i].x, 1e-6) << i;
        EXPECT_NEAR(a[i].y, b[i].y, 1e-6) << i;
    }
}

class PLGraphEditingBuilt : public ::testing::Test {
protected:
    // A scatter source whose texts are drawn as symbols and a plain one, both with lines;
    // X 0 to 10 and Y -10 to 10 with crossing axes.
    std::unique_ptr<PLGraphObject> built(const Rect& frame)
    {
        PLScaleDictionary dic;
        dic.scaleX = 1;
        dic.xMin = 0;
        dic.xMax = 10;
        dic.xDiv = 5;
        dic.scaleY = 1;
        dic.yMin = -10;
        dic.yMax = 10;
        dic.yDiv = 4;
        const PLSourceArray sources { parsed("SCATTER\np 1 2\nq 3 -4"), parsed("1 2\n4 -3\n9 8", "B") };
        auto g = std::make_unique<PLGraphObject>(0, 0, -1, 0, std::nullopt, frame,
            platform::Font("DejaVu Sans", 10), platform::Color::blackColor(), 1.0, dic, sources, false);
        g->setFAxis(PLAxisStyle::kCrossing);
        g->setFShowPTextAs(1);
        for (const auto& p : g->pBlocks())
            p->setFLine(1);
        g->setFGraphPath(g->createGraphPathWithPlotting(true));
        EXPECT_EQ(g->numOfPBlocks(), 2);
        return g;
    }

    PLScopedPrefs prefs_;
    platform::ScopedScriptedAlerts alerts_;
};

} // namespace

TEST_F(PLGraphEditingBuilt, MovingCarriesAxesLabelsAndSeries)
{
    auto moved = built(Rect(50, 20, 400, 300));
    const auto there = built(Rect(55, 13, 400, 300));
    const QList<QVariantMap> labelsBefore = moved->fAxisLabelDicContainer();
    moved->moveBy(Point(5, -7));

    expectRectNear(moved->fObjectRect(), there->fObjectRect());
    expectRectNear(moved->graphContentRect(), there->graphContentRect());
    EXPECT_NEAR(moved->fXOrigin(), there->fXOrigin(), 1e-9);
    EXPECT_NEAR(moved->fYOrigin(), there->fYOrigin(), 1e-9);
    expectRectNear(moved->fGraphPath()->bounds(), there->fGraphPath()->bounds());

    const QList<QVariantMap>& labels = moved->fAxisLabelDicContainer();
    ASSERT_EQ(labels.size(), labelsBefore.size());
    ASSERT_FALSE(labels.isEmpty());
    for (qsizetype i = 0; i < labels.size(); ++i) {
        EXPECT_DOUBLE_EQ(labels[i].value(PLAxisLabelKey::kPositionX).toDouble(),
            labelsBefore[i].value(PLAxisLabelKey::kPositionX).toDouble() + 5);
        EXPECT_DOUBLE_EQ(labels[i].value(PLAxisLabelKey::kPositionY).toDouble(),
            labelsBefore[i].value(PLAxisLabelKey::kPositionY).toDouble() - 7);
    }
    for (qint64 i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        expectSamePlaces(symbolPlaces(*moved->pBlockAtIndex(i)), symbolPlaces(*there->pBlockAtIndex(i)));
    }
    for (qint64 i = 0; i < 2; ++i) {
        ASSERT_FALSE(moved->pBlockAtIndex(i)->fLinePath().isEmpty());
        expectRectNear(
            moved->pBlockAtIndex(i)->fLinePath().bounds(), there->pBlockAtIndex(i)->fLinePath().bounds());
    }
}

TEST_F(PLGraphEditingBuilt, ResizingKeepsTheMarginsAndMapsTheSeries)
{
    auto g = built(Rect(50, 20, 400, 300));
    const Rect frame = g->fObjectRect();
    const Rect plot = g->graphContentRect();
    const double left = plot.x() - frame.x();
    const double top = plot.y() - frame.y();

    EXPECT_EQ(g->resizeByMovingHandle(3, Point(frame.maxX() + 20, frame.maxY() + 10)), 3);
    expectRectNear(g->graphContentRect(), Rect(plot.x(), plot.y(), plot.width() + 20, plot.height() + 10));
    EXPECT_NEAR(g->fX0() - g->fObjectRect().x(), left, 1e-9);
    EXPECT_NEAR(g->fY0() - g->fObjectRect().y(), top, 1e-9);

    // The same graph built afresh on the new plot rectangle puts every symbol and text
    // where the mapped ones are.
    auto fresh = built(Rect(50, 20, 400, 300));
    fresh->setFXspan(plot.width() + 20);
    fresh->setFYspan(plot.height() + 10);
    fresh->setFGraphPath(fresh->createGraphPathWithPlotting(true));
    expectRectNear(g->fObjectRect(), fresh->fObjectRect());
    expectRectNear(g->fGraphPath()->bounds(), fresh->fGraphPath()->bounds());
    for (qint64 i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        expectSamePlaces(symbolPlaces(*g->pBlockAtIndex(i)), symbolPlaces(*fresh->pBlockAtIndex(i)));
    }
    for (qint64 i = 0; i < 2; ++i) {
        ASSERT_FALSE(g->pBlockAtIndex(i)->fLinePath().isEmpty());
        expectRectNear(
            g->pBlockAtIndex(i)->fLinePath().bounds(), fresh->pBlockAtIndex(i)->fLinePath().bounds());
    }
}

TEST_F(PLGraphEditingBuilt, ResizingByTheTopLeftHandleAndTheMinimum)
{
    auto g = built(Rect(50, 20, 400, 300));
    const Rect frame = g->fObjectRect();
    const Rect plot = g->graphContentRect();
    EXPECT_EQ(g->resizeByMovingHandle(1, Point(frame.x() + 30, frame.y() - 12)), 1);
    expectRectNear(g->graphContentRect(),
        Rect(plot.x() + 30, plot.y() - 12, plot.width() - 30, plot.height() + 12), 1e-9);

    // Dragged past the opposite corner, the plot stops at 75 x 75 and the handle stays.
    const Rect now = g->graphContentRect();
    const Rect nowFrame = g->fObjectRect();
    EXPECT_EQ(g->resizeByMovingHandle(1, Point(nowFrame.maxX() + 50, nowFrame.maxY() + 50)), 1);
    expectRectNear(g->graphContentRect(), Rect(now.maxX() - 75, now.maxY() - 75, 75, 75), 1e-9);
}

TEST_F(PLGraphEditingBuilt, ColourAndFontChangesRebuildTheAxes)
{
    auto g = built(Rect(50, 20, 400, 300));
    g->setFGraphPath(std::nullopt);
    const platform::Color red = platform::Color::calibratedRGB(1, 0, 0);
    g->setForeColor(red);
    EXPECT_EQ(g->currentForeColor(), red);
    ASSERT_TRUE(g->fGraphPath());
    EXPECT_FALSE(g->fGraphPath()->isEmpty());

    const Rect frame = g->fObjectRect();
    g->setCurrentFont(platform::Font("DejaVu Sans", 24));
    EXPECT_EQ(g->currentFont(), platform::Font("DejaVu Sans", 24));
    // Larger labels need a larger frame around the same plot rectangle.
    EXPECT_LT(g->fObjectRect().x(), frame.x());
    EXPECT_GT(g->fObjectRect().maxY(), frame.maxY());

    const Rect bigger = g->fObjectRect();
    g->setCurrentFont(std::nullopt);
    EXPECT_EQ(g->currentFont(), platform::Font("DejaVu Sans", 24));
    expectRectNear(g->fObjectRect(), bigger, 0);
}
