// The symbol-and-line list: its controls, rows, geometry, drawing, cell selection and the
// presets that bring the controls in line with the selected cell.
#include "document/widgets/panels/PLSymbolLineListView.h"

#include "document/widgets/panels/PLGraphAttributesController.h"
#include "document/widgets/panels/PLRadioMatrix.h"
#include "document/widgets/panels/PLSymbolLinePainting.h"
#include "document/widgets/panels/PLSymbolLinePane.h"
#include "document/widgets/panels/PLSymbolLineSelectionView.h"

#include "platform/drawing/DrawingContext.h"
#include "platform/runtime/NotificationCenter.h"
#include "graph/render/PLColorTable.h"
#include "graph/widgets/PLColorTableView.h"
#include "graph/graph/PLGraphObject.h"
#include "graph/series/PLPBlock.h"
#include "graph/regression/PLRegressionAnalysis.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kColumnX[PLSymbolLineListView::kColumnCount] = { 2, 22, 138, 162, 214, 240, 328 };
constexpr double kColumnW[PLSymbolLineListView::kColumnCount] = { 20, 114, 24, 52, 26, 88, 30 };

// The formula each regression kind fits, shown as the kind's picture in the list.
const char* const kRegressFormulas[14] = { "None", "y=a+bx", "y=a exp(bx)", "y=a+b ln x", "y=a x^b", "poly 2",
    "poly 3", "poly 4", "poly 5", "poly 6", "poly 7", "poly 8", "poly 9", "Gaussian" };

QImage regressionImage(const QString& formula)
{
    QImage image(86 * 2, 22 * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2.0);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font(platform::Font::userFontOfSize(10).resolvedFamily());
    font.setPixelSize(10);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(2, 0, 82, 22), Qt::AlignVCenter | Qt::AlignLeft, formula);
    return image;
}

QFont userWidgetFont(double size)
{
    QFont font(platform::Font::userFontOfSize(size).resolvedFamily());
    font.setPointSizeF(size);
    return font;
}

} // namespace

PLSymbolLineListView::PLSymbolLineListView(PLSymbolLinePane* owner, QWidget* parent)
    : QWidget(parent)
    , ownerObject_(owner)
{
    for (const char* formula : kRegressFormulas)
        fRegressExpressArray_.push_back(regressionImage(QString::fromLatin1(formula)));
    setMinimumSize(int(kColumnX[6] + kColumnW[6] + 2), 100);
    resize(minimumSize());
    createControls();
}

PLSymbolLineListView::~PLSymbolLineListView()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void PLSymbolLineListView::createControls()
{
    symbolLineStepper_ = new QSpinBox(this);
    // One step beyond each end of every code range, which the action wraps.
    symbolLineStepper_->setRange(-1, 45);
    symbolLineStepper_->setSingleStep(1);
    symbolLineStepper_->setFixedSize(28, 22);
    symbolLineStepper_->hide();
    regressionPopButton_ = new QComboBox(this);
    regressionPopButton_->addItem(QStringLiteral("Regression"));
    for (const char* formula : kRegressFormulas)
        regressionPopButton_->addItem(QString::fromLatin1(formula));
    regressionPopButton_->hide();
    selectTextField_ = new QLabel;
    selectTextField_->hide();
    symbolSizePopButton_ = new QComboBox;
    symbolSizePopButton_->addItems({ QStringLiteral("Smallest"), QStringLiteral("Small"),
        QStringLiteral("Medium"), QStringLiteral("Large") });
    symbolSizePopButton_->setCurrentIndex(-1);
    symbolSizePopButton_->setEnabled(false);
    applyForAllButton_ = new QCheckBox(QStringLiteral("Apply to all series"));
    colorTableView_ = new PLColorTableView;
    colorTableView_->setFNoteName(PLColorTableToSLListNotification);
    regressTextView_ = new QTextEdit;
    regressTextView_->setReadOnly(true);
    regressTextView_->setFont(userWidgetFont(11.0));
    regressTextView_->setFixedHeight(64);
    regressProgressIndicator_ = new QProgressBar;
    regressProgressIndicator_->setRange(0, 0);
    regressProgressIndicator_->hide();
    drawRegCoeffsButton_ = new QCheckBox(QStringLiteral("Show coefficients"));
    drawRegCoeffsButton_->setEnabled(false);
    scatterStringsPopButton_ = new QComboBox;
    scatterStringsPopButton_->addItems({ QStringLiteral("Texts in place of symbols"),
        QStringLiteral("Texts as objects"), QStringLiteral("No texts") });
    scatterStringsPopButton_->setEnabled(false);
    ascendingOrderButton_ = new QCheckBox(QStringLiteral("Ascending X"));
    useBarButton_ = new QCheckBox(QStringLiteral("Bars"));
    lineLikeStepsButton_ = new QCheckBox(QStringLiteral("Steps"));
    planeAppearanceButton_ = new QCheckBox(QStringLiteral("Area"));
    symbolLineDrawer_ = new QWidget;
    selectionView_ = new PLSymbolLineSelectionView;
    auto* drawerLayout = new QVBoxLayout(symbolLineDrawer_);
    drawerLayout->setContentsMargins(0, 0, 0, 0);
    drawerLayout->addWidget(selectionView_);
    symbolLineDrawer_->hide();
    legendDataLabelPopButton_ = new QComboBox;
    legendDataLabelPopButton_->addItems(
        { QStringLiteral("Labels at the curves"), QStringLiteral("Legends"), QStringLiteral("No labels") });
    barArrgtMatrix_
        = new PLRadioMatrix({ QStringLiteral("Side by side"), QStringLiteral("Piled") }, Qt::Horizontal);
    barWidthSlider_ = new QSlider(Qt::Horizontal);
    barWidthTextField_ = new QLineEdit;
    barWidthTextField_->setReadOnly(true);
    barWidthTextField_->setFixedWidth(40);
    plotValuesOnBarsButton_ = new QCheckBox(QStringLiteral("Values on bars"));
    disableSeriesBoxes();

    connect(symbolLineStepper_, &QSpinBox::valueChanged, this, [this] { changeSymbolLineStepper(); });
    connect(regressionPopButton_, &QComboBox::activated, this, [this] { selectRegressPopButton(); });
    connect(symbolSizePopButton_, &QComboBox::activated, this, [this] { selectSymbolSizePopButton(); });
    connect(applyForAllButton_, &QCheckBox::clicked, this, [this] { checkApplyForAllButton(); });
    connect(drawRegCoeffsButton_, &QCheckBox::clicked, this, [this] { checkDrawRegCoeffsButton(); });
    connect(
        scatterStringsPopButton_, &QComboBox::activated, this, [this] { selectScatterSettingsPopButton(); });
    connect(ascendingOrderButton_, &QCheckBox::clicked, this, [this] { checkAscendingOrderButton(); });
    connect(useBarButton_, &QCheckBox::clicked, this, [this] { checkUseBarButton(); });
    connect(lineLikeStepsButton_, &QCheckBox::clicked, this, [this] { checkLineLikeStepsButton(); });
    connect(planeAppearanceButton_, &QCheckBox::clicked, this, [this] { checkPlaneAppearanceButton(); });
    connect(
        legendDataLabelPopButton_, &QComboBox::activated, this, [this] { selectLegendDataLabelPopButton(); });
    barArrgtMatrix_->setAction([this] { selectBarArrgtMatrix(); });
    connect(barWidthSlider_, &QSlider::valueChanged, this, [this] {
        if (!barWidthSlider_->signalsBlocked())
            selectBarWidthSlider();
    });
    connect(plotValuesOnBarsButton_, &QCheckBox::clicked, this, [this] { checkPlotValuesOnBarsButton(); });

    auto& center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, PLColorTableToSLListNotification, colorTableView_,
        [this](const platform::Notification&) { symbolLineColorChanged(); });
    center.addObserver(
        this, PLSelectionTableNotification, nullptr, [this](const platform::Notification& note) {
            symbolLineSelectionChanged(
                note.userInfo.value(PLSymbolLineSelectionView::kSelectedIndexKey).toLongLong());
        });
}

platform::Rect PLSymbolLineListView::rectAtColumnIndex(int column, qint64 row)
{
    const int c = std::clamp(column, 0, kColumnCount - 1);
    const platform::Rect r(kColumnX[c] + 1, kRowHeight * double(row) + 3, kColumnW[c] - 2, 22);
    const double inset = c <= 1 ? 2.0 : (c <= 4 ? 1.0 : 0.0);
    return platform::Rect(r.x() + inset, r.y() + inset, r.width() - 2 * inset, r.height() - 2 * inset);
}

qint64 PLSymbolLineListView::nRowOfRect(const platform::Rect& rect)
{
    return qint64(std::lround((rect.y() - 2.0) / kRowHeight));
}

PLGraphAttributesController* PLSymbolLineListView::controller() const
{
    return ownerObject_ ? ownerObject_->attributesContontroller() : nullptr;
}

std::shared_ptr<PLGraphObject> PLSymbolLineListView::target() const
{
    return controller() ? controller()->fTargetObject() : nullptr;
}

PLGraphAttributesCanvas* PLSymbolLineListView::targetView() const
{
    return controller() ? controller()->fTargetView() : nullptr;
}

std::shared_ptr<PLPBlock> PLSymbolLineListView::selectedSeries() const
{
    const auto g = target();
    return g && fSelectedRow_ >= 0 ? g->pBlockAtIndex(fSelectedRow_) : nullptr;
}

qint64 PLSymbolLineListView::drawableRows() const
{
    const auto g = target();
    return g ? std::min(fNLine_, g->numOfPBlocks()) : 0;
}

void PLSymbolLineListView::invalidateCell(int column, qint64 row)
{
    if (column >= 0 && row >= 0)
        update(rectAtColumnIndex(column, row).toQRectF().adjusted(-2, -2, 2, 2).toAlignedRect());
}

void PLSymbolLineListView::setStepperValue(qint64 value)
{
    const QSignalBlocker blocker(symbolLineStepper_);
    symbolLineStepper_->setValue(int(value));
}

void PLSymbolLineListView::showDrawer(bool open)
{
    symbolLineDrawer_->setVisible(open);
}

void PLSymbolLineListView::disableSeriesBoxes()
{
    for (QCheckBox* box :
        { ascendingOrderButton_, useBarButton_, lineLikeStepsButton_, planeAppearanceButton_ }) {
        box->setChecked(false);
        box->setEnabled(false);
    }
}

void PLSymbolLineListView::presetAttributes()
{
    const auto g = target();
    if (!g)
        return;
    fNLine_ = g->numOfPBlocks();
    const int needed = int(double(fNLine_) * kRowHeight + 4);
    if (needed > height()) {
        setMinimumHeight(needed);
        resize(width(), needed);
    }
    for (qint64 r = 0; r < fNLine_; ++r) {
        auto* box = new QCheckBox(this);
        box->setGeometry(rectAtColumnIndex(0, r).toQRectF().toRect());
        connect(box, &QCheckBox::clicked, this, [this, box] { checkEnableButton(box); });
        box->show();
        fEnableButtonArray_.push_back(box);
        auto* field = new QLineEdit(this);
        field->setFont(userWidgetFont(11.0));
        field->setGeometry(rectAtColumnIndex(1, r).toQRectF().toRect());
        connect(field, &QLineEdit::editingFinished, this, [this, field] { controlTextDidEndEditing(field); });
        field->show();
        fDataLabelTextFieldArray_.push_back(field);
    }
    const qint64 xType = g->fNumLTypeOfAxis(PLAxis::kX);
    const bool xStrings = PLLabelType::isXStrings(xType);
    const bool yLinear = g->fScaleOfAxis(PLAxis::kY) != PLScaleType::kLog;
    const bool y2Linear = g->fIsDoubleY() && g->fScaleOfAxis(PLAxis::kY2) != PLScaleType::kLog;
    barArrgtMatrix_->setEnabled(xStrings && (yLinear || y2Linear));
    bool scatter = false;
    for (const auto& s : g->pBlocks())
        scatter = scatter || s->fDistinction() == 2;
    scatterStringsPopButton_->setEnabled(scatter);
    setDataParaToListAndOthers();
}

void PLSymbolLineListView::setDataParaToListAndOthers()
{
    const auto g = target();
    if (!g)
        return;
    applyForAllButton_->setChecked(false);
    disableSeriesBoxes();
    legendDataLabelPopButton_->setCurrentIndex(int(std::clamp<qint64>(g->fShowRegendDataLabel(), 0, 2)));
    barArrgtMatrix_->selectCellAtRow(int(std::clamp<qint64>(g->fBarArrangement(), 0, 1)));
    const bool narrow = PLLabelType::isXStrings(g->fNumLTypeOfAxis(PLAxis::kX))
        || (g->numOfPBlocks() == 1 && g->pBlockAtIndex(0)->fDistinction() == 4);
    {
        const QSignalBlocker blocker(barWidthSlider_);
        barWidthSlider_->setRange(kBarWidthSliderScale, (narrow ? 2 : 8) * kBarWidthSliderScale);
        barWidthSlider_->setValue(int(std::lround(g->fBarWidthCoeff() * kBarWidthSliderScale)));
    }
    barWidthTextField_->setText(QString::asprintf("%.1f", g->fBarWidthCoeff()));
    barWidthSlider_->setEnabled(checkStateOfBarWidthSliderForGraphObject(*g));
    plotValuesOnBarsButton_->setChecked(g->fPlotBarLabel());
    plotValuesOnBarsButton_->setEnabled(checkStateOfValuesOnBarsForGraphObject(*g));
    const qint64 mode = g->fShowPTextAs();
    scatterStringsPopButton_->setCurrentIndex(mode == 1 ? 0 : (mode == 2 ? 1 : 2));
    const qint64 rows = std::min<qint64>({ fNLine_, g->numOfPBlocks(), qint64(fEnableButtonArray_.size()),
        qint64(fDataLabelTextFieldArray_.size()) });
    for (qint64 r = 0; r < rows; ++r) {
        const auto s = g->pBlockAtIndex(r);
        fEnableButtonArray_[size_t(r)]->setChecked(s->fFlg());
        fDataLabelTextFieldArray_[size_t(r)]->setText(s->fCurveName());
        fSymbolPathArray_.push_back(
            PLPBlock::createSingleSymbolPathOfType(s->fSymbol(), 2, rectAtColumnIndex(2, r)));
        fLinePathArray_.push_back(PLPBlock::createSingleLinePathOfType(
            PLLineCode::absoluteCode(s->fLine()), rectAtColumnIndex(3, r)));
        fErrorBarsPathArray_.push_back(
            PLPBlock::createSingleErrorBarsPathOfType(s->fErrorBarsType(), 2, rectAtColumnIndex(4, r)));
        fEBAvailableArray_.push_back(s->fEBarsDataArray().has_value());
    }
    update();
}

void PLSymbolLineListView::clearWhenClosed()
{
    for (QCheckBox* box : fEnableButtonArray_)
        delete box;
    for (QLineEdit* field : fDataLabelTextFieldArray_)
        delete field;
    fEnableButtonArray_.clear();
    fDataLabelTextFieldArray_.clear();
    fSymbolPathArray_.clear();
    fLinePathArray_.clear();
    fErrorBarsPathArray_.clear();
    fEBAvailableArray_.clear();
}

void PLSymbolLineListView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    platform::DrawingContext ctx(painter, true);
    ctx.setColor(platform::Color::whiteColor());
    ctx.fillRect(platform::Rect(0, 0, width(), height()));
    const auto g = target();
    const qint64 rows = drawableRows();
    for (qint64 r = 0; r < rows; ++r) {
        const auto s = g->pBlockAtIndex(r);
        const size_t i = size_t(r);
        if (i < fSymbolPathArray_.size())
            PLSymbolLinePainting::drawSymbol(ctx, fSymbolPathArray_[i], s->fSymbol(),
                PLColorTable::rgbColorAtIndex(s->fColorSymbol()), rectAtColumnIndex(2, r));
        if (i < fLinePathArray_.size())
            PLSymbolLinePainting::drawLine(ctx, fLinePathArray_[i], PLLineCode::absoluteCode(s->fLine()),
                PLColorTable::rgbColorAtIndex(s->fColorLine()), rectAtColumnIndex(3, r));
        if (i < fErrorBarsPathArray_.size()) {
            const bool available = i < fEBAvailableArray_.size() && fEBAvailableArray_[i];
            PLSymbolLinePainting::drawErrorBars(ctx, fErrorBarsPathArray_[i], s->fErrorBarsType(),
                PLColorTable::rgbColorAtIndex(s->fColorErrorBars()),
                available ? platform::Color::blackColor() : platform::Color::grayColor(),
                rectAtColumnIndex(4, r));
        }
        const qint64 kind
            = std::clamp<qint64>(s->fKindRegress(), 0, qint64(fRegressExpressArray_.size()) - 1);
        ctx.drawImage(fRegressExpressArray_[size_t(kind)], rectAtColumnIndex(5, r));
    }
    if (fSelectedRow_ >= 0 && fSelectedColumn_ >= 0)
        PLSymbolLinePainting::frameSelection(ctx, rectAtColumnIndex(fSelectedColumn_, fSelectedRow_));
}

void PLSymbolLineListView::mousePressEvent(QMouseEvent* event)
{
    selectCellAtPoint(platform::Point(event->position().x(), event->position().y()));
}

void PLSymbolLineListView::selectCellAtPoint(const platform::Point& point)
{
    int column = -1;
    qint64 row = -1;
    const qint64 rows = drawableRows();
    for (int c = 2; c <= 5 && column < 0; ++c) {
        for (qint64 r = 0; r < rows; ++r) {
            if (rectAtColumnIndex(c, r).toQRectF().contains(point.x, point.y)) {
                column = c;
                row = r;
                break;
            }
        }
    }
    const bool noErrorBars
        = column == 4 && (size_t(row) >= fEBAvailableArray_.size() || !fEBAvailableArray_[size_t(row)]);
    if (column < 0 || noErrorBars) {
        clickedOutOfTarget();
        return;
    }
    invalidateCell(fSelectedColumn_, fSelectedRow_);
    fSelectedColumn_ = column;
    fSelectedRow_ = row;
    invalidateCell(column, row);
    symbolLineStepper_->hide();
    regressionPopButton_->hide();
    selectTextField_->hide();
    QWidget* control = column == 5 ? static_cast<QWidget*>(regressionPopButton_) : symbolLineStepper_;
    const QRectF place = rectAtColumnIndex(6, row).toQRectF();
    control->move(int(std::lround(place.center().x() - control->width() / 2.0)),
        int(std::lround(place.center().y() - control->height() / 2.0)));
    control->show();
    const auto s = selectedSeries();
    if (column <= 4) {
        presetForStepperAndPopButton();
        treatRegressBoxWhenRegressNotSelected();
        treatDrawRegressButtonWhenRegressNotSelected();
        static const char* const kCaptions[] = { "Symbol", "Line", "Error bars" };
        selectTextField_->setText(QStringLiteral("%1 of row %2: step or pick a pattern and a colour")
                                      .arg(QString::fromLatin1(kCaptions[column - 2]))
                                      .arg(row + 1));
    } else {
        showDrawer(false);
        treatSymbolSizePopButtonWhenSymbolNotSelected();
        colorTableView_->clearColorIndex();
        colorTableView_->setFMouseDownEnabled(false);
        presetForRegressBox();
        presetForDrawRegressButton();
        disableSeriesBoxes();
        const QSignalBlocker blocker(regressionPopButton_);
        regressionPopButton_->setCurrentIndex(int(std::clamp<qint64>(s ? s->fKindRegress() : 0, 0, 13) + 1));
        selectTextField_->setText(QStringLiteral("Regression of row %1").arg(row + 1));
    }
    selectTextField_->show();
}

void PLSymbolLineListView::presetForStepperAndPopButton()
{
    const auto g = target();
    const auto s = selectedSeries();
    if (!g || !s || fSelectedColumn_ < 2 || fSelectedColumn_ > 4)
        return;
    symbolLineStepper_->setEnabled(true);
    const bool scatter = s->fDistinction() == 2;
    if (fSelectedColumn_ == 3) {
        const qint64 line = PLLineCode::absoluteCode(s->fLine());
        selectionView_->setSelectionType(
            PLSymbolLineSelectionView::kLines, line, PLColorTable::rgbColorAtIndex(s->fColorLine()));
        showDrawer(true);
        setStepperValue(line);
    } else if (fSelectedColumn_ == 2) {
        const qint64 m = s->fSymbol() == std::numeric_limits<qint64>::min() ? 0 : std::abs(s->fSymbol());
        if (scatter && g->fShowPTextAs() == 1) {
            symbolLineStepper_->setEnabled(false);
            showDrawer(false);
        } else {
            const bool bars = m > 23;
            selectionView_->setSelectionType(
                bars ? PLSymbolLineSelectionView::kBars : PLSymbolLineSelectionView::kSymbols,
                bars ? m - 41 : m, PLColorTable::rgbColorAtIndex(s->fColorSymbol()));
            showDrawer(true);
        }
        setStepperValue(m);
    } else {
        selectionView_->setSelectionType(PLSymbolLineSelectionView::kErrorBars, s->fErrorBarsType(),
            PLColorTable::rgbColorAtIndex(s->fColorErrorBars()));
        showDrawer(true);
        setStepperValue(s->fErrorBarsType());
    }
    if (fSelectedColumn_ == 3) {
        treatSymbolSizePopButtonWhenSymbolNotSelected();
    } else {
        symbolSizePopButton_->setCurrentIndex(int(std::clamp<qint64>(s->fSymbolSize() + 1, 0, 3)));
        symbolSizePopButton_->setEnabled(true);
    }
    const qint64 kind = s->fDistinction();
    const bool ordered = fSelectedColumn_ == 3 && (kind < 1 || kind > 4);
    ascendingOrderButton_->setEnabled(ordered);
    ascendingOrderButton_->setChecked(ordered && s->fIsAscendingOrderX());
    const bool bars = fSelectedColumn_ == 2 && !scatter;
    useBarButton_->setEnabled(bars);
    useBarButton_->setChecked(bars && s->fSymbol() > 40);
    const bool areaAllowed = fSelectedColumn_ == 3 && !scatter && g->fBarArrangement() != 1
        && !PLSymbolCode::isBar(s->fSymbol());
    const bool steps = areaAllowed && s->fLine() != 0;
    lineLikeStepsButton_->setEnabled(steps);
    lineLikeStepsButton_->setChecked(steps && s->fLine() < 0);
    planeAppearanceButton_->setEnabled(areaAllowed);
    planeAppearanceButton_->setChecked(areaAllowed && s->fPlaneAppearance());
    const qint64 colour = fSelectedColumn_ == 3 ? s->fColorLine()
        : fSelectedColumn_ == 2                 ? s->fColorSymbol()
                                                : s->fColorErrorBars();
    colorTableView_->setColorIndex(colour);
    colorTableView_->setFMouseDownEnabled(true);
}

void PLSymbolLineListView::presetForRegressBox()
{
    if (const auto g = target())
        regressTextView_->setPlainText(PLRegressionAnalysis::coeffStrFromTarget(*g, fSelectedRow_));
}

void PLSymbolLineListView::presetForDrawRegressButton()
{
    const auto s = selectedSeries();
    drawRegCoeffsButton_->setEnabled(true);
    drawRegCoeffsButton_->setChecked(s && s->fIsDrawRegress());
}

void PLSymbolLineListView::treatRegressBoxWhenRegressNotSelected()
{
    regressTextView_->clear();
}

void PLSymbolLineListView::treatDrawRegressButtonWhenRegressNotSelected()
{
    drawRegCoeffsButton_->setChecked(false);
    drawRegCoeffsButton_->setEnabled(false);
}

void PLSymbolLineListView::treatSymbolSizePopButtonWhenSymbolNotSelected()
{
    const auto g = target();
    if (applyForAllButton_->isChecked() && g) {
        qint64 size = 0;
        symbolSizePopButton_->setCurrentIndex(
            g->sameSizesInAllPBlocksWithSize(size) ? int(std::clamp<qint64>(size + 1, 0, 3)) : -1);
        symbolSizePopButton_->setEnabled(true);
        return;
    }
    symbolSizePopButton_->setCurrentIndex(-1);
    symbolSizePopButton_->setEnabled(false);
}

void PLSymbolLineListView::clickedOutOfTarget()
{
    invalidateCell(fSelectedColumn_, fSelectedRow_);
    showDrawer(false);
    fSelectedRow_ = -1;
    fSelectedColumn_ = -1;
    symbolLineStepper_->hide();
    regressionPopButton_->hide();
    selectTextField_->hide();
    treatSymbolSizePopButtonWhenSymbolNotSelected();
    colorTableView_->clearColorIndex();
    colorTableView_->setFMouseDownEnabled(false);
    treatRegressBoxWhenRegressNotSelected();
    treatDrawRegressButtonWhenRegressNotSelected();
    disableSeriesBoxes();
}

void PLSymbolLineListView::tabViewWillSelectTabViewItem(int index)
{
    if (index == 0)
        clickedOutOfTarget();
}
