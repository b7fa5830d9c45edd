// The expressions panel's window and its actions over the store.
#include "app/widgets/windows/EVReserveExpController2.h"

#include "app/widgets/windows/EVResExpTableView2.h"
#include "app/windows/PLExpressionListFilter.h"
#include "app/windows/PLStoreListModel.h"
#include "document/widgets/PLWindowFrame.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/widgets/FloatingPanel.h"
#include "shared/PLCoreDataSta.h"
#include "shared/PLFontSpec.h"
#include "shared/PLPrefModel.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

EVReserveExpController2* EVReserveExpController2::sharedEVReserveExpController2()
{
    static EVReserveExpController2* shared = nullptr;
    if (!shared && gCoreData)
        shared = new EVReserveExpController2(gCoreData);
    return shared;
}

EVReserveExpController2::EVReserveExpController2(PLCoreDataSta* store, QWidget* parent)
    : QWidget(parent, Qt::Tool)
    , store_(store)
{
    setObjectName(QStringLiteral("EVReserveExpFrame"));
    PLWindowFrame::autosave(this, QStringLiteral("EVReserveExpFrame"));
    platform::keepAboveDocuments(this);
    setWindowTitle(tr("Expressions"));
    model_ = new PLStoreListModel(store_, PLStoreListModel::Entity::Expressions, this);
    reserveArrayController = new PLExpressionListFilter(model_, true, this);
    tempArrayController = new PLExpressionListFilter(model_, false, this);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(tr("Registered expressions"), this), 0, 0);
    layout->addWidget(new QLabel(tr("Recent expressions"), this), 0, 1);
    resTabView = new EVResExpTableView2(this);
    tempTabView = new EVResExpTableView2(this);
    resTabView->setModel(reserveArrayController);
    tempTabView->setModel(tempArrayController);
    resTabView->setAnotherTableView(tempTabView);
    tempTabView->setAnotherTableView(resTabView);
    for (EVResExpTableView2* list : { resTabView, tempTabView }) {
        list->setExpWinController(this);
        connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this, list] {
            tabViewSelectionChanged(list);
            transExpressionTextFrom(list);
        });
    }
    layout->addWidget(resTabView, 1, 0);
    layout->addWidget(tempTabView, 1, 1);
    expressionTextView = new QPlainTextEdit(this);
    expressionTextView->setReadOnly(true);
    layout->addWidget(expressionTextView, 2, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    revertButton = new QPushButton(tr("Revert to Samples"), this);
    deleteButton = new QPushButton(tr("Delete"), this);
    reserveButton = new QPushButton(tr("Register"), this);
    buttons->addWidget(revertButton);
    buttons->addStretch();
    buttons->addWidget(deleteButton);
    buttons->addWidget(reserveButton);
    layout->addLayout(buttons, 3, 0, 1, 2);
    connect(deleteButton, &QPushButton::clicked, this, &EVReserveExpController2::pushDelete);
    connect(reserveButton, &QPushButton::clicked, this, &EVReserveExpController2::pushReserve);
    connect(revertButton, &QPushButton::clicked, this, &EVReserveExpController2::pushRevertToDefaults);
    deleteButton->setEnabled(false);
    platform::NotificationCenter::defaultCenter().addObserver(this, PLRegExpAddedNotification, nullptr,
        [this](const platform::Notification& note) { regExpAddedNote(note); });
    resize(640, 460);
}

EVReserveExpController2::~EVReserveExpController2()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

PLExpressionListFilter* EVReserveExpController2::filterOf(EVResExpTableView2* list) const
{
    if (list == resTabView)
        return reserveArrayController;
    return list == tempTabView ? tempArrayController : nullptr;
}

std::vector<quint64> EVReserveExpController2::selectedIds(EVResExpTableView2* list) const
{
    std::vector<quint64> ids;
    for (const QModelIndex& row : list->selectionModel()->selectedRows())
        ids.push_back(filterOf(list)->idAt(row.row()));
    return ids;
}

void EVReserveExpController2::selectRow(EVResExpTableView2* list, int row)
{
    const QModelIndex at = list->model()->index(row, 0);
    if (!at.isValid())
        return;
    list->selectionModel()->select(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list->setCurrentIndex(at);
}

void EVReserveExpController2::transExpressionTextFrom(EVResExpTableView2* list)
{
    PLExpressionListFilter* filter = filterOf(list);
    const QModelIndexList rows = filter ? list->selectionModel()->selectedRows() : QModelIndexList();
    if (rows.size() != 1) {
        expressionTextView->clear();
        return;
    }
    expressionTextView->setFont(PLFontSpec::userFont(11.0).toQFont());
    // Plain text: an expression is never read as markup.
    expressionTextView->setPlainText(rows.constFirst().data(PLStoreListModel::ExpressionRole).toString());
}

void EVReserveExpController2::tabViewSelectionChanged(EVResExpTableView2* list)
{
    const bool selected = list->selectionModel()->hasSelection();
    (list == resTabView ? resSelected_ : tempSelected_) = selected;
    deleteButton->setEnabled(resSelected_ || tempSelected_);
}

void EVReserveExpController2::pushDelete()
{
    const std::vector<quint64> registered = selectedIds(resTabView);
    const std::vector<quint64> recent = selectedIds(tempTabView);
    for (quint64 id : registered)
        store_->removeExpression(id);
    for (quint64 id : recent)
        store_->removeExpression(id);
    if (registered.empty() != recent.empty()) {
        EVResExpTableView2* list = registered.empty() ? tempTabView : resTabView;
        selectRow(list, 0);
        transExpressionTextFrom(list);
    }
}

void EVReserveExpController2::pushReserve()
{
    const std::vector<quint64> ids = selectedIds(tempTabView);
    for (quint64 id : ids)
        store_->setExpressionReserve(id, true);
    changeSelectionWithObjects(ids);
}

void EVReserveExpController2::changeSelectionWithObjects(const std::vector<quint64>& ids)
{
    QItemSelection selection;
    for (quint64 id : ids) {
        const int row = reserveArrayController->rowOfId(id);
        if (row >= 0)
            selection.select(reserveArrayController->index(row, 0), reserveArrayController->index(row, 0));
    }
    tempTabView->clearSelection();
    resTabView->selectionModel()->select(
        selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    resTabView->setFocus();
    transExpressionTextFrom(resTabView);
}

void EVReserveExpController2::pushRevertToDefaults()
{
    if (gPrefs)
        gPrefs->resetRegExpressions();
    for (const PLExpressionObject* object : store_->expressionObjects())
        store_->removeExpression(object->id);
    store_->expressionAndConstantPreProcess();
    prepared_ = false;
    windowBecomeKeyNote();
}

void EVReserveExpController2::windowBecomeKeyNote()
{
    if (prepared_)
        return;
    prepared_ = true;
    resTabView->clearSelection();
    reserveArrayController->sort(0, Qt::DescendingOrder);
    tempArrayController->sort(0, Qt::DescendingOrder);
    selectRow(tempTabView, 0);
    transExpressionTextFrom(tempTabView);
    tempTabView->setFocus();
}

void EVReserveExpController2::regExpAddedNote(const platform::Notification& note)
{
    const auto* added = static_cast<const PLExpressionObject*>(note.object);
    if (!added)
        return;
    const int row = tempArrayController->rowOfId(added->id);
    if (row < 0)
        return;
    resTabView->clearSelection();
    selectRow(tempTabView, row);
    tempTabView->setFocus();
    transExpressionTextFrom(tempTabView);
}

bool EVReserveExpController2::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        windowBecomeKeyNote();
    return QWidget::event(event);
}
