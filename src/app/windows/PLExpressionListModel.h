// The expressions of the expression store as one list model that follows every change of
// the store; the registered and the recent list of the expressions panel are filtered,
// sorted views of it (PLExpressionListFilter).
#pragma once

#include <QAbstractTableModel>

#include <vector>

class PLCoreDataSta;
struct PLExpressionObject;

class PLExpressionListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Role { IdRole = Qt::UserRole + 1, ReserveRole, DateRole, ExpressionRole };

    explicit PLExpressionListModel(PLCoreDataSta* store, QObject* parent = nullptr);

    PLCoreDataSta* store() const { return store_; }
    const PLExpressionObject* objectAt(int row) const;
    int rowOfId(quint64 id) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void inserted(const QString& entity, quint64 id);
    void changed(const QString& entity, quint64 id);
    void removed(const QString& entity, quint64 id);

    PLCoreDataSta* store_;
    std::vector<quint64> ids_;
};
