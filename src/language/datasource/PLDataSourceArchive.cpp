// The keyed archive of a source: every key in a fixed order, the fallbacks that let older
// documents decode, and the checks that keep a damaged archive from being read past its
// table.
#include "language/datasource/PLDataSource.h"

#include "platform/archive/CompressedText.h"
#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"

#include <QCborArray>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// The numbers of an archived table; nullopt when anything else is in it.
std::optional<QList<double>> numbersFrom(const QCborValue& value)
{
    if (value.isUndefined() || value.isNull())
        return QList<double>();
    if (!value.isArray())
        return std::nullopt;
    const QCborArray array = value.toArray();
    QList<double> numbers;
    numbers.reserve(array.size());
    for (const QCborValue& cell : array) {
        if (cell.isDouble())
            numbers.append(cell.toDouble());
        else if (cell.isInteger())
            numbers.append(double(cell.toInteger()));
        else
            return std::nullopt;
    }
    return numbers;
}

// The numbers under `key`: packed, or an older array checked entry by entry.
std::optional<QList<double>> numbersAt(const platform::KeyedUnarchiver& coder, const QString& key)
{
    if (auto packed = coder.decodePackedDoublesForKey(key))
        return packed;
    return numbersFrom(coder.decodeValueForKey(key));
}

std::optional<QStringList> stringsFrom(const QVariantList& values)
{
    QStringList strings;
    strings.reserve(values.size());
    for (const QVariant& v : values) {
        if (v.typeId() != QMetaType::QString)
            return std::nullopt;
        strings.append(v.toString());
    }
    return strings;
}

bool allFinite(const QList<double>& values)
{
    return std::all_of(values.cbegin(), values.cend(), [](double v) { return std::isfinite(v); });
}

qint32 clampToInt32(qsizetype v)
{
    return static_cast<qint32>(std::clamp<qsizetype>(v, 0, std::numeric_limits<qint32>::max()));
}

} // namespace

void PLDataSource::registerArchiveDecoder()
{
    platform::KeyedUnarchiver::registerDecodable<PLDataSource>(QStringLiteral("PLDataSource"));
}

QVariant PLDataSource::integerArrayFromRangeArray(const QList<platform::Range>& ranges)
{
    if (ranges.isEmpty())
        return {};
    QVariantList integers;
    for (const platform::Range& r : ranges)
        integers << qint64(r.location) << qint64(r.length);
    return integers;
}

std::optional<QList<platform::Range>> PLDataSource::rangeArrayFromIntegerArray(const QVariantList& integers)
{
    if (integers.size() % 2 != 0)
        return std::nullopt;
    QList<platform::Range> ranges;
    for (qsizetype i = 0; i < integers.size(); i += 2) {
        const QVariant& location = integers.at(i);
        const QVariant& length = integers.at(i + 1);
        if (location.typeId() != QMetaType::LongLong || length.typeId() != QMetaType::LongLong)
            return std::nullopt;
        if (location.toLongLong() < 0 || length.toLongLong() < 0)
            return std::nullopt;
        ranges.append({ qsizetype(location.toLongLong()), qsizetype(length.toLongLong()) });
    }
    return ranges;
}

void PLDataSource::encodeWithCoder(platform::KeyedArchiver& coder) const
{
    coder.encodeInteger(fDataStatus_, QStringLiteral("sDataStatus"));
    coder.encodeString(fFilePath_, QStringLiteral("sFilePath"));
    coder.encodeString(fIdentification_, QStringLiteral("sIdentification"));
    // A long text is written compressed in place of the plain one.
    if (fDataBlockStr_.size() >= platform::kCompressedTextFrom)
        coder.encodeEncodedValue(QStringLiteral("sDataBlockStrCompressed"),
            [this](QByteArray& out) { platform::appendCompressedText(out, fDataBlockStr_); });
    else
        coder.encodeString(fDataBlockStr_, QStringLiteral("sDataBlockStr"));
    coder.encodeInteger(fDataStartIndex_, QStringLiteral("sDataStartIndex"));
    coder.encodeInteger(fSyntaxStatus_, QStringLiteral("sSyntaxStatus"));
    coder.encodeInteger(fRevisedCount_, QStringLiteral("sRevisedCount"));
    coder.encodeInteger(fNPlotData_, QStringLiteral("sNPlotData"));
    coder.encodeInteger(fXDataType_, QStringLiteral("sXDataType"));
    coder.encodeInteger(fXStrLabelOption_, QStringLiteral("sXStrLabelOption"));
    coder.encodeDouble(fDtValue_, QStringLiteral("sDtValue"));
    coder.encodeInteger(fDateAndTimeFormatItem_, QStringLiteral("sDateAndTimeFormatItem"));
    coder.encodeString(fCustomDateAndTimeFormat_, QStringLiteral("sCustomDateAndTimeFormat"));
    coder.encodeInteger(fNHeaderDataLabel_, QStringLiteral("sNHeaderDataLabel"));
    coder.encodeInteger(fNHeaderSymbolLine_, QStringLiteral("sNHeaderSymbolLine"));
    QVariantList container;
    for (const QVariantMap& row : fHeaderContainer_)
        container.append(row);
    coder.encodeArray(container, QStringLiteral("sHeaderContainer"));
    coder.encodeDictionary(fRangeDictionary_, QStringLiteral("sRangeDictionary"));
    coder.encodeDictionary(fAxisLabelDictionary_, QStringLiteral("sAxisLabelDictionary"));
    coder.encodeInt32(clampToInt32(fErrRange_.location), QStringLiteral("sErrRange_loc"));
    coder.encodeInt32(clampToInt32(fErrRange_.length), QStringLiteral("sErrRange_len"));
    coder.encodeInteger(fTBlockCount_, QStringLiteral("sTBlockCount"));
    coder.encodeVariant(
        integerArrayFromRangeArray(fSegmentBlockArray_), QStringLiteral("sSegmentBlockArray_b"));
    // The table and the error bars as packed numbers, 8 bytes each and read in place;
    // documents before them hold arrays of numbers, which are still read.
    coder.encodeDoubles(fTBlockDataArray_, QStringLiteral("sTBlockDataArray"));
    coder.encodeArray(
        QVariantList(fTextDataArray_.cbegin(), fTextDataArray_.cend()), QStringLiteral("sTextDataArray"));
    coder.encodeDoubles(fErrorBarsArray_, QStringLiteral("sErrorBarsArray"));
    coder.encodeDate(fSyncronizedDate_, QStringLiteral("sSyncronizedDate"));
}

PLDataSource::PLDataSource(platform::KeyedUnarchiver& coder)
{
    bool damaged = false;
    fDataStatus_ = coder.decodeInt32ForKey(QStringLiteral("sDataStatus"));
    fFilePath_ = coder.decodeStringForKey(QStringLiteral("sFilePath"));
    fIdentification_ = coder.decodeStringForKey(QStringLiteral("sIdentification"));
    if (coder.containsValueForKey(QStringLiteral("sDataBlockStrCompressed"))) {
        std::optional<QString> text;
        coder.decodeEncodedValueForKey(QStringLiteral("sDataBlockStrCompressed"),
            [&text](const platform::archive::Document& archive, quint32 node) {
                text = platform::textFromCompressed(archive, node);
            });
        damaged |= !text;
        fDataBlockStr_ = text.value_or(QString());
    } else {
        fDataBlockStr_ = coder.decodeStringForKey(QStringLiteral("sDataBlockStr"));
    }
    fDataStartIndex_ = coder.decodeInt64ForKey(QStringLiteral("sDataStartIndex"));
    fSyntaxStatus_ = coder.decodeInt32ForKey(QStringLiteral("sSyntaxStatus"));
    fRevisedCount_ = coder.decodeInt64ForKey(QStringLiteral("sRevisedCount"));
    fNPlotData_ = coder.decodeInt64ForKey(QStringLiteral("sNPlotData"));
    fXDataType_ = coder.decodeInt64ForKey(QStringLiteral("sXDataType"));
    fXStrLabelOption_ = coder.containsValueForKey(QStringLiteral("sXStrLabelOption"))
        ? coder.decodeInt64ForKey(QStringLiteral("sXStrLabelOption"))
        : 0;
    fDtValue_ = coder.decodeDoubleForKey(QStringLiteral("sDtValue"));
    fDateAndTimeFormatItem_ = coder.containsValueForKey(QStringLiteral("sDateAndTimeFormatItem"))
        ? coder.decodeInt64ForKey(QStringLiteral("sDateAndTimeFormatItem"))
        : dateFormatItemFromPrefs();
    if (coder.containsValueForKey(QStringLiteral("sCustomDateAndTimeFormat")))
        fCustomDateAndTimeFormat_ = coder.decodeStringForKey(QStringLiteral("sCustomDateAndTimeFormat"));
    if (coder.containsValueForKey(QStringLiteral("sNHeaderDataLabel"))) {
        fNHeaderDataLabel_ = coder.decodeInt64ForKey(QStringLiteral("sNHeaderDataLabel"));
        fNHeaderSymbolLine_ = coder.decodeInt64ForKey(QStringLiteral("sNHeaderSymbolLine"));
    } else {
        fNHeaderDataLabel_ = -1;
        fNHeaderSymbolLine_ = -1;
    }
    const QVariantList container = coder.decodeArrayForKey(QStringLiteral("sHeaderContainer"));
    for (const QVariant& row : container) {
        if (row.typeId() != QMetaType::QVariantMap) {
            damaged = true;
            break;
        }
        fHeaderContainer_.append(row.toMap());
    }
    if (coder.containsValueForKey(QStringLiteral("sRangeDictionary"))) {
        fRangeDictionary_ = coder.decodeDictionaryForKey(QStringLiteral("sRangeDictionary"));
        fAxisLabelDictionary_ = coder.decodeDictionaryForKey(QStringLiteral("sAxisLabelDictionary"));
    }
    fErrRange_.location = std::max<qint32>(coder.decodeInt32ForKey(QStringLiteral("sErrRange_loc")), 0);
    fErrRange_.length = std::max<qint32>(coder.decodeInt32ForKey(QStringLiteral("sErrRange_len")), 0);
    fTBlockCount_ = coder.decodeInt64ForKey(QStringLiteral("sTBlockCount"));
    if (coder.containsValueForKey(QStringLiteral("sSegmentBlockArray_b"))) {
        const auto segments
            = rangeArrayFromIntegerArray(coder.decodeArrayForKey(QStringLiteral("sSegmentBlockArray_b")));
        damaged |= !segments;
        fSegmentBlockArray_ = segments.value_or(QList<platform::Range>());
    }
    const auto table = numbersAt(coder, QStringLiteral("sTBlockDataArray"));
    damaged |= !table;
    fTBlockDataArray_ = table.value_or(QList<double>());
    if (coder.containsValueForKey(QStringLiteral("sTextDataArray"))) {
        const auto labels = stringsFrom(coder.decodeArrayForKey(QStringLiteral("sTextDataArray")));
        damaged |= !labels;
        fTextDataArray_ = labels.value_or(QStringList());
    }
    if (coder.containsValueForKey(QStringLiteral("sErrorBarsArray"))) {
        const auto bars = numbersAt(coder, QStringLiteral("sErrorBarsArray"));
        damaged |= !bars;
        fErrorBarsArray_ = bars.value_or(QList<double>());
    }
    if (coder.containsValueForKey(QStringLiteral("sSyncronizedDate")))
        fSyncronizedDate_ = coder.decodeDateForKey(QStringLiteral("sSyncronizedDate"));

    if (damaged) {
        // Parts of the model could not be read: keep nothing of it but the text.
        fTBlockCount_ = -1;
    }
    repairDecodedModel();
    observePreferences();
}

bool PLDataSource::repairDecodedModel()
{
    // The text always ends with its end mark; positions into it stay inside it.
    if (fDataBlockStr_.isEmpty() || fDataBlockStr_.back() != QChar(kEndMark))
        fDataBlockStr_.append(QChar(kEndMark));
    const qsizetype textLength = fDataBlockStr_.size();
    fErrRange_.location = std::min(fErrRange_.location, textLength - 1);
    fErrRange_.length = std::min(fErrRange_.length, textLength - fErrRange_.location);
    fDataStartIndex_ = std::clamp<qsizetype>(fDataStartIndex_, 0, textLength - 1);
    if (fDataStatus_ < 0 || fDataStatus_ > 2)
        fDataStatus_ = textLength > 1 ? 1 : 0;
    if (fSyntaxStatus_ < 0 || fSyntaxStatus_ > 3)
        fSyntaxStatus_ = 3;

    const qint64 rows = fTBlockCount_;
    const qint64 curves = fNPlotData_;
    // A table holds at least one value per curve and row, which also bounds the counts
    // before any product of them is taken.
    bool consistent = rows >= 0 && curves >= 0 && fXDataType_ >= 0 && fXDataType_ <= 6
        && curves <= std::max<qsizetype>(fTBlockDataArray_.size(), 1) && rows <= fTBlockDataArray_.size();
    if (consistent) {
        const qint64 width = rowWidth();
        if (rows == 0) {
            consistent = fTBlockDataArray_.isEmpty() && fSyntaxStatus_ != 1;
        } else {
            consistent = width >= 1 && rows <= fTBlockDataArray_.size() / width
                && fTBlockDataArray_.size() == rows * width && allFinite(fTBlockDataArray_);
        }
        // Every curve has its header row, with or without data rows: the checks below
        // and every reader of the model look a curve's row up by its index.
        if (fHeaderContainer_.size() < curves)
            consistent = false;
        if (consistent && fXDataType_ == 1)
            consistent = std::isfinite(fDtValue_);
        // No segment is empty, so there are never more segments than rows: a longer list
        // would only make every per-segment pass over the curves repeat for nothing.
        if (fSegmentBlockArray_.size() > rows)
            consistent = false;
        for (const platform::Range& segment : std::as_const(fSegmentBlockArray_)) {
            if (segment.location > rows || segment.length > rows - segment.location)
                consistent = false;
        }
        const bool labelled = fXDataType_ == 2 || fXDataType_ == 3;
        if (labelled ? fTextDataArray_.size() != rows
                     : !fTextDataArray_.isEmpty() && fTextDataArray_.size() != rows)
            consistent = false;
        // Each curve's error-bar pair is one of the curves' pairs, or -1 for none.
        for (qint64 r = 0; consistent && r < curves; ++r) {
            const QVariant pair = fHeaderContainer_.at(r).value(sErrorBarIndex);
            const bool integer = pair.typeId() == QMetaType::LongLong || pair.typeId() == QMetaType::Int;
            if (pair.isValid() && (!integer || pair.toLongLong() < -1 || pair.toLongLong() >= curves))
                consistent = false;
        }
        if (consistent && !fErrorBarsArray_.isEmpty()) {
            const qint64 pairs = maxErrorBarsColumnNo() + 1;
            consistent = pairs >= 1 && rows <= fErrorBarsArray_.size() / (2 * pairs)
                && fErrorBarsArray_.size() == rows * 2 * pairs && allFinite(fErrorBarsArray_);
        }
    }
    if (consistent)
        return true;
    // Keep the text and have it checked again; nothing of the model is left to misread.
    fNPlotData_ = 0;
    clearTable();
    if (fXDataType_ < 0 || fXDataType_ > 6)
        fXDataType_ = 0;
    fSyntaxStatus_ = textLength > 1 ? 3 : 0;
    return false;
}
