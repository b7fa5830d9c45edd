// The constants panel's window, its entry checks and the restoring of the presets.
#include "app/widgets/windows/EVReserveConstController2.h"

#include "app/widgets/windows/EVResConstTextField.h"
#include "app/windows/PLStoreListModel.h"
#include "document/widgets/PLWindowFrame.h"
#include "language/engine/EVCalcEngine.h"
#include "platform/runtime/Alerts.h"
#include "platform/runtime/Strings.h"
#include "platform/widgets/FloatingPanel.h"
#include "shared/PLAlerts.h"
#include "shared/PLCoreDataSta.h"
#include "shared/PLPrefModel.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

EVReserveConstController2* EVReserveConstController2::sharedEVReserveConstController2()
{
    static EVReserveConstController2* shared = nullptr;
    if (!shared && gCoreData)
        shared = new EVReserveConstController2(gCoreData);
    return shared;
}

EVReserveConstController2::EVReserveConstController2(PLCoreDataSta* store, QWidget* parent)
    : QWidget(parent, Qt::Tool)
    , store_(store)
{
    setObjectName(QStringLiteral("EVReserveConstFrame"));
    PLWindowFrame::autosave(this, QStringLiteral("EVReserveConstFrame"));
    platform::keepAboveDocuments(this);
    setWindowTitle(tr("Constants"));
    model_ = new PLStoreListModel(store_, PLStoreListModel::Entity::Constants, this);
    constArrayController = new QSortFilterProxyModel(this);
    constArrayController->setSourceModel(model_);
    constArrayController->setSortCaseSensitivity(Qt::CaseSensitive);
    constArrayController->setDynamicSortFilter(true);
    constArrayController->sort(PLStoreListModel::Name, Qt::AscendingOrder);

    auto* layout = new QVBoxLayout(this);
    constTableView = new QTableView(this);
    constTableView->setModel(constArrayController);
    constTableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    constTableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    constTableView->verticalHeader()->hide();
    constTableView->setWordWrap(false);
    constTableView->horizontalHeader()->setSectionResizeMode(
        PLStoreListModel::Name, QHeaderView::ResizeToContents);
    constTableView->horizontalHeader()->setSectionResizeMode(
        PLStoreListModel::Value, QHeaderView::ResizeToContents);
    constTableView->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(constTableView);

    auto* entry = new QFormLayout;
    newConstNameTextField = new EVResConstTextField(this);
    newConstValueTextField = new EVResConstTextField(this);
    newConstNoteTextField = new EVResConstTextField(this);
    for (EVResConstTextField* field :
        { newConstNameTextField, newConstValueTextField, newConstNoteTextField }) {
        field->setMainTableView(constTableView);
        connect(field, &QLineEdit::textChanged, this, &EVReserveConstController2::controlTextDidChange);
    }
    entry->addRow(tr("Name:"), newConstNameTextField);
    entry->addRow(tr("Value:"), newConstValueTextField);
    entry->addRow(tr("Note:"), newConstNoteTextField);
    layout->addLayout(entry);

    auto* buttons = new QHBoxLayout;
    revertButton = new QPushButton(tr("Revert to Presets"), this);
    deleteButton = new QPushButton(tr("Delete"), this);
    addButton = new QPushButton(tr("Add"), this);
    buttons->addWidget(revertButton);
    buttons->addStretch();
    buttons->addWidget(deleteButton);
    buttons->addWidget(addButton);
    layout->addLayout(buttons);
    connect(addButton, &QPushButton::clicked, this, &EVReserveConstController2::pushAdd);
    connect(deleteButton, &QPushButton::clicked, this, &EVReserveConstController2::pushDelete);
    connect(revertButton, &QPushButton::clicked, this, &EVReserveConstController2::pushRervertToDefaults);
    addButton->setEnabled(false);
    resize(420, 420);
}

EVReserveConstController2::~EVReserveConstController2() = default;

void EVReserveConstController2::controlTextDidChange()
{
    addButton->setEnabled(!newConstNameTextField->text().isEmpty()
        && !newConstValueTextField->text().isEmpty() && store_->countConstants() < kMaxConstants);
}

void EVReserveConstController2::clearFields()
{
    newConstNameTextField->clear();
    newConstValueTextField->clear();
    newConstNoteTextField->clear();
    addButton->setEnabled(false);
}

void EVReserveConstController2::pushAdd()
{
    const QString name = newConstNameTextField->text();
    const QString value = newConstValueTextField->text();
    platform::Range range;
    const int nameCode = EVCalcEngine::checkResConstWithExpString(name, store_->fetchConstantNames(), range);
    if (nameCode != 0 && nameCode != -10) {
        showErrUndefOnCalc(nameCode);
        newConstNameTextField->setFocus();
        newConstNameTextField->selectAll();
        return;
    }
    double number = 0.0;
    const int valueCode = EVCalcEngine::pickUpNumericFromExpString(value, number, range);
    if (valueCode != 0) {
        showErrUndefOnCalc(valueCode);
        newConstValueTextField->setFocus();
        newConstValueTextField->selectAll();
        return;
    }
    if (nameCode == 0) {
        // The cap holds here too, not only in the button's enabling: shortcuts and
        // scripted presses reach the action directly.
        if (store_->countConstants() >= kMaxConstants) {
            addButton->setEnabled(false);
            return;
        }
        const PLConstantObject* added = store_->saveNewConstant(name, value, newConstNoteTextField->text());
        clearFields();
        if (added)
            changeSelectionWithObjects(added->id);
        return;
    }
    if (comfirmConstOverRiddenErrCode() == 1
        && store_->replacePrefsResConstant(name, value, newConstNoteTextField->text()))
        clearFields();
    newConstNameTextField->setFocus();
    newConstNameTextField->selectAll();
}

int EVReserveConstController2::comfirmConstOverRiddenErrCode()
{
    platform::AlertRequest request;
    request.title = platform::localizedString(QStringLiteral("alert_02"));
    request.text = platform::localizedString(QStringLiteral("alert_0201"));
    request.buttons = QStringList { platform::localizedString(QStringLiteral("alert_0202")),
        platform::localizedString(QStringLiteral("alert_0203")) };
    return platform::Alerts::run(request) == 0 ? 1 : 0;
}

void EVReserveConstController2::pushDelete()
{
    std::vector<quint64> ids;
    for (const QModelIndex& row : constTableView->selectionModel()->selectedRows())
        ids.push_back(row.data(PLStoreListModel::IdRole).toULongLong());
    for (quint64 id : ids)
        store_->removeConstant(id);
    controlTextDidChange();
}

void EVReserveConstController2::changeSelectionWithObjects(quint64 id)
{
    const int sourceRow = model_->rowOfId(id);
    if (sourceRow < 0)
        return;
    const QModelIndex at = constArrayController->mapFromSource(model_->index(sourceRow, 0));
    constTableView->selectionModel()->select(
        at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    constTableView->setCurrentIndex(at);
    constTableView->setFocus();
}

void EVReserveConstController2::pushRervertToDefaults()
{
    if (gPrefs)
        gPrefs->resetResConstants();
    for (const PLConstantObject* object : store_->constantObjects())
        store_->removeConstant(object->id);
    store_->expressionAndConstantPreProcess();
    prepared_ = false;
    windowBecomeKeyNote();
    controlTextDidChange();
}

void EVReserveConstController2::windowBecomeKeyNote()
{
    if (prepared_)
        return;
    prepared_ = true;
    constTableView->clearSelection();
    constArrayController->sort(PLStoreListModel::Name, Qt::AscendingOrder);
}

bool EVReserveConstController2::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        windowBecomeKeyNote();
    return QWidget::event(event);
}
