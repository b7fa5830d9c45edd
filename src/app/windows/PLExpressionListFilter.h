// One of the two lists of the expressions panel: the registered or the recent expressions
// of the store's list model, newest first.
#pragma once

#include <QSortFilterProxyModel>

class PLStoreListModel;

class PLExpressionListFilter : public QSortFilterProxyModel {
    Q_OBJECT

public:
    PLExpressionListFilter(PLStoreListModel* model, bool reserve, QObject* parent = nullptr);

    bool reserve() const { return reserve_; }
    quint64 idAt(int row) const;
    int rowOfId(quint64 id) const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    bool reserve_;
};
