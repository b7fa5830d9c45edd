// The parse of a data source: the driver that runs the header parser, one row checker
// over the data block and the post-processing the header asked for (error bars,
// indexation), and reports a fault through the error selection and the alert catalogue.
#include "language/datasource/PLDataSource.h"
#include "language/datasource/PLSourceCodes.h"

#include "language/datasource/PLDataBlockReader.h"
#include "language/datasource/PLDateFieldReader.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/Progress.h"
#include "shared/PLAlerts.h"
#include "shared/PLNumberFormat.h"
#include "shared/PLPrefKeys.h"
#include "shared/PLPrefModel.h"

#include <utility>

namespace {

QList<platform::Range> toRanges(const std::vector<std::pair<std::int64_t, std::int64_t>>& segments)
{
    QList<platform::Range> ranges;
    ranges.reserve(qsizetype(segments.size()));
    for (const auto& [first, count] : segments)
        ranges.append(platform::Range { first, count });
    return ranges;
}

// Moves what a row checker read into the source, or its error range.
int takeRows(
    PLDataSource& source, int code, PLDataBlockReader::Result& result, qint64& nOfRow, qint64& nOfColumn)
{
    if (code != 0) {
        source.setFErrRange(platform::Range { result.errorLocation, result.errorLength });
        return code;
    }
    nOfRow = result.rows;
    nOfColumn = result.fields;
    source.setFTBlockCount(result.rows);
    source.setFTBlockDataArray(std::move(result.values));
    source.setFSegmentBlockArray(toRanges(result.segments));
    return 0;
}

QString scatterLabel(double value)
{
    qint64 decimals = 0;
    return stringWithNumberFormat(getProperFormat(value, decimals), value);
}

} // namespace

std::unique_ptr<icu::DateFormat> PLDataSource::dateFormatterOfCurrentFormatItem() const
{
    return PLDateFieldReader::createDateFormat(fDateAndTimeFormatItem_, fCustomDateAndTimeFormat_);
}

int PLDataSource::checkNumDataNOfRow(qint64& nOfRow, qint64& nOfColumn)
{
    PLDataBlockReader reader(fDataBlockStr_);
    PLDataBlockReader::Result result;
    const int code = reader.readRows(PLDataBlockReader::Kind::Numbers, fDataStartIndex_, result);
    return takeRows(*this, code, result, nOfRow, nOfColumn);
}

int PLDataSource::checkStrAndNumDataOfRow(qint64& nOfRow, qint64& nOfColumn)
{
    PLDataBlockReader reader(fDataBlockStr_);
    PLDataBlockReader::Result result;
    const int code = reader.readRows(PLDataBlockReader::Kind::Labels, fDataStartIndex_, result);
    if (code == 0)
        fTextDataArray_ = std::move(result.labels);
    return takeRows(*this, code, result, nOfRow, nOfColumn);
}

int PLDataSource::checkScatterDataOfRow(
    qint64& nOfRow, qint64& nOfColumn, const std::array<qint64, 4>& sctPm, qint64& nOfRealColumn)
{
    PLDataBlockReader reader(fDataBlockStr_);
    reader.setScatterColumns(sctPm[0], sctPm[1], sctPm[2], sctPm[3]);
    reader.setNumberLabelFormatter(scatterLabel);
    PLDataBlockReader::Result result;
    const int code = reader.readRows(PLDataBlockReader::Kind::Scatter, fDataStartIndex_, result);
    if (code == 0) {
        nOfRealColumn = result.valuesPerRow;
        if (sctPm[0] < 0)
            fXDataType_ = 0;
        else
            fTextDataArray_ = std::move(result.labels);
    }
    return takeRows(*this, code, result, nOfRow, nOfColumn);
}

int PLDataSource::checkDateAndNumDataOfRow(qint64& nOfRow, qint64& nOfColumn, qint64 type)
{
    // A reader per parse: its base date belongs to this parse alone.
    PLDateFieldReader dates(fDateAndTimeFormatItem_, fCustomDateAndTimeFormat_, type);
    PLDataBlockReader reader(fDataBlockStr_);
    reader.setDateReader(&dates);
    PLDataBlockReader::Result result;
    const int code = reader.readRows(PLDataBlockReader::Kind::Dates, fDataStartIndex_, result);
    return takeRows(*this, code, result, nOfRow, nOfColumn);
}

int PLDataSource::checkHistgramDataN(qint64& n, const std::array<double, 3>& hstPm)
{
    PLDataBlockReader reader(fDataBlockStr_);
    PLDataBlockReader::Result result;
    const int code = reader.readHistogram(fDataStartIndex_, hstPm[0], hstPm[1], hstPm[2], result);
    if (code != 0) {
        fErrRange_ = platform::Range { result.errorLocation, result.errorLength };
        return code;
    }
    n = result.numbers;
    fTBlockCount_ = result.rows;
    fTBlockDataArray_ = std::move(result.values);
    fSegmentBlockArray_.clear();
    return 0;
}

int PLDataSource::preparationForErrorBars(PLErrorBarsParam& errorBarsParam, qint64& eDataCount)
{
    const bool noX = fXDataType_ == 1;
    const qint64 width = noX ? eDataCount : eDataCount + 1;
    const qint64 first = noX ? 0 : 1;
    auto inTable = [width](qint64 column) { return column >= 1 && column < width; };
    for (auto entry = errorBarsParam.cbegin(); entry != errorBarsParam.cend(); ++entry) {
        const qint64 k = entry.key();
        const QList<qint64>& e = entry.value();
        bool valid = k >= first && k < width && !e.isEmpty() && e.size() <= 2;
        for (qsizetype n = 0; valid && n < e.size(); ++n)
            valid = inTable(e[n]) && e[n] != k;
        if (valid && e.size() == 2)
            valid = e[0] != e[1];
        if (!valid) {
            errorBarsParam.clear();
            return PLHeaderCode::kErrorBarColumnsMismatch;
        }
    }

    const qint64 rows = fTBlockCount_;
    const qint64 curves = errorBarsParam.size();
    QList<double> table;
    QList<double> bounds;
    table.reserve((curves + (noX ? 0 : 1)) * rows);
    bounds.reserve(2 * curves * rows);
    const double* values = fTBlockDataArray_.constData();
    for (qint64 r = 0; r < rows; ++r) {
        const double* row = values + r * width;
        if (!noX)
            table.append(row[0]);
        for (auto entry = errorBarsParam.cbegin(); entry != errorBarsParam.cend(); ++entry) {
            const double y = row[entry.key()];
            const QList<qint64>& e = entry.value();
            table.append(y);
            if (e.size() == 1) {
                bounds.append(y + row[e[0]]);
                bounds.append(y - row[e[0]]);
            } else {
                bounds.append(row[e[0]]);
                bounds.append(row[e[1]]);
            }
        }
    }
    fTBlockDataArray_ = std::move(table);
    fErrorBarsArray_ = std::move(bounds);
    eDataCount = curves;
    // Each kept curve, numbered anew in column order, has the error-bar pair of that number.
    PLErrorBarsParam pairs;
    for (qint64 n = 0; n < curves; ++n)
        pairs.insert(n, QList<qint64> { n });
    errorBarsParam = std::move(pairs);
    return 0;
}

void PLDataSource::applyIndexationToData()
{
    const qint64 width = rowWidth();
    const qint64 first = fXDataType_ == 1 ? 0 : 1;
    const qint64 rows = fTBlockCount_;
    if (rows <= 0 || width <= first || fTBlockDataArray_.size() < rows * width)
        return;
    const bool lastRow = gPrefs && gPrefs->prefsIntForKey(PLIndexationRefPosKey) != 0;
    const double factor = gPrefs && gPrefs->prefsIntForKey(PLIndexationValueKey) == 0 ? 1.0 : 100.0;
    double* values = fTBlockDataArray_.data();
    const QList<double> reference(
        values + (lastRow ? rows - 1 : 0) * width, values + (lastRow ? rows - 1 : 0) * width + width);
    bool zero = false;
    for (qint64 c = first; c < width; ++c)
        zero = zero || reference[c] == 0.0;
    if (zero)
        showAlertOnIndexation();
    for (qint64 r = 0; r < rows; ++r) {
        double* row = values + r * width;
        for (qint64 c = first; c < width; ++c)
            row[c] = reference[c] == 0.0 ? 0.0 : row[c] / reference[c] * factor;
    }
}

int PLDataSource::textToDoubleUseFread(bool& useFread, bool suspendError)
{
    useFread = false;
    fNPlotData_ = 0;
    fXDataType_ = 0;
    fDtValue_ = 0.0;
    fNHeaderSymbolLine_ = 0;
    resetFHeaderContainer();
    resetRangeAxisLabelDictionary();
    fErrRange_ = platform::Range {};
    fDataStartIndex_ = 0;
    std::array<qint64, 4> scatter { 0, 1, 2, -1 };
    std::array<double, 3> histogram { 0.0, 0.0, 0.0 };
    bool indexed = false;
    qint64 dateUnit = 0;
    PLErrorBarsParam errorBars;

    auto report = [&](int code, bool header) {
        // A read the user stopped is no fault of the text.
        if (code == platform::code::Cancelled)
            return code;
        if (!suspendError) {
            noteErrorToWorkSheet();
            if (header)
                showErrOnHeaderPart(code);
            else
                showErrOnDataPart(code);
        }
        return code;
    };

    int code = checkHeaderXDateParamType(dateUnit, scatter, histogram, indexed, errorBars);
    clearTable();
    if (code != 0)
        return report(code, code != PLDataCode::kNoData);

    qint64 rows = 0, fields = 0;
    if (fXDataType_ == 3) {
        code = checkStrAndNumDataOfRow(rows, fields);
    } else if (fXDataType_ == 4) {
        code = checkHistgramDataN(rows, histogram);
        fields = 2;
    } else if (fXDataType_ == 2) {
        qint64 kept = 0;
        code = checkScatterDataOfRow(rows, fields, scatter, kept);
        fields = kept;
    } else if (dateUnit != 0) {
        code = checkDateAndNumDataOfRow(rows, fields, dateUnit);
    } else {
        code = checkNumDataNOfRow(rows, fields);
    }
    if (code != 0) {
        clearTable();
        return report(code, false);
    }

    if (fields == 1 && fXDataType_ == 0) {
        fXDataType_ = 1;
        fDtValue_ = 1.0;
    }
    qint64 curves = fXDataType_ == 1 ? fields : fields - 1;
    if (!errorBars.isEmpty()) {
        if (fXDataType_ == 2 || fXDataType_ == 4) {
            errorBars.clear();
            showAlertOnErrorBars();
        } else if ((code = preparationForErrorBars(errorBars, curves)) != 0) {
            clearTable();
            return report(code, true);
        }
    }
    // Every curve of every segment becomes a series with its own header entries; beyond
    // the bound the model would take memory out of all proportion to the text.
    const qint64 segmentCount = std::max<qint64>(1, fSegmentBlockArray_.size());
    if (curves > kMaxSeriesCount || curves * segmentCount > kMaxSeriesCount) {
        clearTable();
        const qsizetype start = std::clamp<qsizetype>(fDataStartIndex_, 0, fDataBlockStr_.size());
        qsizetype end = fDataBlockStr_.indexOf(u'\n', start);
        if (end < 0)
            end = std::max<qsizetype>(start, fDataBlockStr_.size() - 1);
        fErrRange_ = platform::Range { start, end - start };
        return report(PLDataCode::kTooManySeries, false);
    }
    fNPlotData_ = curves;
    presetFHeaderContainerErrorBarsParam(&errorBars, curves, fSegmentBlockArray_.size());
    if (indexed)
        applyIndexationToData();
    return 0;
}
