// Filtering by the reserve flag and ordering by date; the proxy follows changes of the
// flag, so registering an expression moves it from one list to the other.
#include "app/windows/PLExpressionListFilter.h"

#include "app/windows/PLStoreListModel.h"

#include <QDateTime>

PLExpressionListFilter::PLExpressionListFilter(PLStoreListModel* model, bool reserve, QObject* parent)
    : QSortFilterProxyModel(parent)
    , reserve_(reserve)
{
    setSourceModel(model);
    setDynamicSortFilter(true);
    sort(0, Qt::DescendingOrder);
}

quint64 PLExpressionListFilter::idAt(int row) const
{
    return data(index(row, 0), PLStoreListModel::IdRole).toULongLong();
}

int PLExpressionListFilter::rowOfId(quint64 id) const
{
    for (int row = 0; row < rowCount(); ++row)
        if (idAt(row) == id)
            return row;
    return -1;
}

bool PLExpressionListFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    return sourceModel()->index(sourceRow, 0, sourceParent).data(PLStoreListModel::ReserveRole).toBool()
        == reserve_;
}

bool PLExpressionListFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const QDateTime a = left.data(PLStoreListModel::DateRole).toDateTime();
    const QDateTime b = right.data(PLStoreListModel::DateRole).toDateTime();
    if (a != b)
        return a < b;
    return left.data(PLStoreListModel::IdRole).toULongLong()
        < right.data(PLStoreListModel::IdRole).toULongLong();
}
