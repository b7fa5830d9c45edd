// The axis pane: its layout, filling it from the graph, and the action of every control.
#include "document/widgets/panels/PLAxisPane.h"

#include "document/panels/PLAxisPaneMapping.h"
#include "document/panels/PLGraphAttributesCanvas.h"
#include "document/panels/PLGraphAttributesEditCount.h"
#include "document/widgets/panels/PLFontSettingTextView.h"
#include "document/widgets/panels/PLGraphAttributesController.h"
#include "document/widgets/panels/PLRadioMatrix.h"

#include "document/PloriaDoc.h"
#include "graph/graph/PLGraphObject.h"
#include "graph/objects/PLExpPartObject.h"
#include "graph/objects/PLTextObject.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/Strings.h"
#include "shared/PLAlerts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

QString localized(const char* key)
{
    return platform::localizedString(QString::fromLatin1(key), QStringLiteral("PLLocalizable2"));
}

qint64 countedAsOne(qint64 type)
{
    return type == PLLabelType::kEngineering ? PLLabelType::kExponent : type;
}

bool hasNoLabelIntervals(qint64 u)
{
    return u == PLLabelType::kNone || u == PLLabelType::kDateTicksOnly
        || u == PLLabelType::kXStringsTicksOnly;
}

// The exponent's stepper: arrows only, the value shows in the field beside it.
class ArrowsOnlyStepper : public QSpinBox {
public:
    ArrowsOnlyStepper()
    {
        lineEdit()->hide();
        setFixedWidth(18);
    }
};

QGroupBox* boxed(const QString& title, QWidget* content)
{
    auto* box = new QGroupBox(title);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(content);
    return box;
}

} // namespace

PLAxisPane::PLAxisPane(PLGraphAttributesController* controller, QWidget* parent)
    : QWidget(parent)
    , attributesContontroller_(controller)
{
    buildLayout();
    platform::NotificationCenter::defaultCenter().addObserver(
        this, PLFontChangeNotification, axisFontTextView_, [this](const platform::Notification& note) {
            fontChanged(
                note.userInfo.value(PLFontSettingTextView::kFontAttributeName).value<platform::Font>());
        });
}

PLAxisPane::~PLAxisPane()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void PLAxisPane::buildLayout()
{
    axisTypeMatrix_
        = new PLRadioMatrix({ QStringLiteral("Axes crossing at zero"), QStringLiteral("Frame"),
                                QStringLiteral("Frame with grid lines"), localized("asix_type_pattern_1") },
            Qt::Vertical);
    gridPatternMatrix_
        = new PLRadioMatrix({ QStringLiteral("Both directions"), QStringLiteral("Vertical lines"),
                                QStringLiteral("Horizontal lines") },
            Qt::Vertical);
    brokenGridButton_ = new QCheckBox(QStringLiteral("Dashed grid"));
    kindOfAxisPopButton_ = new QComboBox;
    kindOfAxisPopButton_->addItems({ QStringLiteral("X axis"), QStringLiteral("Y axis") });
    scaleTypeDispTextField_ = new QLabel;

    axisLabelTypeLinMatrix_ = new PLRadioMatrix(
        { QStringLiteral("Plain numbers"), QStringLiteral("Exponent in steps of 3"), localized("assume_date"),
            QStringLiteral("No labels"), QStringLiteral("Text labels") },
        Qt::Vertical);
    axisLabelIntervalLinMatrix_ = new PLRadioMatrix(
        { QStringLiteral("Every division"), localized("others_interval_1"), localized("others_interval_2"),
            localized("others_interval_3"), localized("others_interval_4") },
        Qt::Vertical);
    axisLabelDateFormatPopUpButton_ = new QComboBox;
    axisLabelDateFormatPopUpButton_->addItems({ QStringLiteral("Month name (Jan. 05)"),
        QStringLiteral("Year/month (05/1)"), QStringLiteral("Month/year (1/05)") });
    yearIndependentButton_ = new QCheckBox(QStringLiteral("Independent of the year"));
    axisLabelAttLinBox_ = new QGroupBox(QStringLiteral("Labels"));
    {
        auto* layout = new QGridLayout(axisLabelAttLinBox_);
        layout->addWidget(boxed(QStringLiteral("Number type"), axisLabelTypeLinMatrix_), 0, 0);
        layout->addWidget(boxed(QStringLiteral("Interval"), axisLabelIntervalLinMatrix_), 0, 1);
        auto* dates = new QHBoxLayout;
        dates->addWidget(new QLabel(QStringLiteral("Date format:")));
        dates->addWidget(axisLabelDateFormatPopUpButton_);
        dates->addWidget(yearIndependentButton_);
        layout->addLayout(dates, 1, 0, 1, 2);
    }
    axisLabelTypeLogMatrix_
        = new PLRadioMatrix({ QStringLiteral("Plain numbers"), QStringLiteral("Exponent in steps of 3"),
                                QStringLiteral("Powers of ten"), QStringLiteral("No labels") },
            Qt::Vertical);
    axisLabelIntervalLogMatrix_
        = new PLRadioMatrix({ QStringLiteral("Every decade"), QStringLiteral("Decades and 5"),
                                QStringLiteral("Decades and even digits") },
            Qt::Vertical);
    axisLabelAttLogBox_ = new QGroupBox(QStringLiteral("Labels"));
    {
        auto* layout = new QHBoxLayout(axisLabelAttLogBox_);
        layout->addWidget(boxed(QStringLiteral("Number type"), axisLabelTypeLogMatrix_));
        layout->addWidget(boxed(QStringLiteral("Interval"), axisLabelIntervalLogMatrix_));
    }
    dummyBox_ = new QStackedWidget;
    dummyBox_->addWidget(axisLabelAttLinBox_);
    dummyBox_->addWidget(axisLabelAttLogBox_);

    expPartTextField_ = new QLineEdit;
    expPartTextField_->setReadOnly(true);
    expPartTextField_->setFixedWidth(48);
    expPartStepper_ = new ArrowsOnlyStepper;
    // The range leaves room for one step beyond any limit, which the action clamps back.
    expPartStepper_->setRange(-999, 999);
    engSymbolButton_ = new QCheckBox(QStringLiteral("SI prefix symbols"));

    auto offsetPopUp = [] {
        auto* popUp = new QComboBox;
        for (int i = 0; i < PLAxisPaneMapping::kOffsetItemCount; ++i)
            popUp->addItem(QStringLiteral("%1 %").arg(PLAxisPaneMapping::rateOfOffsetItem(i)));
        return popUp;
    };
    yMaxOffsetPopButton_ = offsetPopUp();
    y2MinOffsetPopButton_ = offsetPopUp();
    rotateRight90_ = new QCheckBox(QStringLiteral("Turned by 90 degrees"));
    spaceInMultiPopButton_ = new QComboBox;
    for (int i = 0; i < PLAxisPaneMapping::kSpacingItemCount; ++i)
        spaceInMultiPopButton_->addItem(
            QStringLiteral("%1 pt").arg(PLAxisPaneMapping::spacingOfSpacingItem(i)));
    axisFontTextView_ = new PLFontSettingTextView;
    fontButton_ = new QPushButton(QStringLiteral("Font..."));

    auto* top = new QHBoxLayout;
    top->addWidget(boxed(QStringLiteral("Axes"), axisTypeMatrix_));
    {
        auto* grid = new QWidget;
        auto* layout = new QVBoxLayout(grid);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(gridPatternMatrix_);
        layout->addWidget(brokenGridButton_);
        top->addWidget(boxed(QStringLiteral("Grid"), grid));
    }
    auto* axisRow = new QHBoxLayout;
    axisRow->addWidget(kindOfAxisPopButton_);
    axisRow->addWidget(scaleTypeDispTextField_);
    axisRow->addStretch();
    axisRow->addWidget(new QLabel(QStringLiteral("Exponent:")));
    axisRow->addWidget(expPartTextField_);
    axisRow->addWidget(expPartStepper_);
    axisRow->addWidget(engSymbolButton_);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Free space above Y:"), yMaxOffsetPopButton_);
    form->addRow(QStringLiteral("Free space below Y2:"), y2MinOffsetPopButton_);
    form->addRow(QStringLiteral("Space between graphs:"), spaceInMultiPopButton_);
    form->addRow(QString(), rotateRight90_);
    auto* fontRow = new QHBoxLayout;
    fontRow->addWidget(new QLabel(QStringLiteral("Graph font:")));
    fontRow->addWidget(axisFontTextView_, 1);
    fontRow->addWidget(fontButton_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(axisRow);
    layout->addWidget(dummyBox_);
    layout->addLayout(form);
    layout->addLayout(fontRow);
    layout->addStretch();

    axisTypeMatrix_->setAction([this] { selectAxisTypeMatrix(); });
    gridPatternMatrix_->setAction([this] { selectGridPatternMatrix(); });
    axisLabelTypeLinMatrix_->setAction([this] { selectLabelTypeMatrix(axisLabelTypeLinMatrix_); });
    axisLabelTypeLogMatrix_->setAction([this] { selectLabelTypeMatrix(axisLabelTypeLogMatrix_); });
    axisLabelIntervalLinMatrix_->setAction([this] { selectLabelOptMatrix(axisLabelIntervalLinMatrix_); });
    axisLabelIntervalLogMatrix_->setAction([this] { selectLabelOptMatrix(axisLabelIntervalLogMatrix_); });
    connect(kindOfAxisPopButton_, &QComboBox::activated, this, [this] { selectKindOfAxisPopButton(); });
    connect(expPartStepper_, &QSpinBox::valueChanged, this, [this] { changeExpStepper(); });
    connect(engSymbolButton_, &QCheckBox::clicked, this, [this] { checkEngSymbolButton(); });
    connect(yMaxOffsetPopButton_, &QComboBox::activated, this, [this] { selectYMaxOffsetPopButton(); });
    connect(y2MinOffsetPopButton_, &QComboBox::activated, this, [this] { selectY2MinOffsetPopButton(); });
    connect(rotateRight90_, &QCheckBox::clicked, this, [this] { rotateRight90Button(); });
    connect(axisLabelDateFormatPopUpButton_, &QComboBox::activated, this,
        [this] { selectAxisLabelDateFormatPopButton(); });
    connect(yearIndependentButton_, &QCheckBox::clicked, this, [this] { checkYearIndependentButton(); });
    connect(brokenGridButton_, &QCheckBox::clicked, this, [this] { checkBrokenGridButton(); });
    connect(spaceInMultiPopButton_, &QComboBox::activated, this, [this] { selectSpaceInMultiPopButton(); });
    connect(fontButton_, &QPushButton::clicked, this, [this] { changeFontButton(); });
}

qint64 PLAxisPane::shownAxis() const
{
    return std::max(0, kindOfAxisPopButton_->currentIndex());
}

void PLAxisPane::enableGridControls(const PLGraphObject& graph)
{
    const bool grid = graph.isGridOnEnable();
    const qint64 style = graph.fAxis();
    gridPatternMatrix_->setEnabled(
        (grid && style == PLAxisStyle::kFrameWithGrid) || style == PLAxisStyle::kFrameWithFilledGrid);
    brokenGridButton_->setEnabled(grid && style == PLAxisStyle::kFrameWithGrid);
    axisTypeMatrix_->setRowTitle(
        3, localized(graph.fGridPattern() == 0 ? "asix_type_pattern_1" : "asix_type_pattern_2"));
}

void PLAxisPane::setGraphParaToPanelIsInit(bool isInit)
{
    const std::shared_ptr<PLGraphObject> g = attributesContontroller_->fTargetObject();
    if (!g)
        return;
    axisTypeMatrix_->selectCellAtRow(int(g->fAxis()));
    const bool grid = g->isGridOnEnable();
    axisTypeMatrix_->setRowEnabled(2, grid);
    axisTypeMatrix_->setRowEnabled(3, grid);
    gridPatternMatrix_->selectCellAtRow(int(g->fGridPattern()));
    brokenGridButton_->setChecked(g->fBrokenGrid());
    enableGridControls(*g);

    kindOfAxisPopButton_->setCurrentIndex(0);
    selectKindOfAxisPopButton();
    if (isInit) {
        const bool hasY2Item
            = kindOfAxisPopButton_->count() > 2 && kindOfAxisPopButton_->itemText(2) == QStringLiteral("Y2");
        if (!g->fIsDoubleY() && hasY2Item)
            kindOfAxisPopButton_->removeItem(2);
        else if (g->fIsDoubleY() && !hasY2Item)
            kindOfAxisPopButton_->addItem(QStringLiteral("Y2"));
    }

    axisFontTextView_->showFont(g->currentFont());

    const bool offsets = g->fIsDoubleY() && g->fAxis() <= PLAxisStyle::kFrame;
    yMaxOffsetPopButton_->setCurrentIndex(PLAxisPaneMapping::offsetItemOfRate(g->fYMaxOffsetRate()));
    yMaxOffsetPopButton_->setEnabled(offsets);
    y2MinOffsetPopButton_->setCurrentIndex(PLAxisPaneMapping::offsetItemOfRate(g->fY2MinOffsetRate()));
    y2MinOffsetPopButton_->setEnabled(offsets);
    rotateRight90_->setChecked(g->fDirection() != 0);
    spaceInMultiPopButton_->setCurrentIndex(
        PLAxisPaneMapping::spacingItemOfSpacing(g->fSpacingInMultiGraph()));
    spaceInMultiPopButton_->setEnabled(g->fMultiGraphMode() > 0);
}

void PLAxisPane::showIntervalRowsForType(qint64 u)
{
    PLRadioMatrix* m = axisLabelIntervalLinMatrix_;
    if (PLAxisPaneMapping::linIntervalRowCount(u) == 4) {
        while (m->numberOfRows() > 4)
            m->removeLastRow();
        for (int row = 1; row <= 3; ++row)
            m->setRowTitle(
                row, localized(QStringLiteral("xstring_interval_%1").arg(row).toLatin1().constData()));
        return;
    }
    while (m->numberOfRows() < 5)
        m->addRow(QString());
    for (int row = 1; row <= 4; ++row)
        m->setRowTitle(row, localized(QStringLiteral("others_interval_%1").arg(row).toLatin1().constData()));
}

void PLAxisPane::setExponentControls(qint64 exponent, qint64 u)
{
    const QSignalBlocker blocker(expPartStepper_);
    expPartTextField_->setText(QString::number(exponent));
    expPartStepper_->setValue(int(exponent));
    const bool enabled = u == PLLabelType::kNormal || u == PLLabelType::kExponent;
    expPartTextField_->setEnabled(enabled);
    expPartStepper_->setEnabled(enabled);
    expPartStepper_->setSingleStep(u == PLLabelType::kNormal ? 1 : 3);
}

void PLAxisPane::selectKindOfAxisPopButton()
{
    const std::shared_ptr<PLGraphObject> g = attributesContontroller_->fTargetObject();
    if (!g)
        return;
    const qint64 k = shownAxis();
    const qint64 t = g->fNumLTypeOfAxis(k);
    const qint64 u = countedAsOne(t);
    const qint64 o = g->fOptOfAxis(k);
    const qint64 e = g->fExpOfAxis(k);
    auto D = [&](qint64 n) { return g->decisionOfLType(n, k); };
    if (g->fScaleOfAxis(k) == PLScaleType::kLog) {
        scaleTypeDispTextField_->setText(localized("status_log"));
        dummyBox_->setCurrentWidget(axisLabelAttLogBox_);
        axisLabelTypeLogMatrix_->selectCellAtRow(PLAxisPaneMapping::logRowOfLabelType(t));
        axisLabelTypeLogMatrix_->setRowEnabled(0, D(PLLabelType::kNormal));
        axisLabelTypeLogMatrix_->setRowEnabled(1, D(PLLabelType::kExponent));
        axisLabelTypeLogMatrix_->setRowEnabled(2, true);
        axisLabelTypeLogMatrix_->setRowEnabled(3, true);
        axisLabelIntervalLogMatrix_->selectCellAtRow(PLAxisPaneMapping::logRowOfOption(o));
        axisLabelIntervalLogMatrix_->setEnabled(u != PLLabelType::kNone);
    } else {
        scaleTypeDispTextField_->setText(localized("status_lin"));
        dummyBox_->setCurrentWidget(axisLabelAttLinBox_);
        PLRadioMatrix* m = axisLabelTypeLinMatrix_;
        m->selectCellAtRow(PLAxisPaneMapping::linRowOfLabelType(t));
        const bool isX = k == PLAxis::kX;
        const bool d2 = isX
            ? (D(PLLabelType::kDate) || u == PLLabelType::kDate || u == PLLabelType::kDateTicksOnly)
            : D(PLLabelType::kGrouped);
        const bool d8 = D(PLLabelType::kXStrings);
        if (isX) {
            m->setRowEnabled(0, D(PLLabelType::kNormal) && !d8);
            m->setRowEnabled(1, D(PLLabelType::kExponent) && !d8);
            m->setRowEnabled(2, d2 && !d8);
            m->setRowEnabled(4, d8);
            axisLabelDateFormatPopUpButton_->setEnabled(!d8 && u == PLLabelType::kDate);
            m->setRowTitle(2, localized("assume_date"));
        } else {
            m->setRowEnabled(0, D(PLLabelType::kNormal));
            m->setRowEnabled(1, D(PLLabelType::kExponent));
            m->setRowEnabled(2, d2);
            m->setRowEnabled(4, false);
            axisLabelDateFormatPopUpButton_->setEnabled(false);
            m->setRowTitle(2, localized("yen_express"));
        }
        m->setRowEnabled(3, true);
        axisLabelDateFormatPopUpButton_->setCurrentIndex(int(g->fAxisLabelDateFormat()));
        showIntervalRowsForType(u);
        axisLabelIntervalLinMatrix_->selectCellAtRow(PLAxisPaneMapping::linRowOfOption(o));
        axisLabelIntervalLinMatrix_->setEnabled(!hasNoLabelIntervals(u));
        yearIndependentButton_->setChecked(g->fYearIndependent());
        yearIndependentButton_->setVisible(isX && d2 && !d8);
        yearIndependentButton_->setEnabled(u == PLLabelType::kDate);
    }
    setExponentControls(e, u);
    engSymbolButton_->setChecked(t == PLLabelType::kEngineering);
    engSymbolButton_->setEnabled(u == PLLabelType::kExponent && e != 0);
}

std::shared_ptr<PLGraphObject> PLAxisPane::beginEdit()
{
    std::shared_ptr<PLGraphObject> g = attributesContontroller_->fTargetObject();
    if (!g || !attributesContontroller_->fTargetView())
        return nullptr;
    ++gGraphAttributesEditCount;
    return g;
}

void PLAxisPane::rebuild(const std::shared_ptr<PLGraphObject>& graph, bool plotting)
{
    PLGraphAttributesCanvas* view = attributesContontroller_->fTargetView();
    view->invalObject(*graph);
    graph->setFGraphPath(graph->createGraphPathWithPlotting(plotting));
    view->invalObject(*graph);
}

void PLAxisPane::reportToAttributes()
{
    attributesContontroller_->fTargetView()->noteAttributesToAttPalette();
}

void PLAxisPane::moveLabels(const std::shared_ptr<PLGraphObject>& graph)
{
    PLGraphAttributesCanvas* view = attributesContontroller_->fTargetView();
    for (qint64 i = 0; i < graph->numOfPBlocks(); ++i) {
        view->moveTextObjectOfSCLabelOfTarget(graph, i);
        view->moveTextObjectOfDataLabelOfTarget(graph, i);
        view->moveTextObjectOfBarLabelOfTarget(graph, i);
    }
}

void PLAxisPane::displayExponentChildren(const std::shared_ptr<PLGraphObject>& graph, qint64 axis)
{
    PLGraphAttributesCanvas* view = attributesContontroller_->fTargetView();
    view->displayExpPartObjectOfTarget(graph, axis);
    if (axis == PLAxis::kX)
        return;
    for (qint64 i = 0; i < graph->numOfPBlocks(); ++i)
        view->displayTextObjectOfBarLabelOfTarget(graph, i);
}

void PLAxisPane::selectAxisTypeMatrix()
{
    const auto g = beginEdit();
    if (!g)
        return;
    const int row = axisTypeMatrix_->selectedRow();
    g->setFAxis(row);
    enableGridControls(*g);
    if (g->fIsDoubleY()) {
        if (row <= PLAxisStyle::kFrame) {
            yMaxOffsetPopButton_->setEnabled(true);
            y2MinOffsetPopButton_->setEnabled(true);
        } else if (clearYOffsetSettings()) {
            return;
        }
    }
    rebuild(g, false);
}

void PLAxisPane::selectGridPatternMatrix()
{
    const auto g = beginEdit();
    if (!g)
        return;
    g->setFGridPattern(gridPatternMatrix_->selectedRow());
    enableGridControls(*g);
    rebuild(g, false);
}

void PLAxisPane::selectLabelTypeMatrix(PLRadioMatrix* sender)
{
    const auto g = beginEdit();
    if (!g)
        return;
    const qint64 k = shownAxis();
    const qint64 t = g->fNumLTypeOfAxis(k);
    const int row = sender->selectedRow();
    const bool linear = sender == axisLabelTypeLinMatrix_;
    qint64 n = linear ? PLAxisPaneMapping::labelTypeOfLinRow(row, k, t)
                      : PLAxisPaneMapping::labelTypeOfLogRow(row);
    if (n < 0)
        return;
    if (linear && n == PLLabelType::kDate) {
        // The dates are taken even when not every series holds years: the user was told.
        bool notAllowed = false;
        if (!g->validInAllPBlocksOnDateOrXStrings(PLLabelType::kDate, notAllowed))
            showAlertOnAxisLabelDate();
    }
    if (linear) {
        axisLabelDateFormatPopUpButton_->setEnabled(n == PLLabelType::kDate);
        showIntervalRowsForType(n);
        axisLabelIntervalLinMatrix_->setEnabled(!hasNoLabelIntervals(n));
        if (!yearIndependentButton_->isHidden())
            yearIndependentButton_->setEnabled(n == PLLabelType::kDate);
    } else {
        axisLabelIntervalLogMatrix_->setEnabled(n != PLLabelType::kNone);
    }
    if (n == PLLabelType::kExponent && t == PLLabelType::kEngineering) {
        n = PLLabelType::kEngineering;
    } else {
        engSymbolButton_->setChecked(false);
    }

    const qint64 e = g->fExpOfAxis(k);
    const qint64 newE = PLAxisPaneMapping::exponentForLabelType(*g, k, n, e);
    if (newE != e)
        PLAxisPaneMapping::changeExpValue(*g, e, newE, k);
    if (n >= PLLabelType::kDate && n <= PLLabelType::kXStringsTicksOnly) {
        axisLabelIntervalLinMatrix_->selectCellAtRow(0);
        g->setFOpt(0, PLAxis::kX);
    }
    setExponentControls(newE, countedAsOne(n));
    engSymbolButton_->setEnabled(
        n == PLLabelType::kEngineering || (n == PLLabelType::kExponent && newE != 0));

    g->setFNumLType(n, k);
    g->setFExp(newE, k);
    rebuild(g, n == PLLabelType::kDate);
    reportToAttributes();
    displayExponentChildren(g, k);
}

void PLAxisPane::selectLabelOptMatrix(PLRadioMatrix* sender)
{
    const auto g = beginEdit();
    if (!g)
        return;
    const int row = sender->selectedRow();
    const qint64 option = sender == axisLabelIntervalLinMatrix_ ? PLAxisPaneMapping::optionOfLinRow(row)
                                                                : PLAxisPaneMapping::optionOfLogRow(row);
    g->setFOpt(option, shownAxis());
    rebuild(g, false);
    reportToAttributes();
}

void PLAxisPane::changeExpStepper()
{
    const auto g = beginEdit();
    if (!g)
        return;
    const qint64 k = shownAxis();
    qint64 v = expPartStepper_->value();
    const qint64 c = expPartTextField_->text().toLongLong();
    qint64 code = g->fNumLTypeOfAxis(k);
    qint64 minExp = 0;
    qint64 maxExp = 0;
    PLAxisPaneMapping::exponentRange(*g, k, code, minExp, maxExp);
    v = PLAxisPaneMapping::clampExponent(v, minExp, maxExp);
    {
        const QSignalBlocker blocker(expPartStepper_);
        expPartStepper_->setValue(int(v));
    }
    if (v == c)
        return;
    expPartTextField_->setText(QString::number(v));
    PLAxisPaneMapping::changeExpValue(*g, c, v, k);
    if (code != PLLabelType::kNormal) {
        if (v == 0 && engSymbolButton_->isChecked()) {
            engSymbolButton_->setChecked(false);
            code = PLLabelType::kExponent;
            g->setFNumLType(code, k);
        }
        engSymbolButton_->setEnabled(v != 0);
    }
    g->setFExp(v, k);
    rebuild(g, false);
    reportToAttributes();
    displayExponentChildren(g, k);
}

void PLAxisPane::checkEngSymbolButton()
{
    const auto g = beginEdit();
    if (!g)
        return;
    const qint64 k = shownAxis();
    g->setFNumLType(engSymbolButton_->isChecked() ? PLLabelType::kEngineering : PLLabelType::kExponent, k);
    rebuild(g, false);
    reportToAttributes();
    displayExponentChildren(g, k);
}

void PLAxisPane::selectYMaxOffsetPopButton()
{
    const auto g = beginEdit();
    if (!g)
        return;
    g->setFYMaxOffsetRate(PLAxisPaneMapping::rateOfOffsetItem(yMaxOffsetPopButton_->currentIndex()));
    rebuild(g, true);
    moveLabels(g);
}

void PLAxisPane::selectY2MinOffsetPopButton()
{
    const auto g = beginEdit();
    if (!g)
        return;
    g->setFY2MinOffsetRate(PLAxisPaneMapping::rateOfOffsetItem(y2MinOffsetPopButton_->currentIndex()));
    rebuild(g, true);
    moveLabels(g);
}

void PLAxisPane::rotateRight90Button()
{
    const std::shared_ptr<PLGraphObject> g = attributesContontroller_->fTargetObject();
    PLGraphAttributesCanvas* view = attributesContontroller_->fTargetView();
    if (!g || !view)
        return;
    const bool turn = rotateRight90_->isChecked();
    if (showAlertOnAxisRotate90() != 1) {
        rotateRight90_->setChecked(!turn);
        return;
    }
    ++gGraphAttributesEditCount;
    const platform::Point origin = g->dispObjectRect().origin;
    bool hasTitle = false;
    for (const auto& object : view->ownerDocument().fObjectArray())
        hasTitle = hasTitle
            || (object->fMotherObjectId() == g->fObjectId() && object->fOptionCode() == PLOptionCode::kTitle);
    view->invalObject(*g);
    if (turn)
        g->changeAngle(-90);
    else
        g->clearAngle();
    g->setFGraphPath(g->createGraphPathWithPlotting(true));
    const double shift = hasTitle ? (turn ? 35.0 : -35.0) : 0.0;
    const platform::Point now = g->dispObjectRect().origin;
    g->moveBy(platform::Point(origin.x - now.x, origin.y + shift - now.y));
    view->invalObject(*g);
    reportToAttributes();
    for (qint64 i = 0; i < g->numOfPBlocks(); ++i) {
        view->moveLegendObjectOfTarget(g, i);
        view->moveTextObjectOfDataLabelOfTarget(g, i);
        view->moveTextObjectOfRegressCoeffOfTarget(g, i);
        view->moveTextObjectOfSCLabelOfTarget(g, i);
        view->moveTextObjectOfBarLabelOfTarget(g, i);
    }
    changePositionWithMotherObject(g);
}

void PLAxisPane::selectAxisLabelDateFormatPopButton()
{
    const auto g = beginEdit();
    if (!g)
        return;
    g->setFAxisLabelDateFormat(axisLabelDateFormatPopUpButton_->currentIndex());
    rebuild(g, false);
    reportToAttributes();
}

void PLAxisPane::checkYearIndependentButton()
{
    const auto g = beginEdit();
    if (!g)
        return;
    g->setFYearIndependent(yearIndependentButton_->isChecked());
    rebuild(g, false);
    reportToAttributes();
}

void PLAxisPane::checkBrokenGridButton()
{
    const auto g = beginEdit();
    if (!g)
        return;
    g->setFBrokenGrid(brokenGridButton_->isChecked());
    rebuild(g, false);
}

void PLAxisPane::selectSpaceInMultiPopButton()
{
    const auto g = beginEdit();
    if (!g)
        return;
    g->setFSpacingInMultiGraph(
        PLAxisPaneMapping::spacingOfSpacingItem(spaceInMultiPopButton_->currentIndex()));
    rebuild(g, true);
    reportToAttributes();
    changePositionWithMotherObject(g);
}

void PLAxisPane::changeFontButton()
{
    axisFontTextView_->orderFrontFontPanel(window());
}

void PLAxisPane::fontChanged(const platform::Font& font)
{
    const auto g = beginEdit();
    if (!g)
        return;
    g->setFGraphFont(font);
    rebuild(g, false);
}

void PLAxisPane::changePositionWithMotherObject(const std::shared_ptr<PLGraphObject>& graph)
{
    PLGraphAttributesCanvas* view = attributesContontroller_->fTargetView();
    PloriaDoc* doc = view ? &view->ownerDocument() : nullptr;
    if (!doc)
        return;
    for (const auto& object : doc->fObjectArray()) {
        if (object->fMotherObjectId() != graph->fObjectId())
            continue;
        qint64 role = object->fOptionCode();
        const bool title = role >= PLOptionCode::kTitle && role <= PLOptionCode::kY2AxisTitle;
        const bool expPart = role >= PLOptionCode::kExpPartX && role <= PLOptionCode::kExpPartY2;
        auto* turnable = dynamic_cast<PLRotatableObject*>(object.get());
        if ((!title && !expPart) || !turnable)
            continue;
        qint64 xAxisPos = 0;
        bool rotateLeft = false;
        const platform::Point anchor = title
            ? graph->properOthersPointOfChild(role, object->fServiceCode(), xAxisPos, rotateLeft)
            : graph->properExpPartPointOfChild(role, object->fServiceCode(), xAxisPos, rotateLeft);
        view->invalObject(*object);
        turnable->clearAngle();
        object->setFObjectRect(platform::Rect(anchor, object->fObjectRect().size));
        if (rotateLeft)
            turnable->changeAngle(90);
        if (auto* text = dynamic_cast<PLTextObject*>(object.get()))
            text->alignObjectRectOfOptionCode(role, xAxisPos, rotateLeft);
        else if (auto* exp = dynamic_cast<PLExpPartObject*>(object.get()))
            exp->alignObjectRectOfOptionCode(role, xAxisPos, rotateLeft);
        view->invalObject(*object);
    }
}

bool PLAxisPane::clearYOffsetSettings()
{
    const std::shared_ptr<PLGraphObject> g = attributesContontroller_->fTargetObject();
    if (!g)
        return false;
    bool changed = false;
    if (yMaxOffsetPopButton_->isEnabled()) {
        yMaxOffsetPopButton_->setCurrentIndex(0);
        yMaxOffsetPopButton_->setEnabled(false);
        if (g->fYMaxOffsetRate() > 0) {
            g->setFYMaxOffsetRate(0);
            changed = true;
        }
    }
    if (y2MinOffsetPopButton_->isEnabled()) {
        y2MinOffsetPopButton_->setCurrentIndex(0);
        y2MinOffsetPopButton_->setEnabled(false);
        if (g->fY2MinOffsetRate() > 0) {
            g->setFY2MinOffsetRate(0);
            changed = true;
        }
    }
    if (changed) {
        rebuild(g, true);
        PLGraphAttributesCanvas* view = attributesContontroller_->fTargetView();
        for (qint64 i = 0; i < g->numOfPBlocks(); ++i) {
            view->moveTextObjectOfSCLabelOfTarget(g, i);
            view->moveTextObjectOfDataLabelOfTarget(g, i);
        }
    }
    return changed;
}
