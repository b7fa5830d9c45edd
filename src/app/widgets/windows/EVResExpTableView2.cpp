// The click is handled as a table handles it first, so the selection it makes is the one
// shown.
#include "app/widgets/windows/EVResExpTableView2.h"

#include "app/widgets/windows/EVReserveExpController2.h"

#include <QHeaderView>

EVResExpTableView2::EVResExpTableView2(QWidget* parent)
    : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
}

void EVResExpTableView2::mousePressEvent(QMouseEvent* event)
{
    QTableView::mousePressEvent(event);
    if (anotherTableView_)
        anotherTableView_->clearSelection();
    if (expWinController_)
        expWinController_->transExpressionTextFrom(this);
}
