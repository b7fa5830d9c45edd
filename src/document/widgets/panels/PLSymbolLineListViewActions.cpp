// The actions of the symbol-and-line list's controls: what each writes on the series or
// the graph, what is rebuilt, which children are reconciled, and the stacked-bar rescale
// with its feedback to the worksheet.
#include "document/widgets/panels/PLSymbolLineListView.h"

#include "document/panels/PLGraphAttributesCanvas.h"
#include "document/widgets/panels/PLGraphAttributesController.h"
#include "document/panels/PLGraphAttributesEditCount.h"
#include "document/widgets/panels/PLRadioMatrix.h"
#include "document/widgets/panels/PLSymbolLineSelectionView.h"
#include "document/panels/PLSymbolLineSteps.h"

#include "platform/runtime/NotificationCenter.h"
#include "shared/PLAlerts.h"
#include "graph/render/PLColorTable.h"
#include "graph/widgets/PLColorTableView.h"
#include "graph/graph/PLGraphObject.h"
#include "graph/series/PLPBlock.h"
#include "graph/regression/PLRegressionAnalysis.h"
#include "graph/axes/PLScalePart.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTextEdit>

#include <algorithm>
#include <cmath>
#include <vector>

void PLSymbolLineListView::countEdit()
{
    ++gGraphAttributesEditCount;
}

void PLSymbolLineListView::refreshSeries(const std::shared_ptr<PLPBlock>& series)
{
    const auto g = target();
    PLGraphAttributesCanvas* view = targetView();
    if (!g || !view || !series)
        return;
    view->invalObject(*g);
    g->createPlotDataOfParticularPBlock(series);
    series->rectIncludingScatterLabels();
    view->invalObject(*g);
}

void PLSymbolLineListView::refreshAllSeries()
{
    const auto g = target();
    PLGraphAttributesCanvas* view = targetView();
    if (!g || !view)
        return;
    view->invalObject(*g);
    g->createPlotDataOnlyIsAll(true);
    g->rectIncludingScatterLabels();
    view->invalObject(*g);
}

void PLSymbolLineListView::rebuildGraph()
{
    const auto g = target();
    PLGraphAttributesCanvas* view = targetView();
    if (!g || !view)
        return;
    view->invalObject(*g);
    g->setFGraphPath(g->createGraphPathWithPlotting(true));
    view->invalObject(*g);
}

void PLSymbolLineListView::setSymbolSample(qint64 row, qint64 symbol)
{
    if (row >= 0 && size_t(row) < fSymbolPathArray_.size())
        fSymbolPathArray_[size_t(row)]
            = PLPBlock::createSingleSymbolPathOfType(symbol, 2, rectAtColumnIndex(2, row));
    invalidateCell(2, row);
}

void PLSymbolLineListView::setLineSample(qint64 row, qint64 line)
{
    if (row >= 0 && size_t(row) < fLinePathArray_.size())
        fLinePathArray_[size_t(row)] = PLPBlock::createSingleLinePathOfType(line, rectAtColumnIndex(3, row));
    invalidateCell(3, row);
}

void PLSymbolLineListView::controlTextDidEndEditing(QLineEdit* field)
{
    const auto g = target();
    PLGraphAttributesCanvas* view = targetView();
    // Leaving a field that was not typed in changes nothing.
    if (!g || !view || !field->isModified())
        return;
    field->setModified(false);
    const qint64 row = nRowOfRect(platform::Rect(QRectF(field->geometry())));
    const auto s = g->pBlockAtIndex(row);
    if (!s)
        return;
    countEdit();
    s->setFCurveName(field->text());
    view->displayTextObjectOfDataLabelOfTarget(g, row);
}

void PLSymbolLineListView::symbolLineColorChanged()
{
    const auto g = target();
    const auto s = selectedSeries();
    if (!g || !s || !targetView() || fSelectedColumn_ < 2 || fSelectedColumn_ > 4)
        return;
    countEdit();
    const qint64 index = colorTableView_->fCurrentColorIndex();
    if (fSelectedColumn_ == 2)
        s->setFColorSymbol(index);
    else if (fSelectedColumn_ == 3)
        s->setFColorLine(index);
    else
        s->setFColorErrorBars(index);
    invalidateCell(fSelectedColumn_, fSelectedRow_);
    selectionView_->setSelectionType(-1, -1, PLColorTable::rgbColorAtIndex(index));
    refreshSeries(s);
    targetView()->displayRegendObjectOfTarget(g, fSelectedRow_);
    colorTableView_->setFMouseDownEnabled(true);
}

void PLSymbolLineListView::symbolLineSelectionChanged(qint64 value)
{
    const auto s = selectedSeries();
    if (!s)
        return;
    if (fSelectedColumn_ == 2 && PLSymbolCode::isBar(s->fSymbol()))
        value += 41;
    setStepperValue(value);
    changeSymbolLineStepper();
}

void PLSymbolLineListView::changeSymbolLineStepper()
{
    const auto g = target();
    const auto s = selectedSeries();
    if (!g || !s || !targetView() || fSelectedColumn_ < 2 || fSelectedColumn_ > 4)
        return;
    countEdit();
    qint64 v = symbolLineStepper_->value();
    if (fSelectedColumn_ == 4) {
        v = PLSymbolLineSteps::wrapErrorBarsType(v);
        setStepperValue(v);
        s->setFErrorBarsType(v);
        if (size_t(fSelectedRow_) < fErrorBarsPathArray_.size())
            fErrorBarsPathArray_[size_t(fSelectedRow_)]
                = PLPBlock::createSingleErrorBarsPathOfType(v, 2, rectAtColumnIndex(4, fSelectedRow_));
    } else if (fSelectedColumn_ == 2) {
        v = PLSymbolLineSteps::wrapSymbol(v);
        setStepperValue(v);
        s->setFSymbol(v);
        barWidthSlider_->setEnabled(checkStateOfBarWidthSliderForGraphObject(*g));
        plotValuesOnBarsButton_->setEnabled(checkStateOfValuesOnBarsForGraphObject(*g));
        setSymbolSample(fSelectedRow_, v);
    } else {
        const qint64 old = s->fLine();
        v = PLSymbolLineSteps::wrapLine(v);
        setStepperValue(v);
        if (v == 0) {
            lineLikeStepsButton_->setChecked(false);
            lineLikeStepsButton_->setEnabled(false);
        } else if (old == 0 && s->fDistinction() != 2 && g->fBarArrangement() != 1
            && !PLSymbolCode::isBar(s->fSymbol())) {
            lineLikeStepsButton_->setEnabled(true);
            lineLikeStepsButton_->setChecked(false);
        }
        s->setFLine(old < 0 ? -v : v);
        setLineSample(fSelectedRow_, v);
    }
    selectionView_->setSelectionType(-1, PLSymbolLineSteps::paletteIndexOfSymbol(v), std::nullopt);
    invalidateCell(fSelectedColumn_, fSelectedRow_);
    refreshSeries(s);
    targetView()->displayRegendObjectOfTarget(g, fSelectedRow_);
}

void PLSymbolLineListView::selectRegressPopButton()
{
    const auto g = target();
    const auto s = selectedSeries();
    if (!g || !s || !targetView() || fSelectedColumn_ != 5)
        return;
    countEdit();
    const qint64 kind = regressionPopButton_->currentIndex() - 1;
    const qint64 old = s->fKindRegress();
    if (kind == old)
        return;
    regressProgressIndicator_->show();
    std::vector<double> x;
    std::vector<double> y;
    for (const platform::Point& p : s->fXyDataArray()) {
        x.push_back(p.x);
        y.push_back(p.y);
    }
    PLRegressionAnalysis analysis;
    const std::optional<QVariantList> result = analysis.doRegressionAnalysisOfPoints(kind, x, y);
    regressProgressIndicator_->hide();
    if (!result) {
        // The analysis has told the user; the series and the pop-up stay as they were.
        const QSignalBlocker blocker(regressionPopButton_);
        regressionPopButton_->setCurrentIndex(int(std::clamp<qint64>(old, 0, 13) + 1));
        return;
    }
    s->setFKindRegress(kind);
    s->setFRegCoeffArray(*result);
    if (kind != 0 && s->fLine() == 0) {
        s->setFLine(1);
        setLineSample(fSelectedRow_, 1);
    }
    regressTextView_->setPlainText(PLRegressionAnalysis::coeffStrFromTarget(*g, fSelectedRow_));
    if (drawRegCoeffsButton_->isChecked())
        targetView()->displayTextObjectOfRegressCoeffOfTarget(g, fSelectedRow_);
    invalidateCell(5, fSelectedRow_);
    refreshSeries(s);
}

void PLSymbolLineListView::checkEnableButton(QCheckBox* sender)
{
    const auto g = target();
    PLGraphAttributesCanvas* view = targetView();
    if (!g || !view)
        return;
    const qint64 row = nRowOfRect(platform::Rect(QRectF(sender->geometry())));
    const auto s = g->pBlockAtIndex(row);
    if (!s)
        return;
    countEdit();
    s->setFFlg(sender->isChecked());
    if (s->fDistinction() == 3)
        refreshAllSeries();
    else
        refreshSeries(s);
    view->displayRegendObjectOfTarget(g, row);
    view->displayTextObjectOfDataLabelOfTarget(g, row);
    view->displayTextObjectOfScatterLabelOfTarget(g, row);
    view->displayTextObjectOfRegressCoeffOfTarget(g, row);
    view->displayTextObjectOfBarLabelOfTarget(g, row);
}

void PLSymbolLineListView::selectSymbolSizePopButton()
{
    const auto g = target();
    PLGraphAttributesCanvas* view = targetView();
    if (!g || !view)
        return;
    const qint64 size = symbolSizePopButton_->currentIndex() - 1;
    if (applyForAllButton_->isChecked()) {
        countEdit();
        g->setAllSymbolSizesToSize(size);
        refreshAllSeries();
        for (qint64 i = 0; i < g->numOfPBlocks(); ++i)
            view->displayRegendObjectOfTarget(g, i);
        return;
    }
    const auto s = selectedSeries();
    if (!s)
        return;
    countEdit();
    s->setFSymbolSize(size);
    refreshSeries(s);
    view->displayRegendObjectOfTarget(g, fSelectedRow_);
}

void PLSymbolLineListView::checkApplyForAllButton()
{
    const auto s = selectedSeries();
    if (fSelectedColumn_ == 2 && s) {
        symbolSizePopButton_->setCurrentIndex(int(std::clamp<qint64>(s->fSymbolSize() + 1, 0, 3)));
        symbolSizePopButton_->setEnabled(true);
        return;
    }
    treatSymbolSizePopButtonWhenSymbolNotSelected();
}

void PLSymbolLineListView::checkDrawRegCoeffsButton()
{
    const auto g = target();
    const auto s = selectedSeries();
    if (!g || !s || !targetView())
        return;
    countEdit();
    s->setFIsDrawRegress(drawRegCoeffsButton_->isChecked());
    targetView()->displayTextObjectOfRegressCoeffOfTarget(g, fSelectedRow_);
}

void PLSymbolLineListView::selectScatterSettingsPopButton()
{
    const auto g = target();
    PLGraphAttributesCanvas* view = targetView();
    if (!g || !view)
        return;
    countEdit();
    const int item = scatterStringsPopButton_->currentIndex();
    const qint64 mode = item == 0 ? 1 : (item == 1 ? 2 : 0);
    if (mode == 1)
        showDrawer(false);
    else if (fSelectedColumn_ == 2 && symbolLineDrawer_->isHidden())
        showDrawer(true);
    g->setFShowPTextAs(mode);
    const qint64 rows = drawableRows();
    for (qint64 r = 0; r < rows; ++r) {
        const auto s = g->pBlockAtIndex(r);
        const bool selectedSymbol = fSelectedColumn_ == 2 && fSelectedRow_ == r;
        // Negative symbol codes mean that the per-point texts replace the symbols.
        if (s->fDistinction() == 2 && mode == 1) {
            if (selectedSymbol)
                symbolLineStepper_->setEnabled(false);
            if (s->fSymbol() > 0)
                s->setFSymbol(-s->fSymbol());
        } else {
            if (selectedSymbol)
                symbolLineStepper_->setEnabled(true);
            if (s->fSymbol() < 0 && s->fSymbol() != std::numeric_limits<qint64>::min())
                s->setFSymbol(-s->fSymbol());
        }
        setSymbolSample(r, s->fSymbol());
    }
    refreshAllSeries();
    for (qint64 i = 0; i < g->numOfPBlocks(); ++i) {
        if (g->pBlockAtIndex(i)->fDistinction() != 2)
            continue;
        view->displayTextObjectOfScatterLabelOfTarget(g, i);
        view->displayRegendObjectOfTarget(g, i);
    }
}

void PLSymbolLineListView::checkAscendingOrderButton()
{
    const auto s = selectedSeries();
    if (!s || !targetView())
        return;
    countEdit();
    s->setFIsAscendingOrderX(ascendingOrderButton_->isChecked());
    refreshSeries(s);
}

void PLSymbolLineListView::checkUseBarButton()
{
    const auto g = target();
    const auto s = selectedSeries();
    PLGraphAttributesCanvas* view = targetView();
    if (!g || !s || !view)
        return;
    const bool on = useBarButton_->isChecked();
    if (on && s->fSymbol() <= 40) {
        const qint64 kind = s->fDistinction();
        s->setFSymbol(kind == 3 || kind == 4 ? PLSymbolCode::kOpenBar : PLSymbolCode::kStickBar);
        selectionView_->setSelectionType(PLSymbolLineSelectionView::kBars, s->fSymbol() - 41, std::nullopt);
    } else if (!on && s->fSymbol() >= 41) {
        s->setFSymbol(PLSymbolCode::kOpenCircle);
        selectionView_->setSelectionType(PLSymbolLineSelectionView::kSymbols, 1, std::nullopt);
    } else {
        return;
    }
    barWidthSlider_->setEnabled(checkStateOfBarWidthSliderForGraphObject(*g));
    plotValuesOnBarsButton_->setEnabled(checkStateOfValuesOnBarsForGraphObject(*g));
    countEdit();
    setStepperValue(s->fSymbol());
    setSymbolSample(fSelectedRow_, s->fSymbol());
    refreshAllSeries();
    for (qint64 i = 0; i < g->numOfPBlocks(); ++i) {
        view->displayRegendObjectOfTarget(g, i);
        view->displayTextObjectOfBarLabelOfTarget(g, i);
    }
}

void PLSymbolLineListView::checkLineLikeStepsButton()
{
    const auto s = selectedSeries();
    if (!s || !targetView())
        return;
    const bool on = lineLikeStepsButton_->isChecked();
    if ((on && s->fLine() > 0) || (!on && s->fLine() < 0)) {
        s->setFLine(-s->fLine());
        countEdit();
        refreshSeries(s);
    }
}

void PLSymbolLineListView::selectLegendDataLabelPopButton()
{
    const auto g = target();
    PLGraphAttributesCanvas* view = targetView();
    if (!g || !view)
        return;
    countEdit();
    g->setFShowRegendDataLabel(legendDataLabelPopButton_->currentIndex());
    for (qint64 i = 0; i < g->numOfPBlocks(); ++i) {
        view->displayRegendObjectOfTarget(g, i);
        view->displayTextObjectOfDataLabelOfTarget(g, i);
        view->moveTextObjectOfDataLabelOfTarget(g, i);
    }
}

void PLSymbolLineListView::selectBarArrgtMatrix()
{
    const auto g = target();
    PLGraphAttributesCanvas* view = targetView();
    if (!g || !view)
        return;
    const int c = barArrgtMatrix_->selectedRow();
    const qint64 a = g->fBarArrangement();
    const bool changed = (c == 0 && a == 1) || (c == 1 && a == 0);
    if (changed)
        g->setFBarArrangement(c);
    bool rescaled = false;
    if (c == 1) {
        bool alerted = false;
        for (qint64 k = 0; k <= 1; ++k) {
            double yMin = 0.0;
            double yMax = 0.0;
            if (!g->calcTotalPiledBarYMin(yMin, yMax, k))
                continue;
            const qint64 axis = k == 0 ? PLAxis::kY : PLAxis::kY2;
            const double unit = std::pow(10.0, double(g->fExpOfAxis(axis)));
            const double lo = g->fDeiOfAxis(axis) * unit;
            const double hi = g->fDeaOfAxis(axis) * unit;
            if (lo <= yMin && yMax <= hi)
                continue;
            if (!alerted) {
                showAlertOnOverScaleOfPiledBar();
                alerted = true;
            }
            yMin = std::min(yMin, lo);
            yMax = std::max(yMax, hi);
            qint64 div = 0;
            // A total beyond the range of doubles leaves that axis as it is.
            if (PLScalePart::autoScaleAxisMin(yMin, yMax, div, PLScaleType::kLinear, false) != 0)
                continue;
            feedBackScaleValuesToWorkSheetYMin(yMin, yMax, div, k);
            g->setScaleMemberOnScale(
                axis, PLScaleType::kLinear, yMin, yMax, div, g->fNumLTypeOfAxis(axis), g->fOptOfAxis(axis));
            view->displayExpPartObjectOfTarget(g, axis);
            rescaled = true;
        }
    }
    // A rescale changes the graph as much as a new arrangement does: it is counted and
    // drawn, so Close keeps it and Revert can take it back.
    if (!changed && !rescaled)
        return;
    countEdit();
    rebuildGraph();
    for (qint64 i = 0; i < g->numOfPBlocks(); ++i) {
        view->moveTextObjectOfDataLabelOfTarget(g, i);
        view->moveTextObjectOfBarLabelOfTarget(g, i);
    }
}

void PLSymbolLineListView::selectBarWidthSlider()
{
    const auto g = target();
    PLGraphAttributesCanvas* view = targetView();
    if (!g || !view)
        return;
    const double w
        = PLSymbolLineSteps::barWidthOfSlider(double(barWidthSlider_->value()) / kBarWidthSliderScale);
    barWidthTextField_->setText(QString::asprintf("%.1f", w));
    if (w == g->fBarWidthCoeff())
        return;
    countEdit();
    g->setFBarWidthCoeff(w);
    rebuildGraph();
    for (qint64 i = 0; i < g->numOfPBlocks(); ++i)
        view->moveTextObjectOfBarLabelOfTarget(g, i);
}

void PLSymbolLineListView::checkPlotValuesOnBarsButton()
{
    const auto g = target();
    PLGraphAttributesCanvas* view = targetView();
    if (!g || !view)
        return;
    countEdit();
    g->setFPlotBarLabel(plotValuesOnBarsButton_->isChecked());
    rebuildGraph();
    for (qint64 i = 0; i < g->numOfPBlocks(); ++i)
        view->displayTextObjectOfBarLabelOfTarget(g, i);
}

void PLSymbolLineListView::checkPlaneAppearanceButton()
{
    const auto s = selectedSeries();
    if (!s || !targetView())
        return;
    countEdit();
    s->setFPlaneAppearance(planeAppearanceButton_->isChecked());
    refreshSeries(s);
}

void PLSymbolLineListView::feedBackScaleValuesToWorkSheetYMin(
    double yMin, double yMax, qint64 div, qint64 scaleType)
{
    const bool y = scaleType == 0;
    const QVariantMap info { { y ? QStringLiteral("sYMin") : QStringLiteral("sY2Min"), yMin },
        { y ? QStringLiteral("sYMax") : QStringLiteral("sY2Max"), yMax },
        { y ? QStringLiteral("sYDiv") : QStringLiteral("sY2Div"), div } };
    platform::NotificationCenter::defaultCenter().postNotification(
        PLPiledBarScaleChangedNotification, this, info);
}

bool PLSymbolLineListView::checkStateOfBarWidthSliderForGraphObject(const PLGraphObject& graph)
{
    return std::any_of(graph.pBlocks().begin(), graph.pBlocks().end(), [](const auto& s) {
        return s->fSymbol() >= PLSymbolCode::kOpenBar && s->fSymbol() <= PLSymbolCode::kHatchedBar;
    });
}

bool PLSymbolLineListView::checkStateOfValuesOnBarsForGraphObject(const PLGraphObject& graph)
{
    if (!PLLabelType::isXStrings(graph.fNumLTypeOfAxis(PLAxis::kX)))
        return false;
    return std::any_of(graph.pBlocks().begin(), graph.pBlocks().end(),
        [](const auto& s) { return PLSymbolCode::isBar(s->fSymbol()); });
}
