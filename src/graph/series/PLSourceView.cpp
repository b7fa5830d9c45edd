// The PLDataSource adapter of the series construction's source interface.
#include "graph/series/PLSourceView.h"

#include "language/datasource/PLDataSource.h"

QList<platform::Range> PLSourceView::segmentsOrWhole() const
{
    QList<platform::Range> list = segments();
    if (list.isEmpty())
        list.append(platform::Range { 0, qsizetype(std::max<qint64>(rowCount(), 0)) });
    return list;
}

int PLDataSourceView::syntaxStatus() const
{
    return source_.fSyntaxStatus();
}
qint64 PLDataSourceView::nPlotData() const
{
    return source_.fNPlotData();
}
qint64 PLDataSourceView::xDataType() const
{
    return source_.fXDataType();
}
QString PLDataSourceView::identification() const
{
    return source_.fIdentification();
}
QString PLDataSourceView::filePath() const
{
    return source_.fFilePath();
}
qint64 PLDataSourceView::revisedCount() const
{
    return source_.fRevisedCount();
}
qint64 PLDataSourceView::rowCount() const
{
    return source_.fTBlockCount();
}
QList<platform::Range> PLDataSourceView::segments() const
{
    return source_.fSegmentBlockArray();
}
QStringList PLDataSourceView::textDataArray() const
{
    return source_.fTextDataArray();
}

QVariant PLDataSourceView::headerElement(qint64 row, const QString& key) const
{
    return source_.fHeaderContainerElementAtRow(row, key);
}

qint64 PLDataSourceView::fdata(double* buffer, qint64& index) const
{
    return source_.fdata(buffer, index);
}
std::span<const double> PLDataSourceView::plainRows() const
{
    // Rows with an X column are read from the table as they lie; without one, X is made.
    if (source_.fXDataType() == 1 || source_.fNPlotData() < 0)
        return {};
    const QList<double>& table = source_.fTBlockDataArray();
    return { table.constData(), std::size_t(table.size()) };
}
qint64 PLDataSourceView::eBdata(double* buffer, qint64& index) const
{
    return source_.eBdata(buffer, index);
}

std::vector<std::unique_ptr<PLSourceView>> PLDataSourceView::viewsOf(
    const std::vector<std::shared_ptr<PLDataSource>>& sources)
{
    std::vector<std::unique_ptr<PLSourceView>> views;
    views.reserve(sources.size());
    for (const auto& source : sources)
        views.push_back(source ? std::make_unique<PLDataSourceView>(*source) : nullptr);
    return views;
}
