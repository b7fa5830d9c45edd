// The evaluation loops over serial passes, x points and parameters, and the interpreter
// of one run: constant statements folded away, the started x range turned into a push of
// the current x, sums, memories, ginit, the fread and %data reads and the clipping alert.
#include "EVCalcEvaluator.h"
#include "EVCalcCodes.h"

#include "Progress.h"

#include "Alerts.h"
#include "EVExpHeader.h"
#include "ErrorCodes.h"
#include "Strings.h"

#include <QDebug>
#include <QElapsedTimer>

#include <cmath>

namespace {

const QVariantList kNoTable;
const QList<platform::Range> kNoSegments;
const QList<double> kNoData;

QString defaultTableText(const QString& key)
{
    const QString text = platform::localizedString(key, QString(), QStringLiteral(""));
    return text.isNull() ? QStringLiteral("") : text;
}

bool isMemoryTarget(quint16 c)
{
    return c >= EVCode::kMemory && c < EVCode::kMemorySub + EVCode::kMemoryCount;
}

} // namespace

EVCalcEvaluator::EVCalcEvaluator(EVEvalProgram program, EVExpHeader* header)
    : program_(std::move(program))
    , header_(header)
{
    if (program_.revPolish.empty() || program_.revPolish.back() != EVCode::kEnd)
        program_.revPolish.push_back(EVCode::kEnd);
    program_.refTabTalkenRevP.resize(program_.revPolish.size(), 0);
    program_.paramMax = std::clamp<qint64>(program_.paramMax, 1, EVCode::kParamLimit);
    program_.serialParamMax = std::clamp<qint64>(program_.serialParamMax, 1, EVCode::kParamLimit);
    for (const quint16 c : program_.revPolish)
        usesFread_ = usesFread_ || c == EVCode::kFread;
}

void EVCalcEvaluator::setFreadDataArrary(
    const QVariantList* table, qint64 nLine, qint64 nColumn, const QList<platform::Range>* segBlockArray)
{
    fFreadSourceDataArray_ = table;
    fFreadRowN_ = table ? std::max<qint64>(nLine, 0) : 0;
    fFreadColumnN_ = table ? std::max<qint64>(nColumn, 0) : 0;
    fSegBlockArray_ = segBlockArray;
}

EVUserDefVar* EVCalcEvaluator::variable(quint16 talken)
{
    const qsizetype i = qsizetype(talken) - EVCode::kVariable;
    return i >= 0 && i < qsizetype(program_.variables.size()) ? &program_.variables[std::size_t(i)] : nullptr;
}

const EVUserDefVar* EVCalcEvaluator::variable(quint16 talken) const
{
    const qsizetype i = qsizetype(talken) - EVCode::kVariable;
    return i >= 0 && i < qsizetype(program_.variables.size()) ? &program_.variables[std::size_t(i)] : nullptr;
}

void EVCalcEvaluator::setResultToUserDefVarTable(
    quint16 talken, double result, const QString& str, int status)
{
    if (EVUserDefVar* v = variable(talken)) {
        v->result = str.isNull() ? result : 0.0;
        v->str = str;
        v->status = status;
    }
}

int EVCalcEvaluator::resultFmUserDefVarTable(quint16 talken, double& result, QString& str, int& status) const
{
    const EVUserDefVar* v = variable(talken);
    if (!v || (v->status != 1 && v->status != 2))
        return EVCalcCode::kVariableNotAssigned;
    result = v->result;
    str = v->str;
    status = v->status;
    return 0;
}

void EVCalcEvaluator::changeOnlyStatusInUserDefVarTable(quint16 talken, int status)
{
    if (EVUserDefVar* v = variable(talken))
        v->status = status;
}

void EVCalcEvaluator::recoverUserDefVarTable()
{
    for (EVUserDefVar& v : program_.variables) {
        if (v.status == 1)
            v.status = 0;
    }
}

void EVCalcEvaluator::setResultToGlobalMemoryTableAtIndex(qint64 index, quint16 talken, double result)
{
    if (index < 0 || index >= EVCode::kParamLimit || !isMemoryTarget(talken))
        return;
    const int n = (talken - EVCode::kMemory) % EVCode::kMemoryCount;
    double& memory = fGlobalMemory_[std::size_t(index)][std::size_t(n)];
    if (talken < EVCode::kMemoryAdd)
        memory = result;
    else if (talken < EVCode::kMemorySub)
        memory += result;
    else
        memory -= result;
}

double EVCalcEvaluator::resultFmGlobalMemoryTableAtIndex(qint64 index, quint16 talken) const
{
    if (index < 0 || index >= EVCode::kParamLimit || !isMemoryTarget(talken))
        return 0.0;
    return fGlobalMemory_[std::size_t(index)][std::size_t((talken - EVCode::kMemory) % EVCode::kMemoryCount)];
}

void EVCalcEvaluator::clearGrobalMemories()
{
    for (auto& row : fGlobalMemory_)
        row.fill(0.0);
}

QVariant EVCalcEvaluator::getFinalResultFromStack()
{
    QString text;
    const double value = fCalcStack_.popCalcStackStr(text);
    return text.isNull() ? QVariant(value) : QVariant(text);
}

QVariant EVCalcEvaluator::getUserVarXFmUserDefVarTabFinalResult() const
{
    double value = 0.0;
    QString text;
    int status = 0;
    if (resultFmUserDefVarTable(program_.userVarXTalken, value, text, status) != 0)
        return QVariant(0.0);
    return text.isNull() ? QVariant(value) : QVariant(text);
}

qint64 EVCalcEvaluator::refTalkenRevPolish() const
{
    const auto& refs = program_.refTabTalkenRevP;
    return fRevErrorCount_ >= 0 && fRevErrorCount_ < qint64(refs.size()) ? refs[std::size_t(fRevErrorCount_)]
                                                                         : 0;
}

void EVCalcEvaluator::comfirmXCountMax(qint64 limit, qint64 type, double count)
{
    if (fSuspendAlert_)
        return;
    const QString key = type == -1 ? QStringLiteral("alert_0101") : QStringLiteral("alert_0102");
    const QString asked = std::isfinite(count) && std::fabs(count) < 1e18 ? QString::number(qint64(count))
                                                                          : QString::number(count, 'g', 6);
    platform::Alerts::run(platform::AlertRequest { defaultTableText(QStringLiteral("alert_01")),
        platform::substitutePlaceholders(defaultTableText(key), { QString::number(limit), asked }),
        { QStringLiteral("Ok") } });
}

QString EVCalcEvaluator::checkRevPolishAtPosition(qint64 position) const
{
    if (position > 5)
        return QString();
    QString dump;
    for (const quint16 c : program_.revPolish) {
        if (EVCode::isLiteral(c))
            dump.append(QChar(u'0' + (c - EVCode::kLiteral) % 10));
        else if (EVCode::isVariable(c))
            dump.append(QChar(u'a' + (c - EVCode::kVariable) % 14));
        else if (c >= EVCode::kMemory && c < EVCode::kVariable)
            dump.append(QChar(u'v' + (c - EVCode::kMemory) % 5));
        else
            dump.append(QChar(c));
        if (c == EVCode::kEnd)
            break;
    }
    const QString line = QStringLiteral(" #%1->%2\n").arg(position).arg(dump);
    qInfo().noquote() << line;
    return line;
}

int EVCalcEvaluator::xRange(qsizetype position)
{
    if (fXCountMax_ != 0)
        return EVCalcCode::kSecondXRange;
    const double step = fCalcStack_.popCalcStack();
    const double end = fCalcStack_.popCalcStack();
    const double start = fCalcStack_.popCalcStack();
    if (!(end > start) || !(step > 0.0) || !(end - start >= step))
        return EVCalcCode::kBadXRange;
    // Counted as a double first: a range of very many tiny steps must not overflow the
    // conversion to an integer.
    const double count = std::floor((end - start) / step + 1.01);
    fXStart_ = fXRegister_ = start;
    fXStep_ = step;
    if (!(count <= double(kXLoopLimit))) {
        comfirmXCountMax(kXLoopLimit, -1, count);
        fXCountMax_ = kXLoopLimit;
    } else {
        fXCountMax_ = qint64(count);
        if (usesFread_ && fFreadColumnN_ >= 1 && fXCountMax_ > fFreadRowN_) {
            comfirmXCountMax(fFreadRowN_, -2, count);
            fXCountMax_ = fFreadRowN_;
        }
    }
    auto& code = program_.revPolish;
    const qsizetype from = std::max<qsizetype>(program_.varXDefStartIndex, 0);
    for (qsizetype i = from; i < position; ++i)
        code[std::size_t(i)] = EVCode::kNop;
    code[std::size_t(position)] = EVCode::kCurrentX;
    fCalcStack_.pushCalcStackNum(fXRegister_);
    return 0;
}

int EVCalcEvaluator::getResult(QVariant& resultY, QVariant& resultX, qint64 varLoop, qint64 paramLoop,
    qint64 sParamLoop, bool& matchFreadX, qint64& rowForSource)
{
    using namespace EVCode;
    auto& code = program_.revPolish;
    const qsizetype size = qsizetype(code.size());
    const qint64 memoryRow = std::clamp<qint64>(fParamIndex_, 0, kParamLimit - 1);
    const QVariantList& table = fFreadSourceDataArray_ ? *fFreadSourceDataArray_ : kNoTable;
    const QList<platform::Range>& segments = fSegBlockArray_ ? *fSegBlockArray_ : kNoSegments;
    const QList<double>& data = header_ ? header_->fExpHeaderDataArray() : kNoData;
    const qint64 daRows = header_ ? header_->fDARows() : 0;
    const qint64 daColumns = header_ ? header_->fDAColumns() : 0;

    rowForSource = -1;
    qsizetype statementStart = 0;
    qsizetype stackBase = 0;
    int varying = 0;
    bool inSum = false;
    qint64 column0Reads = 0;
    double lastColumn0 = 0.0;
    fCalcStack_.resetCalcStack();

    qsizetype pos = 0;
    int result = 0;
    QString text;
    while (pos < size) {
        const quint16 c = code[std::size_t(pos)];
        if (isLiteral(c)) {
            const std::size_t i = c - kLiteral;
            fCalcStack_.pushCalcStackNum(i < program_.literals.size() ? program_.literals[i] : 0.0);
            ++pos;
            continue;
        }
        if (isVariable(c)) {
            const EVUserDefVar* v = variable(c);
            if (!v || (v->status != 1 && v->status != 2)) {
                result = EVCalcCode::kVariableNotAssigned;
                break;
            }
            fCalcStack_.pushCalcStackNum(v->result, v->str);
            if (v->status != 2 && !(inSum && c == fSumFuncRegister_.talkenOfIndexVar))
                ++varying;
            ++pos;
            continue;
        }
        if (c >= kMemory && c < kMemory + kMemoryCount) {
            fCalcStack_.pushCalcStackNum(resultFmGlobalMemoryTableAtIndex(memoryRow, c));
            ++varying;
            ++pos;
            continue;
        }
        switch (c) {
        case kNop:
        case kY:
            break;
        case u'+':
        case u'-':
        case u'*':
        case u'/':
        case u'^':
            result = fCalcStack_.doSOperator(char16_t(c));
            break;
        case u'_':
        case u'\u2260':
        case u'<':
        case u'>':
        case u'\u2264':
        case u'\u2265':
            result = fCalcStack_.doROperator(char16_t(c));
            break;
        case u'&':
        case u'|':
            result = fCalcStack_.doLOperator(char16_t(c));
            break;
        case u'\\':
            result = fCalcStack_.doLOperatorNot(char16_t(c));
            break;
        case u'A':
        case u'B':
        case u'C':
        case u'D':
        case u'E':
        case u'F':
        case u'G':
        case u'H':
        case u'I':
        case u'J':
        case u'K':
        case u'L':
        case u'Q':
            result = fCalcStack_.doFunc(char16_t(c));
            break;
        case u'M':
            result = fCalcStack_.doFunc2(char16_t(c));
            break;
        case u'N':
            result = fCalcStack_.doFuncDreadNColumn(daColumns, daRows, data);
            break;
        case kFread:
        case kFread2: {
            qint64 column = -1;
            qint64 row = -1;
            double value = 0.0;
            result = c == kFread
                ? fCalcStack_.doFuncFreadNRow(fFreadRowN_, fFreadColumnN_, varLoop, table, column, row, value)
                : fCalcStack_.doFuncFread2NRow(fFreadRowN_, fFreadColumnN_, table, column, row, value);
            if (result == platform::code::DomainError && fFreadRowN_ == 0)
                result = EVCalcCode::kNoFreadTable;
            if (result == 0 && column == 0) {
                rowForSource = row;
                lastColumn0 = value;
                ++column0Reads;
            }
            if (c == kFread)
                ++varying;
            break;
        }
        case u'Z':
            fCalcStack_.doFuncCondition();
            break;
        case u'a':
            fCalcStack_.pushCalcStackNum(double(varLoop));
            ++varying;
            break;
        case u'b':
            fCalcStack_.pushCalcStackNum(double(paramLoop));
            ++varying;
            break;
        case u'c':
            fCalcStack_.pushCalcStackNum(double(sParamLoop));
            break;
        case u'e':
        case u'f':
        case u'g':
        case u'h':
        case u'i':
            result = fCalcStack_.doFreadConstants(char16_t(c), fFreadRowN_, segments);
            if (result == platform::code::DomainError && fFreadRowN_ == 0)
                result = EVCalcCode::kNoFreadTable;
            break;
        case u'p':
            fCalcStack_.pushCalcStackNum(double(daRows));
            break;
        case u'S':
            fCalcStack_.doParamAtIndex(fParamIndex_, stackBase);
            ++varying;
            break;
        case u'R':
            fCalcStack_.doParamAtIndex(fSerialParamIndex_, stackBase);
            ++varying;
            break;
        case kXRange:
            result = xRange(pos);
            ++varying;
            break;
        case kCurrentX:
            fCalcStack_.pushCalcStackNum(fXRegister_);
            ++varying;
            break;
        case kSumHead: {
            const double upper = fCalcStack_.popCalcStack();
            if (!(std::round(upper) <= double(kSumLimit)) || pos + 5 >= size) {
                result = EVCalcCode::kSumBoundTooLarge;
                break;
            }
            fSumFuncRegister_.indexMax = qint64(std::round(upper));
            fSumFuncRegister_.talkenOfIndexVar = code[std::size_t(pos + 4)];
            fSumFuncRegister_.loopHeadAddress = pos + 5;
            fSumFuncRegister_.rounds = 0;
            fCalcStack_.pushCalcStackNum(0.0);
            inSum = true;
            break;
        }
        case kSumTail: {
            result = fCalcStack_.doSOperator(u'+');
            if (result != 0)
                break;
            double r = 0.0;
            int status = 0;
            result = resultFmUserDefVarTable(fSumFuncRegister_.talkenOfIndexVar, r, text, status);
            if (result != 0)
                break;
            // A lower bound far below the upper one would loop without end; such a sum is
            // as much over the limit as an upper bound above it.
            if (!std::isfinite(r) || ++fSumFuncRegister_.rounds > kSumLimit) {
                result = EVCalcCode::kSumBoundTooLarge;
                break;
            }
            if (!goOn()) {
                result = platform::code::Cancelled;
                break;
            }
            const double rounded = std::round(r);
            if (double(fSumFuncRegister_.indexMax) > rounded) {
                setResultToUserDefVarTable(fSumFuncRegister_.talkenOfIndexVar, r + 1.0, QString(), 1);
                pos = fSumFuncRegister_.loopHeadAddress;
                continue;
            }
            if (rounded != double(fSumFuncRegister_.indexMax))
                result = EVCalcCode::kSumIndexPassedBound;
            break;
        }
        case kGinit: {
            const double value = fCalcStack_.popCalcStack();
            if (pos + 2 >= size) {
                result = EVCalcCode::kNotAllowedHere;
                break;
            }
            const quint16 target = code[std::size_t(pos + 2)];
            setResultToGlobalMemoryTableAtIndex(memoryRow, target, value);
            if (varLoop == 0 && paramLoop == program_.paramMax - 1) {
                for (qsizetype i = statementStart; i <= pos + 2; ++i)
                    code[std::size_t(i)] = kNop;
            }
            pos += 3;
            continue;
        }
        case kAssign: {
            if (pos + 1 >= size) {
                result = EVCalcCode::kNotAllowedHere;
                break;
            }
            const quint16 target = code[std::size_t(pos + 1)];
            if (target == kY) {
                pos += 2;
                continue;
            }
            if (isMemoryTarget(target)) {
                setResultToGlobalMemoryTableAtIndex(memoryRow, target, fCalcStack_.popCalcStack());
                pos += 2;
                continue;
            }
            EVUserDefVar* v = variable(target);
            const double value = fCalcStack_.popCalcStackStr(text);
            if (!v) {
                pos += 2;
                continue;
            }
            const EVUserDefVar* index = inSum ? variable(fSumFuncRegister_.talkenOfIndexVar) : nullptr;
            const bool constant = pos + 2 < size && code[std::size_t(pos + 2)] == kStatementEnd
                && varying == 0 && v->defCount == 1 && (!inSum || (index && index->defCount == 0));
            if (constant) {
                for (qsizetype i = statementStart; i <= pos + 1; ++i)
                    code[std::size_t(i)] = kNop;
                setResultToUserDefVarTable(target, value, text, 2);
                if (inSum)
                    changeOnlyStatusInUserDefVarTable(fSumFuncRegister_.talkenOfIndexVar, 2);
            } else {
                setResultToUserDefVarTable(target, value, text, 1);
            }
            pos += 2;
            continue;
        }
        case kStatementEnd:
            varying = 0;
            statementStart = pos + 1;
            stackBase = fCalcStack_.depth();
            inSum = false;
            break;
        case kEnd:
            return finishRun(resultY, resultX, matchFreadX, paramLoop, column0Reads, lastColumn0);
        default:
            result = EVCalcCode::kNotAllowedHere;
            break;
        }
        if (result != 0)
            break;
        ++pos;
    }
    fRevErrorCount_ = pos;
    fCalcStack_.resetCalcStack();
    return result != 0 ? result : EVCalcCode::kNotAllowedHere;
}

int EVCalcEvaluator::finishRun(QVariant& resultY, QVariant& resultX, bool& matchFreadX, qint64 paramLoop,
    qint64 column0Reads, double lastColumn0Value)
{
    resultY = getFinalResultFromStack();
    resultX = program_.isVarXDef ? QVariant(fXRegister_) : getUserVarXFmUserDefVarTabFinalResult();
    recoverUserDefVarTable();
    fCalcStack_.resetCalcStack();
    if (paramLoop == 0) {
        matchFreadX = matchFreadX && column0Reads > 0 && resultX.typeId() == QMetaType::Double
            && resultX.toDouble() == lastColumn0Value;
    }
    return 0;
}

bool EVCalcEvaluator::goOn()
{
    // A program within the language's limits can run for many seconds (a sum over the
    // whole x range at every x); asking every 4096 steps costs nothing measurable.
    if ((++progressSteps_ & 0xFFFu) != 0)
        return true;
    return platform::reportProgress(progressDone_);
}

int EVCalcEvaluator::doCalculateBuffer(QVariantList& buffer, qint64& nData, qint64& nParam,
    QList<platform::Range>& nSParamArray, bool& consistencyOfXDate, QList<qint64>* rowArrayForSourceOfData)
{
    QElapsedTimer timer;
    timer.start();
    consistencyOfXDate = true;
    buffer.clear();
    nSParamArray.clear();
    nData = 0;
    const bool debug58 = header_ && header_->fUseDebug_58Mode();
    const bool debug59 = header_ && header_->fUseDebug_59Mode();
    const std::vector<quint16> saved
        = program_.serialParamMax >= 2 ? program_.revPolish : std::vector<quint16>();

    int result = 0;
    for (qint64 s = 0; s < program_.serialParamMax && result == 0; ++s) {
        fSerialParamIndex_ = s;
        fParamIndex_ = 0;
        fXRegister_ = 0.0;
        fXCountMax_ = 0;
        clearGrobalMemories();
        if (debug58)
            checkRevPolishAtPosition(-1);
        QVariant x;
        QVariant y;
        qint64 row = -1;
        result = getResult(y, x, 0, 0, s, consistencyOfXDate, row);
        if (debug58)
            checkRevPolishAtPosition(0);
        if (result != 0)
            break;
        if (fXCountMax_ == 0) {
            fXCountMax_ = usesFread_ ? fFreadRowN_ : 1;
            if (fXCountMax_ > kXLoopLimit) {
                comfirmXCountMax(kXLoopLimit, -1, double(fXCountMax_));
                fXCountMax_ = kXLoopLimit;
            }
        }
        const qint64 firstRow = nData;
        buffer.reserve(buffer.size() + fXCountMax_ * (program_.paramMax + 1));
        if (rowArrayForSourceOfData)
            rowArrayForSourceOfData->reserve(rowArrayForSourceOfData->size() + fXCountMax_);
        buffer.append(std::move(x));
        if (rowArrayForSourceOfData)
            rowArrayForSourceOfData->append(row);
        buffer.append(std::move(y));
        for (qint64 v = 0; v < fXCountMax_ && result == 0; ++v) {
            progressDone_ = (double(s) + double(v) / double(fXCountMax_)) / double(program_.serialParamMax);
            if (!goOn()) {
                result = platform::code::Cancelled;
                break;
            }
            if (v != 0)
                fXRegister_ += fXStep_;
            for (qint64 p = 0; p < program_.paramMax; ++p) {
                if (v == 0 && p == 0)
                    continue;
                fParamIndex_ = p;
                result = getResult(y, x, v, p, s, consistencyOfXDate, row);
                if (debug58)
                    checkRevPolishAtPosition(v);
                if (result != 0)
                    break;
                if (p == 0) {
                    buffer.append(std::move(x));
                    if (rowArrayForSourceOfData)
                        rowArrayForSourceOfData->append(row);
                }
                buffer.append(std::move(y));
            }
        }
        if (result != 0)
            break;
        if (program_.serialParamMax >= 2) {
            nSParamArray.append(platform::Range { firstRow, fXCountMax_ });
            if (s + 1 < program_.serialParamMax)
                program_.revPolish = saved;
        }
        nData += fXCountMax_;
    }
    if (result == 0 && header_)
        header_->presetFExpHeaderContainer(program_.paramMax);
    nParam = program_.paramMax;
    if (debug59)
        qInfo().noquote()
            << QStringLiteral("Execution time: %1 (sec.)").arg(double(timer.nsecsElapsed()) / 1e9, 0, 'f', 6);
    return result;
}
