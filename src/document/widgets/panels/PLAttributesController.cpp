// The attributes panel: its layout, its actions and how it takes the canvases' reports.
#include "document/widgets/panels/PLAttributesController.h"

#include "document/panels/PLPanelNotifications.h"
#include "document/widgets/PLDocumentWindow.h"
#include "document/widgets/PLGraphView.h"
#include "document/widgets/PLWindowFrame.h"
#include "document/widgets/panels/PLColorWell.h"
#include "document/widgets/panels/PLRadioMatrix.h"
#include "document/widgets/panels/PLToolPaletteController.h"

#include "platform/runtime/NotificationCenter.h"
#include "platform/widgets/FloatingPanel.h"
#include "platform/widgets/MainWindowTracker.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

QLineEdit* readOnlyField()
{
    auto* field = new QLineEdit;
    field->setReadOnly(true);
    field->setFocusPolicy(Qt::NoFocus);
    field->setFixedWidth(64);
    return field;
}

QString points(double value)
{
    return QString::asprintf("%.1fpt", value);
}

} // namespace

PLAttributesController::PLAttributesController()
    : QWidget(nullptr, Qt::Tool | Qt::WindowDoesNotAcceptFocus)
    , graphViewColorWell_(new PLColorWell)
    , backgroundColorWell_(new PLColorWell)
    , transparencySlider_(new QSlider(Qt::Horizontal))
    , transparencyTextField_(new QLineEdit)
    , lineWidthSlider_(new QSlider(Qt::Horizontal))
    , lineWidthTextField_(new QLineEdit)
    , arrowTypeMatrix_(
          new PLRadioMatrix({ QStringLiteral("Arrowhead"), QStringLiteral("Round dot") }, Qt::Vertical))
    , arrowOnLineMatrix_(new PLRadioMatrix(
          { QStringLiteral("No arrow"), QStringLiteral("At the end"), QStringLiteral("At both ends") },
          Qt::Vertical))
    , lineTypeMatrix_(new PLRadioMatrix({ QStringLiteral("Solid"), QStringLiteral("Dashed") }, Qt::Vertical))
    , roundRectPopUpButton_(new QComboBox)
    , obectWidthTextField_(readOnlyField())
    , objectHeightTextField_(readOnlyField())
    , objectAngleTextField_(readOnlyField())
    , exportedWidthField_(readOnlyField())
    , exportedHeightField_(readOnlyField())
{
    setObjectName(QStringLiteral("PLAttributesFrame"));
    setWindowTitle(QStringLiteral("Attributes"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    transparencySlider_->setRange(0, kTransparencySliderScale);
    transparencyTextField_->setFixedWidth(48);
    lineWidthSlider_->setRange(0, 20 * kLineWidthSliderScale);
    lineWidthTextField_->setFixedWidth(48);
    roundRectPopUpButton_->addItems({ QStringLiteral("Square corners"), QStringLiteral("Radius 5 pt"),
        QStringLiteral("Radius 8 pt"), QStringLiteral("Radius 11 pt") });
    for (QWidget* control :
        std::initializer_list<QWidget*> { transparencySlider_, lineWidthSlider_, roundRectPopUpButton_ })
        control->setFocusPolicy(Qt::NoFocus);
    // A drag of a slider acts once, when it is released, so it is one change and one undo
    // step; the field beside it follows the drag.
    for (QSlider* slider : { transparencySlider_, lineWidthSlider_ })
        slider->setTracking(false);
    for (QLineEdit* field : { transparencyTextField_, lineWidthTextField_ }) {
        field->setFocusPolicy(Qt::ClickFocus);
        field->installEventFilter(this);
    }
    for (PLRadioMatrix* matrix : { arrowTypeMatrix_, arrowOnLineMatrix_, lineTypeMatrix_ })
        matrix->setCellsTakeFocus(false);

    auto* colours = new QFormLayout;
    colours->addRow(QStringLiteral("Colour:"), graphViewColorWell_);
    auto* background = new QHBoxLayout;
    background->addWidget(backgroundColorWell_);
    background->addWidget(transparencySlider_);
    background->addWidget(transparencyTextField_);
    colours->addRow(QStringLiteral("Background:"), background);
    auto* width = new QHBoxLayout;
    width->addWidget(lineWidthSlider_);
    width->addWidget(lineWidthTextField_);
    colours->addRow(QStringLiteral("Line width:"), width);
    colours->addRow(QStringLiteral("Corners:"), roundRectPopUpButton_);
    auto* lines = new QHBoxLayout;
    for (auto [title, matrix] : { std::pair { "Arrow", arrowTypeMatrix_ },
             std::pair { "Placement", arrowOnLineMatrix_ }, std::pair { "Line", lineTypeMatrix_ } }) {
        auto* box = new QGroupBox(QString::fromLatin1(title));
        auto* layout = new QVBoxLayout(box);
        layout->addWidget(matrix);
        lines->addWidget(box);
    }
    auto* sizes = new QFormLayout;
    auto pair = [](QLineEdit* a, QLineEdit* b) {
        auto* row = new QHBoxLayout;
        row->addWidget(a);
        if (b)
            row->addWidget(b);
        row->addStretch();
        return row;
    };
    sizes->addRow(QStringLiteral("Size:"), pair(obectWidthTextField_, objectHeightTextField_));
    sizes->addRow(QStringLiteral("Angle:"), pair(objectAngleTextField_, nullptr));
    sizes->addRow(QStringLiteral("Export size:"), pair(exportedWidthField_, exportedHeightField_));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(colours);
    layout->addLayout(lines);
    layout->addLayout(sizes);

    graphViewColorWell_->setAction([this] { clickForeColorWell(); });
    backgroundColorWell_->setAction([this] { clickColorWell(); });
    connect(transparencySlider_, &QSlider::valueChanged, this, [this] {
        if (!transparencySlider_->signalsBlocked())
            moveSlider();
    });
    connect(lineWidthSlider_, &QSlider::valueChanged, this, [this] {
        if (!lineWidthSlider_->signalsBlocked())
            moveLineWidthSlider();
    });
    connect(transparencySlider_, &QSlider::sliderMoved, this, [this](int position) {
        transparencyTextField_->setText(QString::number(double(position) / kTransparencySliderScale, 'f', 2));
    });
    connect(lineWidthSlider_, &QSlider::sliderMoved, this, [this](int position) {
        lineWidthTextField_->setText(QString::number(double(position) / kLineWidthSliderScale, 'f', 1));
    });
    // Return takes the number and hands the keyboard back to the document; leaving the
    // field takes it too. A field left as it was posts nothing.
    const auto takeTyping = [this](QLineEdit* field, void (PLAttributesController::*enter)()) {
        connect(field, &QLineEdit::returnPressed, this, [this, field, enter] {
            if (field->isModified())
                (this->*enter)();
            giveKeyboardBack(true);
        });
        connect(field, &QLineEdit::editingFinished, this, [this, field, enter] {
            if (field->isModified())
                (this->*enter)();
            if (!transparencyTextField_->hasFocus() && !lineWidthTextField_->hasFocus())
                giveKeyboardBack(false);
        });
    };
    takeTyping(transparencyTextField_, &PLAttributesController::enterTransparencyTextField);
    takeTyping(lineWidthTextField_, &PLAttributesController::enterLineWidthTextField);
    arrowTypeMatrix_->setAction([this] { selectArrowTypeMatrix(); });
    arrowOnLineMatrix_->setAction([this] { selectArrowOnLineMatrix(); });
    lineTypeMatrix_->setAction([this] { selectLineTypeMatrix(); });
    connect(roundRectPopUpButton_, &QComboBox::activated, this, [this] { selectRoundRectPopUpButton(); });

    platform::MainWindowTracker::shared().registerWindow(this, false);
    platform::keepAboveDocuments(this);
    PLWindowFrame::autosave(this, QStringLiteral("PLAttributesFrame"));
    auto& center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, platform::WindowDidResignMainNotification, nullptr,
        [this](const platform::Notification& note) { mainWindowResigned(note.object); });
    // A closing window that never was main resigns nothing; the panels look all the same.
    center.addObserver(this, platform::WindowWillCloseNotification, nullptr,
        [this](const platform::Notification& note) { mainWindowResigned(note.object); });
    center.addObserver(this, PLGraphViewChangedAttributesNotification, nullptr,
        [this](const platform::Notification& note) { graphViewDidChange(note); });
    center.addObserver(this, PLGraphViewObjectAttributesNotification, nullptr,
        [this](const platform::Notification& note) { targetObjectDidChange(note); });
    setMainWindow(platform::MainWindowTracker::shared().mainWindow());
}

PLAttributesController::~PLAttributesController()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

PLAttributesController& PLAttributesController::sharedPLAttributesController()
{
    // Kept for the whole run; reachable, so never reported as lost.
    static PLAttributesController* shared = new PLAttributesController;
    return *shared;
}

void PLAttributesController::post(const QString& name)
{
    platform::NotificationCenter::defaultCenter().postNotification(name, this);
}

void PLAttributesController::clickForeColorWell()
{
    fSelectedColor_ = graphViewColorWell_->color();
    post(PLAttributesColorDidChangeNotification);
}

void PLAttributesController::clickColorWell()
{
    bool ok = false;
    const double alpha = std::clamp(transparencyTextField_->text().toDouble(&ok), 0.0, 1.0);
    const platform::Color c = backgroundColorWell_->color().withAlpha(ok ? alpha : 1.0);
    backgroundColorWell_->setColor(c);
    fSelectedBGColor_ = c;
    post(PLAttributesBGColorDidChangeNotification);
}

void PLAttributesController::moveSlider()
{
    transparencyTextField_->setText(
        QString::number(double(transparencySlider_->value()) / kTransparencySliderScale, 'f', 2));
    const double alpha = std::clamp(transparencyTextField_->text().toDouble(), 0.0, 1.0);
    const platform::Color c = backgroundColorWell_->color().withAlpha(alpha);
    backgroundColorWell_->setColor(c);
    fSelectedBGColor_ = c;
    post(PLAttributesBGColorDidChangeNotification);
}

void PLAttributesController::moveLineWidthSlider()
{
    lineWidthTextField_->setText(
        QString::number(double(lineWidthSlider_->value()) / kLineWidthSliderScale, 'f', 1));
    fSelectedLineWidth_ = lineWidthTextField_->text().toDouble();
    post(PLAttributesLineWidthDidChangeNotification);
}

namespace {

// The number a field holds, bounded to its slider's range; none for anything that is not
// a finite number.
std::optional<double> typedNumber(const QLineEdit& field, const QSlider& slider, int scale)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(field.text().trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return std::clamp(value, double(slider.minimum()) / scale, double(slider.maximum()) / scale);
}

} // namespace

void PLAttributesController::enterTransparencyTextField()
{
    const std::optional<double> alpha
        = typedNumber(*transparencyTextField_, *transparencySlider_, kTransparencySliderScale);
    if (!alpha) {
        QApplication::beep();
        showBGColor(fSelectedBGColor_);
        return;
    }
    {
        const QSignalBlocker blocker(transparencySlider_);
        transparencySlider_->setValue(int(std::lround(*alpha * kTransparencySliderScale)));
    }
    transparencyTextField_->setText(QString::number(*alpha, 'f', 2));
    // The well's colour with the field's alpha, as a pick in the well makes it.
    clickColorWell();
}

void PLAttributesController::enterLineWidthTextField()
{
    const std::optional<double> width
        = typedNumber(*lineWidthTextField_, *lineWidthSlider_, kLineWidthSliderScale);
    if (!width) {
        QApplication::beep();
        showLineWidth(fSelectedLineWidth_);
        return;
    }
    showLineWidth(*width);
    fSelectedLineWidth_ = lineWidthTextField_->text().toDouble();
    post(PLAttributesLineWidthDidChangeNotification);
}

bool PLAttributesController::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress
        && (watched == transparencyTextField_ || watched == lineWidthTextField_))
        takeKeyboardFor(static_cast<QLineEdit*>(watched));
    return QWidget::eventFilter(watched, event);
}

void PLAttributesController::takeKeyboardFor(QLineEdit* field)
{
    if (!field->isEnabled())
        return;
    if (QWindow* handle = windowHandle())
        handle->setFlag(Qt::WindowDoesNotAcceptFocus, false);
    activateWindow();
    field->setFocus(Qt::MouseFocusReason);
}

void PLAttributesController::giveKeyboardBack(bool activateMainWindow)
{
    QWindow* handle = windowHandle();
    if (!handle || handle->flags().testFlag(Qt::WindowDoesNotAcceptFocus))
        return;
    handle->setFlag(Qt::WindowDoesNotAcceptFocus, true);
    if (QWidget* main = platform::MainWindowTracker::shared().mainWindow(); main && activateMainWindow)
        main->activateWindow();
}

void PLAttributesController::selectArrowTypeMatrix()
{
    fSelectedArrowType_ = arrowTypeMatrix_->selectedRow();
    post(PLAttributesArrowDidChangeNotification);
}

void PLAttributesController::selectArrowOnLineMatrix()
{
    fSelectedArrowOnLine_ = arrowOnLineMatrix_->selectedRow();
    post(PLAttributesArrowDidChangeNotification);
}

void PLAttributesController::selectLineTypeMatrix()
{
    fSelectedLineType_ = lineTypeMatrix_->selectedRow();
    post(PLAttributesLineTypeDidChangeNotification);
}

void PLAttributesController::selectRoundRectPopUpButton()
{
    fSelectedRoundRect_ = roundRectPopUpButton_->currentIndex();
    post(PLAttributesRoundRectDidChangeNotification);
}

void PLAttributesController::showBGColor(const platform::Color& color)
{
    backgroundColorWell_->setColor(color);
    const QSignalBlocker blocker(transparencySlider_);
    transparencySlider_->setValue(int(std::lround(color.alphaComponent() * kTransparencySliderScale)));
    transparencyTextField_->setText(QString::number(color.alphaComponent(), 'f', 2));
}

void PLAttributesController::showLineWidth(double width)
{
    const QSignalBlocker blocker(lineWidthSlider_);
    lineWidthSlider_->setValue(int(std::lround(width * kLineWidthSliderScale)));
    lineWidthTextField_->setText(QString::number(width, 'f', 1));
}

void PLAttributesController::showArrow(qint64 value)
{
    fSelectedArrowType_ = value / 10;
    fSelectedArrowOnLine_ = value - 10 * fSelectedArrowType_;
    arrowTypeMatrix_->selectCellAtRow(int(fSelectedArrowType_));
    arrowOnLineMatrix_->selectCellAtRow(int(fSelectedArrowOnLine_));
}

void PLAttributesController::graphViewDidChange(const platform::Notification& note)
{
    const QVariantMap& info = note.userInfo;
    if (info.contains(PLPanelKey::sSelectedColor)) {
        fSelectedColor_ = info.value(PLPanelKey::sSelectedColor).value<platform::Color>();
        graphViewColorWell_->setColor(fSelectedColor_);
        graphViewColorWell_->setEnabled(true);
    }
    if (info.contains(PLPanelKey::sSelectedBGColor)) {
        fSelectedBGColor_ = info.value(PLPanelKey::sSelectedBGColor).value<platform::Color>();
        showBGColor(fSelectedBGColor_);
    }
    if (info.contains(PLPanelKey::sSelectedLineWidth)) {
        fSelectedLineWidth_ = info.value(PLPanelKey::sSelectedLineWidth).toDouble();
        showLineWidth(fSelectedLineWidth_);
    }
    if (info.contains(PLPanelKey::sSelectedArrow))
        showArrow(info.value(PLPanelKey::sSelectedArrow).toLongLong());
    if (info.contains(PLPanelKey::sSelectedLineType)) {
        fSelectedLineType_ = info.value(PLPanelKey::sSelectedLineType).toLongLong();
        lineTypeMatrix_->selectCellAtRow(int(fSelectedLineType_));
    }
    if (info.contains(PLPanelKey::sSelectedRoundRect)) {
        fSelectedRoundRect_ = info.value(PLPanelKey::sSelectedRoundRect).toLongLong();
        roundRectPopUpButton_->setCurrentIndex(int(fSelectedRoundRect_));
    }
}

void PLAttributesController::targetObjectDidChange(const platform::Notification& note)
{
    if (!isVisible())
        show();
    const QVariantMap& info = note.userInfo;
    const bool color = info.contains(PLPanelKey::sSelectedColor);
    const bool background = info.contains(PLPanelKey::sSelectedBGColor);
    const bool width = info.contains(PLPanelKey::sSelectedLineWidth);
    const bool arrow = info.contains(PLPanelKey::sSelectedArrow);
    const bool lineType = info.contains(PLPanelKey::sSelectedLineType);
    const bool rounding = info.contains(PLPanelKey::sSelectedRoundRect);
    graphViewColorWell_->setEnabled(color);
    for (QWidget* control :
        std::initializer_list<QWidget*> { backgroundColorWell_, transparencySlider_, transparencyTextField_ })
        control->setEnabled(background);
    lineWidthSlider_->setEnabled(width);
    lineWidthTextField_->setEnabled(width);
    arrowTypeMatrix_->setEnabled(arrow);
    arrowOnLineMatrix_->setEnabled(arrow);
    lineTypeMatrix_->setEnabled(lineType);
    roundRectPopUpButton_->setEnabled(rounding);
    // Present values are taken and shown as a one-value report would.
    graphViewDidChange(note);

    const bool rect = info.contains(PLPanelKey::sRectSize);
    obectWidthTextField_->setEnabled(rect);
    objectHeightTextField_->setEnabled(rect);
    if (rect) {
        fRectSize_ = info.value(PLPanelKey::sRectSize).value<platform::Size>();
        obectWidthTextField_->setText(points(fRectSize_.width));
        objectHeightTextField_->setText(points(fRectSize_.height));
    } else {
        obectWidthTextField_->setText(QStringLiteral("-"));
        objectHeightTextField_->setText(QStringLiteral("-"));
    }
    const bool angle = info.contains(PLPanelKey::sAngle);
    objectAngleTextField_->setEnabled(angle);
    if (angle) {
        fAngle_ = info.value(PLPanelKey::sAngle).toLongLong();
        objectAngleTextField_->setText(QString::number(fAngle_) + QChar(0x00BA));
    } else {
        objectAngleTextField_->setText(QStringLiteral("-"));
    }
    exportedWidthField_->setEnabled(true);
    exportedHeightField_->setEnabled(true);
    fExportedSize_ = info.value(PLPanelKey::sExportedSize).value<platform::Size>();
    const bool none = fExportedSize_.width == 0.0 && fExportedSize_.height == 0.0;
    exportedWidthField_->setText(none ? QStringLiteral("-") : points(fExportedSize_.width));
    exportedHeightField_->setText(none ? QStringLiteral("-") : points(fExportedSize_.height));
}

void PLAttributesController::mainWindowResigned(const void* resigning)
{
    if (!PLToolPaletteController::anyOtherWindowCanBecomeMain(resigning))
        close();
}

void PLAttributesController::setMainWindow(QWidget* window)
{
    if (PLDocumentWindow* documentWindow = PLDocumentWindow::windowOf(window))
        documentWindow->graphView().editor().noteAttributesToAttPalette();
}
