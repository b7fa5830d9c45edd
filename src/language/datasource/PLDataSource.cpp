// The source model: lifecycle, header container, identification and the readers through
// which graphs, the worksheet and the expression source take the parsed table.
#include "language/datasource/PLDataSource.h"

#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/Parallel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

PLDataSource::Clock& identificationClock()
{
    static PLDataSource::Clock clock;
    return clock;
}

bool isValidRow(qint64 row, qsizetype count)
{
    return row >= 0 && row < count;
}

} // namespace

PLDataSource::PLDataSource()
    : fDateAndTimeFormatItem_(dateFormatItemFromPrefs())
{
    observePreferences();
}

PLDataSource::PLDataSource(const QString& dataString)
    : PLDataSource()
{
    setFDataBlockStrWithTerm(dataString);
}

PLDataSource::~PLDataSource()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void PLDataSource::clearDSContents()
{
    if (!fIdentification_.isEmpty())
        clearedIdentification_ = fIdentification_;
    fDataStatus_ = 0;
    fFilePath_.clear();
    fIdentification_.clear();
    fDataBlockStr_ = QString(kEndMark);
    fDataStartIndex_ = 0;
    fSyntaxStatus_ = 0;
    fRevisedCount_ = -1;
    fNPlotData_ = 0;
    fXDataType_ = 0;
    fDtValue_ = 0.0;
    fDateAndTimeFormatItem_ = dateFormatItemFromPrefs();
    fCustomDateAndTimeFormat_ = QString();
    fHeaderContainer_.clear();
    fRangeDictionary_.clear();
    fAxisLabelDictionary_.clear();
    fErrRange_ = {};
    clearTable();
    fSyncronizedDate_ = QDateTime();
}

void PLDataSource::clearTable()
{
    fTBlockCount_ = 0;
    fSegmentBlockArray_.clear();
    fTBlockDataArray_.clear();
    fTextDataArray_.clear();
    fErrorBarsArray_.clear();
}

void PLDataSource::setFDataBlockStrWithTerm(QString text)
{
    text.append(QChar(kEndMark));
    fDataBlockStr_ = std::move(text);
}

QString PLDataSource::fDataBlockStrWithoutTerm() const
{
    const qsizetype size = fDataBlockStr_.size() - 1;
    if (size <= 0)
        return fDataBlockStr_.left(size);
    QString text(size, Qt::Uninitialized);
    platform::copyInPieces(text.data(), fDataBlockStr_.constData(), std::size_t(size) * sizeof(QChar));
    return text;
}

// --- header container ---------------------------------------------------------------------

void PLDataSource::resetFHeaderContainer()
{
    fHeaderContainer_ = QList<QVariantMap> { QVariantMap() };
}

void PLDataSource::resetRangeAxisLabelDictionary()
{
    fRangeDictionary_ = QVariantMap();
    fAxisLabelDictionary_ = QVariantMap();
}

void PLDataSource::expandFHeaderContainerToNRow(qint64 n)
{
    if (fHeaderContainer_.isEmpty())
        return;
    while (fHeaderContainer_.size() < n)
        fHeaderContainer_.append(QVariantMap());
}

void PLDataSource::reduceFHeaderContainerToNRow(qint64 n)
{
    const qsizetype keep = static_cast<qsizetype>(std::max<qint64>(n, 0));
    if (fHeaderContainer_.size() > keep)
        fHeaderContainer_.resize(keep);
}

void PLDataSource::setFHeaderContainerElement(
    const QVariant& value, qint64 atRow, const QString& withIndexKey)
{
    if (isValidRow(atRow, fHeaderContainer_.size()))
        fHeaderContainer_[atRow].insert(withIndexKey, value);
}

QVariant PLDataSource::fHeaderContainerElementAtRow(qint64 row, const QString& withIndexKey) const
{
    if (!isValidRow(row, fHeaderContainer_.size()))
        return {};
    return fHeaderContainer_.at(row).value(withIndexKey);
}

qint64 PLDataSource::containerElementCountOfIndexKey(const QString& key) const
{
    return std::count_if(fHeaderContainer_.cbegin(), fHeaderContainer_.cend(),
        [&](const QVariantMap& row) { return row.contains(key); });
}

bool PLDataSource::allDataDisabled() const
{
    const qint64 rows = std::min<qint64>(fNPlotData_, fHeaderContainer_.size());
    for (qint64 r = 0; r < rows; ++r) {
        if (fHeaderContainer_.at(r).value(sDataEnableIndex).toBool())
            return false;
    }
    return true;
}

qint64 PLDataSource::maxErrorBarsColumnNo() const
{
    qint64 result = -1;
    const qint64 rows = std::min<qint64>(fNPlotData_, fHeaderContainer_.size());
    for (qint64 r = 0; r < rows; ++r) {
        const QVariant value = fHeaderContainer_.at(r).value(sErrorBarIndex);
        if (value.isValid())
            result = std::max(result, value.toLongLong());
    }
    return result;
}

QString PLDataSource::segmentKey(const QString& key, qint64 segment)
{
    if (segment == 0)
        return key;
    return key + QLatin1Char('_') + QString::number(segment);
}

// --- identification and errors ---------------------------------------------------------------

void PLDataSource::setIdentificationClock(Clock clock)
{
    identificationClock() = std::move(clock);
}

QString PLDataSource::newIdentification(qint64 index) const
{
    const char16_t letter = index == 3 ? u'E' : char16_t(u'A' + index);
    const Clock& clock = identificationClock();
    QDateTime when = clock ? clock() : QDateTime::currentDateTime();
    // Identifications have one-second resolution; one made in the second of the one just
    // cleared would let a graph take the new data for the old, so move to the next second.
    for (;;) {
        const QDate d = when.date();
        const QTime t = when.time();
        const QString id = QStringLiteral("%1-%2-%3-%4-%5-%6-%7")
                               .arg(QChar(letter))
                               .arg(d.year())
                               .arg(d.month())
                               .arg(d.day())
                               .arg(t.hour())
                               .arg(t.minute())
                               .arg(t.second());
        if (id != clearedIdentification_)
            return id;
        when = when.addSecs(1);
    }
}

void PLDataSource::createIdentificationIfNeededOfIndex(qint64 index)
{
    if (fSyntaxStatus_ != 1 || index < 0 || index > 3)
        return;
    ++fRevisedCount_;
    if (fIdentification_.isEmpty())
        fIdentification_ = newIdentification(index);
}

void PLDataSource::noteErrorToWorkSheet()
{
    platform::NotificationCenter::defaultCenter().postNotification(PLErrorSelectionNotification, this);
}

// --- reading the model ------------------------------------------------------------------------

qint64 PLDataSource::rowWidth() const
{
    return fXDataType_ == 1 ? fNPlotData_ : fNPlotData_ + 1;
}

qint64 PLDataSource::fdata(double* buffer, qint64& index) const
{
    const qint64 width = rowWidth();
    const qint64 size = fTBlockDataArray_.size();
    if (width <= 0 || fNPlotData_ < 0 || index < 0 || index > size - width)
        return 0;
    qint64 written = 0;
    if (fXDataType_ == 1) {
        buffer[written++] = double(index / fNPlotData_) * fDtValue_;
    } else {
        buffer[written++] = fTBlockDataArray_.at(index++);
    }
    for (qint64 c = 0; c < fNPlotData_; ++c)
        buffer[written++] = fTBlockDataArray_.at(index++);
    return written;
}

qint64 PLDataSource::eBdata(double* buffer, qint64& index) const
{
    const qint64 count = 2 * fNPlotData_;
    if (count <= 0 || index < 0 || index > fErrorBarsArray_.size() - count)
        return 0;
    for (qint64 k = 0; k < count; ++k)
        buffer[k] = fErrorBarsArray_.at(index++);
    return count;
}

bool PLDataSource::fColumnDataMax(double& dataMax, double& dataMin, qint64 atColumnNo) const
{
    const qint64 width = rowWidth();
    const qint64 rows = fTBlockCount_;
    if (rows <= 0 || width <= 0 || atColumnNo < 0 || atColumnNo >= width
        || rows > fTBlockDataArray_.size() / width)
        return false;
    double hi = fTBlockDataArray_.at(atColumnNo);
    double lo = hi;
    for (qint64 r = 1; r < rows; ++r) {
        const double v = fTBlockDataArray_.at(r * width + atColumnNo);
        hi = std::max(hi, v);
        lo = std::min(lo, v);
    }
    widenByErrorBars(atColumnNo, hi, lo);
    dataMax = hi;
    dataMin = lo;
    return true;
}

bool PLDataSource::fColumnsDataMax(std::vector<double>& dataMax, std::vector<double>& dataMin) const
{
    const qint64 width = rowWidth();
    const qint64 rows = fTBlockCount_;
    if (rows <= 0 || width <= 0 || rows > fTBlockDataArray_.size() / width)
        return false;
    const double* cells = fTBlockDataArray_.constData();
    // Each column meets its values in the order fColumnDataMax takes them, so the extremes
    // (and what a NaN does to them) are the same: a NaN as a column's first value stays,
    // any later NaN is passed over, and of equal values the first met stays. A long table
    // is taken in pieces side by side; a piece after the first passes over NaNs from its
    // start (it has no first value of the column), and the pieces' extremes are then taken
    // in order.
    // Each piece keeps its extremes in its own storage while it runs: pieces that wrote
    // side by side into one array would take its cache lines from each other.
    const auto extremes = [&](qint64 first, qint64 last, double* outHi, double* outLo, bool columnStart) {
        std::vector<double> hi(cells + first * width, cells + (first + 1) * width);
        std::vector<double> lo = hi;
        for (qint64 r = first + 1; r < last; ++r) {
            const double* row = cells + r * width;
            for (std::size_t c = 0; c < std::size_t(width); ++c) {
                if (columnStart) {
                    hi[c] = std::max(hi[c], row[c]);
                    lo[c] = std::min(lo[c], row[c]);
                } else {
                    hi[c] = hi[c] < row[c] || std::isnan(hi[c]) ? row[c] : hi[c];
                    lo[c] = row[c] < lo[c] || std::isnan(lo[c]) ? row[c] : lo[c];
                }
            }
        }
        std::copy(hi.begin(), hi.end(), outHi);
        std::copy(lo.begin(), lo.end(), outLo);
    };
    constexpr qint64 kPieceCells = qint64(1) << 18;
    const auto pieces
        = std::size_t(std::clamp<qint64>(rows * width / kPieceCells, 1, platform::pieceThreads()));
    std::vector<double> pieceHi(pieces * std::size_t(width)), pieceLo(pieceHi.size());
    platform::runPieces(pieces, [&](std::size_t k) {
        const qint64 first = rows * qint64(k) / qint64(pieces), last = rows * qint64(k + 1) / qint64(pieces);
        extremes(first, last, pieceHi.data() + k * std::size_t(width),
            pieceLo.data() + k * std::size_t(width), k == 0);
    });
    std::vector<double> hi(pieceHi.begin(), pieceHi.begin() + width);
    std::vector<double> lo(pieceLo.begin(), pieceLo.begin() + width);
    for (std::size_t k = 1; k < pieces; ++k) {
        for (qint64 c = 0; c < width; ++c) {
            hi[std::size_t(c)]
                = std::max(hi[std::size_t(c)], pieceHi[k * std::size_t(width) + std::size_t(c)]);
            lo[std::size_t(c)]
                = std::min(lo[std::size_t(c)], pieceLo[k * std::size_t(width) + std::size_t(c)]);
        }
    }
    for (qint64 c = 0; c < width; ++c)
        widenByErrorBars(c, hi[std::size_t(c)], lo[std::size_t(c)]);
    dataMax = std::move(hi);
    dataMin = std::move(lo);
    return true;
}

void PLDataSource::widenByErrorBars(qint64 column, double& hi, double& lo) const
{
    const qint64 rows = fTBlockCount_;
    const qint64 curve = fXDataType_ == 1 ? column : column - 1;
    if (curve < 0 || rows <= 0)
        return;
    const QVariant pair = fHeaderContainerElementAtRow(curve, sErrorBarIndex);
    const qint64 e = pair.isValid() ? pair.toLongLong() : -1;
    // The error-bar table holds the same number of pairs in every row, so its width follows
    // from its size: asking every curve for its pair here would make taking every column's
    // extremes quadratic in the curves.
    const qint64 ebWidth = fErrorBarsArray_.size() % rows == 0 ? fErrorBarsArray_.size() / rows : 0;
    if (e < 0 || ebWidth % 2 != 0 || 2 * e + 1 >= ebWidth)
        return;
    for (qint64 r = 0; r < rows; ++r) {
        for (qint64 k = 0; k < 2; ++k) {
            const double v = fErrorBarsArray_.at(r * ebWidth + 2 * e + k);
            hi = std::max(hi, v);
            lo = std::min(lo, v);
        }
    }
}

void PLDataSource::xYData(QList<double>& buffer, qint64& rowN, qint64& colN) const
{
    QList<platform::Range> segments;
    buffer = xYDataWithRowN(rowN, colN, segments);
}

QList<double> PLDataSource::xYDataWithRowN(
    qint64& rowN, qint64& colN, QList<platform::Range>& segBlockArray) const
{
    rowN = fTBlockCount_;
    segBlockArray = fSegmentBlockArray_;
    // The width is written with or without rows, so no caller reads an unset value, and a
    // row count the table cannot back is answered as no rows.
    colN = rowWidth();
    if (rowN < 1 || colN < 1 || rowN > fTBlockDataArray_.size() / colN) {
        rowN = 0;
        return {};
    }
    return fTBlockDataArray_.mid(0, rowN * colN);
}

int PLDataSource::numWithString(const QString& string, double& num, platform::Range& errorRange)
{
    PLDataSource source(string);
    const int code = source.singleNumData(num);
    if (code != 0)
        errorRange = source.fErrRange();
    return code;
}

// --- conversion of old documents ------------------------------------------------------------

void PLDataSource::convertDataSourcesToV1_7ones()
{
    const qint64 rows = std::min<qint64>(fNPlotData_, fHeaderContainer_.size());
    for (qint64 r = 0; r < rows; ++r)
        fHeaderContainer_[r].insert(sErrorBarIndex, qint64(-1));
}
