// The evaluation loops over serial passes, x points and parameters, and the interpreter
// of one run: constant statements folded away, the started x range turned into a push of
// the current x, sums, memories, ginit, the fread and %data reads and the clipping alert.
#include "language/engine/EVCalcEvaluator.h"
#include "language/engine/EVCalcBatch.h"
#include "language/engine/EVCalcCodes.h"

#include "platform/runtime/Progress.h"

#include "language/engine/EVExpHeader.h"
#include "platform/runtime/Alerts.h"
#include "platform/runtime/ErrorCodes.h"
#include "platform/runtime/Strings.h"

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
    for (const quint16 c : program_.revPolish) {
        usesFread_ = usesFread_ || c == EVCode::kFread;
        readsTable_ = readsTable_ || c == EVCode::kFread || c == EVCode::kFread2;
        usesMemories_ = usesMemories_ || isMemoryTarget(c) || c == EVCode::kGinit;
    }
    findLiteralLists();
}

void EVCalcEvaluator::setFreadDataArrary(
    const QVariantList* table, qint64 nLine, qint64 nColumn, const QList<platform::Range>* segBlockArray)
{
    fFreadSourceDataArray_ = table;
    fFreadRowN_ = table ? std::max<qint64>(nLine, 0) : 0;
    fFreadColumnN_ = table ? std::max<qint64>(nColumn, 0) : 0;
    fSegBlockArray_ = segBlockArray;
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

bool EVCalcEvaluator::freadTableHoldsTexts() const
{
    if (!fFreadSourceDataArray_)
        return false;
    double value = 0.0;
    return std::any_of(fFreadSourceDataArray_->cbegin(), fFreadSourceDataArray_->cend(),
        [&value](const QVariant& cell) { return !EVCalcMath::cellNumber(cell, value); });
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

template <class Stack> int EVCalcEvaluator::xRange(Stack& stack, qsizetype position)
{
    if (fXCountMax_ != 0)
        return EVCalcCode::kSecondXRange;
    const double step = stack.popCalcStack();
    const double end = stack.popCalcStack();
    const double start = stack.popCalcStack();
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
    findLiteralLists();
    stack.pushCalcStackNum(fXRegister_);
    return 0;
}

std::shared_ptr<const EVCalcBatch> EVCalcEvaluator::compileBatch(qint64 sParamLoop) const
{
    if (usesMemories_)
        return nullptr;
    EVCalcBatch::Source source;
    source.code = &program_.revPolish;
    source.literals = &program_.literals;
    source.variables = &program_.variables;
    source.paramMax = program_.paramMax;
    source.serialIndex = sParamLoop;
    source.isVarXDef = program_.isVarXDef;
    source.userVarXTalken = program_.userVarXTalken;
    source.table = fFreadSourceDataArray_;
    source.tableRows = fFreadRowN_;
    source.tableColumns = fFreadColumnN_;
    source.segments = fSegBlockArray_;
    source.data = header_ ? &header_->fExpHeaderDataArray() : nullptr;
    source.dataRows = header_ ? header_->fDARows() : 0;
    source.dataColumns = header_ ? header_->fDAColumns() : 0;
    return EVCalcBatch::compile(source);
}

void EVCalcEvaluator::findLiteralLists()
{
    using namespace EVCode;
    const std::vector<quint16>& code = program_.revPolish;
    literalLists_.assign(code.size(), 0);
    std::size_t listEnd = 0;
    for (std::size_t i = code.size(); i-- > 0;) {
        const quint16 c = code[i];
        if (c == u'S' || c == u'R')
            listEnd = i;
        else if (!isLiteral(c) || listEnd == 0 || listEnd - i > std::size_t(kParamLimit))
            listEnd = 0;
        else
            literalLists_[i] = quint16(listEnd - i);
    }
}

template <class Stack>
int EVCalcEvaluator::getResult(Stack& stack, Run& run, qint64 varLoop, qint64 paramLoop, qint64 sParamLoop,
    bool& matchFreadX, qint64& rowForSource)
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
    stack.resetCalcStack();

    qsizetype pos = 0;
    int result = 0;
    QString text;
    while (pos < size) {
        const quint16 c = code[std::size_t(pos)];
        if (isLiteral(c)) {
            if constexpr (!Stack::kTexts) {
                // A list of number literals alone in its statement: its element for this
                // parameter or pass is pushed at once, as the list's selection would leave it.
                const std::size_t n = literalLists_[std::size_t(pos)];
                if (n != 0 && stack.depth() == stackBase) {
                    const qint64 index
                        = code[std::size_t(pos) + n] == u'S' ? fParamIndex_ : fSerialParamIndex_;
                    const std::size_t chosen
                        = index >= 0 && std::size_t(index) < n ? std::size_t(index) : n - 1;
                    const std::size_t i = code[std::size_t(pos) + chosen] - kLiteral;
                    stack.pushCalcStackNum(i < program_.literals.size() ? program_.literals[i] : 0.0);
                    ++varying;
                    pos += qsizetype(n) + 1;
                    continue;
                }
            }
            const std::size_t i = c - kLiteral;
            stack.pushCalcStackNum(i < program_.literals.size() ? program_.literals[i] : 0.0);
            ++pos;
            continue;
        }
        if (isVariable(c)) {
            const EVUserDefVar* v = variable(c);
            if (!v || (v->status != 1 && v->status != 2)) {
                result = EVCalcCode::kVariableNotAssigned;
                break;
            }
            stack.pushCalcStackNum(v->result, v->str);
            if (v->status != 2 && !(inSum && c == fSumFuncRegister_.talkenOfIndexVar))
                ++varying;
            ++pos;
            continue;
        }
        if (c >= kMemory && c < kMemory + kMemoryCount) {
            stack.pushCalcStackNum(resultFmGlobalMemoryTableAtIndex(memoryRow, c));
            ++varying;
            ++pos;
            continue;
        }
        switch (c) {
        case kNop:
        case kY:
            break;
        case u'+':
            result = stack.doSOperator(u'+');
            break;
        case u'-':
            result = stack.doSOperator(u'-');
            break;
        case u'*':
            result = stack.doSOperator(u'*');
            break;
        case u'/':
            result = stack.doSOperator(u'/');
            break;
        case u'^':
            result = stack.doSOperator(u'^');
            break;
        case u'_':
        case u'\u2260':
        case u'<':
        case u'>':
        case u'\u2264':
        case u'\u2265':
            result = stack.doROperator(char16_t(c));
            break;
        case u'&':
        case u'|':
            result = stack.doLOperator(char16_t(c));
            break;
        case u'\\':
            result = stack.doLOperatorNot(char16_t(c));
            break;
        case u'A':
            result = stack.doFunc(u'A');
            break;
        case u'B':
            result = stack.doFunc(u'B');
            break;
        case u'C':
            result = stack.doFunc(u'C');
            break;
        case u'D':
            result = stack.doFunc(u'D');
            break;
        case u'E':
            result = stack.doFunc(u'E');
            break;
        case u'F':
            result = stack.doFunc(u'F');
            break;
        case u'G':
            result = stack.doFunc(u'G');
            break;
        case u'H':
            result = stack.doFunc(u'H');
            break;
        case u'I':
            result = stack.doFunc(u'I');
            break;
        case u'J':
            result = stack.doFunc(u'J');
            break;
        case u'K':
            result = stack.doFunc(u'K');
            break;
        case u'L':
            result = stack.doFunc(u'L');
            break;
        case u'Q':
            result = stack.doFunc(u'Q');
            break;
        case u'M':
            result = stack.doFunc2(char16_t(c));
            break;
        case u'N':
            result = stack.doFuncDreadNColumn(daColumns, daRows, data);
            break;
        case kFread:
        case kFread2: {
            qint64 column = -1;
            qint64 row = -1;
            double value = 0.0;
            result = c == kFread
                ? stack.doFuncFreadNRow(fFreadRowN_, fFreadColumnN_, varLoop, table, column, row, value)
                : stack.doFuncFread2NRow(fFreadRowN_, fFreadColumnN_, table, column, row, value);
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
            stack.doFuncCondition();
            break;
        case u'a':
            stack.pushCalcStackNum(double(varLoop));
            ++varying;
            break;
        case u'b':
            stack.pushCalcStackNum(double(paramLoop));
            ++varying;
            break;
        case u'c':
            stack.pushCalcStackNum(double(sParamLoop));
            break;
        case u'e':
        case u'f':
        case u'g':
        case u'h':
        case u'i':
            result = stack.doFreadConstants(char16_t(c), fFreadRowN_, segments);
            if (result == platform::code::DomainError && fFreadRowN_ == 0)
                result = EVCalcCode::kNoFreadTable;
            break;
        case u'p':
            stack.pushCalcStackNum(double(daRows));
            break;
        case u'S':
            stack.doParamAtIndex(fParamIndex_, stackBase);
            ++varying;
            break;
        case u'R':
            stack.doParamAtIndex(fSerialParamIndex_, stackBase);
            ++varying;
            break;
        case kXRange:
            result = xRange(stack, pos);
            ++varying;
            break;
        case kCurrentX:
            stack.pushCalcStackNum(fXRegister_);
            ++varying;
            break;
        case kSumHead: {
            const double upper = stack.popCalcStack();
            if (!(std::round(upper) <= double(kSumLimit)) || pos + 5 >= size) {
                result = EVCalcCode::kSumBoundTooLarge;
                break;
            }
            fSumFuncRegister_.indexMax = qint64(std::round(upper));
            fSumFuncRegister_.talkenOfIndexVar = code[std::size_t(pos + 4)];
            fSumFuncRegister_.loopHeadAddress = pos + 5;
            fSumFuncRegister_.rounds = 0;
            stack.pushCalcStackNum(0.0);
            inSum = true;
            break;
        }
        case kSumTail: {
            result = stack.doSOperator(u'+');
            if (result != 0)
                break;
            const EVUserDefVar* index = variable(fSumFuncRegister_.talkenOfIndexVar);
            if (!index || (index->status != 1 && index->status != 2)) {
                result = EVCalcCode::kVariableNotAssigned;
                break;
            }
            const double r = index->result;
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
            const double value = stack.popCalcStack();
            if (pos + 2 >= size) {
                result = EVCalcCode::kNotAllowedHere;
                break;
            }
            const quint16 target = code[std::size_t(pos + 2)];
            setResultToGlobalMemoryTableAtIndex(memoryRow, target, value);
            if (varLoop == 0 && paramLoop == program_.paramMax - 1) {
                for (qsizetype i = statementStart; i <= pos + 2; ++i)
                    code[std::size_t(i)] = kNop;
                findLiteralLists();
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
                setResultToGlobalMemoryTableAtIndex(memoryRow, target, stack.popCalcStack());
                pos += 2;
                continue;
            }
            EVUserDefVar* v = variable(target);
            const double value = stack.popCalcStackStr(text);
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
                findLiteralLists();
                setResultToUserDefVarTable(target, value, text, 2);
                if (inSum)
                    changeOnlyStatusInUserDefVarTable(fSumFuncRegister_.talkenOfIndexVar, 2);
            } else if constexpr (Stack::kTexts) {
                setResultToUserDefVarTable(target, value, text, 1);
            } else {
                // A number run never meets a text, so the variable's text stays unread.
                v->result = value;
                v->status = 1;
            }
            pos += 2;
            continue;
        }
        case kStatementEnd:
            varying = 0;
            statementStart = pos + 1;
            stackBase = stack.depth();
            inSum = false;
            break;
        case kEnd:
            return finishRun(stack, run, matchFreadX, paramLoop, column0Reads, lastColumn0);
        default:
            result = EVCalcCode::kNotAllowedHere;
            break;
        }
        if (result != 0)
            break;
        ++pos;
    }
    fRevErrorCount_ = pos;
    stack.resetCalcStack();
    return result != 0 ? result : EVCalcCode::kNotAllowedHere;
}

template <class Stack>
int EVCalcEvaluator::finishRun(
    Stack& stack, Run& run, bool& matchFreadX, qint64 paramLoop, qint64 column0Reads, double lastColumn0Value)
{
    run.y = stack.popCalcStackStr(run.yText);
    const EVUserDefVar* x = program_.isVarXDef ? nullptr : variable(program_.userVarXTalken);
    const bool xAssigned = x && (x->status == 1 || x->status == 2);
    run.x = program_.isVarXDef ? fXRegister_ : xAssigned ? x->result : 0.0;
    if constexpr (Stack::kTexts) {
        run.xText = xAssigned ? x->str : QString();
        // A text counts as 0.0 among the numbers.
        if (!run.yText.isNull())
            run.y = 0.0;
        if (!run.xText.isNull())
            run.x = 0.0;
    }
    recoverUserDefVarTable();
    stack.resetCalcStack();
    if (paramLoop == 0)
        matchFreadX = matchFreadX && column0Reads > 0 && run.xText.isNull() && run.x == lastColumn0Value;
    return 0;
}

bool EVCalcEvaluator::goOn()
{
    // A helper thread of a shared-out pass only learns whether the pass was stopped.
    if (stopFlag_)
        return !stopFlag_->load(std::memory_order_relaxed);
    // A program within the language's limits can run for many seconds (a sum over the
    // whole x range at every x); asking every 4096 steps costs nothing measurable.
    if ((++progressSteps_ & 0xFFFu) != 0)
        return true;
    return platform::reportProgress(progressDone_);
}

bool EVCalcEvaluator::goOnAfter(quint64 steps)
{
    if (stopFlag_)
        return !stopFlag_->load(std::memory_order_relaxed);
    const quint32 before = progressSteps_;
    progressSteps_ += quint32(steps);
    if ((before & 0xFFFu) + steps < 0x1000u)
        return true;
    return platform::reportProgress(progressDone_);
}

int EVCalcEvaluator::doCalculateBuffer(EVCalcResults& buffer, qint64& nData, qint64& nParam,
    QList<platform::Range>& nSParamArray, bool& consistencyOfXDate, QList<qint64>* rowArrayForSourceOfData)
{
    QElapsedTimer timer;
    timer.start();
    consistencyOfXDate = true;
    buffer.clear();
    nSParamArray.clear();
    nData = 0;
    // Texts enter a run only through fread and fread2 from a table holding them.
    ranOnTexts_ = alwaysTexts_ || (readsTable_ && freadTableHoldsTexts());
    threadsUsed_ = 1;
    compiledRows_ = 0;
    const int result = ranOnTexts_
        ? calculate(fCalcStack_, buffer, nData, nSParamArray, consistencyOfXDate, rowArrayForSourceOfData)
        : calculate(fNumStack_, buffer, nData, nSParamArray, consistencyOfXDate, rowArrayForSourceOfData);
    if (result == 0 && header_)
        header_->presetFExpHeaderContainer(program_.paramMax);
    nParam = program_.paramMax;
    if (header_ && header_->fUseDebug_59Mode())
        qInfo().noquote()
            << QStringLiteral("Execution time: %1 (sec.)").arg(double(timer.nsecsElapsed()) / 1e9, 0, 'f', 6);
    return result;
}

template <class Stack>
int EVCalcEvaluator::calculate(Stack& stack, EVCalcResults& buffer, qint64& nData,
    QList<platform::Range>& nSParamArray, bool& consistencyOfXDate, QList<qint64>* rowArrayForSourceOfData)
{
    const bool debug58 = header_ && header_->fUseDebug_58Mode();
    const std::vector<quint16> saved
        = program_.serialParamMax >= 2 ? program_.revPolish : std::vector<quint16>();
    QList<double>& values = buffer.values;
    auto append = [&buffer, &values](double value, const QString& text) {
        if constexpr (Stack::kTexts) {
            if (!text.isNull())
                buffer.texts.append(EVCalcText { values.size(), text });
        }
        values.append(value);
    };

    int result = 0;
    Run run;
    for (qint64 s = 0; s < program_.serialParamMax && result == 0; ++s) {
        fSerialParamIndex_ = s;
        fParamIndex_ = 0;
        fXRegister_ = 0.0;
        fXCountMax_ = 0;
        clearGrobalMemories();
        if (debug58)
            checkRevPolishAtPosition(-1);
        qint64 row = -1;
        result = getResult(stack, run, 0, 0, s, consistencyOfXDate, row);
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
        const qint64 width = program_.paramMax + 1;
        values.reserve(values.size() + fXCountMax_ * width);
        if (rowArrayForSourceOfData)
            rowArrayForSourceOfData->reserve(rowArrayForSourceOfData->size() + fXCountMax_);
        const qsizetype passCells = values.size();
        const qsizetype passRows = rowArrayForSourceOfData ? rowArrayForSourceOfData->size() : 0;
        append(run.x, run.xText);
        if (rowArrayForSourceOfData)
            rowArrayForSourceOfData->append(row);
        append(run.y, run.yText);
        // Rows before batchEnd are in place from a compiled block; rows before scalarUntil
        // belong to a block that failed and go through the interpreter, which names the failure.
        qint64 batchEnd = 0;
        qint64 scalarUntil = 0;
        qint64 firstMismatch = -1;
        batch_.reset();
        for (qint64 v = 0; v < fXCountMax_ && result == 0; ++v) {
            if constexpr (!Stack::kTexts) {
                // From the second x on the code no longer changes and, without memories,
                // every run stands alone: the rest of the pass can be shared out.
                if (v == 1 && !debug58) {
                    if (compiledRuns_)
                        batch_ = compileBatch(s);
                    if (const int workers = parallelWorkers(); workers >= 2) {
                        result = calculateRowsInParallel(
                            buffer, s, consistencyOfXDate, rowArrayForSourceOfData, workers);
                        break;
                    }
                }
            }
            progressDone_ = (double(s) + double(v) / double(fXCountMax_)) / double(program_.serialParamMax);
            if (!goOn()) {
                result = platform::code::Cancelled;
                if (v < batchEnd) {
                    // Rows computed ahead that one run after another would not have reached.
                    values.resize(passCells + qsizetype(v * width));
                    if (rowArrayForSourceOfData)
                        rowArrayForSourceOfData->resize(passRows + qsizetype(v));
                    compiledRows_ -= batchEnd - v;
                }
                break;
            }
            if (v != 0)
                fXRegister_ += fXStep_;
            if constexpr (!Stack::kTexts) {
                if (batch_ && v >= batchEnd && v >= scalarUntil) {
                    const qint64 rows = std::min(EVCalcBatch::kRows, fXCountMax_ - v);
                    values.resize(passCells + qsizetype((v + rows) * width));
                    if (rowArrayForSourceOfData)
                        rowArrayForSourceOfData->resize(passRows + qsizetype(v + rows));
                    EVCalcBatch::Block block;
                    block.firstRow = v;
                    block.rows = rows;
                    block.firstX = fXRegister_;
                    block.step = fXStep_;
                    block.cells = values.data() + passCells + v * width;
                    block.sourceRows
                        = rowArrayForSourceOfData ? rowArrayForSourceOfData->data() + passRows + v : nullptr;
                    if (batch_->run(block, batchScratch_)) {
                        batchEnd = v + rows;
                        firstMismatch = block.firstMismatch;
                        compiledRows_ += rows;
                    } else {
                        values.resize(passCells + qsizetype(v * width));
                        if (rowArrayForSourceOfData)
                            rowArrayForSourceOfData->resize(passRows + qsizetype(v));
                        scalarUntil = v + rows;
                    }
                }
                if (v < batchEnd) {
                    // The interpreter asks for progress at every round of a sum: a row within
                    // whose rounds it would ask runs through it, so that a stop there leaves
                    // what it leaves.
                    const quint64 sumSteps = quint64(program_.paramMax) * quint64(batch_->sumRoundsPerRun());
                    if (sumSteps == 0 || (progressSteps_ & 0xFFFu) + sumSteps < 0x1000u) {
                        progressSteps_ += quint32(sumSteps);
                        if (firstMismatch >= 0 && v >= firstMismatch)
                            consistencyOfXDate = false;
                        continue;
                    }
                    --compiledRows_;
                    double* cells = values.data() + passCells + v * width;
                    for (qint64 p = 0; p < program_.paramMax; ++p) {
                        fParamIndex_ = p;
                        result = getResult(stack, run, v, p, s, consistencyOfXDate, row);
                        if (result != 0) {
                            values.resize(passCells + qsizetype(v * width + (p == 0 ? 0 : 1 + p)));
                            if (rowArrayForSourceOfData)
                                rowArrayForSourceOfData->resize(passRows + qsizetype(v + (p == 0 ? 0 : 1)));
                            compiledRows_ -= batchEnd - v - 1;
                            break;
                        }
                        if (p == 0) {
                            cells[0] = run.x;
                            if (rowArrayForSourceOfData)
                                (*rowArrayForSourceOfData)[passRows + qsizetype(v)] = row;
                        }
                        cells[1 + p] = run.y;
                    }
                    continue;
                }
            }
            for (qint64 p = 0; p < program_.paramMax; ++p) {
                if (v == 0 && p == 0)
                    continue;
                fParamIndex_ = p;
                result = getResult(stack, run, v, p, s, consistencyOfXDate, row);
                if (debug58)
                    checkRevPolishAtPosition(v);
                if (result != 0)
                    break;
                if (p == 0) {
                    append(run.x, run.xText);
                    if (rowArrayForSourceOfData)
                        rowArrayForSourceOfData->append(row);
                }
                append(run.y, run.yText);
            }
        }
        batch_.reset();
        if (result != 0)
            break;
        if (program_.serialParamMax >= 2) {
            nSParamArray.append(platform::Range { firstRow, fXCountMax_ });
            if (s + 1 < program_.serialParamMax) {
                program_.revPolish = saved;
                findLiteralLists();
            }
        }
        nData += fXCountMax_;
    }
    return result;
}

template int EVCalcEvaluator::getResult<EVCalcNumStack>(EVCalcNumStack& stack, Run& run, qint64 varLoop,
    qint64 paramLoop, qint64 sParamLoop, bool& matchFreadX, qint64& rowForSource);
