// The display operations called on their own, as the graph-attributes panel calls them:
// regression coefficients kept while their text holds and replaced in place when it
// changes, exponent parts re-made at their anchors keeping only font and colours, the
// data label beside a missing legend, and the undo of a legend mode putting the labels
// back as they were.
#include "BuildingTestSupport.h"

#include "document/clipboard/PLObjectsPasteboardCodec.h"
#include "graph/objects/PLExpPartObject.h"
#include "graph/regression/PLRegressionAnalysis.h"

using namespace buildingtest;
using platform::Point;

namespace {

class Children : public BuildingFixture {
protected:
    template <class Op> void run(Op op)
    {
        PLChildArrayEditor editor(document);
        PLGraphChildren children(editor, canvas);
        op(children);
    }
};

} // namespace

TEST_F(Children, CoefficientsAreKeptWhileTheirTextHoldsAndReplacedInPlace)
{
    setSources({ QStringLiteral("L alpha\n0 1\n1 3\n2 5\n3 7") });
    ASSERT_TRUE(plot(scales(0, 5, 0, 10)));
    auto g = graph();
    auto p = g->pBlockAtIndex(0);
    p->setFKindRegress(1);
    p->setFIsDrawRegress(true);
    p->setFRegCoeffArray(QVector<double> { 1.0, 2.0, 1.0 });
    run([&](PLGraphChildren& c) { c.displayTextObjectOfRegressCoeffOfTarget(*g, 0); });
    ASSERT_EQ(children(PLOptionCode::kRegressionCoefficients).size(), 1u);
    auto first = children(PLOptionCode::kRegressionCoefficients).at(0);
    EXPECT_EQ(textOf(first), PLRegressionAnalysis::coeffStrFromTarget(*g, 0));
    EXPECT_EQ(
        first->fObjectRect().origin, g->properChildPointOfPBlock(*p, PLOptionCode::kRegressionCoefficients));
    first->moveBy(Point(25, 40));
    const Point placed = first->fObjectRect().origin;

    run([&](PLGraphChildren& c) { c.displayTextObjectOfRegressCoeffOfTarget(*g, 0); });
    EXPECT_EQ(children(PLOptionCode::kRegressionCoefficients).at(0), first);

    p->setFRegCoeffArray(QVector<double> { 1.5, 2.0, 0.9 });
    run([&](PLGraphChildren& c) { c.displayTextObjectOfRegressCoeffOfTarget(*g, 0); });
    auto replaced = children(PLOptionCode::kRegressionCoefficients).at(0);
    EXPECT_NE(replaced, first);
    EXPECT_EQ(replaced->fObjectRect().origin, placed);

    // The move puts it back at its anchor.
    run([&](PLGraphChildren& c) { c.moveTextObjectOfRegressCoeffOfTarget(*g, 0); });
    EXPECT_EQ(replaced->fObjectRect().origin,
        g->properChildPointOfPBlock(*p, PLOptionCode::kRegressionCoefficients));

    p->setFIsDrawRegress(false);
    run([&](PLGraphChildren& c) { c.displayTextObjectOfRegressCoeffOfTarget(*g, 0); });
    EXPECT_TRUE(children(PLOptionCode::kRegressionCoefficients).empty());
}

TEST_F(Children, AChangedExponentRemakesThePartAtItsAnchorKeepingFontAndColours)
{
    setSources({ QStringLiteral("L alpha\n0 10000\n1 30000\n2 20000") });
    ASSERT_TRUE(plot(scales(0, 2, 0, 40000)));
    auto g = graph();
    auto part = children(PLOptionCode::kExpPartY).at(0);
    const Point anchored = part->fObjectRect().origin;
    part->moveBy(Point(-20, 30));
    part->setCurrentFont(platform::Font("DejaVu Serif", 16));
    part->setForeColor(platform::Color::calibratedRGB(0.1, 0.5, 0.2));

    // The same exponent leaves the part where the user put it.
    run([&](PLGraphChildren& c) { c.displayExpPartObjectOfTarget(*g, 1); });
    ASSERT_EQ(children(PLOptionCode::kExpPartY).at(0), part);

    g->setFExp(g->fExpOfAxis(1) + 1, 1);
    run([&](PLGraphChildren& c) { c.displayExpPartObjectOfTarget(*g, 1); });
    auto remade = std::static_pointer_cast<PLExpPartObject>(children(PLOptionCode::kExpPartY).at(0));
    EXPECT_NE(remade, part);
    EXPECT_EQ(remade->fTextStr(), QString::number(g->fExpOfAxis(1)));
    EXPECT_EQ(remade->currentFont(), platform::Font("DejaVu Serif", 16));
    EXPECT_EQ(remade->currentForeColor(), platform::Color::calibratedRGB(0.1, 0.5, 0.2));
    EXPECT_NEAR(remade->fObjectRect().x(), anchored.x, 20.0);
    EXPECT_NE(remade->fObjectRect().origin, part->fObjectRect().origin);

    // Labels with SI prefixes carry the factor: no part.
    g->setFNumLType(2, 1);
    run([&](PLGraphChildren& c) { c.displayExpPartObjectOfTarget(*g, 1); });
    EXPECT_TRUE(children(PLOptionCode::kExpPartY).empty());
}

TEST_F(Children, DataLabelBesideAMissingLegendStartsFiftyPointsRight)
{
    setSources({ QStringLiteral("L alpha\n0 1\n1 3\n2 5") });
    ASSERT_TRUE(plot(scales(0, 5, 0, 10)));
    auto g = graph();
    Point followed;
    run([&](PLGraphChildren& c) { followed = c.regendFollowedPointOfTarget(*g, 0); });
    const Point anchor = g->propRegendPointAtIndex(0);
    EXPECT_EQ(followed, Point(anchor.x + 50.0, anchor.y));
}

TEST_F(Children, UndoOfALegendModePutsBackTheLabelsAsTheyWereAndRedoAsTheyBecame)
{
    setSources({ QStringLiteral("L alpha,beta\n0 1 2\n1 3 1\n2 2 4\n3 5 3") });
    ASSERT_TRUE(plot(scales(0, 10, 0, 20)));
    const auto g = graph();
    // The user moved the first label and turned the second.
    const auto labels = children(PLOptionCode::kCurveLabel);
    ASSERT_EQ(labels.size(), 2u);
    labels[0]->moveBy(Point(40, 70));
    std::static_pointer_cast<PLRotatableObject>(labels[1])->changeAngle(35);
    const QByteArray before = PLObjectsPasteboardCodec::archivedData(document.fObjectArray());
    // Legends (labels moved beside them and laid out upright), and none at all (labels
    // taken out).
    for (const qint64 mode : { 1, 2 }) {
        PLGraphBuilder(canvas).regendOperationOfGraphObject(g, mode);
        const QByteArray after = PLObjectsPasteboardCodec::archivedData(document.fObjectArray());
        ASSERT_TRUE(after != before) << mode;
        canvas.undo();
        EXPECT_EQ(g->fShowRegendDataLabel(), 0) << mode;
        EXPECT_EQ(children(PLOptionCode::kCurveLabel), labels) << mode << ": the very labels come back";
        EXPECT_TRUE(PLObjectsPasteboardCodec::archivedData(document.fObjectArray()) == before)
            << mode << ": where they were, as they were";
        canvas.redo();
        EXPECT_EQ(g->fShowRegendDataLabel(), mode);
        EXPECT_TRUE(PLObjectsPasteboardCodec::archivedData(document.fObjectArray()) == after) << mode;
        canvas.undo();
        EXPECT_TRUE(PLObjectsPasteboardCodec::archivedData(document.fObjectArray()) == before) << mode;
    }
}

TEST_F(Children, ARotatedDataLabelIsLaidOutUprightBesideItsLegend)
{
    setSources({ QStringLiteral("L alpha,beta\n0 1 2\n1 3 1\n2 2 4\n3 5 3") });
    ASSERT_TRUE(plot(scales(0, 10, 0, 20)));
    const auto g = graph();
    // The user turned both labels with their handles, one a quarter, one at a slant.
    const qint64 angles[] = { 90, 35 };
    for (std::size_t i = 0; i < 2; ++i)
        std::static_pointer_cast<PLRotatableObject>(children(PLOptionCode::kCurveLabel).at(i))
            ->changeAngle(angles[i]);

    PLGraphBuilder(canvas).regendOperationOfGraphObject(g, 1);
    const auto legends = children(PLOptionCode::kRegend);
    const auto labels = children(PLOptionCode::kCurveLabel);
    ASSERT_EQ(legends.size(), 2u);
    ASSERT_EQ(labels.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const auto& label = static_cast<const PLRotatableObject&>(*labels[i]);
        const platform::Rect entry = legends[i]->dispObjectRect();
        const platform::Rect text = label.dispObjectRect();
        EXPECT_EQ(label.fAngleByDeg(), 0) << i;
        EXPECT_DOUBLE_EQ(text.x(), entry.maxX() + 2.0) << i;
        EXPECT_DOUBLE_EQ(text.y(), entry.y()) << i;
        // Its row holds only its own legend and text.
        const platform::Rect other = legends[1 - i]->dispObjectRect();
        EXPECT_FALSE(text.intersects(other)) << i;
        EXPECT_FALSE(text.intersects(labels[1 - i]->dispObjectRect())) << i;
    }
}
