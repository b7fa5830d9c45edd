// Scatter and bar labels: shown only under their conditions, made at their points in
// the size the series asks, re-made keeping angle, font and colours but never the place,
// pruned and added when the point count changes, moved back onto their points with their
// turn cleared, and capped at the service codes a series owns.
#include "BuildingTestSupport.h"

#include "graph/series/PLPlotLayout.h"

using namespace buildingtest;
using platform::Point;
using platform::Rect;

namespace {

QString scatterText(int rows)
{
    QString text = QStringLiteral("SCATTER STR:0 X:1 Y:2\n");
    for (int i = 0; i < rows; ++i)
        text += QStringLiteral("p%1 %2 %3\n").arg(i).arg(1 + i % 9).arg(1 + (i * 7) % 9);
    return text;
}

class PointLabels : public BuildingFixture {
protected:
    // Plots, then switches the per-point texts to canvas objects and shows them.
    void plotScatter(int rows)
    {
        setSources({ scatterText(rows) });
        ASSERT_TRUE(plot(scales(0, 10, 0, 10)));
        graph()->setFShowPTextAs(2);
        displayScatter();
    }
    void displayScatter()
    {
        PLChildArrayEditor editor(document);
        PLPointLabels(editor, canvas).displayTextObjectOfScatterLabelOfTarget(*graph(), 0);
    }
    void renew()
    {
        PLScaleDictionary d = scales(0, 10, 0, 10);
        PLGraphBuilder(canvas).renewObject(*graph(), d);
    }
    // The canvas point of point i of series 0.
    Point pointOf(qint64 i)
    {
        auto g = graph();
        const auto p = g->pBlockAtIndex(0);
        Point point;
        p->scatterStrAtIndex(i, point, g->plotMappingOfPBlock(*p));
        return point;
    }
};

} // namespace

TEST_F(PointLabels, ScatterLabelsStandBesideTheirPoints)
{
    plotScatter(3);
    const auto labels = children(PLOptionCode::kScatterLabel);
    ASSERT_EQ(labels.size(), 3u);
    for (qint64 i = 0; i < 3; ++i) {
        const auto& label = labels[std::size_t(i)];
        EXPECT_EQ(label->fServiceCode(), i);
        EXPECT_EQ(textOf(label), QStringLiteral("p%1").arg(i));
        EXPECT_TRUE(std::static_pointer_cast<PLTextObject>(label)->fIsEditable());
        const Point point = pointOf(i);
        const Rect frame = label->fObjectRect();
        EXPECT_DOUBLE_EQ(frame.x(), point.x + 3.0);
        EXPECT_NEAR(frame.midY(), point.y, 1e-9);
    }
}

TEST_F(PointLabels, ConditionsAndFontSizes)
{
    plotScatter(3);
    auto g = graph();
    auto p = g->pBlockAtIndex(0);
    const struct {
        qint64 symbolSize;
        double points;
    } sizes[] = { { -1, 7.2 }, { 0, 9.0 }, { 1, 12.0 }, { 2, 12.0 } };
    for (const auto& s : sizes) {
        // Only new labels take the size: clear the old ones first.
        g->setFShowPTextAs(1);
        displayScatter();
        ASSERT_TRUE(children(PLOptionCode::kScatterLabel).empty());
        g->setFShowPTextAs(2);
        p->setFSymbolSize(s.symbolSize);
        displayScatter();
        ASSERT_EQ(children(PLOptionCode::kScatterLabel).size(), 3u);
        EXPECT_DOUBLE_EQ(children(PLOptionCode::kScatterLabel).at(0)->currentFont().pointSize(), s.points);
    }
    // A series that is not shown keeps none.
    p->setFFlg(false);
    displayScatter();
    EXPECT_TRUE(children(PLOptionCode::kScatterLabel).empty());
}

TEST_F(PointLabels, RenewalRemakesLabelsAtTheirPointsAndFollowsThePointCount)
{
    plotScatter(4);
    auto dragged = std::static_pointer_cast<PLTextObject>(children(PLOptionCode::kScatterLabel).at(1));
    dragged->moveBy(Point(80, 80));
    dragged->setCurrentFont(platform::Font("DejaVu Serif", 14));
    dragged->changeAngle(20);

    reparse(source(0), scatterText(2));
    renew();
    auto labels = children(PLOptionCode::kScatterLabel);
    ASSERT_EQ(labels.size(), 2u);
    // Re-made at its point, keeping its font and angle.
    auto remade = std::static_pointer_cast<PLTextObject>(labels[1]);
    EXPECT_NE(remade, dragged);
    EXPECT_EQ(remade->fServiceCode(), 1);
    EXPECT_EQ(remade->currentFont(), platform::Font("DejaVu Serif", 14));
    EXPECT_EQ(remade->fAngleByDeg(), 20);
    EXPECT_NEAR(remade->fObjectRect().x(), pointOf(1).x + 3.0, 1e-9);

    reparse(source(0), scatterText(5));
    renew();
    labels = children(PLOptionCode::kScatterLabel);
    ASSERT_EQ(labels.size(), 5u);
    std::set<qint64> services;
    for (const auto& l : labels)
        services.insert(l->fServiceCode());
    EXPECT_EQ(services, (std::set<qint64> { 0, 1, 2, 3, 4 }));
}

TEST_F(PointLabels, MovingPutsLabelsBackOnTheirPointsAndClearsTheirTurn)
{
    plotScatter(3);
    auto label = std::static_pointer_cast<PLTextObject>(children(PLOptionCode::kScatterLabel).at(2));
    label->moveBy(Point(-40, 33));
    label->changeAngle(60);
    PLChildArrayEditor editor(document);
    PLPointLabels(editor, canvas).moveTextObjectOfSCLabelOfTarget(*graph(), 0);
    editor.commit();
    EXPECT_EQ(children(PLOptionCode::kScatterLabel).at(2), label);
    EXPECT_EQ(label->fAngleByDeg(), 0);
    EXPECT_NEAR(label->fObjectRect().x(), pointOf(2).x + 3.0, 1e-9);
    EXPECT_NEAR(label->fObjectRect().midY(), pointOf(2).y, 1e-9);
}

TEST_F(PointLabels, PointsOutsideThePlotGetNoLabel)
{
    setSources({ QStringLiteral("SCATTER STR:0 X:1 Y:2\nin 1 1\nedge 10 10\nout 12 5\n") });
    ASSERT_TRUE(plot(scales(0, 10, 0, 10)));
    graph()->setFShowPTextAs(2);
    displayScatter();
    QStringList texts;
    for (const auto& l : children(PLOptionCode::kScatterLabel))
        texts << textOf(l);
    EXPECT_EQ(texts, (QStringList { "in", "edge" }));
}

TEST_F(PointLabels, BarLabelsSitOnTheirBarsOnATransparentBackground)
{
    setSources({ QStringLiteral("L v\n%symboltype -3\n1 3\n2 5\n3 2\n4 4") });
    ASSERT_TRUE(plot(scales(0, 5, 0, 6)));
    auto g = graph();
    auto p = g->pBlockAtIndex(0);
    ASSERT_TRUE(PLPlotLayout::isBarSymbol(p->fSymbol()));
    g->setFPlotBarLabel(true);
    {
        PLChildArrayEditor editor(document);
        PLPointLabels(editor, canvas).displayTextObjectOfBarLabelOfTarget(*g, 0);
    }
    const auto labels = children(PLOptionCode::kBarLabel);
    ASSERT_EQ(labels.size(), 4u);
    const PLPlotMapping m = g->plotMappingOfPBlock(*p);
    for (qint64 i = 0; i < 4; ++i) {
        const auto& label = labels[std::size_t(i)];
        Point top;
        const QString text = p->barLabelStrAtIndex(i, top, m, g->fNumLTypeOfAxis(1));
        EXPECT_EQ(textOf(label), text);
        EXPECT_NEAR(label->fObjectRect().midX(), top.x, 1e-9);
        EXPECT_DOUBLE_EQ(label->fObjectRect().y(), top.y);
        EXPECT_DOUBLE_EQ(label->currentFont().pointSize(), 9.0);
        ASSERT_TRUE(label->fBackGroundColor());
        EXPECT_EQ(label->fBackGroundColor()->alphaComponent(), 0.0);
    }
    // Not drawn as bars: no labels, and the old ones go.
    p->setFSymbol(3);
    {
        PLChildArrayEditor editor(document);
        PLPointLabels(editor, canvas).displayTextObjectOfBarLabelOfTarget(*g, 0);
    }
    EXPECT_TRUE(children(PLOptionCode::kBarLabel).empty());
}

TEST_F(PointLabels, ASeriesLabelsNoMoreThanItsServiceCodesHold)
{
    const int rows = int(PLOptionCode::kPointsPerSeries) + 25;
    plotScatter(rows);
    const auto labels = children(PLOptionCode::kScatterLabel);
    EXPECT_EQ(qint64(labels.size()), PLOptionCode::kPointsPerSeries);
    qint64 highest = -1;
    for (const auto& l : labels)
        highest = std::max(highest, l->fServiceCode());
    EXPECT_EQ(highest, PLOptionCode::kPointsPerSeries - 1);
    // No two objects of the document share an identifier.
    std::set<qint64> ids;
    for (const auto& o : document.fObjectArray())
        EXPECT_TRUE(ids.insert(o->fObjectId()).second) << o->fObjectId();
}
