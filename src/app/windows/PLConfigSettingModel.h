// The plot-settings outline as an item model: one row per non-empty source, its curves
// below it and each curve's further segments below that, with the curve settings the
// sources' headers hold. A check box on a source row applies to everything below it; one
// on a curve row sets the source's box to the conjunction and reaches its segments.
#pragma once

#include "document/PloriaDoc.h"

#include <QAbstractItemModel>

#include <memory>
#include <vector>

class PLConfigSettingModel : public QAbstractItemModel {
    Q_OBJECT

public:
    // Columns of the outline, after the keys of a row.
    enum Column { NameLabel, Choice, Symbol, Line, Y2, ColumnCount };

    explicit PLConfigSettingModel(QObject* parent = nullptr);
    ~PLConfigSettingModel() override;

    // Builds the tree from the sources with a data status other than 0, in slot order.
    void presetDataToOutLine(const PLDocSourceArray& sources);
    // Writes the tree back into the same sources' header containers. A source's name is
    // given back only when it was edited, and a linked file keeps its folder.
    void dataFromOutline(const PLDocSourceArray& sources) const;

    // Symbol and line code (sSymbolLineIndex) of a row's two boxes, and the reverse.
    static int symbolLineCode(bool symbol, bool line);
    static bool codeHasSymbol(int code) { return code == 0 || code == 1; }
    static bool codeHasLine(int code) { return code == 1 || code == 2; }

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Row;

    Row* rowOf(const QModelIndex& index) const;
    QModelIndex indexOf(const Row* row, int column) const;
    void setFlag(Row* row, int column, bool on);

    std::vector<std::unique_ptr<Row>> sources_;
};
