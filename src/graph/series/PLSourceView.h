// What the series construction reads from a source, behind a narrow interface: the graph
// needs only the counts, per-curve settings and row readers of a source, and tests and
// other source kinds can feed it without a whole parsed source.
#pragma once

#include "platform/runtime/Range.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <span>
#include <vector>

class PLDataSource;

class PLSourceView {
public:
    virtual ~PLSourceView() = default;

    // 1 is valid; only valid sources give series.
    virtual int syntaxStatus() const = 0;
    virtual qint64 nPlotData() const = 0;
    virtual qint64 xDataType() const = 0;
    virtual QString identification() const = 0;
    virtual QString filePath() const = 0;
    virtual qint64 revisedCount() const = 0;
    virtual qint64 rowCount() const = 0;
    // Per segment its first row and row count; empty means one segment of all rows.
    virtual QList<platform::Range> segments() const = 0;
    // Curve `row`'s setting under `key`; an invalid QVariant when it has none.
    virtual QVariant headerElement(qint64 row, const QString& key) const = 0;
    // One text per row for scatter and text-label data, else empty.
    virtual QStringList textDataArray() const = 0;
    // One row, X first, from the running flat index (advanced); answers the count
    // written, 0 when the row is not in the table. `buffer` holds nPlotData() + 1 values.
    virtual qint64 fdata(double* buffer, qint64& index) const = 0;
    // The next 2 x nPlotData() error-bar values; answers the count, 0 when short.
    virtual qint64 eBdata(double* buffer, qint64& index) const = 0;
    // The table fdata reads its rows from, when every row lies there as fdata writes it
    // (X first, then nPlotData() values); empty when rows are made as they are read.
    virtual std::span<const double> plainRows() const { return {}; }

    // The segments to walk: the stored ones, or one of all rows when there are none.
    QList<platform::Range> segmentsOrWhole() const;
};

// A PLDataSource (or expression source) seen through PLSourceView; the source must outlive
// the view.
class PLDataSourceView final : public PLSourceView {
public:
    explicit PLDataSourceView(const PLDataSource& source)
        : source_(source)
    {
    }

    int syntaxStatus() const override;
    qint64 nPlotData() const override;
    qint64 xDataType() const override;
    QString identification() const override;
    QString filePath() const override;
    qint64 revisedCount() const override;
    qint64 rowCount() const override;
    QList<platform::Range> segments() const override;
    QVariant headerElement(qint64 row, const QString& key) const override;
    QStringList textDataArray() const override;
    qint64 fdata(double* buffer, qint64& index) const override;
    qint64 eBdata(double* buffer, qint64& index) const override;
    std::span<const double> plainRows() const override;

    // Views of a document's source array, in order; an empty slot gives no view and is
    // skipped, keeping the others at their slot index.
    static std::vector<std::unique_ptr<PLSourceView>> viewsOf(
        const std::vector<std::shared_ptr<PLDataSource>>& sources);

private:
    const PLDataSource& source_;
};
