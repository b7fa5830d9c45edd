// One data source of a document: the text the user typed, recalled or linked, and after a
// successful check the plot data model parsed from it, which graphs and the worksheet read.
#pragma once

#include "platform/archive/Codable.h"
#include "language/datasource/PLSourceCodes.h"
#include "language/datasource/PLSourceKeys.h"
#include "platform/runtime/Range.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <unicode/datefmt.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class KeyedArchiver;
class KeyedUnarchiver;
struct Notification;
} // namespace platform

// The header's error-bar columns: a curve's table column to its one or two error columns.
using PLErrorBarsParam = QMap<qint64, QList<qint64>>;

class PLDataSource : public platform::Codable {
public:
    // The last character of every source text; scanners stop at it.
    static constexpr char16_t kEndMark = u'\u0004';
    // At most this many series (curves times segments) come from one source; more fail
    // the check with PLDataCode::kTooManySeries over the first data row.
    static constexpr qint64 kMaxSeriesCount = 10000;

    PLDataSource();
    explicit PLDataSource(const QString& dataString); // initWithDataString:
    // Decodes an archived source (PLDataSourceArchive.cpp). Archives are outside input: a
    // source whose model does not fit its table keeps its text and is marked changed, so
    // it is checked again before it is plotted.
    explicit PLDataSource(platform::KeyedUnarchiver& coder);
    ~PLDataSource() override;
    PLDataSource(const PLDataSource&) = delete; // observers are registered by identity
    PLDataSource& operator=(const PLDataSource&) = delete;

    QString className() const override { return QStringLiteral("PLDataSource"); }
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    // Makes the keyed unarchiver decode "PLDataSource" objects; called at start-up.
    static void registerArchiveDecoder();
    // Segments as archived: location and length of each range in turn. Empty gives an
    // invalid QVariant (nil); a list of odd length or with a negative value gives nullopt.
    static QVariant integerArrayFromRangeArray(const QList<platform::Range>& ranges);
    static std::optional<QList<platform::Range>> rangeArrayFromIntegerArray(const QVariantList& integers);

    // Empties the source as the worksheet does when a slot is cleared. The header counts
    // and the text-label option are kept.
    virtual void clearDSContents();

    // --- fields -----------------------------------------------------------------------
    // 0 empty, 1 typed in, recalled or imported as text, 2 linked to a file.
    int fDataStatus() const { return fDataStatus_; }
    void setFDataStatus(int value) { fDataStatus_ = value; }
    const QString& fFilePath() const { return fFilePath_; }
    void setFFilePath(const QString& value) { fFilePath_ = value; }
    // Shared with the series plotted from this source; empty until the first valid check.
    const QString& fIdentification() const { return fIdentification_; }
    void setFIdentification(const QString& value) { fIdentification_ = value; }
    // The source text with its end mark.
    const QString& fDataBlockStr() const { return fDataBlockStr_; }
    void setFDataBlockStr(const QString& value) { fDataBlockStr_ = value; }
    qsizetype fDataStartIndex() const { return fDataStartIndex_; }
    void setFDataStartIndex(qsizetype value) { fDataStartIndex_ = value; }
    // 0 empty, 1 valid, 2 error, 3 changed since the last check.
    int fSyntaxStatus() const { return fSyntaxStatus_; }
    void setFSyntaxStatus(int value) { fSyntaxStatus_ = value; }
    qint64 fRevisedCount() const { return fRevisedCount_; }
    void setFRevisedCount(qint64 value) { fRevisedCount_ = value; }
    qint64 fNPlotData() const { return fNPlotData_; }
    void setFNPlotData(qint64 value) { fNPlotData_ = value; }
    // 0 numeric with X, 1 no X column, 2 scatter, 3 text labels, 4 histogram, 5 dates in
    // years, 6 dates in other units.
    qint64 fXDataType() const { return fXDataType_; }
    void setFXDataType(qint64 value) { fXDataType_ = value; }
    qint64 fXStrLabelOption() const { return fXStrLabelOption_; }
    void setFXStrLabelOption(qint64 value) { fXStrLabelOption_ = value; }
    double fDtValue() const { return fDtValue_; }
    void setFDtValue(double value) { fDtValue_ = value; }
    qint64 fDateAndTimeFormatItem() const { return fDateAndTimeFormatItem_; }
    void setFDateAndTimeFormatItem(qint64 value) { fDateAndTimeFormatItem_ = value; }
    // A null string when no custom pattern is set.
    const QString& fCustomDateAndTimeFormat() const { return fCustomDateAndTimeFormat_; }
    void setFCustomDateAndTimeFormat(const QString& value) { fCustomDateAndTimeFormat_ = value; }
    qint64 fNHeaderDataLabel() const { return fNHeaderDataLabel_; }
    void setFNHeaderDataLabel(qint64 value) { fNHeaderDataLabel_ = value; }
    qint64 fNHeaderSymbolLine() const { return fNHeaderSymbolLine_; }
    void setFNHeaderSymbolLine(qint64 value) { fNHeaderSymbolLine_ = value; }
    // One dictionary of settings per curve, keys of PLSourceKeys.h.
    const QList<QVariantMap>& fHeaderContainer() const { return fHeaderContainer_; }
    void setFHeaderContainer(QList<QVariantMap> value) { fHeaderContainer_ = std::move(value); }
    const QVariantMap& fRangeDictionary() const { return fRangeDictionary_; }
    void setFRangeDictionary(QVariantMap value) { fRangeDictionary_ = std::move(value); }
    const QVariantMap& fAxisLabelDictionary() const { return fAxisLabelDictionary_; }
    void setFAxisLabelDictionary(QVariantMap value) { fAxisLabelDictionary_ = std::move(value); }
    // UTF-16 location and length in fDataBlockStr of the text that caused the last error.
    platform::Range fErrRange() const { return fErrRange_; }
    void setFErrRange(platform::Range value) { fErrRange_ = value; }
    qint64 fTBlockCount() const { return fTBlockCount_; }
    void setFTBlockCount(qint64 value) { fTBlockCount_ = value; }
    // Per segment its first row and row count; empty means one segment of all rows.
    const QList<platform::Range>& fSegmentBlockArray() const { return fSegmentBlockArray_; }
    void setFSegmentBlockArray(QList<platform::Range> value) { fSegmentBlockArray_ = std::move(value); }
    // The table, row-major; row width rowWidth().
    const QList<double>& fTBlockDataArray() const { return fTBlockDataArray_; }
    void setFTBlockDataArray(QList<double> value) { fTBlockDataArray_ = std::move(value); }
    // One label per row for scatter and text-label data, else empty.
    const QStringList& fTextDataArray() const { return fTextDataArray_; }
    void setFTextDataArray(QStringList value) { fTextDataArray_ = std::move(value); }
    // Row-major error-bar bounds, two per curve with error bars, or empty.
    const QList<double>& fErrorBarsArray() const { return fErrorBarsArray_; }
    void setFErrorBarsArray(QList<double> value) { fErrorBarsArray_ = std::move(value); }
    // When the linked file's text was last read; null when never.
    const QDateTime& fSyncronizedDate() const { return fSyncronizedDate_; }
    void setFSyncronizedDate(const QDateTime& value) { fSyncronizedDate_ = value; }

    // --- text -------------------------------------------------------------------------
    // A text handed over (std::move) takes the end mark without a whole-text copy when its
    // buffer is its own.
    void setFDataBlockStrWithTerm(QString text);
    QString fDataBlockStrWithoutTerm() const;
    // The same characters in place, valid while the text is not changed.
    QStringView fDataBlockViewWithoutTerm() const
    {
        return fDataBlockStr_.isEmpty() ? QStringView() : QStringView(fDataBlockStr_).chopped(1);
    }

    // --- header container ---------------------------------------------------------------
    virtual void resetFHeaderContainer();
    void resetRangeAxisLabelDictionary();
    void expandFHeaderContainerToNRow(qint64 n);
    void reduceFHeaderContainerToNRow(qint64 n);
    // Rows that do not exist are ignored when set and read as an invalid QVariant.
    void setFHeaderContainerElement(const QVariant& value, qint64 atRow, const QString& withIndexKey);
    QVariant fHeaderContainerElementAtRow(qint64 row, const QString& withIndexKey) const;
    qint64 containerElementCountOfIndexKey(const QString& key) const;
    bool allDataDisabled() const;
    qint64 maxErrorBarsColumnNo() const;
    // The container key of `key` for segment `segment` (0 the plain key).
    static QString segmentKey(const QString& key, qint64 segment);

    // --- identification and errors --------------------------------------------------------
    // For a valid source: counts one more revision and gives an identification when it
    // has none. `index` is the source slot, 0 to 3.
    void createIdentificationIfNeededOfIndex(qint64 index);
    void noteErrorToWorkSheet();
    // The clock behind identifications; tests set one to make several within one second.
    using Clock = std::function<QDateTime()>;
    static void setIdentificationClock(Clock clock);

    // --- reading the model -----------------------------------------------------------------
    // Values per table row: the curve count, plus the X column unless the data type is 1.
    qint64 rowWidth() const;
    // Writes one row, X first, into `buffer` (room for fNPlotData() + 1) from the running
    // flat index; answers the count written, 0 when the row is not in the table.
    qint64 fdata(double* buffer, qint64& index) const;
    // Copies the next 2 x fNPlotData() error-bar values; answers the count, 0 when short.
    qint64 eBdata(double* buffer, qint64& index) const;
    // Extremes of one table column over all rows, widened by that curve's error bars.
    // Answers false, writing nothing, when the table has no rows or no such column.
    bool fColumnDataMax(double& dataMax, double& dataMin, qint64 atColumnNo) const;
    // The same for every column at once, in one sweep of the table (column by column, a wide
    // table is swept once a column). False, writing nothing, when the table has no rows.
    bool fColumnsDataMax(std::vector<double>& dataMax, std::vector<double>& dataMin) const;
    // The table row-major with its row count and width; with no rows the buffer is empty.
    void xYData(QList<double>& buffer, qint64& rowN, qint64& colN) const;
    QList<double> xYDataWithRowN(qint64& rowN, qint64& colN, QList<platform::Range>& segBlockArray) const;
    // Exactly one number from a field's text; on failure the offending range.
    static int numWithString(const QString& string, double& num, platform::Range& errorRange);

    // --- preference reactions ----------------------------------------------------------------
    void resetFHeaderContainerByChangingDefDLInPref(const platform::Notification& note);
    void resetFHeaderContainerByChangingSLCombInPref(const platform::Notification& note);

    // --- conversion of old documents ------------------------------------------------------------
    void convertDataSourcesToV1_7ones();

    // --- text scanners (PLDataSourceScanners.cpp) ---------------------------------------------
    // Each takes the position one past the token's first character `c` and leaves it on
    // the first character that does not belong to the token. Codes: 0, -136 malformed,
    // -133 out of range.
    int numAtIndex(
        qsizetype& index, char16_t c, bool onlyCheck, double& numConst, bool allowStartFromPeriod) const;
    int intNumAtIndex(qsizetype& index, char16_t c, bool onlyCheck, qint64& intConst) const;
    int intNumArrayAtIndex(qsizetype& index, char16_t c, QList<qint64>& intConstArray) const;
    int strAtIndex(qsizetype& index, QString& str) const;
    int strArrayAtIndex(qsizetype& index, QStringList& strArray) const;
    // The whole text must hold exactly one number; sets fErrRange. -137 otherwise.
    int singleNumData(double& num);
    // Line ends made LF, and tabs, no-break spaces and commas treated as the preferences ask.
    // Works on the text in place when it is handed over (std::move) and not shared.
    static QString returnProcessForStr(QString str);
    static QString returnProcessForStr(QString str, bool tabToSpace, bool nbspToSpace, bool removeComma);
    // The code unit at `index` of the text; the end mark at and beyond its end.
    char16_t charAt(qsizetype index) const
    {
        return index >= 0 && index < fDataBlockStr_.size() ? fDataBlockStr_.at(index).unicode() : kEndMark;
    }

    // --- header keyword checks (PLDataSourceHeader.cpp) -----------------------------------------
    int checkChoiceHeaderIndex(qsizetype& index);
    int checkDtHeaderIndex(qsizetype& index);
    int checkYSTypeHeaderIndex(qsizetype& index);
    int checkCurveName2Index(qsizetype& index, qint64& nCurve);
    int checkSymbolHeaderIndex(qsizetype& index);
    int checkSymbolLineTypeHeaderIndex(qsizetype& index, const QString& typeKey);
    int checkXStringsHeaderIndex(qsizetype& index, qint64& xStrLabelOption);
    int checkXDateHeaderIndex(qsizetype& index, qint64& paramType, qint64& fmtType, QString& customFormat);
    int checkRangeHeaderIndex(qsizetype& index, qint64 scaleType);
    int checkAxisLabelHeaderIndex(qsizetype& index);
    // Checks that the rest of the line, from the character before `index` (the one that
    // ended the keyword) on, holds only TABs, spaces and a "!" comment, and leaves `index`
    // on its LF or end mark; else errCode at the first other character.
    int checkOddCharIndex(qsizetype& index, int errCode);
    int checkScatterHeaderIndex(qsizetype& index, std::array<qint64, 4>& sctPm);
    int checkErrbarsHeaderIndex(qsizetype& index, PLErrorBarsParam& errorBarsPm);
    int checkHstHeaderIndex(qsizetype& index, std::array<double, 3>& histPm);
    // Reads every header line. Hands back the XDATE unit (0 none), the scatter columns
    // (label, X, Y, Y2), the histogram bounds and class count, the INDEX flag and the
    // error-bar columns; sets fDataStartIndex, or answers a code with fErrRange set.
    int checkHeaderXDateParamType(qint64& paramType, std::array<qint64, 4>& scrPm,
        std::array<double, 3>& histPm, bool& useIndexed, PLErrorBarsParam& errorBarsPm);
    // Completes the container for `pParamCount` curves and `sParamCount` segments with the
    // defaults the header left open; `errorBarsParam` maps a curve to its error-bar pair.
    void presetFHeaderContainerErrorBarsParam(
        const PLErrorBarsParam* errorBarsParam, qint64 pParamCount, qint64 sParamCount);

    // --- data block and post-processing (PLDataSourceDataBlock.cpp) ---------------------------
    // Parses the text into the model; 0 or a negative code with fErrRange set. Unless
    // `suspendError`, a fault posts the error selection and shows its alert.
    virtual int textToDoubleUseFread(bool& useFread, bool suspendError);
    // A new formatter for the source's date format item.
    std::unique_ptr<icu::DateFormat> dateFormatterOfCurrentFormatItem() const;
    int checkNumDataNOfRow(qint64& nOfRow, qint64& nOfColumn);
    int checkStrAndNumDataOfRow(qint64& nOfRow, qint64& nOfColumn);
    int checkScatterDataOfRow(
        qint64& nOfRow, qint64& nOfColumn, const std::array<qint64, 4>& sctPm, qint64& nOfRealColumn);
    int checkDateAndNumDataOfRow(qint64& nOfRow, qint64& nOfColumn, qint64 type);
    int checkHistgramDataN(qint64& n, const std::array<double, 3>& hstPm);
    int preparationForErrorBars(PLErrorBarsParam& errorBarsParam, qint64& eDataCount);
    void applyIndexationToData();

protected:
    // Makes a decoded model safe to read; answers false when it had to be dropped.
    bool repairDecodedModel();
    // Empties the parsed table: no rows, and no segment, value, label or error-bar arrays.
    void clearTable();
    // Registers the two preference observers; every constructor calls it once.
    void observePreferences();
    // Makes an identification for slot `index` that differs from the one last cleared.
    QString newIdentification(qint64 index) const;
    // The date-format item the preferences give for new sources.
    static qint64 dateFormatItemFromPrefs();
    // Widens `hi` and `lo` by the error bars of the curve of table column `column`.
    void widenByErrorBars(qint64 column, double& hi, double& lo) const;

    int fDataStatus_ = 0;
    QString fFilePath_;
    QString fIdentification_;
    QString fDataBlockStr_ { kEndMark };
    qsizetype fDataStartIndex_ = 0;
    int fSyntaxStatus_ = 0;
    qint64 fRevisedCount_ = -1;
    qint64 fNPlotData_ = 0;
    qint64 fXDataType_ = 0;
    qint64 fXStrLabelOption_ = 0;
    double fDtValue_ = 0.0;
    qint64 fDateAndTimeFormatItem_ = 0;
    QString fCustomDateAndTimeFormat_;
    qint64 fNHeaderDataLabel_ = -1;
    qint64 fNHeaderSymbolLine_ = -1;
    QList<QVariantMap> fHeaderContainer_;
    QVariantMap fRangeDictionary_;
    QVariantMap fAxisLabelDictionary_;
    platform::Range fErrRange_;
    qint64 fTBlockCount_ = 0;
    QList<platform::Range> fSegmentBlockArray_;
    QList<double> fTBlockDataArray_;
    QStringList fTextDataArray_;
    QList<double> fErrorBarsArray_;
    QDateTime fSyncronizedDate_;

    // The identification emptied by the last clearDSContents, so the next one differs.
    QString clearedIdentification_;
};
