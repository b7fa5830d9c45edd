// The run from an expression program's text to the source's plot data model: its header
// lines, the engine's tokens, conversion and evaluation, the fread data, and the report
// of a failure in the worksheet and in an alert.
#include "language/engine/EVCalcCodes.h"
#include "language/expsource/PLExpSource.h"

#include "platform/runtime/Progress.h"

#include "language/engine/EVCalcEngine.h"
#include "language/fread/EVFreadSource.h"
#include "shared/PLAlerts.h"
#include "shared/PLCoreDataSta.h"

#include <QDateTime>

#include <algorithm>
#include <memory>

namespace {

bool endsKeyword(char16_t c)
{
    return c == PLDataSource::kEndMark || c == u'\t' || c == u'\n' || c == u' ' || c == u'!' || c == u',';
}

} // namespace

int PLExpSource::checkExpHeaderCalcEngine(EVCalcEngine& engine, bool& useXStrings, qint64& xStrLabelOption)
{
    qsizetype i = 0;
    qint64 column = 0;
    for (;;) {
        const char16_t c = charAt(i);
        if (c == kEndMark || i >= fDataBlockStr_.size())
            return 0;
        if (c == u'\n') {
            column = 0;
            ++i;
            continue;
        }
        if (c != u'%' || column != 0) {
            ++column;
            ++i;
            continue;
        }
        const qsizetype start = i;
        qsizetype end = i + 1;
        while (!endsKeyword(charAt(end)))
            ++end;
        const QStringView keyword = QStringView(fDataBlockStr_).sliced(start, end - start);
        const platform::Range keywordRange { start, end - start };
        qsizetype index = end + 1;
        int code = 0;
        bool engineCheck = false;
        if (keyword == u"%format") {
            code = engine.checkFormatHeaderIndex(index);
            engineCheck = true;
        } else if (keyword == u"%symbol") {
            code = checkSymbolHeaderIndex(index);
        } else if (keyword == u"%label") {
            qint64 nCurve = 0;
            code = checkCurveName2Index(index, nCurve);
        } else if (keyword == u"%yscale") {
            code = checkYSTypeHeaderIndex(index);
        } else if (keyword == u"%data") {
            code = checkOddCharIndex(index, EVCalcCode::kDataBlockNotClosed);
            if (code == 0) {
                code = engine.checkDataArrayHeaderIndex(index, keywordRange);
                engineCheck = true;
            }
        } else if (keyword == u"%external") {
            code = engine.checkExternalHeaderIndex(index);
            engineCheck = true;
        } else if (keyword == u"%xstrings") {
            code = checkXStringsHeaderIndex(index, xStrLabelOption);
            if (code == 0)
                useXStrings = true;
        } else if (keyword == u"%rangelin") {
            code = checkRangeHeaderIndex(index, 1);
        } else if (keyword == u"%rangelog") {
            code = checkRangeHeaderIndex(index, 0);
        } else if (keyword == u"%axislabel") {
            code = checkAxisLabelHeaderIndex(index);
        } else if (keyword == u"%symboltype") {
            code = checkSymbolLineTypeHeaderIndex(index, sSymbolTypeIndex);
        } else if (keyword == u"%linetype") {
            code = checkSymbolLineTypeHeaderIndex(index, sLineTypeIndex);
        } else if ((keyword == u"%_debug58" || keyword == u"%_debug59") && charAt(end) == u'\n') {
            if (keyword == u"%_debug58")
                engine.setFUseDebug_58Mode(true);
            else
                engine.setFUseDebug_59Mode(true);
            index = end;
        } else {
            fErrRange_ = keywordRange;
            return EVCalcCode::kUnknownHeaderKeyword;
        }
        if (code != 0) {
            if (engineCheck)
                fErrRange_ = engine.fHeadErrRange();
            return code;
        }
        // Every check leaves the position on the LF or end mark that ends what it read.
        i = std::max(index, start + 1);
        column = 1;
    }
}

void PLExpSource::presetFHeaderContainerFromCalcEngine(
    const EVCalcEngine& engine, qint64 pParamCount, qint64 sParamCount)
{
    QList<int> formats;
    for (qint64 i = 0; i <= pParamCount; ++i)
        formats.append(engine.expHeader().fExpHeaderFMTContainerAtIndex(i));
    completeHeaderContainer(pParamCount, sParamCount, formats);
}

int PLExpSource::textToDoubleUseFread(bool& useFread, bool suspendError)
{
    fNPlotData_ = 0;
    fXDataType_ = 0;
    fDtValue_ = 0.0;
    fNHeaderSymbolLine_ = 0;
    resetFHeaderContainer();
    resetRangeAxisLabelDictionary();
    fErrRange_ = {};
    fDataStartIndex_ = 0;
    fTBlockCount_ = 0;
    fSegmentBlockArray_.clear();
    fTBlockDataArray_.clear();
    fTextDataArray_.clear();

    EVCalcEngine engine(fDataBlockStrWithoutTerm(), 1, true);
    if (gCoreData) {
        QStringList names;
        QStringList values;
        gCoreData->fetchConstantNamesInto(names, values);
        // The engine has room for a fixed number of constants.
        const qint64 count = std::min<qint64>({ names.size(), values.size(), EVCalcEngine::kResConstMax });
        engine.setResConstantName(names.mid(0, count), values.mid(0, count), count);
    }

    bool useXStrings = false;
    qint64 xStrLabelOption = fXStrLabelOption_;
    int code = checkExpHeaderCalcEngine(engine, useXStrings, xStrLabelOption);
    if (code != 0) {
        if (!suspendError)
            reportError(engine, code, Stage::Header);
        return code;
    }
    code = engine.makeTalkenTrain();
    if (code != 0) {
        if (!suspendError)
            reportError(engine, code, Stage::Tokens);
        return code;
    }

    const bool usesFread = engine.checkFreadInTalken() || engine.checkFread2InTalken();
    useFread = usesFread;
    // The fread table and its segments stay alive while the engine reads them.
    QVariantList freadTable;
    QList<platform::Range> freadSegments;
    const std::shared_ptr<PLDataSource> target = fFreadTarget();
    const QString externalPath = engine.fFreadSourcePath();
    if (!usesFread) {
        fFreadTarget_.reset();
        fUseExternal_ = false;
        fExternalPath_ = QString();
        fFreadSyncronizedDate_ = QDateTime();
    } else if (!externalPath.isEmpty()) {
        if (suspendError)
            return -1;
        auto file = std::make_unique<EVFreadSource>();
        qint64 type = 0;
        if (!file->setFreadDataFromExternal(externalPath, engine.fFrom(), type)) {
            showErrOnAddDataFile(int(type));
            return -1;
        }
        qint64 rows = 0;
        qint64 columns = 0;
        freadTable = file->xYDataWithRowN(rows, columns, freadSegments);
        engine.setFreadDataArrary(&freadTable, rows, columns, &freadSegments);
        fFreadTarget_.reset();
        fUseExternal_ = true;
        fExternalPath_ = externalPath;
        fFreadSyncronizedDate_ = QDateTime::currentDateTimeUtc();
    } else if (targetReady()) {
        qint64 rows = 0;
        qint64 columns = 0;
        const QList<double> values = target->xYDataWithRowN(rows, columns, freadSegments);
        freadTable.reserve(values.size());
        for (double v : values)
            freadTable.append(v);
        if (freadSegments.isEmpty())
            freadSegments.append(platform::Range { 0, qsizetype(rows) });
        engine.setFreadDataArrary(&freadTable, rows, columns, &freadSegments);
        fUseExternal_ = false;
        fExternalPath_ = QString();
        fFreadSyncronizedDate_ = QDateTime();
    }

    code = engine.convRevPolish();
    if (code != 0) {
        if (!suspendError)
            reportError(engine, code, Stage::Tokens);
        return code;
    }

    const bool labelsFromTarget = usesFread && useXStrings && targetReady() && target->fXDataType() == 3;
    QList<qint64> rowArray;
    EVCalcResults results;
    qint64 nData = 0;
    qint64 nParam = 0;
    QList<platform::Range> segments;
    bool consistencyOfXDate = false;
    code = engine.doCalculateBuffer(
        results, nData, nParam, segments, consistencyOfXDate, labelsFromTarget ? &rowArray : nullptr);
    if (code != 0) {
        // A run the user cancelled is not a fault of the text: nothing is selected or shown.
        if (!suspendError && code != platform::code::Cancelled)
            reportError(engine, code, Stage::Evaluation);
        return code;
    }

    setTableFromResults(std::move(results), nData, nParam, segments, usesFread, useXStrings, xStrLabelOption,
        usesFread && !externalPath.isEmpty(), consistencyOfXDate, rowArray);
    presetFHeaderContainerFromCalcEngine(engine, nParam, segments.size());
    return 0;
}

void PLExpSource::reportError(EVCalcEngine& engine, int code, Stage stage)
{
    if (stage == Stage::Header) {
        // The checks stored the range of the faulty header text.
        noteErrorToWorkSheet();
        showErrExpHeaderOnCalc(code);
        return;
    }
    if (stage == Stage::Evaluation)
        engine.refTalkenRevPolish();
    qint64 kind = 0;
    quint16 talken = 0;
    qint64 start = 0;
    qint64 byteCount = 0;
    engine.errorFromErrorTable(kind, talken, start, byteCount);
    noteErrorToWorkSheetStart(start, byteCount);

    switch (code) {
    case EVCalcCode::kMalformedToken:
    case EVCalcCode::kNotAllowedHere:
    case EVCalcCode::kCharacterNotAccepted:
    case EVCalcCode::kUndefinedHashWord:
    case EVCalcCode::kVariableNotAssigned:
    case EVCalcCode::kBadXRange:
    case EVCalcCode::kSecondXRange:
    case EVCalcCode::kSumIndexPassedBound:
    case EVCalcCode::kAssignToNonVariable:
    case EVCalcCode::kBracesWithBrackets:
    case PLNumberCode::kNumberTooLarge:
        showErrUndefOnCalc(code);
        return;
    case EVCalcCode::kValueOutOfRange:
        // A number literal beyond the range of doubles reads as one out of range.
        showErrUndefOnCalc(PLNumberCode::kNumberTooLarge);
        return;
    case EVCalcCode::kListTooLong:
    case EVCalcCode::kTooManyVariables:
    case EVCalcCode::kTooManyLiterals:
    case EVCalcCode::kTooManyTokens:
    case EVCalcCode::kSumBoundTooLarge:
        showErrLimitOverOnCalc(code);
        return;
    default:
        break;
    }
    if (kind == EVTalkenKind::TableFunction || kind == EVTalkenKind::Word) {
        if (talken == EVTalken::Fread || talken == EVTalken::Fread2 || talken == EVTalken::FreadMaxOf
            || talken == EVTalken::FreadStartOf)
            showErrOnFread(code, int(kind), char16_t(talken));
        else
            showErrOnDread(code);
        return;
    }
    showErrOnFunction(code, int(kind), char16_t(talken));
}
