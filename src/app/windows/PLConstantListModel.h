// The named constants of the expression store as a list model (name, value, note) that
// follows every change of the store; the constants panel shows it sorted by name.
#pragma once

#include <QAbstractTableModel>

#include <vector>

class PLCoreDataSta;
struct PLConstantObject;

class PLConstantListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { Name, Value, Note, ColumnCount };
    static constexpr int IdRole = Qt::UserRole + 1;

    explicit PLConstantListModel(PLCoreDataSta* store, QObject* parent = nullptr);

    const PLConstantObject* objectAt(int row) const;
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
