// The constants or the expressions of the expression store as one list model that follows
// every change of the store: the constants panel shows the constants (name, value, note)
// sorted by name; the registered and the recent list of the expressions panel are
// filtered, sorted views of the expressions (PLExpressionListFilter).
#pragma once

#include <QAbstractTableModel>

#include <vector>

class PLCoreDataSta;
struct PLConstantObject;
struct PLExpressionObject;

class PLStoreListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum class Entity { Constants, Expressions };
    // The constants' columns; the expressions have the one column Name.
    enum Column { Name, Value, Note };
    enum Role { IdRole = Qt::UserRole + 1, ReserveRole, DateRole, ExpressionRole };

    PLStoreListModel(PLCoreDataSta* store, Entity entity, QObject* parent = nullptr);

    PLCoreDataSta* store() const { return store_; }
    // The row's object; null outside the rows or for the other entity.
    const PLConstantObject* constantAt(int row) const;
    const PLExpressionObject* expressionAt(int row) const;
    int rowOfId(quint64 id) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QVariant constantData(const PLConstantObject& object, int column, int role) const;
    QVariant expressionData(const PLExpressionObject& object, int role) const;
    void inserted(const QString& entity, quint64 id);
    void changed(const QString& entity, quint64 id);
    void removed(const QString& entity, quint64 id);

    PLCoreDataSta* store_;
    Entity entity_;
    // The store's name of the entity, as its announcements carry it.
    QString entityName_;
    std::vector<quint64> ids_;
};
