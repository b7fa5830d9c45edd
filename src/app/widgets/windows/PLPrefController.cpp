// The preferences window: building its controls and the mapping of each control to its
// preference key in both directions.
#include "app/widgets/windows/PLPrefController.h"

#include "app/widgets/windows/PLWindowSeams.h"
#include "app/worksheet/PLDateSample.h"
#include "document/widgets/PLWindowFrame.h"
#include "platform/runtime/NotificationCenter.h"
#include "shared/PLPrefModel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Encoding numbers in the order of the encoding pop-up's items.
constexpr int kEncodingOfItem[] = { 0, 8, 3, 10, 4, 30 };
constexpr int kEncodingItems = 6;
// Significant figures offered for results: item 0 means 3 figures.
constexpr int kFewestFigures = 3;
constexpr int kMostFigures = 15;
// Every data date format from the eighth item on stands for the same format.
constexpr int kLastDataDateFormat = 7;
// A graph side in points; the graph builders divide by it, so 0 is never stored.
constexpr int kLargestGraphSide = 14400;

PLPrefModel& prefs()
{
    return *gPrefs;
}

QButtonGroup* radioGroup(QWidget* owner, QBoxLayout* layout, const QStringList& titles)
{
    auto* group = new QButtonGroup(owner);
    for (int i = 0; i < titles.size(); ++i) {
        auto* button = new QRadioButton(titles.at(i), owner);
        group->addButton(button, i);
        layout->addWidget(button);
    }
    return group;
}

QComboBox* popUp(QWidget* owner, const QStringList& titles)
{
    auto* box = new QComboBox(owner);
    box->addItems(titles);
    return box;
}

void check(QButtonGroup* group, int id)
{
    if (QAbstractButton* button = group->button(std::clamp(id, 0, int(group->buttons().size()) - 1)))
        button->setChecked(true);
}

void showItem(QComboBox* box, int item)
{
    box->setCurrentIndex(std::clamp(item, 0, box->count() - 1));
}

} // namespace

PLPrefController* PLPrefController::sharedPLPrefController()
{
    static PLPrefController* shared = nullptr;
    if (!shared)
        shared = new PLPrefController();
    return shared;
}

PLPrefController::PLPrefController(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("PLPrefController"));
    PLWindowFrame::autosave(this, QStringLiteral("PLPrefFrame"));
    setWindowTitle(tr("Preferences"));
    buildWindow();
    connectControls();
    setPrefToPanel();
}

PLPrefController::~PLPrefController() = default;

void PLPrefController::showWindow()
{
    setPrefToPanel();
    show();
    raise();
    activateWindow();
}

int PLPrefController::itemForEncoding(int encoding)
{
    for (int item = 0; item < kEncodingItems - 1; ++item) {
        if (kEncodingOfItem[item] == encoding)
            return item;
    }
    return kEncodingItems - 1;
}

int PLPrefController::encodingForItem(int item)
{
    if (item < 0 || item >= kEncodingItems)
        return kEncodingOfItem[kEncodingItems - 1];
    return kEncodingOfItem[item];
}

void PLPrefController::buildWindow()
{
    auto* grid = new QGridLayout(this);

    // Source text files.
    auto* files = new QGroupBox(tr("Data text files"), this);
    auto* filesLayout = new QVBoxLayout(files);
    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(new QLabel(tr("Save as:"), files));
    sourceFileTypeMatrix = radioGroup(files, typeRow, { tr("RTF"), tr("Plain text") });
    filesLayout->addLayout(typeRow);
    auto* encoRow = new QHBoxLayout;
    encoRow->addWidget(new QLabel(tr("Encoding:"), files));
    sourceEncoPopUpButton = popUp(files,
        { tr("Detect when reading"), tr("Shift JIS"), tr("EUC (Japanese)"), tr("Unicode (UTF-16)"),
            tr("UTF-8"), tr("Mac OS Roman") });
    encoRow->addWidget(sourceEncoPopUpButton);
    filesLayout->addLayout(encoRow);
    sourceStringsTreatmentButton = new QCheckBox(tr("Read text fields of fread data as labels"), files);
    sourceConvTabToSpaceButton = new QCheckBox(tr("Convert tabs to spaces when pasting"), files);
    sourceConvNBSPToSpaceButton = new QCheckBox(tr("Convert no-break spaces to spaces"), files);
    sourceRemoveCommaButton = new QCheckBox(tr("Remove commas"), files);
    for (QWidget* w : { static_cast<QWidget*>(sourceStringsTreatmentButton),
             static_cast<QWidget*>(sourceConvTabToSpaceButton),
             static_cast<QWidget*>(sourceConvNBSPToSpaceButton),
             static_cast<QWidget*>(sourceRemoveCommaButton) })
        filesLayout->addWidget(w);
    grid->addWidget(files, 0, 0);

    // Default font of new texts.
    auto* font = new QGroupBox(tr("Default font"), this);
    auto* fontLayout = new QHBoxLayout(font);
    changeFontTextView = new QLabel(font);
    changeFontTextView->setMinimumWidth(220);
    changeFontTextView->setFrameShape(QFrame::StyledPanel);
    changeFontPushButton = new QPushButton(tr("Change Font..."), font);
    fontLayout->addWidget(changeFontTextView, 1);
    fontLayout->addWidget(changeFontPushButton);
    grid->addWidget(font, 1, 0);

    // New graphs.
    auto* graphs = new QGroupBox(tr("New graphs"), this);
    auto* graphsLayout = new QVBoxLayout(graphs);
    auto* axisRow = new QHBoxLayout;
    axisRow->addWidget(new QLabel(tr("Axes:"), graphs));
    axisTypeMatrix = radioGroup(
        graphs, axisRow, { tr("Crossing"), tr("Frame"), tr("Frame and grid"), tr("Filled grid") });
    graphsLayout->addLayout(axisRow);
    zeroLineInFrameButton = new QCheckBox(tr("Zero line inside the frame"), graphs);
    setBackY2Button = new QCheckBox(tr("Second Y axis behind the first"), graphs);
    graphsLayout->addWidget(zeroLineInFrameButton);
    graphsLayout->addWidget(setBackY2Button);
    auto* symbolRow = new QHBoxLayout;
    symbolRow->addWidget(new QLabel(tr("Curves:"), graphs));
    symbolLineMatrix = radioGroup(graphs, symbolRow, { tr("Symbols"), tr("Symbols and lines"), tr("Lines") });
    graphsLayout->addLayout(symbolRow);
    symbolLineColoredButton = new QCheckBox(tr("Coloured symbols and lines"), graphs);
    graphsLayout->addWidget(symbolLineColoredButton);
    auto* sizeRow = new QHBoxLayout;
    graphSizeTypeButton = popUp(graphs, { tr("Custom size"), tr("Size in multiple graphs") });
    cusGSizeWidthTextField = new QLineEdit(graphs);
    cusGSizeHeightTextField = new QLineEdit(graphs);
    for (QLineEdit* field : { cusGSizeWidthTextField, cusGSizeHeightTextField }) {
        field->setValidator(new QIntValidator(1, kLargestGraphSide, field));
        field->setMaximumWidth(70);
    }
    sizeRow->addWidget(graphSizeTypeButton);
    sizeRow->addWidget(new QLabel(tr("W:"), graphs));
    sizeRow->addWidget(cusGSizeWidthTextField);
    sizeRow->addWidget(new QLabel(tr("H:"), graphs));
    sizeRow->addWidget(cusGSizeHeightTextField);
    graphsLayout->addLayout(sizeRow);
    auto* multiRow = new QHBoxLayout;
    multiRow->addWidget(new QLabel(tr("Multiple graphs:"), graphs));
    multiGraphTypeMatrix = radioGroup(graphs, multiRow, { tr("One per curve"), tr("One per segment") });
    graphsLayout->addLayout(multiRow);
    grid->addWidget(graphs, 0, 1, 2, 1);

    // Legends and data labels.
    auto* labels = new QGroupBox(tr("Legends and data labels"), this);
    auto* labelsLayout = new QFormLayout(labels);
    regendDataLabelInitShownButton = popUp(labels, { tr("Labels at the curves"), tr("Legend"), tr("None") });
    labelsLayout->addRow(tr("Show:"), regendDataLabelInitShownButton);
    regendFixedSSizeButton = new QCheckBox(tr("Legend symbols at a fixed size"), labels);
    labelsLayout->addRow(regendFixedSSizeButton);
    dataLabelDefaultStrTextField = new QLineEdit(labels);
    labelsLayout->addRow(tr("Default data label:"), dataLabelDefaultStrTextField);
    dataLabelUseOnlyFirstSegmentButton = new QCheckBox(tr("Label only the first segment"), labels);
    labelsLayout->addRow(dataLabelUseOnlyFirstSegmentButton);
    grid->addWidget(labels, 2, 0);

    // Bars over text labels.
    auto* bars = new QGroupBox(tr("Text-label graphs"), this);
    auto* barsLayout = new QVBoxLayout(bars);
    barUseButton = new QCheckBox(tr("Draw bars"), bars);
    barsLayout->addWidget(barUseButton);
    auto* arrgtRow = new QHBoxLayout;
    barArrgtMatrix = radioGroup(bars, arrgtRow, { tr("Side by side"), tr("Piled") });
    barsLayout->addLayout(arrgtRow);
    valueOnBarButton = new QCheckBox(tr("Values on bars"), bars);
    barsLayout->addWidget(valueOnBarButton);
    grid->addWidget(bars, 2, 1);

    // Indexation.
    auto* index = new QGroupBox(tr("INDEX"), this);
    auto* indexLayout = new QVBoxLayout(index);
    auto* valueRow = new QHBoxLayout;
    valueRow->addWidget(new QLabel(tr("Reference value:"), index));
    IndexationValueMatrix = radioGroup(index, valueRow, { tr("1"), tr("100") });
    indexLayout->addLayout(valueRow);
    auto* posRow = new QHBoxLayout;
    posRow->addWidget(new QLabel(tr("Reference row:"), index));
    IndexationRefPosMatrix = radioGroup(index, posRow, { tr("First"), tr("Last") });
    indexLayout->addLayout(posRow);
    grid->addWidget(index, 3, 0);

    // Dates.
    auto* dates = new QGroupBox(tr("Dates"), this);
    auto* datesLayout = new QGridLayout(dates);
    auto* choiceColumn = new QVBoxLayout;
    dateFormatChoiceMatrix = radioGroup(dates, choiceColumn, { tr("Fixed format:"), tr("Locale styles:") });
    datesLayout->addLayout(choiceColumn, 0, 0, 2, 1);
    dateFormatPopUpButton = popUp(dates,
        { QStringLiteral("yy/MM/dd-HH:mm:ss"), QStringLiteral("yy/MM/dd-HH:mm"), QStringLiteral("yy/MM/dd"),
            QStringLiteral("yyyy/MM/dd-HH:mm:ss"), QStringLiteral("yyyy/MM/dd-HH:mm"),
            QStringLiteral("yyyy/MM/dd"), QStringLiteral("dd-MMM-yy"), QStringLiteral("MMM-dd-yy") });
    datesLayout->addWidget(dateFormatPopUpButton, 0, 1, 1, 2);
    stdDateFormatStylePopUpButton = popUp(dates, { tr("Long date"), tr("Medium date"), tr("Short date") });
    stdTimeFormatStylePopUpButton = popUp(dates, { tr("Medium time"), tr("Short time"), tr("No time") });
    datesLayout->addWidget(stdDateFormatStylePopUpButton, 1, 1);
    datesLayout->addWidget(stdTimeFormatStylePopUpButton, 1, 2);
    stdDateTimeFormatDispTextField = new QLabel(dates);
    stdDateTimeFormatDispTextField->setTextFormat(Qt::PlainText);
    datesLayout->addWidget(stdDateTimeFormatDispTextField, 2, 1, 1, 2);
    datesLayout->addWidget(new QLabel(tr("Axis labels:"), dates), 3, 0);
    axisLabelDateFormatPopUpButton = popUp(dates, { tr("Month names"), tr("Month numbers") });
    datesLayout->addWidget(axisLabelDateFormatPopUpButton, 3, 1, 1, 2);
    grid->addWidget(dates, 3, 1);

    // Calculation results.
    auto* results = new QGroupBox(tr("Calculation results"), this);
    auto* resultsLayout = new QFormLayout(results);
    delimiterPopUpButton = popUp(results, { tr("Space"), tr("Comma") });
    resultsLayout->addRow(tr("Delimiter:"), delimiterPopUpButton);
    QStringList figures;
    for (int n = kFewestFigures; n <= kMostFigures; ++n)
        figures << QString::number(n);
    sigFiguresPopUpBuutton = popUp(results, figures);
    resultsLayout->addRow(tr("Significant figures:"), sigFiguresPopUpBuutton);
    attachHeadersButton = new QCheckBox(tr("Start with the header lines"), results);
    outPutBindingDoubleQuotButton = new QCheckBox(tr("Put text labels between double quotes"), results);
    resultsLayout->addRow(attachHeadersButton);
    resultsLayout->addRow(outPutBindingDoubleQuotButton);
    grid->addWidget(results, 4, 0);

    revertButton = new QPushButton(tr("Revert to Defaults"), this);
    grid->addWidget(revertButton, 4, 1, Qt::AlignRight | Qt::AlignBottom);
}

void PLPrefController::connectControls()
{
    auto onGroup = [this](QButtonGroup* group, auto store) {
        connect(group, &QButtonGroup::idClicked, this, [this, store](int id) {
            if (!filling_)
                store(id);
        });
    };
    auto onBox = [this](QCheckBox* box, auto store) {
        connect(box, &QCheckBox::toggled, this, [this, store](bool on) {
            if (!filling_)
                store(on);
        });
    };
    auto onPopUp = [this](QComboBox* box, auto store) {
        connect(box, &QComboBox::activated, this, [this, store](int item) {
            if (!filling_)
                store(item);
        });
    };
    auto boolKey = [](const QString& key) { return [key](bool on) { prefs().setPrefsBool(on, key); }; };
    auto intStateKey
        = [](const QString& key) { return [key](bool on) { prefs().setPrefsInt(on ? 1 : 0, key); }; };
    auto intKey = [](const QString& key) { return [key](int value) { prefs().setPrefsInt(value, key); }; };

    onGroup(sourceFileTypeMatrix, [this](int row) {
        prefs().setPrefsInt(row, PLSourceTypeOfFileKey);
        sourceEncoPopUpButton->setEnabled(row != 0);
    });
    onPopUp(sourceEncoPopUpButton,
        [](int item) { prefs().setPrefsInt(encodingForItem(item), PLSourceTypeOfEncoKey); });
    onBox(sourceStringsTreatmentButton, boolKey(PLSourceStringsTreatmentKey));
    onBox(sourceConvTabToSpaceButton, boolKey(PLSourceTabConversionKey));
    onBox(sourceConvNBSPToSpaceButton, boolKey(PLSourceNBSPConversionKey));
    onBox(sourceRemoveCommaButton, boolKey(PLSourceRemoveComma));
    connect(changeFontPushButton, &QPushButton::clicked, this, &PLPrefController::changeFontButton);
    onGroup(axisTypeMatrix, intKey(PLDefaultAxisTypeKey));
    onBox(zeroLineInFrameButton, boolKey(PLDefalutZeroLineInFrameKey));
    onBox(setBackY2Button, boolKey(PLDefalutSetBackY2Key));
    onGroup(symbolLineMatrix, [this](int row) {
        prefs().setPrefsInt(row, PLDefaultSymbolLineCombKey);
        platform::NotificationCenter::defaultCenter().postNotification(
            PLSymbolLineCombChangedNotification, this);
    });
    onBox(symbolLineColoredButton, intStateKey(PLDefaultSymbolLineWithColorKey));
    onPopUp(graphSizeTypeButton, [this](int) { showGraphSizeFields(); });
    for (QLineEdit* field : { cusGSizeWidthTextField, cusGSizeHeightTextField, dataLabelDefaultStrTextField })
        connect(field, &QLineEdit::editingFinished, this, [this, field] { controlTextDidEndEditing(field); });
    onGroup(multiGraphTypeMatrix, [](int row) { prefs().setPrefsInt(row + 1, PLMultiGraphTypeKey); });
    onPopUp(regendDataLabelInitShownButton, intKey(PLDefaultRegendInitShowKey));
    onBox(regendFixedSSizeButton, intStateKey(PLDefaultRegendFixedSSizeKey));
    onBox(dataLabelUseOnlyFirstSegmentButton, boolKey(PLUseOnlyFirstSegmentDataLabelKey));
    onBox(barUseButton, boolKey(PLDefaultBaUseInXStringsGraphKey));
    onGroup(barArrgtMatrix, intKey(PLDefaultBarArrgtInXStringsGraphKey));
    // Graphs read this key as an integer flag.
    onBox(valueOnBarButton, intStateKey(PLDefaultValuesOnBarsKey));
    onGroup(IndexationValueMatrix, intKey(PLIndexationValueKey));
    onGroup(IndexationRefPosMatrix, intKey(PLIndexationRefPosKey));
    onGroup(dateFormatChoiceMatrix, [this](int row) {
        prefs().setPrefsInt(row, PLDateFormatChoiceKey);
        enableDateFormatControls(row != 0);
    });
    onPopUp(dateFormatPopUpButton,
        [](int item) { prefs().setPrefsInt(std::min(item, kLastDataDateFormat), PLDataDateFormatKey); });
    onPopUp(stdDateFormatStylePopUpButton, [this](int item) {
        prefs().setPrefsInt(item, PLStdDateFormatStyleKey);
        putStdDateFormat();
    });
    onPopUp(stdTimeFormatStylePopUpButton, [this](int item) {
        prefs().setPrefsInt(item, PLStdTimeFormatStyleKey);
        putStdDateFormat();
    });
    onPopUp(axisLabelDateFormatPopUpButton, intKey(PLAxisLabelDateFormatKey));
    onPopUp(delimiterPopUpButton, intKey(PLExpOutKindOfDelimitorKey));
    onPopUp(sigFiguresPopUpBuutton,
        [](int item) { prefs().setPrefsInt(item + kFewestFigures, PLExpOutNumOfFiguresKey); });
    onBox(attachHeadersButton, boolKey(PLExpOutPlusHeaderKey));
    onBox(outPutBindingDoubleQuotButton, boolKey(PLOutPutBindingDoubleQuotKey));
    connect(revertButton, &QPushButton::clicked, this, &PLPrefController::pushRevertButton);
}

void PLPrefController::setPrefToPanel()
{
    if (!gPrefs)
        return;
    filling_ = true;
    const int fileType = prefs().prefsIntForKey(PLSourceTypeOfFileKey);
    check(sourceFileTypeMatrix, fileType == 0 ? 0 : 1);
    sourceEncoPopUpButton->setEnabled(fileType != 0);
    showItem(sourceEncoPopUpButton, itemForEncoding(prefs().prefsIntForKey(PLSourceTypeOfEncoKey)));
    sourceStringsTreatmentButton->setChecked(prefs().prefsBoolForKey(PLSourceStringsTreatmentKey));
    sourceConvTabToSpaceButton->setChecked(prefs().prefsBoolForKey(PLSourceTabConversionKey));
    sourceConvNBSPToSpaceButton->setChecked(prefs().prefsBoolForKey(PLSourceNBSPConversionKey));
    sourceRemoveCommaButton->setChecked(prefs().prefsBoolForKey(PLSourceRemoveComma));
    showFont();
    check(axisTypeMatrix, prefs().prefsIntForKey(PLDefaultAxisTypeKey));
    zeroLineInFrameButton->setChecked(prefs().prefsBoolForKey(PLDefalutZeroLineInFrameKey));
    setBackY2Button->setChecked(prefs().prefsBoolForKey(PLDefalutSetBackY2Key));
    check(symbolLineMatrix, prefs().prefsIntForKey(PLDefaultSymbolLineCombKey));
    symbolLineColoredButton->setChecked(prefs().prefsIntForKey(PLDefaultSymbolLineWithColorKey) != 0);
    showGraphSizeFields();
    check(multiGraphTypeMatrix, prefs().prefsIntForKey(PLMultiGraphTypeKey) - 1);
    showItem(regendDataLabelInitShownButton, prefs().prefsIntForKey(PLDefaultRegendInitShowKey));
    regendFixedSSizeButton->setChecked(prefs().prefsIntForKey(PLDefaultRegendFixedSSizeKey) != 0);
    dataLabelDefaultStrTextField->setText(prefs().prefsStringForKey(PLDefaultDataLabelStrKey));
    dataLabelUseOnlyFirstSegmentButton->setChecked(
        prefs().prefsBoolForKey(PLUseOnlyFirstSegmentDataLabelKey));
    barUseButton->setChecked(prefs().prefsBoolForKey(PLDefaultBaUseInXStringsGraphKey));
    check(barArrgtMatrix, prefs().prefsIntForKey(PLDefaultBarArrgtInXStringsGraphKey));
    valueOnBarButton->setChecked(prefs().prefsBoolForKey(PLDefaultValuesOnBarsKey));
    check(IndexationValueMatrix, prefs().prefsIntForKey(PLIndexationValueKey) == 0 ? 0 : 1);
    check(IndexationRefPosMatrix, prefs().prefsIntForKey(PLIndexationRefPosKey) == 0 ? 0 : 1);
    const int choice = prefs().prefsIntForKey(PLDateFormatChoiceKey);
    check(dateFormatChoiceMatrix, choice == 0 ? 0 : 1);
    enableDateFormatControls(choice != 0);
    showItem(
        dateFormatPopUpButton, std::min(prefs().prefsIntForKey(PLDataDateFormatKey), kLastDataDateFormat));
    showItem(stdDateFormatStylePopUpButton, prefs().prefsIntForKey(PLStdDateFormatStyleKey));
    showItem(stdTimeFormatStylePopUpButton, prefs().prefsIntForKey(PLStdTimeFormatStyleKey));
    showItem(axisLabelDateFormatPopUpButton, prefs().prefsIntForKey(PLAxisLabelDateFormatKey));
    showItem(delimiterPopUpButton, prefs().prefsIntForKey(PLExpOutKindOfDelimitorKey));
    showItem(sigFiguresPopUpBuutton, prefs().prefsIntForKey(PLExpOutNumOfFiguresKey) - kFewestFigures);
    attachHeadersButton->setChecked(prefs().prefsBoolForKey(PLExpOutPlusHeaderKey));
    outPutBindingDoubleQuotButton->setChecked(prefs().prefsBoolForKey(PLOutPutBindingDoubleQuotKey));
    putStdDateFormat();
    filling_ = false;
}

void PLPrefController::showGraphSizeFields()
{
    const bool custom = graphSizeTypeButton->currentIndex() == 0;
    cusGSizeWidthTextField->setText(
        QString::number(prefs().prefsIntForKey(custom ? PLCusGraphSizeWidthKey : PLMultiGraphSizeWidthKey)));
    cusGSizeHeightTextField->setText(QString::number(
        prefs().prefsIntForKey(custom ? PLCusGraphSizeHeightKey : PLMultiGraphSizeHeightKey)));
}

void PLPrefController::enableDateFormatControls(bool standardStyles)
{
    dateFormatPopUpButton->setEnabled(!standardStyles);
    stdDateFormatStylePopUpButton->setEnabled(standardStyles);
    stdTimeFormatStylePopUpButton->setEnabled(standardStyles);
}

void PLPrefController::controlTextDidEndEditing(QLineEdit* field)
{
    if (filling_ || !gPrefs)
        return;
    const bool custom = graphSizeTypeButton->currentIndex() == 0;
    if (field == cusGSizeWidthTextField || field == cusGSizeHeightTextField) {
        bool ok = false;
        const int value = field->text().trimmed().toInt(&ok);
        const bool width = field == cusGSizeWidthTextField;
        const QString key = width ? (custom ? PLCusGraphSizeWidthKey : PLMultiGraphSizeWidthKey)
                                  : (custom ? PLCusGraphSizeHeightKey : PLMultiGraphSizeHeightKey);
        // Text that is no usable size leaves the stored size and shows it again.
        if (ok && value >= 1 && value <= kLargestGraphSide)
            prefs().setPrefsInt(value, key);
        else
            field->setText(QString::number(prefs().prefsIntForKey(key)));
    } else if (field == dataLabelDefaultStrTextField) {
        prefs().setPrefsObject(field->text(), PLDefaultDataLabelStrKey);
        platform::NotificationCenter::defaultCenter().postNotification(
            PLDefDataLabelChangedNotification, this);
    }
}

void PLPrefController::showFont()
{
    const PLFontSpec stored = prefs().prefsFontForKey(PLDefaultFontKey);
    // The sample shows the family at a readable size; the text names the stored size.
    changeFontTextView->setFont(PLFontSpec { stored.name, 11.0 }.toQFont());
    changeFontTextView->setText(stored.name + QString::asprintf(" %.1f pt.", stored.size));
}

void PLPrefController::fontChanged(const QFont& font)
{
    if (!gPrefs)
        return;
    prefs().setPrefsFont(
        PLFontSpec { font.family(), font.pointSizeF() > 0 ? font.pointSizeF() : 11.0 }, PLDefaultFontKey);
    showFont();
    platform::NotificationCenter::defaultCenter().postNotification(PLFontAttrsChangeNotification, this);
}

void PLPrefController::changeFontButton()
{
    const QFont initial = prefs().prefsFontForKey(PLDefaultFontKey).toQFont();
    if (const std::optional<QFont> chosen = PLWindowSeams::chooseFont(initial, this))
        fontChanged(*chosen);
}

void PLPrefController::pushRevertButton()
{
    if (!gPrefs)
        return;
    prefs().resetPrefsAllExceptExp();
    setPrefToPanel();
    platform::NotificationCenter::defaultCenter().postNotification(PLFontAttrsChangeNotification, this);
}

void PLPrefController::putStdDateFormat()
{
    if (!gPrefs)
        return;
    const qint64 item = PLDateSample::formatItemOfStyles(
        prefs().prefsIntForKey(PLStdDateFormatStyleKey), prefs().prefsIntForKey(PLStdTimeFormatStyleKey));
    stdDateTimeFormatDispTextField->setText(
        PLDateSample::textOfFormatItem(item, PLDateSample::fixedSampleTime()));
}

bool PLPrefController::event(QEvent* event)
{
    // The sample follows the locale, which may have changed while the window was away.
    if (event->type() == QEvent::WindowActivate)
        putStdDateFormat();
    return QWidget::event(event);
}
