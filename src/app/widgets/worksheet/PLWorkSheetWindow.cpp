// The worksheet window's widgets, their layout and their wiring to the controller.
#include "app/widgets/worksheet/PLWorkSheetWindow.h"

#include "app/widgets/windows/PLFontInfoField.h"
#include "app/widgets/windows/PLMainTextView.h"
#include "app/widgets/windows/PLWorkSheetAccessories.h"
#include "document/PloriaDoc.h"
#include "document/widgets/PLDocumentWindow.h"
#include "document/widgets/PLGraphView.h"
#include "language/fread/EVTextFileWriter.h"
#include "platform/document/DocumentController.h"
#include "platform/runtime/FileDialogs.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/Strings.h"
#include "platform/widgets/ActionRegistry.h"
#include "platform/widgets/FloatingPanel.h"
#include "platform/widgets/MainWindowTracker.h"
#include "platform/widgets/WindowPlacement.h"
#include "shared/PLPrefKeys.h"
#include "shared/PLPrefModel.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QTextBlock>
#include <QVBoxLayout>

namespace {

PLWorkSheetWindow* gSharedWindow = nullptr;

const QString kInterface = QStringLiteral("PLLocalizable2");

QString text(const char* key)
{
    return platform::localizedString(QString::fromLatin1(key), kInterface);
}

void deleteSharedWindow()
{
    delete gSharedWindow;
    gSharedWindow = nullptr;
}

} // namespace

PLWorkSheetWindow& PLWorkSheetWindow::sharedPLWorkSheetController()
{
    if (!gSharedWindow) {
        gSharedWindow = new PLWorkSheetWindow;
        qAddPostRoutine(deleteSharedWindow);
    }
    return *gSharedWindow;
}

PLWorkSheetWindow::PLWorkSheetWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("PLWorkSheet"));
    setWindowTitle(text("ws_window_title"));
    buildLayout();
    connectControls();
    setToolTips();
    controller_.setCanvasResolver([this](PloriaDoc* doc) -> PLPlotCanvas* {
        PLGraphView* view = doc ? doc->graphView() : nullptr;
        canvas_.bind(view);
        return view ? &canvas_ : nullptr;
    });
    const QByteArray frame = QSettings().value(QStringLiteral("PLWorkSheetFrame")).toByteArray();
    const bool restored = !frame.isEmpty() && restoreGeometry(frame);
    platform::keepOnScreen(this, platform::FirstPlace::BesideMainWindow, [restored] { return restored; });

    auto& tracker = platform::MainWindowTracker::shared();
    tracker.registerWindow(this, false);
    platform::keepAboveDocuments(this);
    connect(&tracker, &platform::MainWindowTracker::mainWindowChanged, this,
        [this](QWidget* window) { followMainWindow(window); });
    platform::NotificationCenter::defaultCenter().addObserver(
        this, platform::WindowWillCloseNotification, nullptr, [this](const platform::Notification& note) {
            documentWindowWillClose(static_cast<QWidget*>(const_cast<void*>(note.object)));
        });
    // Saving, closing and printing write the editor's text into its slot first.
    platform::DocumentController::sharedDocumentController().setPendingEditsWriter(
        [this] { controller_.commitPendingEdits(controller_.fTargetDocument()); });
    platform::ActionRegistry::shared().addFallbackTarget(this);
    if (QWidget* main = tracker.mainWindow())
        followMainWindow(main);
}

PLWorkSheetWindow::~PLWorkSheetWindow()
{
    platform::ActionRegistry::shared().removeFallbackTarget(this);
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    platform::DocumentController::sharedDocumentController().setPendingEditsWriter({});
    if (gSharedWindow == this)
        gSharedWindow = nullptr;
}

void PLWorkSheetWindow::showWorkSheet()
{
    if (!isVisible())
        show();
    raise();
}

// --- layout ------------------------------------------------------------------------------------

void PLWorkSheetWindow::buildLayout()
{
    auto makeButton = [this](Button which, const char* key) {
        auto* b = new QPushButton(text(key), this);
        b->setAutoDefault(false);
        buttons_[std::size_t(which)] = b;
        return b;
    };
    auto* root = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    targetTextField_ = new QLineEdit(this);
    targetTextField_->setReadOnly(true);
    targetTextField_->setFocusPolicy(Qt::NoFocus);
    top->addWidget(targetTextField_, 1);
    top->addWidget(makeButton(Button::RecallExp, "ws_recall"));
    top->addWidget(makeButton(Button::ConstPop, "ws_constants"));
    top->addWidget(makeButton(Button::Header, "ws_header"));
    top->addWidget(makeButton(Button::Palette, "ws_palette"));
    root->addLayout(top);

    auto* slotsGrid = new QGridLayout;
    slotGroup_ = new QButtonGroup(this);
    static const char* const kSlotKeys[] = { "ws_slot_a", "ws_slot_b", "ws_slot_c", "ws_slot_e" };
    for (int i = 0; i < 4; ++i) {
        auto* radio = new QRadioButton(text(kSlotKeys[i]), this);
        slotGroup_->addButton(radio, i);
        slotButtons_[std::size_t(i)] = radio;
        auto* name = new QLineEdit(this);
        name->setReadOnly(true);
        name->setFocusPolicy(Qt::NoFocus);
        names_[std::size_t(i)] = name;
        auto* mark = new QLabel(QStringLiteral(" "), this);
        mark->setMinimumWidth(24);
        mark->setAlignment(Qt::AlignCenter);
        mark->setObjectName(QStringLiteral("syntaxMark%1").arg(i));
        marks_[std::size_t(i)] = mark;
        slotsGrid->addWidget(radio, i, 0);
        slotsGrid->addWidget(name, i, 1);
        slotsGrid->addWidget(mark, i, 2);
    }
    freadPopButton_ = new QComboBox(this);
    for (const char* key : { "ws_fread_none", "ws_fread_a", "ws_fread_b", "ws_fread_c", "ws_fread_external" })
        freadPopButton_->addItem(text(key));
    slotsGrid->addWidget(new QLabel(text("ws_fread"), this), 4, 0);
    slotsGrid->addWidget(freadPopButton_, 4, 1);
    root->addLayout(slotsGrid);

    auto* sourceButtons = new QHBoxLayout;
    sourceButtons->addWidget(makeButton(Button::AddFile, "ws_add_file"));
    sourceButtons->addWidget(makeButton(Button::Remove, "ws_remove"));
    sourceButtons->addWidget(makeButton(Button::Syntax, "ws_syntax"));
    sourceButtons->addWidget(makeButton(Button::UpdateData, "ws_update_data"));
    sourceButtons->addWidget(makeButton(Button::Results, "ws_results"));
    sourceButtons->addStretch(1);
    root->addLayout(sourceButtons);

    mainTextView_ = new PLMainTextView(this);
    mainTextView_->setObjectName(QStringLiteral("mainTextView"));
    mainTextView_->setLineWrapMode(QPlainTextEdit::NoWrap);
    mainTextView_->setUndoRedoEnabled(true);
    mainTextView_->setTabChangesFocus(false);
    mainTextView_->setCurrentSlotProvider([this] {
        const PloriaDoc* doc = controller_.fTargetDocument();
        return doc ? int(std::clamp<qint64>(doc->currentSource(), 0, 3)) : 0;
    });
    mainTextView_->installEventFilter(this);
    mainTextView_->setMinimumHeight(180);
    auto* editorRow = new QHBoxLayout;
    editorRow->addWidget(mainTextView_, 1);
    root->addLayout(editorRow, 1);

    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(makeButton(Button::PutDateAndTime, "ws_put_date"));
    dateRow->addWidget(makeButton(Button::DateAndTimeFormat, "ws_date_format"));
    currentDateFormatTextField_ = new QLineEdit(this);
    currentDateFormatTextField_->setReadOnly(true);
    currentDateFormatTextField_->setFocusPolicy(Qt::NoFocus);
    dateRow->addWidget(currentDateFormatTextField_, 1);
    fontInfoField_ = new PLFontInfoField(this);
    fontInfoField_->setMainTextView(mainTextView_);
    mainTextView_->setFontInfoField(fontInfoField_);
    mainTextView_->setProgressMonitor(&progress_);
    fontInfoField_->showFont(mainTextView_->font());
    dateRow->addWidget(fontInfoField_);
    dateRow->addWidget(makeButton(Button::OpenHelpBook, "ws_help"));
    root->addLayout(dateRow);

    auto* titles = new QGridLayout;
    static const char* const kTitleKeys[] = { "ws_title", "ws_x_label", "ws_y_label", "ws_y2_label" };
    for (int i = 0; i < 4; ++i) {
        auto* field = new QLineEdit(this);
        fields_[std::size_t(i)] = field;
        titles->addWidget(new QLabel(text(kTitleKeys[i]), this), i / 2, (i % 2) * 2);
        titles->addWidget(field, i / 2, (i % 2) * 2 + 1);
    }
    root->addLayout(titles);

    auto* scales = new QGridLayout;
    static const char* const kAxisKeys[] = { "ws_axis_x", "ws_axis_y", "ws_axis_y2" };
    scales->addWidget(new QLabel(text("ws_min"), this), 0, 3);
    scales->addWidget(new QLabel(text("ws_max"), this), 0, 4);
    scales->addWidget(new QLabel(text("ws_div"), this), 0, 5);
    for (int axis = 0; axis < 3; ++axis) {
        scales->addWidget(new QLabel(text(kAxisKeys[axis]), this), axis + 1, 0);
        scaleGroups_[std::size_t(axis)] = new QButtonGroup(this);
        for (int column = 0; column < 2; ++column) {
            auto* b = new QRadioButton(text(column == 0 ? "ws_log" : "ws_lin"), this);
            scaleGroups_[std::size_t(axis)]->addButton(b, column);
            scaleButtons_[std::size_t(axis * 2 + column)] = b;
            scales->addWidget(b, axis + 1, 1 + column);
        }
        for (int k = 0; k < 3; ++k) {
            auto* field = new QLineEdit(this);
            field->setMaximumWidth(110);
            fields_[std::size_t(4 + axis * 3 + k)] = field;
            scales->addWidget(field, axis + 1, 3 + k);
        }
    }
    root->addLayout(scales);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(makeButton(Button::AutoScale, "ws_auto_scale"));
    bottom->addWidget(makeButton(Button::ScaleClear, "ws_scale_clear"));
    graphSizePopButton_ = new QComboBox(this);
    for (const char* key : { "ws_size_0", "ws_size_1", "ws_size_fit", "ws_size_custom", "ws_size_multi" })
        graphSizePopButton_->addItem(text(key));
    bottom->addWidget(graphSizePopButton_);
    bottom->addWidget(makeButton(Button::Config, "ws_config"));
    bottom->addStretch(1);
    keepAttributesBox_ = new QGroupBox(this);
    auto* keepLayout = new QHBoxLayout(keepAttributesBox_);
    keepLayout->setContentsMargins(6, 2, 6, 2);
    keepAttributesButton_ = new QCheckBox(text("ws_keep_attributes"), keepAttributesBox_);
    keepLayout->addWidget(keepAttributesButton_);
    bottom->addWidget(keepAttributesBox_);
    auto* plot = makeButton(Button::Plot, "ws_create");
    plot->setDefault(false);
    // The button is as wide as its longer title and the check box keeps its place while
    // hidden, so the buttons stay where they are as the plot choice changes.
    plot->setMinimumWidth(std::max(plot->sizeHint().width(),
        plot->fontMetrics().horizontalAdvance(text("ws_update").remove(u'&')) + 24));
    QSizePolicy keepPolicy = keepAttributesBox_->sizePolicy();
    keepPolicy.setRetainSizeWhenHidden(true);
    keepAttributesBox_->setSizePolicy(keepPolicy);
    bottom->addWidget(plot);
    root->addLayout(bottom);

    PLWorkSheetAccessories::Buttons handed;
    handed.recallExpPopButton = button(Button::RecallExp);
    handed.constPopButton = button(Button::ConstPop);
    handed.headerPopButton = button(Button::Header);
    handed.dateAndTimeFormatPopButton = button(Button::DateAndTimeFormat);
    handed.putDateAndTimeButton = button(Button::PutDateAndTime);
    handed.resultsButton = button(Button::Results);
    handed.configButton = button(Button::Config);
    handed.paletteButton = button(Button::Palette);
    handed.openHelpBookButton = button(Button::OpenHelpBook);
    accessories_ = new PLWorkSheetAccessories(controller_, *this, mainTextView_, handed, this);
    editorRow->addWidget(accessories_->toolPalleteDrawer());
    // The keypad opens beside the editor the way a drawer slides out: the window grows by
    // its width rather than squeezing the editor, and shrinks back when it closes.
    accessories_->toolPalleteDrawer()->installEventFilter(this);
    // Typing after the worksheet is brought forward goes into the text.
    mainTextView_->setFocus(Qt::OtherFocusReason);
}

void PLWorkSheetWindow::connectControls()
{
    connect(mainTextView_, &QPlainTextEdit::textChanged, this, [this] { controller_.textDidChange(); });
    for (int f = 0; f < kPLWSFieldCount; ++f) {
        connect(fields_[std::size_t(f)], &QLineEdit::textEdited, this,
            [this, f](const QString& t) { controller_.controlTextDidChange(PLWSField(f), t); });
    }
    connect(slotGroup_, &QButtonGroup::idClicked, this, [this](int row) { controller_.changeData(row); });
    for (int axis = 0; axis < 3; ++axis) {
        connect(scaleGroups_[std::size_t(axis)], &QButtonGroup::idClicked, this,
            [this, axis](int column) { controller_.setKindOfScale(axis, column); });
    }
    connect(freadPopButton_, &QComboBox::activated, this,
        [this](int item) { controller_.selectFreadTarget(item); });
    connect(graphSizePopButton_, &QComboBox::activated, this,
        [this](int index) { controller_.graphSizeChanged(index); });
    connect(keepAttributesButton_, &QCheckBox::clicked, this,
        [this](bool checked) { controller_.keepAttributesClicked(checked); });
    connect(button(Button::Plot), &QPushButton::clicked, this, [this] { controller_.doPlot(); });
    connect(button(Button::AutoScale), &QPushButton::clicked, this,
        [this] { controller_.doAutoScale(PLWSSender::AutoScaleButton); });
    connect(button(Button::ScaleClear), &QPushButton::clicked, this, [this] { controller_.doScaleClear(); });
    connect(button(Button::AddFile), &QPushButton::clicked, this, [this] { controller_.addFile(); });
    connect(
        button(Button::Remove), &QPushButton::clicked, this, [this] { controller_.removeSelectedItem(); });
    connect(button(Button::Syntax), &QPushButton::clicked, this, [this] { controller_.syntaxCheck(); });
    connect(button(Button::UpdateData), &QPushButton::clicked, this, [this] { controller_.doUpdateData(); });
}

void PLWorkSheetWindow::setToolTips()
{
    const std::pair<QWidget*, const char*> tips[] = {
        { mainTextView_, "toolTipWS01" },
        { button(Button::Header), "toolTipWS02" },
        { button(Button::RecallExp), "toolTipWS03" },
        { button(Button::ConstPop), "toolTipWS04" },
        { freadPopButton_, "toolTipWS05" },
        { button(Button::AddFile), "toolTipWS06" },
        { button(Button::Config), "toolTipWS07" },
        { button(Button::Syntax), "toolTipWS08" },
        { button(Button::PutDateAndTime), "toolTipWS09" },
        { button(Button::Plot), "toolTipWS10" },
        { button(Button::AutoScale), "toolTipWS11" },
        { button(Button::Results), "toolTipWS13" },
        { currentDateFormatTextField_, "toolTipWS14" },
        { button(Button::UpdateData), "toolTipWS15" },
        { button(Button::OpenHelpBook), "toolTipWS16" },
        { button(Button::DateAndTimeFormat), "toolTipWS17" },
        { fontInfoField_, "toolTipWS18" },
        { keepAttributesButton_, "toolTipWS19" },
    };
    for (const auto& [widget, key] : tips)
        widget->setToolTip(text(key));
}

// --- binding ---------------------------------------------------------------------------------------

void PLWorkSheetWindow::followMainWindow(QWidget* window)
{
    if (!window) {
        // The tracker gives up the main window only when no other window can take it; the
        // window that is closing still counts as visible, so it is not asked again.
        controller_.mainWindowResigned(false);
        return;
    }
    PLDocumentWindow* documentWindow = PLDocumentWindow::windowOf(window);
    controller_.setMainWindow(documentWindow ? &documentWindow->document() : nullptr);
}

void PLWorkSheetWindow::documentWindowWillClose(QWidget* window)
{
    if (window == this)
        return;
    PLDocumentWindow* documentWindow = PLDocumentWindow::windowOf(window);
    if (!documentWindow || &documentWindow->document() != controller_.fTargetDocument())
        return;
    controller_.targetWindowWillClose(
        &documentWindow->document(), platform::MainWindowTracker::shared().mainWindow() == window);
}

bool PLWorkSheetWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mainTextView_ && event->type() == QEvent::FocusOut)
        controller_.textDidEndEditing();
    if (watched == accessories_->toolPalleteDrawer()
        && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        fitKeypadDrawer(event->type() == QEvent::Show);
    return QWidget::eventFilter(watched, event);
}

void PLWorkSheetWindow::fitKeypadDrawer(bool open)
{
    if (!isVisible())
        return;
    if (!open) {
        if (drawerWidth_ > 0)
            resize(width() - drawerWidth_, height());
        drawerWidth_ = 0;
        return;
    }
    if (drawerWidth_ > 0)
        return;
    QWidget* drawer = accessories_->toolPalleteDrawer();
    drawerWidth_ = drawer->sizeHint().width() + layout()->spacing();
    QRect wanted(geometry().topLeft(), QSize(width() + drawerWidth_, height()));
    // Where the screen ends on the right the window moves left to make room.
    if (const QScreen* where = screen()) {
        const QRect available = where->availableGeometry();
        if (wanted.right() > available.right())
            wanted.moveRight(std::max(available.right(), available.left() + wanted.width() - 1));
        if (wanted.left() < available.left())
            wanted.moveLeft(available.left());
    }
    setGeometry(wanted);
}

bool PLWorkSheetWindow::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        controller_.windowDidBecomeKey();
    return QWidget::event(event);
}

void PLWorkSheetWindow::closeEvent(QCloseEvent* event)
{
    controller_.windowWillClose();
    QSettings().setValue(QStringLiteral("PLWorkSheetFrame"), saveGeometry());
    QWidget::closeEvent(event);
}

// --- menu commands ---------------------------------------------------------------------------------

bool PLWorkSheetWindow::respondsToAction(const QString& id) const
{
    return id == PLWorkSheetAction::kAddFile || id == PLWorkSheetAction::kSaveAsTextFile
        || id == PLWorkSheetAction::kSaveData;
}

bool PLWorkSheetWindow::validateAction(const QString& id, QAction&)
{
    if (!isVisible() || !controller_.fTargetDocument())
        return false;
    if (id == PLWorkSheetAction::kAddFile)
        return controller_.controls().addFile;
    const PLWorkSheetFacts facts = controller_.facts();
    return PLWorkSheetControlState::slotHoldsData(facts, facts.currentSlot);
}

void PLWorkSheetWindow::performAction(const QString& id, QAction&)
{
    if (id == PLWorkSheetAction::kAddFile)
        controller_.addFile();
    else if (id == PLWorkSheetAction::kSaveAsTextFile)
        controller_.saveAsTextFile();
    else if (id == PLWorkSheetAction::kSaveData)
        controller_.saveData();
}

// --- PLWorkSheetView ---------------------------------------------------------------------------------

void PLWorkSheetWindow::setFieldText(PLWSField field, const QString& t)
{
    QLineEdit* f = fieldWidget(field);
    if (f->text() != t)
        f->setText(t);
}

void PLWorkSheetWindow::selectFieldText(PLWSField field)
{
    QLineEdit* f = fieldWidget(field);
    f->setFocus(Qt::OtherFocusReason);
    f->selectAll();
}

void PLWorkSheetWindow::showScaleType(int axis, qint64 type)
{
    const QSignalBlocker block(scaleGroups_[std::size_t(axis)]);
    scaleButton(axis, type == 0 ? 0 : 1)->setChecked(true);
}

void PLWorkSheetWindow::showGraphSize(qint64 index)
{
    const QSignalBlocker block(graphSizePopButton_);
    graphSizePopButton_->setCurrentIndex(int(index));
}

void PLWorkSheetWindow::showTargetName(const QString& name)
{
    targetTextField_->setText(name);
}

void PLWorkSheetWindow::showMark(int slot, const QString& t, PLMarkColor color)
{
    QLabel* mark = syntaxMark(slot);
    mark->setText(t);
    const char* css = color == PLMarkColor::Blue ? "color: blue;"
        : color == PLMarkColor::Red              ? "color: red;"
                                                 : "color: white;";
    mark->setStyleSheet(QString::fromLatin1(css));
}

void PLWorkSheetWindow::showDataName(int slot, const QString& name, bool greyed)
{
    QLineEdit* cell = dataName(slot);
    cell->setText(name);
    cell->setStyleSheet(greyed ? QStringLiteral("color: lightgray;") : QStringLiteral("color: black;"));
}

void PLWorkSheetWindow::showDateFormat(const QString& t)
{
    currentDateFormatTextField_->setText(t);
}

void PLWorkSheetWindow::showCurrentSlot(int slot)
{
    const QSignalBlocker block(slotGroup_);
    slotButton(std::clamp(slot, 0, 3))->setChecked(true);
}

void PLWorkSheetWindow::showFreadItem(int item)
{
    const QSignalBlocker block(freadPopButton_);
    freadPopButton_->setCurrentIndex(item);
}

void PLWorkSheetWindow::applyControls(const PLWorkSheetControls& k)
{
    const std::pair<Button, bool> states[] = {
        { Button::AddFile, k.addFile },
        { Button::Remove, k.remove },
        { Button::Syntax, k.syntax },
        { Button::UpdateData, k.updateData },
        { Button::RecallExp, k.recallExp },
        { Button::ConstPop, k.constPop },
        { Button::Palette, k.palette },
        { Button::PutDateAndTime, k.putDateAndTime },
        { Button::DateAndTimeFormat, k.dateAndTimeFormatPop },
        { Button::Results, k.results },
        { Button::AutoScale, k.autoScale },
        { Button::Config, k.config },
        { Button::Plot, k.plot },
        { Button::ScaleClear, k.scaleClear },
    };
    for (const auto& [which, enabled] : states)
        button(which)->setEnabled(enabled);
    freadPopButton_->setEnabled(k.freadPop);
    keepAttributesBox_->setVisible(k.keepVisible);
    {
        const QSignalBlocker block(keepAttributesButton_);
        keepAttributesButton_->setChecked(k.keepChecked);
    }
    keepAttributesButton_->setEnabled(k.keepEnabled);
    button(Button::Plot)->setText(platform::localizedString(k.plotTitleKey, kInterface));
    for (int axis = 0; axis < 3; ++axis) {
        scaleButton(axis, 0)->setEnabled(k.scaleSwitch[std::size_t(axis)]);
        scaleButton(axis, 1)->setEnabled(k.scaleSwitch[std::size_t(axis)]);
        fieldWidget(minFieldOfAxis(axis))->setEnabled(k.minField[std::size_t(axis)]);
        fieldWidget(maxFieldOfAxis(axis))->setEnabled(k.maxField[std::size_t(axis)]);
        fieldWidget(divFieldOfAxis(axis))->setEnabled(k.divField[std::size_t(axis)]);
    }
    fieldWidget(PLWSField::Y2Label)->setEnabled(k.y2Label);
}

QString PLWorkSheetWindow::editorText() const
{
    return mainTextView_->wholeText();
}

qsizetype PLWorkSheetWindow::editorLength() const
{
    return mainTextView_->wholeLength();
}

void PLWorkSheetWindow::setEditorText(const QString& text, qsizetype length)
{
    const QStringView shown = QStringView(text).first(std::clamp<qsizetype>(length, 0, text.size()));
    if (!mainTextView_->shows(shown))
        mainTextView_->showText(text, shown.size());
}

void PLWorkSheetWindow::selectEditorRange(platform::Range range)
{
    // A fault far down a long text is selected once the text is all there.
    mainTextView_->finishFilling();
    // QPlainTextEdit counts positions in UTF-16 units, as the range does; only its line
    // separators differ, and a plain text holds none.
    QTextCursor cursor = mainTextView_->textCursor();
    const int end = mainTextView_->document()->characterCount() - 1;
    cursor.setPosition(std::clamp(int(range.location), 0, end));
    cursor.setPosition(std::clamp(int(range.location + range.length), 0, end), QTextCursor::KeepAnchor);
    mainTextView_->setTextCursor(cursor);
    mainTextView_->ensureCursorVisible();
}

QByteArray PLWorkSheetWindow::editorRtf() const
{
    return EVRtfFromPlainText(editorText());
}

std::optional<QStringList> PLWorkSheetWindow::runOpenPanel(const QStringList& extensions)
{
    platform::FilePanelRequest request;
    request.title = text("ws_open_panel");
    QStringList patterns;
    for (const QString& e : extensions)
        patterns << QStringLiteral("*.") + e << QStringLiteral("*.") + e.toUpper();
    request.nameFilters = { text("ws_data_files") + QStringLiteral(" (") + patterns.join(u' ') + u')' };
    request.allowsMultipleSelection = true;
    request.parentWindow = this;
    const QStringList chosen = platform::FileDialogs::runOpenPanel(request);
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

std::optional<QString> PLWorkSheetWindow::runSavePanel(
    const QString& proposedName, const QString& folder, const QString& extension)
{
    platform::FilePanelRequest request;
    request.title = text("ws_save_panel");
    request.directory = folder;
    request.fileName = proposedName;
    request.nameFilters = { text("ws_data_files") + QStringLiteral(" (*.") + extension + u')' };
    request.parentWindow = this;
    QString path = platform::FileDialogs::runSavePanel(request);
    if (path.isEmpty())
        return std::nullopt;
    if (!path.endsWith(u'.' + extension, Qt::CaseInsensitive))
        path += u'.' + extension;
    return path;
}

platform::ProgressMonitor* PLWorkSheetWindow::progressMonitor()
{
    return &progress_;
}

void PLWorkSheetWindow::closeKeypadDrawer()
{
    accessories_->closeKeypadDrawer();
}

QPlainTextEdit* PLWorkSheetWindow::mainTextView() const
{
    return mainTextView_;
}

void PLWorkSheetWindow::closeWindow()
{
    close();
}
