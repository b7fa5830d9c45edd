// The outline's rows, their reading from and writing to the sources' header containers,
// and the propagation of a user's check-box change through the levels.
#include "app/windows/PLConfigSettingModel.h"

#include "language/datasource/PLDataSource.h"

#include <QFileInfo>

struct PLConfigSettingModel::Row {
    QString name;
    // choice, symbol, line, y2, indexed by column - Choice.
    bool flags[4] = { true, true, true, true };
    bool nameEdited = false;
    Row* parent = nullptr;
    int position = 0; // among its parent's children (or among the source rows)
    int level = 0; // 0 source, 1 curve, 2 segment
    std::vector<std::unique_ptr<Row>> children;
};

namespace {

constexpr int kFlagColumns = 4;

QString lastComponent(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? path : path.mid(slash + 1);
}

} // namespace

PLConfigSettingModel::PLConfigSettingModel(QObject* parent)
    : QAbstractItemModel(parent)
{
}

PLConfigSettingModel::~PLConfigSettingModel() = default;

int PLConfigSettingModel::symbolLineCode(bool symbol, bool line)
{
    if (symbol && line)
        return 1;
    if (symbol)
        return 0;
    return line ? 2 : -1;
}

void PLConfigSettingModel::presetDataToOutLine(const PLDocSourceArray& sources)
{
    beginResetModel();
    sources_.clear();
    for (const std::shared_ptr<PLDataSource>& source : sources) {
        if (!source || source->fDataStatus() == 0)
            continue;
        auto sourceRow = std::make_unique<Row>();
        sourceRow->name = lastComponent(source->fFilePath());
        sourceRow->position = int(sources_.size());
        const qint64 segments = std::max<qint64>(source->fSegmentBlockArray().size(), 1);
        auto read = [&source](Row& row, qint64 curve, qint64 segment) {
            auto value = [&](const QString& key) {
                return source->fHeaderContainerElementAtRow(curve, PLDataSource::segmentKey(key, segment));
            };
            const int code = value(sSymbolLineIndex).toInt();
            row.name = value(sDataLabelIndex).toString();
            row.flags[0] = value(sDataEnableIndex).toBool();
            row.flags[1] = codeHasSymbol(code);
            row.flags[2] = codeHasLine(code);
            row.flags[3] = value(sYScaleIndex).toInt() == 1;
        };
        const qint64 curves = source->fHeaderContainer().size();
        for (qint64 r = 0; r < curves; ++r) {
            auto curveRow = std::make_unique<Row>();
            curveRow->level = 1;
            curveRow->parent = sourceRow.get();
            curveRow->position = int(r);
            read(*curveRow, r, 0);
            for (qint64 k = 1; segments >= 2 && k < segments; ++k) {
                auto segmentRow = std::make_unique<Row>();
                segmentRow->level = 2;
                segmentRow->parent = curveRow.get();
                segmentRow->position = int(k - 1);
                read(*segmentRow, r, k);
                curveRow->children.push_back(std::move(segmentRow));
            }
            sourceRow->children.push_back(std::move(curveRow));
        }
        // A source without curves shows every box on.
        for (int f = 0; f < kFlagColumns; ++f) {
            bool all = true;
            for (const auto& c : sourceRow->children)
                all = all && c->flags[f];
            sourceRow->flags[f] = all;
        }
        sources_.push_back(std::move(sourceRow));
    }
    endResetModel();
}

void PLConfigSettingModel::dataFromOutline(const PLDocSourceArray& sources) const
{
    std::size_t p = 0;
    for (const std::shared_ptr<PLDataSource>& source : sources) {
        if (!source || source->fDataStatus() == 0)
            continue;
        if (p >= sources_.size())
            return;
        const Row& sourceRow = *sources_.at(p++);
        // The row shows only the last component of a linked file's path; writing that
        // back would lose the folder the worksheet reads the file from again.
        if (sourceRow.nameEdited) {
            const QString path = source->fFilePath();
            const qsizetype slash = path.lastIndexOf(u'/');
            source->setFFilePath(slash < 0 ? sourceRow.name : path.left(slash + 1) + sourceRow.name);
        }
        const bool segmented = source->fSegmentBlockArray().size() >= 2;
        for (const auto& curveRow : sourceRow.children) {
            auto write = [&](const Row& row, qint64 segment) {
                auto put = [&](const QVariant& value, const QString& key) {
                    source->setFHeaderContainerElement(
                        value, curveRow->position, PLDataSource::segmentKey(key, segment));
                };
                put(row.name, sDataLabelIndex);
                put(row.flags[0], sDataEnableIndex);
                put(symbolLineCode(row.flags[1], row.flags[2]), sSymbolLineIndex);
                put(row.flags[3] ? 1 : 0, sYScaleIndex);
            };
            write(*curveRow, 0);
            if (segmented) {
                for (const auto& segmentRow : curveRow->children)
                    write(*segmentRow, segmentRow->position + 1);
            }
        }
    }
}

PLConfigSettingModel::Row* PLConfigSettingModel::rowOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<Row*>(index.internalPointer()) : nullptr;
}

QModelIndex PLConfigSettingModel::indexOf(const Row* row, int column) const
{
    return createIndex(row->position, column, const_cast<Row*>(row));
}

QModelIndex PLConfigSettingModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column < 0 || column >= ColumnCount)
        return QModelIndex();
    const std::vector<std::unique_ptr<Row>>& rows = parent.isValid() ? rowOf(parent)->children : sources_;
    if (std::size_t(row) >= rows.size() || (parent.isValid() && parent.column() != 0))
        return QModelIndex();
    return indexOf(rows.at(row).get(), column);
}

QModelIndex PLConfigSettingModel::parent(const QModelIndex& child) const
{
    const Row* row = rowOf(child);
    return row && row->parent ? indexOf(row->parent, 0) : QModelIndex();
}

int PLConfigSettingModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return int(sources_.size());
    return parent.column() == 0 ? int(rowOf(parent)->children.size()) : 0;
}

int PLConfigSettingModel::columnCount(const QModelIndex&) const
{
    return ColumnCount;
}

QVariant PLConfigSettingModel::data(const QModelIndex& index, int role) const
{
    const Row* row = rowOf(index);
    if (!row)
        return QVariant();
    if (index.column() == NameLabel)
        return role == Qt::DisplayRole || role == Qt::EditRole ? QVariant(row->name) : QVariant();
    if (role == Qt::CheckStateRole)
        return row->flags[index.column() - Choice] ? Qt::Checked : Qt::Unchecked;
    return QVariant();
}

void PLConfigSettingModel::setFlag(Row* row, int column, bool on)
{
    if (row->flags[column - Choice] == on)
        return;
    row->flags[column - Choice] = on;
    const QModelIndex at = indexOf(row, column);
    emit dataChanged(at, at, { Qt::CheckStateRole });
}

bool PLConfigSettingModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    Row* row = rowOf(index);
    if (!row)
        return false;
    if (index.column() == NameLabel) {
        if (role != Qt::EditRole || value.toString() == row->name)
            return role == Qt::EditRole;
        row->name = value.toString();
        row->nameEdited = true;
        emit dataChanged(index, index, { Qt::DisplayRole, Qt::EditRole });
        return true;
    }
    if (role != Qt::CheckStateRole)
        return false;
    const int column = index.column();
    const bool on = value.toInt() == Qt::Checked;
    setFlag(row, column, on);
    // Only the user's own change spreads; the rows it sets do not spread further.
    if (row->level == 0) {
        for (const auto& curve : row->children) {
            setFlag(curve.get(), column, on);
            if (!row->children.front()->children.empty()) {
                for (const auto& segment : curve->children)
                    setFlag(segment.get(), column, on);
            }
        }
    } else if (row->level == 1) {
        Row* source = row->parent;
        bool all = true;
        for (const auto& curve : source->children)
            all = all && curve->flags[column - Choice];
        setFlag(source, column, all);
        if (!source->children.front()->children.empty()) {
            for (const auto& curve : source->children) {
                for (const auto& segment : curve->children)
                    setFlag(segment.get(), column, curve->flags[column - Choice]);
            }
        }
    }
    return true;
}

Qt::ItemFlags PLConfigSettingModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags base = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return index.column() == NameLabel ? base | Qt::ItemIsEditable : base | Qt::ItemIsUserCheckable;
}

QVariant PLConfigSettingModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case NameLabel:
        return tr("Name");
    case Choice:
        return tr("Plot");
    case Symbol:
        return tr("Symbol");
    case Line:
        return tr("Line");
    case Y2:
        return tr("Y2");
    default:
        return QVariant();
    }
}
