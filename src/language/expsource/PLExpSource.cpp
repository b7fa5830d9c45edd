// The expression source's own fields, its keyed archive, and the filling of the plot data
// model from the evaluation's results; the run from program text is PLExpSourceRun.cpp.
#include "language/expsource/PLExpSource.h"

#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"
#include "platform/runtime/NotificationCenter.h"

#include <QMetaType>

#include <algorithm>
#include <cmath>

namespace {

const QString kFreadTargetKey = QStringLiteral("sFreadTarget");
const QString kUseExternalKey = QStringLiteral("sUseExternal");
const QString kExternalPathKey = QStringLiteral("sExternalPath");
const QString kFreadDateKey = QStringLiteral("sFreadSyncronizedDate");
const QString kFormatsKey = QStringLiteral("sFFmtHeaderContainer");

constexpr int kFormatFixed = 1;
constexpr int kFormatLast = 4;

bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// Halves away from zero, held inside the integer range so huge X values cannot overflow.
qint64 roundedIndex(double v)
{
    if (!std::isfinite(v))
        return 0;
    const double r = std::round(v);
    constexpr double kLimit = 9.0e15;
    return qint64(std::clamp(r, -kLimit, kLimit));
}

} // namespace

PLExpSource::PLExpSource() = default;

PLExpSource::PLExpSource(const QString& dataString)
    : PLExpSource()
{
    setFDataBlockStrWithTerm(dataString);
}

void PLExpSource::registerArchiveDecoder()
{
    platform::KeyedUnarchiver::registerDecodable<PLExpSource>(QStringLiteral("PLExpSource"));
}

void PLExpSource::encodeWithCoder(platform::KeyedArchiver& coder) const
{
    PLDataSource::encodeWithCoder(coder);
    // The target belongs to the document; it is stored only where the document stores it.
    coder.encodeConditionalObject(fFreadTarget_.lock(), kFreadTargetKey);
    coder.encodeBool(fUseExternal_, kUseExternalKey);
    coder.encodeString(fExternalPath_, kExternalPathKey);
    coder.encodeDate(fFreadSyncronizedDate_, kFreadDateKey);
    QVariantList formats;
    for (int code : fFmtHeaderContainer_)
        formats.append(qint64(code));
    coder.encodeArray(formats, kFormatsKey);
}

PLExpSource::PLExpSource(platform::KeyedUnarchiver& coder)
    : PLDataSource(coder)
{
    fFreadTarget_ = coder.decodeObjectOfClassForKey<PLDataSource>(kFreadTargetKey);
    fUseExternal_ = coder.decodeBoolForKey(kUseExternalKey);
    if (coder.containsValueForKey(kExternalPathKey)) {
        fExternalPath_ = coder.decodeStringForKey(kExternalPathKey);
        fFreadSyncronizedDate_ = coder.decodeDateForKey(kFreadDateKey);
    }
    if (coder.containsValueForKey(kFormatsKey)) {
        // The calculation-result window picks a column's format by its code.
        for (const QVariant& v : coder.decodeArrayForKey(kFormatsKey)) {
            const qint64 code = isNumber(v) ? v.toLongLong() : kFormatFixed;
            fFmtHeaderContainer_.append(code >= 0 && code <= kFormatLast ? int(code) : kFormatFixed);
        }
    }
    // A table's columns and their formats go together.
    if (fNPlotData_ >= 1) {
        const qsizetype columns = qsizetype(fNPlotData_) + 1;
        fFmtHeaderContainer_.resize(std::min(fFmtHeaderContainer_.size(), columns));
        while (fFmtHeaderContainer_.size() < columns)
            fFmtHeaderContainer_.append(kFormatFixed);
    }
}

bool PLExpSource::targetReady() const
{
    const std::shared_ptr<PLDataSource> target = fFreadTarget();
    return target && target->fSyntaxStatus() == 1;
}

void PLExpSource::clearDSContents()
{
    PLDataSource::clearDSContents();
    fFreadTarget_.reset();
    fUseExternal_ = false;
    fExternalPath_ = QString();
    fFreadSyncronizedDate_ = QDateTime();
    fFmtHeaderContainer_.clear();
}

void PLExpSource::resetFHeaderContainer()
{
    PLDataSource::resetFHeaderContainer();
    fFmtHeaderContainer_.clear();
}

void PLExpSource::noteErrorToWorkSheetStart(qint64 start, qint64 byteCount)
{
    // The worksheet shows the text without its end mark.
    const qint64 textLength = std::max<qint64>(fDataBlockStr_.size() - 1, 0);
    qint64 location = std::clamp<qint64>(start, 0, textLength);
    qint64 length = std::clamp<qint64>(byteCount, 0, textLength - location);
    // A fault at the end of the program (an unclosed parenthesis, no y statement) has no
    // text of its own; the program's last character shows where it is.
    if (length == 0 && location == textLength) {
        qint64 last = location;
        while (last > 0 && fDataBlockStr_.at(qsizetype(last - 1)).isSpace())
            --last;
        if (last > 0) {
            location = last - 1;
            length = 1;
        }
    }
    fErrRange_ = { qsizetype(location), qsizetype(length) };
    platform::NotificationCenter::defaultCenter().postNotification(PLErrorSelectionNotification, this);
}

qint64 PLExpSource::orderInSegmentForRowIndex(qint64 row, const QList<platform::Range>& segArray)
{
    // No segment list stands for one segment of all rows.
    if (segArray.isEmpty())
        return row;
    qint64 order = 0;
    for (const platform::Range& segment : segArray) {
        if (segment.location <= row && row <= segment.location + segment.length)
            order = row - segment.location;
    }
    return order;
}

void PLExpSource::setTableFromResults(EVCalcResults&& results, qint64 nData, qint64 nParam,
    const QList<platform::Range>& segments, bool useFread, bool useXStrings, qint64 xStrLabelOption,
    bool fromExternal, bool consistencyOfXDate, const QList<qint64>& rowArray)
{
    const qint64 width = nParam + 1;
    const QList<double>& values = results.values;
    const qint64 rows = width > 0 ? std::min<qint64>(nData, values.size() / width) : 0;
    const std::shared_ptr<PLDataSource> target = fFreadTarget();
    const bool ready = targetReady();

    QList<double> table;
    QStringList labels;
    auto copyCurves = [&](qint64 k) {
        for (qint64 c = 1; c < width; ++c)
            table.append(values.at(qsizetype(k * width + c)));
    };

    if (useFread && useXStrings && ready && target->fXDataType() == 3) {
        table.reserve(qsizetype(rows * width));
        const QStringList& targetLabels = target->fTextDataArray();
        const qint64 x0 = rows > 0 ? roundedIndex(values.at(0)) : 0;
        for (qint64 k = 0; k < rows; ++k) {
            const qint64 x = roundedIndex(values.at(qsizetype(k * width)));
            const qint64 index = k < rowArray.size() ? rowArray.at(qsizetype(k)) : -1;
            labels.append(index >= 0 && index < targetLabels.size() ? targetLabels.at(qsizetype(index))
                                                                    : QStringLiteral("??"));
            table.append(double(x - x0));
            copyCurves(k);
        }
        fXDataType_ = 3;
        fXStrLabelOption_ = xStrLabelOption;
    } else if (useFread && useXStrings && fromExternal) {
        table.reserve(qsizetype(rows * width));
        for (qint64 k = 0; k < rows; ++k) {
            const qsizetype cell = qsizetype(k * width);
            const QString text = results.textAt(cell);
            labels.append(
                text.isNull() ? QString::number(values.at(cell), 'g', QLocale::FloatingPointShortest) : text);
            table.append(double(orderInSegmentForRowIndex(k, segments)));
            copyCurves(k);
        }
        fXDataType_ = 3;
        fXStrLabelOption_ = xStrLabelOption;
    } else {
        // Dates read through fread stay dates while every X matches the target's column.
        if (useFread && ready && target->fXDataType() == 5 && consistencyOfXDate)
            fXDataType_ = 5;
        // The results are the table already (a text cell counts as 0.0): taken over whole.
        table = std::move(results.values);
        table.resize(qsizetype(rows * width));
    }

    fTBlockCount_ = rows;
    fSegmentBlockArray_ = segments;
    fTBlockDataArray_ = std::move(table);
    fTextDataArray_ = std::move(labels);
    fNPlotData_ = nParam;
}

void PLExpSource::completeHeaderContainer(
    qint64 pParamCount, qint64 sParamCount, const QList<int>& formatCodes)
{
    if (pParamCount == 1 && sParamCount > 1 && !fHeaderContainer_.isEmpty()) {
        // With one curve, the header's r-th label, symbol and line belong to segment r.
        for (const QString& key : { sDataLabelIndex, sSymbolTypeIndex, sLineTypeIndex }) {
            if (containerElementCountOfIndexKey(key) < 2)
                continue;
            for (qsizetype r = 1; r < fHeaderContainer_.size(); ++r) {
                const QVariant value = fHeaderContainer_.at(r).value(key);
                if (value.isValid())
                    fHeaderContainer_[0].insert(segmentKey(key, r), value);
            }
        }
    }
    presetFHeaderContainerErrorBarsParam(nullptr, pParamCount, sParamCount);
    for (qint64 i = 0; i <= fNPlotData_; ++i)
        fFmtHeaderContainer_.append(i < formatCodes.size() ? formatCodes.at(qsizetype(i)) : kFormatFixed);
}
