// Radio cells standing for a code.
#include "document/widgets/panels/PLRadioMatrix.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QRadioButton>

PLRadioMatrix::PLRadioMatrix(const QStringList& titles, Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent)
    , layout_(orientation == Qt::Vertical ? static_cast<QBoxLayout*>(new QVBoxLayout(this))
                                          : static_cast<QBoxLayout*>(new QHBoxLayout(this)))
    , group_(new QButtonGroup(this))
{
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(2);
    group_->setExclusive(true);
    for (const QString& title : titles)
        addRow(title);
    QObject::connect(group_, &QButtonGroup::idClicked, this, [this](int) {
        if (action_)
            action_();
    });
}

int PLRadioMatrix::selectedRow() const
{
    return group_->checkedId();
}

void PLRadioMatrix::selectCellAtRow(int row)
{
    if (row >= 0 && row < numberOfRows()) {
        cells_[size_t(row)]->setChecked(true);
        return;
    }
    // An exclusive group keeps one cell on; lift that for a moment to clear it.
    group_->setExclusive(false);
    for (QRadioButton* cell : cells_)
        cell->setChecked(false);
    group_->setExclusive(true);
}

QAbstractButton* PLRadioMatrix::cellAtRow(int row) const
{
    return row >= 0 && row < numberOfRows() ? cells_[size_t(row)] : nullptr;
}

void PLRadioMatrix::setRowEnabled(int row, bool enabled)
{
    if (QAbstractButton* cell = cellAtRow(row))
        cell->setEnabled(enabled);
}

bool PLRadioMatrix::isRowEnabled(int row) const
{
    const QAbstractButton* cell = cellAtRow(row);
    return cell && cell->isEnabled();
}

void PLRadioMatrix::setRowTitle(int row, const QString& title)
{
    if (QAbstractButton* cell = cellAtRow(row))
        cell->setText(title);
}

QString PLRadioMatrix::rowTitle(int row) const
{
    const QAbstractButton* cell = cellAtRow(row);
    return cell ? cell->text() : QString();
}

void PLRadioMatrix::addRow(const QString& title)
{
    auto* cell = new QRadioButton(title, this);
    group_->addButton(cell, numberOfRows());
    layout_->addWidget(cell);
    cells_.push_back(cell);
}

void PLRadioMatrix::removeLastRow()
{
    if (cells_.empty())
        return;
    QRadioButton* cell = cells_.back();
    cells_.pop_back();
    group_->removeButton(cell);
    delete cell;
}

void PLRadioMatrix::setCellsTakeFocus(bool takeFocus)
{
    for (QRadioButton* cell : cells_)
        cell->setFocusPolicy(takeFocus ? Qt::StrongFocus : Qt::NoFocus);
}
