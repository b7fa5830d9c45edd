// The expression list follows the store's announcements, so views never hold a pointer to
// a removed entry.
#include "app/windows/PLExpressionListModel.h"

#include "shared/PLCoreDataSta.h"

namespace {
const QString kEntity = QStringLiteral("expression");
}

PLExpressionListModel::PLExpressionListModel(PLCoreDataSta* store, QObject* parent)
    : QAbstractTableModel(parent)
    , store_(store)
{
    for (const PLExpressionObject* object : store_->expressionObjects())
        ids_.push_back(object->id);
    connect(store_, &PLCoreDataSta::objectInserted, this, &PLExpressionListModel::inserted);
    connect(store_, &PLCoreDataSta::objectChanged, this, &PLExpressionListModel::changed);
    connect(store_, &PLCoreDataSta::objectRemoved, this, &PLExpressionListModel::removed);
}

const PLExpressionObject* PLExpressionListModel::objectAt(int row) const
{
    return row >= 0 && std::size_t(row) < ids_.size() ? store_->expressionWithId(ids_[std::size_t(row)])
                                                      : nullptr;
}

int PLExpressionListModel::rowOfId(quint64 id) const
{
    for (std::size_t i = 0; i < ids_.size(); ++i)
        if (ids_[i] == id)
            return int(i);
    return -1;
}

int PLExpressionListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(ids_.size());
}

int PLExpressionListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant PLExpressionListModel::data(const QModelIndex& index, int role) const
{
    const PLExpressionObject* object = objectAt(index.row());
    if (!object)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return object->nameStr;
    case IdRole:
        return object->id;
    case ReserveRole:
        return object->reserve;
    case DateRole:
        return object->date;
    case ExpressionRole:
        return object->expressionStr;
    default:
        return QVariant();
    }
}

QVariant PLExpressionListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section == 0)
        return tr("Expression");
    return QVariant();
}

void PLExpressionListModel::inserted(const QString& entity, quint64 id)
{
    if (entity != kEntity)
        return;
    const int row = int(ids_.size());
    beginInsertRows(QModelIndex(), row, row);
    ids_.push_back(id);
    endInsertRows();
}

void PLExpressionListModel::changed(const QString& entity, quint64 id)
{
    const int row = entity == kEntity ? rowOfId(id) : -1;
    if (row >= 0)
        emit dataChanged(index(row, 0), index(row, 0));
}

void PLExpressionListModel::removed(const QString& entity, quint64 id)
{
    const int row = entity == kEntity ? rowOfId(id) : -1;
    if (row < 0)
        return;
    beginRemoveRows(QModelIndex(), row, row);
    ids_.erase(ids_.begin() + row);
    endRemoveRows();
}
