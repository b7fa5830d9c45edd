// The list follows the store's announcements of its one entity, so views never hold a
// pointer to a removed entry.
#include "app/windows/PLStoreListModel.h"

#include "shared/PLCoreDataSta.h"

PLStoreListModel::PLStoreListModel(PLCoreDataSta* store, Entity entity, QObject* parent)
    : QAbstractTableModel(parent)
    , store_(store)
    , entity_(entity)
    , entityName_(entity == Entity::Constants ? QStringLiteral("constant") : QStringLiteral("expression"))
{
    if (entity_ == Entity::Constants) {
        for (const PLConstantObject* object : store_->constantObjects())
            ids_.push_back(object->id);
    } else {
        for (const PLExpressionObject* object : store_->expressionObjects())
            ids_.push_back(object->id);
    }
    connect(store_, &PLCoreDataSta::objectInserted, this, &PLStoreListModel::inserted);
    connect(store_, &PLCoreDataSta::objectChanged, this, &PLStoreListModel::changed);
    connect(store_, &PLCoreDataSta::objectRemoved, this, &PLStoreListModel::removed);
}

const PLConstantObject* PLStoreListModel::constantAt(int row) const
{
    if (entity_ != Entity::Constants || row < 0 || std::size_t(row) >= ids_.size())
        return nullptr;
    return store_->constantWithId(ids_[std::size_t(row)]);
}

const PLExpressionObject* PLStoreListModel::expressionAt(int row) const
{
    if (entity_ != Entity::Expressions || row < 0 || std::size_t(row) >= ids_.size())
        return nullptr;
    return store_->expressionWithId(ids_[std::size_t(row)]);
}

int PLStoreListModel::rowOfId(quint64 id) const
{
    for (std::size_t i = 0; i < ids_.size(); ++i)
        if (ids_[i] == id)
            return int(i);
    return -1;
}

int PLStoreListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(ids_.size());
}

int PLStoreListModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return entity_ == Entity::Constants ? 3 : 1;
}

QVariant PLStoreListModel::data(const QModelIndex& index, int role) const
{
    if (const PLConstantObject* constant = constantAt(index.row()))
        return constantData(*constant, index.column(), role);
    if (const PLExpressionObject* expression = expressionAt(index.row()))
        return expressionData(*expression, role);
    return QVariant();
}

QVariant PLStoreListModel::constantData(const PLConstantObject& object, int column, int role) const
{
    if (role == IdRole)
        return object.id;
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (column) {
    case Name:
        return object.name;
    case Value:
        return object.value;
    case Note:
        return object.note;
    default:
        return QVariant();
    }
}

QVariant PLStoreListModel::expressionData(const PLExpressionObject& object, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return object.nameStr;
    case IdRole:
        return object.id;
    case ReserveRole:
        return object.reserve;
    case DateRole:
        return object.date;
    case ExpressionRole:
        return object.expressionStr;
    default:
        return QVariant();
    }
}

QVariant PLStoreListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    if (entity_ == Entity::Expressions)
        return section == Name ? tr("Expression") : QVariant();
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

void PLStoreListModel::inserted(const QString& entity, quint64 id)
{
    if (entity != entityName_)
        return;
    const int row = int(ids_.size());
    beginInsertRows(QModelIndex(), row, row);
    ids_.push_back(id);
    endInsertRows();
}

void PLStoreListModel::changed(const QString& entity, quint64 id)
{
    const int row = entity == entityName_ ? rowOfId(id) : -1;
    if (row >= 0)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void PLStoreListModel::removed(const QString& entity, quint64 id)
{
    const int row = entity == entityName_ ? rowOfId(id) : -1;
    if (row < 0)
        return;
    beginRemoveRows(QModelIndex(), row, row);
    ids_.erase(ids_.begin() + row);
    endRemoveRows();
}
