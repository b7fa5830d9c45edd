// The constant list follows the store's announcements.
#include "app/windows/PLConstantListModel.h"

#include "shared/PLCoreDataSta.h"

namespace {
const QString kEntity = QStringLiteral("constant");
}

PLConstantListModel::PLConstantListModel(PLCoreDataSta* store, QObject* parent)
    : QAbstractTableModel(parent)
    , store_(store)
{
    for (const PLConstantObject* object : store_->constantObjects())
        ids_.push_back(object->id);
    connect(store_, &PLCoreDataSta::objectInserted, this, &PLConstantListModel::inserted);
    connect(store_, &PLCoreDataSta::objectChanged, this, &PLConstantListModel::changed);
    connect(store_, &PLCoreDataSta::objectRemoved, this, &PLConstantListModel::removed);
}

const PLConstantObject* PLConstantListModel::objectAt(int row) const
{
    return row >= 0 && std::size_t(row) < ids_.size() ? store_->constantWithId(ids_[std::size_t(row)])
                                                      : nullptr;
}

int PLConstantListModel::rowOfId(quint64 id) const
{
    for (std::size_t i = 0; i < ids_.size(); ++i)
        if (ids_[i] == id)
            return int(i);
    return -1;
}

int PLConstantListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(ids_.size());
}

int PLConstantListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PLConstantListModel::data(const QModelIndex& index, int role) const
{
    const PLConstantObject* object = objectAt(index.row());
    if (!object)
        return QVariant();
    if (role == IdRole)
        return object->id;
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (index.column()) {
    case Name:
        return object->name;
    case Value:
        return object->value;
    case Note:
        return object->note;
    default:
        return QVariant();
    }
}

QVariant PLConstantListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case Name:
        return tr("Name");
    case Value:
        return tr("Value");
    case Note:
        return tr("Note");
    default:
        return QVariant();
    }
}

void PLConstantListModel::inserted(const QString& entity, quint64 id)
{
    if (entity != kEntity)
        return;
    const int row = int(ids_.size());
    beginInsertRows(QModelIndex(), row, row);
    ids_.push_back(id);
    endInsertRows();
}

void PLConstantListModel::changed(const QString& entity, quint64 id)
{
    const int row = entity == kEntity ? rowOfId(id) : -1;
    if (row >= 0)
        emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

void PLConstantListModel::removed(const QString& entity, quint64 id)
{
    const int row = entity == kEntity ? rowOfId(id) : -1;
    if (row < 0)
        return;
    beginRemoveRows(QModelIndex(), row, row);
    ids_.erase(ids_.begin() + row);
    endRemoveRows();
}
