// The symbol-and-line tab on graphs built from parsed sources: the list's geometry, rows
// and drawing bounds, cell selection with the palette, the stepper wraps reaching the
// series, regression, bars, the stacked-bar rescale and its feedback to the worksheet.
#include "PanelsTestSupport.h"

#include "document/widgets/panels/PLGraphAttributesController.h"
#include "document/panels/PLGraphAttributesEditCount.h"
#include "document/widgets/panels/PLRadioMatrix.h"
#include "document/widgets/panels/PLSymbolLineListView.h"
#include "document/widgets/panels/PLSymbolLinePane.h"
#include "document/widgets/panels/PLSymbolLineSelectionView.h"

#include "platform/runtime/NotificationCenter.h"
#include "graph/render/PLColorTable.h"
#include "graph/widgets/PLColorTableView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

using panelstest::choose;
using panelstest::GraphRequest;
using panelstest::PanelDocument;

namespace {

const GraphRequest kLinesAndErrorBars { { "ERRORBARS (1:2)\n1 2 0.5\n2 3 0.3\n3 2.5 0.4\n4 3.5 0.2",
    "1 2\n2 4\n3 6\n4 8" } };
const GraphRequest kPiledBars {
    { "XSTRINGS\n%symboltype -3 -3 -3 -3\nYS 1 1 2 2\nA 3 5 4 4\nB 4 6 5 5\nC 2 7 1 1" },
    PLLabelType::kXStrings, true
};

struct FeedbackRecorder {
    FeedbackRecorder()
    {
        platform::NotificationCenter::defaultCenter().addObserver(this, PLPiledBarScaleChangedNotification,
            nullptr, [this](const platform::Notification& n) { posted.push_back(n.userInfo); });
    }
    ~FeedbackRecorder() { platform::NotificationCenter::defaultCenter().removeObserver(this); }
    std::vector<QVariantMap> posted;
};

class PanelsSymbolLine : public ::testing::Test {
protected:
    void open(PanelDocument& d)
    {
        panel.setFTargetView(&d.canvas);
        panel.selectPane(PLGraphAttributesController::kSymbolLinePane);
        panel.presetGraphAttributes();
        panel.show();
    }
    PLSymbolLineListView& list() { return *panel.fSymbolLinePane()->symbolLineListView(); }
    void clickCell(int column, qint64 row)
    {
        const QPointF centre = PLSymbolLineListView::rectAtColumnIndex(column, row).toQRectF().center();
        QTest::mouseClick(&list(), Qt::LeftButton, {}, centre.toPoint());
    }

    PLGraphAttributesController panel;
};

} // namespace

TEST(PanelsSymbolLineGeometry, CellsAndRowsAreInverse)
{
    struct Case {
        int column;
        platform::Rect row0;
    };
    const Case cases[] = {
        { 0, { 5, 5, 14, 18 } },
        { 1, { 25, 5, 108, 18 } },
        { 2, { 140, 4, 20, 20 } },
        { 3, { 164, 4, 48, 20 } },
        { 4, { 216, 4, 22, 20 } },
        { 5, { 241, 3, 86, 22 } },
        { 6, { 329, 3, 28, 22 } },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PLSymbolLineListView::rectAtColumnIndex(c.column, 0), c.row0) << c.column;
        const platform::Rect row3 = PLSymbolLineListView::rectAtColumnIndex(c.column, 3);
        EXPECT_EQ(row3, platform::Rect(c.row0.x(), c.row0.y() + 72, c.row0.width(), c.row0.height()))
            << c.column;
        for (qint64 row = 0; row < 30; ++row)
            EXPECT_EQ(
                PLSymbolLineListView::nRowOfRect(PLSymbolLineListView::rectAtColumnIndex(c.column, row)), row)
                << c.column << " " << row;
    }
}

TEST_F(PanelsSymbolLine, ThirtySeriesGrowTheListWhichNeverShrinks)
{
    QByteArray text;
    for (int row = 0; row < 3; ++row) {
        text += QByteArray::number(row);
        for (int column = 0; column < 30; ++column)
            text += ' ' + QByteArray::number(row + column);
        text += '\n';
    }
    PanelDocument many(GraphRequest { { text.constData() } });
    ASSERT_EQ(many.graph->numOfPBlocks(), 30);
    open(many);
    EXPECT_EQ(list().fNLine(), 30);
    EXPECT_EQ(list().height(), 724);
    EXPECT_EQ(list().fEnableButtonArray().size(), 30u);
    EXPECT_EQ(list().fDataLabelTextFieldArray()[29]->geometry(),
        PLSymbolLineListView::rectAtColumnIndex(1, 29).toQRectF().toRect());
    panel.pushCloseButton();
    EXPECT_TRUE(list().fEnableButtonArray().empty());

    PanelDocument few(kLinesAndErrorBars);
    open(few);
    EXPECT_EQ(list().fNLine(), 2);
    EXPECT_EQ(list().height(), 724);
}

TEST_F(PanelsSymbolLine, TheListDrawsOnlyRowsThatTheGraphAndEveryArrayHave)
{
    PanelDocument d(kLinesAndErrorBars);
    open(d);
    ASSERT_EQ(list().fNLine(), 2);
    // Closing empties the samples but keeps the row count until the next opening.
    list().clearWhenClosed();
    EXPECT_EQ(list().fNLine(), 2);
    EXPECT_FALSE(list().grab().isNull());

    // A graph that lost a series while the rows stayed.
    list().setDataParaToListAndOthers();
    d.graph->setPBlocks({ d.graph->pBlockAtIndex(0) });
    const QImage image = list().grab().toImage();
    const QPointF secondSymbol = PLSymbolLineListView::rectAtColumnIndex(2, 1).toQRectF().center();
    EXPECT_EQ(image.pixelColor(secondSymbol.toPoint() * image.devicePixelRatio()), QColor(Qt::white));
}

TEST_F(PanelsSymbolLine, SelectingACellPresetsThePaletteAndTheControls)
{
    PanelDocument d(kLinesAndErrorBars);
    const auto first = d.graph->pBlockAtIndex(0);
    const auto second = d.graph->pBlockAtIndex(1);
    first->setFSymbol(PLSymbolCode::kSolidBar);
    second->setFSymbol(17);
    second->setFColorSymbol(5);
    ASSERT_TRUE(first->fEBarsDataArray());
    ASSERT_FALSE(second->fEBarsDataArray());
    open(d);

    clickCell(2, 0);
    EXPECT_EQ(list().fSelectedColumn(), 2);
    EXPECT_EQ(list().selectionView()->fTypeOfSelection(), PLSymbolLineSelectionView::kBars);
    EXPECT_EQ(list().selectionView()->fIndex(), 2);
    EXPECT_FALSE(list().symbolLineDrawer()->isHidden());
    EXPECT_FALSE(list().symbolLineStepper()->isHidden());
    EXPECT_EQ(list().symbolLineStepper()->value(), 43);
    EXPECT_TRUE(list().symbolSizePopButton()->isEnabled());

    clickCell(2, 1);
    EXPECT_EQ(list().selectionView()->fTypeOfSelection(), PLSymbolLineSelectionView::kSymbols);
    EXPECT_EQ(list().selectionView()->fIndex(), 17);
    EXPECT_EQ(list().selectionView()->fColor(), PLColorTable::rgbColorAtIndex(5));
    EXPECT_EQ(list().colorTableView()->fCurrentColorIndex(), 5);
    EXPECT_TRUE(list().colorTableView()->fMouseDownEnabled());

    // No error-bar data: the cell cannot be selected; with data it can.
    clickCell(4, 1);
    EXPECT_EQ(list().fSelectedRow(), -1);
    EXPECT_TRUE(list().symbolLineDrawer()->isHidden());
    clickCell(4, 0);
    EXPECT_EQ(list().fSelectedColumn(), 4);
    EXPECT_EQ(list().selectionView()->fTypeOfSelection(), PLSymbolLineSelectionView::kErrorBars);

    clickCell(5, 1);
    EXPECT_EQ(list().fSelectedColumn(), 5);
    EXPECT_FALSE(list().regressionPopButton()->isHidden());
    EXPECT_TRUE(list().symbolLineStepper()->isHidden());
    EXPECT_TRUE(list().drawRegCoeffsButton()->isEnabled());

    // The axis tab clears the selection, the symbol tab does not.
    panel.attributesTabView()->setCurrentIndex(0);
    EXPECT_EQ(list().fSelectedRow(), -1);
    EXPECT_EQ(gGraphAttributesEditCount, 0);
}

TEST_F(PanelsSymbolLine, ScatterTextsInPlaceOfSymbolsDisableTheStepper)
{
    PanelDocument d(GraphRequest { { "SCATTER\np 1 2\nq 3 -4" } });
    d.graph->setFShowPTextAs(1);
    open(d);
    clickCell(2, 0);
    EXPECT_FALSE(list().symbolLineStepper()->isEnabled());
    EXPECT_TRUE(list().symbolLineDrawer()->isHidden());
    EXPECT_FALSE(list().useBarButton()->isEnabled());

    // Texts as objects: the symbols come back and the stepper works again.
    const qint64 symbol = d.graph->pBlockAtIndex(0)->fSymbol();
    choose(list().scatterStringsPopButton(), 1);
    EXPECT_EQ(d.graph->fShowPTextAs(), 2);
    EXPECT_EQ(d.graph->pBlockAtIndex(0)->fSymbol(), std::abs(symbol));
    EXPECT_TRUE(list().symbolLineStepper()->isEnabled());
    choose(list().scatterStringsPopButton(), 0);
    EXPECT_LE(d.graph->pBlockAtIndex(0)->fSymbol(), 0);
    EXPECT_TRUE(d.canvas.calls.contains(QStringLiteral("displayTextObjectOfScatterLabelOfTarget:0")));
}

TEST_F(PanelsSymbolLine, SteppedCodesWrapIntoTheSeries)
{
    PanelDocument d(kLinesAndErrorBars);
    const auto s = d.graph->pBlockAtIndex(0);
    s->setFSymbol(0);
    s->setFLine(12);
    s->setFErrorBarsType(3);
    open(d);

    clickCell(2, 0);
    list().symbolLineStepper()->stepDown();
    EXPECT_EQ(s->fSymbol(), 23);
    list().symbolLineStepper()->stepUp();
    EXPECT_EQ(s->fSymbol(), 0);
    EXPECT_TRUE(d.canvas.calls.contains(QStringLiteral("displayRegendObjectOfTarget:0")));

    clickCell(3, 0);
    ASSERT_TRUE(list().lineLikeStepsButton()->isEnabled());
    list().symbolLineStepper()->stepUp();
    EXPECT_EQ(s->fLine(), 0);
    EXPECT_FALSE(list().lineLikeStepsButton()->isEnabled());
    EXPECT_FALSE(list().lineLikeStepsButton()->isChecked());
    s->setFLine(-3);
    clickCell(3, 0);
    list().symbolLineStepper()->stepUp();
    EXPECT_EQ(s->fLine(), -4);

    clickCell(4, 0);
    list().symbolLineStepper()->stepUp();
    EXPECT_EQ(s->fErrorBarsType(), 0);
    EXPECT_EQ(gGraphAttributesEditCount, 5);
}

TEST_F(PanelsSymbolLine, PalettePicksAndColoursReachTheSelectedSeries)
{
    PanelDocument d(kLinesAndErrorBars);
    const auto s = d.graph->pBlockAtIndex(1);
    s->setFSymbol(2);
    open(d);
    clickCell(2, 1);
    PLSymbolLineSelectionView& palette = *list().selectionView();
    const QPointF item5
        = PLSymbolLineSelectionView::rectAtIndex(5, PLSymbolLineSelectionView::kSymbols).toQRectF().center();
    QTest::mouseClick(&palette, Qt::LeftButton, {}, item5.toPoint());
    EXPECT_EQ(s->fSymbol(), 5);
    EXPECT_EQ(palette.fIndex(), 5);
    EXPECT_EQ(gGraphAttributesEditCount, 1);
    // The highlighted item posts nothing.
    QTest::mouseClick(&palette, Qt::LeftButton, {}, item5.toPoint());
    EXPECT_EQ(gGraphAttributesEditCount, 1);

    const platform::Rect swatch = list().colorTableView()->fColorTableRect()[7];
    QTest::mouseClick(list().colorTableView(), Qt::LeftButton, {},
        list().colorTableView()->widgetRectFromView(swatch).center().toPoint());
    EXPECT_EQ(s->fColorSymbol(), 7);
    EXPECT_EQ(palette.fColor(), PLColorTable::rgbColorAtIndex(7));
    EXPECT_TRUE(list().colorTableView()->fMouseDownEnabled());
    EXPECT_EQ(gGraphAttributesEditCount, 2);
}

TEST_F(PanelsSymbolLine, TheRegressionPopUpRunsTheFit)
{
    PanelDocument d(kLinesAndErrorBars);
    const auto s = d.graph->pBlockAtIndex(1);
    s->setFLine(0);
    open(d);
    clickCell(5, 1);
    choose(list().regressionPopButton(), 2); // kind 1, a straight line
    EXPECT_EQ(s->fKindRegress(), 1);
    const QVector<double> coefficients = s->regCoeffValues();
    ASSERT_EQ(coefficients.size(), 3);
    EXPECT_NEAR(coefficients[0], 0.0, 1e-9);
    EXPECT_NEAR(coefficients[1], 2.0, 1e-9);
    EXPECT_NEAR(coefficients[2], 1.0, 1e-9);
    EXPECT_EQ(s->fLine(), 1);
    EXPECT_FALSE(list().regressTextView()->toPlainText().isEmpty());
    EXPECT_EQ(gGraphAttributesEditCount, 1);

    // The kind it already has: counted, nothing else.
    choose(list().regressionPopButton(), 2);
    EXPECT_EQ(gGraphAttributesEditCount, 2);

    // A failed fit (a power law over x with a logarithm of y at or below zero) alerts and
    // keeps the series.
    const auto withNegative = d.graph->pBlockAtIndex(0);
    withNegative->fXyDataArray()[1] = platform::Point(2, -3);
    clickCell(5, 0);
    choose(list().regressionPopButton(), 5);
    EXPECT_EQ(withNegative->fKindRegress(), 0);
    EXPECT_EQ(list().regressionPopButton()->currentIndex(), 1);
    EXPECT_EQ(d.alerts->shown().size(), 1u);
}

TEST_F(PanelsSymbolLine, UseBarsGivesTheBarOfTheDataKind)
{
    struct Case {
        const char* source;
        qint64 before;
        bool on;
        qint64 after;
        bool counted;
    };
    const Case cases[] = {
        { "HISTOGRAM 0, 10, 5\n1\n2.5\n3\n3.5\n7\n7.5\n9\n5.5", 1, true, 42, true },
        { "1 2\n2 4\n3 6", 1, true, 41, true },
        { "1 2\n2 4\n3 6", 43, false, 1, true },
        { "1 2\n2 4\n3 6", 43, true, 43, false },
    };
    for (const Case& c : cases) {
        PanelDocument d(GraphRequest { { c.source } });
        const auto s = d.graph->pBlockAtIndex(0);
        s->setFSymbol(c.before);
        open(d);
        clickCell(2, 0);
        list().useBarButton()->setChecked(c.on);
        list().checkUseBarButton();
        EXPECT_EQ(s->fSymbol(), c.after) << c.source << " " << c.before;
        EXPECT_EQ(gGraphAttributesEditCount, c.counted ? 1 : 0) << c.source << " " << c.before;
        panel.pushCloseButton();
    }
}

TEST_F(PanelsSymbolLine, PilingBarsWidensBothYScalesWithOneAlert)
{
    PanelDocument d(kPiledBars);
    PLGraphObject& g = *d.graph;
    for (const auto& s : g.pBlocks())
        ASSERT_TRUE(PLSymbolCode::isBar(s->fSymbol())) << s->fSymbol();
    open(d);
    ASSERT_TRUE(list().barArrgtMatrix()->isEnabled());
    FeedbackRecorder feedback;
    list().barArrgtMatrix()->cellAtRow(1)->click();
    EXPECT_EQ(g.fBarArrangement(), 1);
    EXPECT_EQ(d.alerts->shown().size(), 1u);
    ASSERT_EQ(feedback.posted.size(), 2u);
    EXPECT_TRUE(feedback.posted[0].contains(QStringLiteral("sYMax")));
    EXPECT_TRUE(feedback.posted[1].contains(QStringLiteral("sY2Max")));
    // The totals (13 on Y, 10 on Y2) now fit the axes the worksheet was told of.
    const double yTop = g.fDeaOfAxis(PLAxis::kY) * std::pow(10.0, double(g.fExpOfAxis(PLAxis::kY)));
    const double y2Top = g.fDeaOfAxis(PLAxis::kY2) * std::pow(10.0, double(g.fExpOfAxis(PLAxis::kY2)));
    EXPECT_GE(yTop, 13.0);
    EXPECT_GE(y2Top, 10.0);
    EXPECT_DOUBLE_EQ(feedback.posted[0].value(QStringLiteral("sYMax")).toDouble(), yTop);
    EXPECT_EQ(feedback.posted[1].value(QStringLiteral("sY2Div")).typeId(), QMetaType::LongLong);
    EXPECT_EQ(gGraphAttributesEditCount, 1);

    // Piled again with totals that fit: nothing is posted, rebuilt or counted.
    list().barArrgtMatrix()->cellAtRow(1)->click();
    EXPECT_EQ(feedback.posted.size(), 2u);
    EXPECT_EQ(gGraphAttributesEditCount, 1);

    // Piled again after the Y scale shrank: the rescale is counted and drawn, so Close
    // keeps it in the document.
    g.setScaleMemberOnScale(PLAxis::kY, PLScaleType::kLinear, 0, 5, 5, g.fNumLTypeOfAxis(PLAxis::kY), 0);
    const int invalidations = d.canvas.invalidations;
    list().barArrgtMatrix()->cellAtRow(1)->click();
    EXPECT_EQ(feedback.posted.size(), 3u);
    EXPECT_EQ(d.alerts->shown().size(), 2u);
    EXPECT_EQ(gGraphAttributesEditCount, 2);
    EXPECT_GT(d.canvas.invalidations, invalidations);
    panel.pushCloseButton();
    EXPECT_TRUE(d.doc.isDocumentEdited());
}

TEST_F(PanelsSymbolLine, BarWidthAndApplyForAll)
{
    PanelDocument d(kPiledBars);
    open(d);
    list().barWidthSlider()->setValue(13);
    EXPECT_DOUBLE_EQ(d.graph->fBarWidthCoeff(), 1.3);
    EXPECT_EQ(list().barWidthTextField()->text(), QStringLiteral("1.3"));
    EXPECT_EQ(gGraphAttributesEditCount, 1);
    EXPECT_TRUE(d.canvas.calls.contains(QStringLiteral("moveTextObjectOfBarLabelOfTarget:3")));

    panel.pushCloseButton();
    PanelDocument other(kLinesAndErrorBars);
    open(other);
    list().applyForAllButton()->click();
    EXPECT_TRUE(list().symbolSizePopButton()->isEnabled());
    EXPECT_EQ(gGraphAttributesEditCount, 0);
    choose(list().symbolSizePopButton(), 0);
    for (const auto& s : other.graph->pBlocks())
        EXPECT_EQ(s->fSymbolSize(), -1);
    EXPECT_EQ(gGraphAttributesEditCount, 1);
}

TEST_F(PanelsSymbolLine, ScreenshotOfTheSymbolLinePaneOverItsGraph)
{
    PanelDocument d(kLinesAndErrorBars);
    d.graph->pBlockAtIndex(1)->setFKindRegress(1);
    open(d);
    clickCell(2, 0);
    panelstest::saveOverGraph(panel, *d.graph, QStringLiteral("panel_graph_attributes_symbols"));
}
