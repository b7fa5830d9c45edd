// The evaluation of an expression program's reverse Polish code over its x range, its
// parameter lists and its serial passes, with the interpreter of one run on the value stack.
#pragma once

#include "language/engine/EVCalcNumStack.h"
#include "language/engine/EVCalcResults.h"
#include "language/engine/EVCalcStack.h"
#include "platform/runtime/Range.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

class EVCalcBatch;
class EVExpHeader;

// Token codes of the reverse Polish code that the evaluator gives a meaning to.
namespace EVCode {
inline constexpr quint16 kNop = u' ';
inline constexpr quint16 kEnd = u'~';
inline constexpr quint16 kStatementEnd = u'@';
inline constexpr quint16 kAssign = u'=';
inline constexpr quint16 kY = u'Y';
inline constexpr quint16 kXRange = u'T';
inline constexpr quint16 kCurrentX = u'U';
inline constexpr quint16 kSumHead = u'V';
inline constexpr quint16 kSumTail = u'W';
inline constexpr quint16 kGinit = u'd';
inline constexpr quint16 kFread = u'O';
inline constexpr quint16 kFread2 = u'P';
inline constexpr quint16 kMemory = 128; // 128 + n: read or assign memory n
inline constexpr quint16 kMemoryAdd = 144; // 144 + n: add the assigned value
inline constexpr quint16 kMemorySub = 160; // 160 + n: subtract the assigned value
inline constexpr quint16 kVariable = 512; // 512 + i: user variable i
inline constexpr quint16 kLiteral = 1024; // 1024 + i: number literal i
// One past the last literal code. Operators such as U+2260 lie above it, so the codes of
// literals, variables and operators never overlap, however many literals a program holds.
inline constexpr quint16 kLiteralEnd = kLiteral + 512;
constexpr bool isLiteral(quint16 c)
{
    return c >= kLiteral && c < kLiteralEnd;
}
constexpr bool isVariable(quint16 c)
{
    return c >= kVariable && c < kLiteral;
}
inline constexpr int kMemoryCount = 16;
inline constexpr int kParamLimit = 16;
} // namespace EVCode

// A user variable of the program. status: 0 not assigned in the current run, 1 assigned
// in it, 2 constant for the rest of the job.
struct EVUserDefVar {
    QString name;
    quint16 talkenName = 0;
    int status = 0;
    double result = 0.0;
    qint64 defCount = 0;
    QString str;
};

// What the engine's conversion hands the evaluator: the code through its end token, the
// token index of every code entry, the literal values, the variables and the list counts.
struct EVEvalProgram {
    std::vector<quint16> revPolish;
    std::vector<qint64> refTabTalkenRevP;
    std::vector<double> literals;
    std::vector<EVUserDefVar> variables;
    qint64 paramMax = 1;
    qint64 serialParamMax = 1;
    qint64 varXDefStartIndex = -1;
    bool isVarXDef = true;
    quint16 userVarXTalken = 0;
};

class EVCalcEvaluator {
public:
    static constexpr qint64 kXLoopLimit = 32768;
    static constexpr qint64 kSumLimit = 32768;

    // `header` (the inline data block, the diagnostic flags and the format list) may be
    // null; it must outlive the evaluator.
    explicit EVCalcEvaluator(EVEvalProgram program, EVExpHeader* header = nullptr);

    // The table that fread and fread2 read (cells row after row) and its segments; not
    // copied, so the caller keeps them alive while the evaluator is used.
    void setFreadDataArrary(
        const QVariantList* table, qint64 nLine, qint64 nColumn, const QList<platform::Range>* segBlockArray);
    bool fSuspendAlert() const { return fSuspendAlert_; }
    void setFSuspendAlert(bool suspend) { fSuspendAlert_ = suspend; }

    // The whole evaluation. `buffer` receives row after row the X value and one Y value per
    // parameter (numbers, and the cells that are texts); `nSParamArray` one range per serial
    // pass when there are two or more, else nothing; `rowArrayForSourceOfData`, when given,
    // the fread-table row whose column 0 each row's first run read last (-1 for none).
    //
    // A program runs on plain numbers unless it reads an fread table holding texts; then
    // (or always, after setAlwaysTexts(true)) it runs on values that carry texts. Both give
    // the same numbers, codes and code positions.
    int doCalculateBuffer(EVCalcResults& buffer, qint64& nData, qint64& nParam,
        QList<platform::Range>& nSParamArray, bool& consistencyOfXDate,
        QList<qint64>* rowArrayForSourceOfData);
    void setAlwaysTexts(bool always) { alwaysTexts_ = always; }
    // Whether the last evaluation ran on values that carry texts.
    bool ranOnTexts() const { return ranOnTexts_; }
    // The most threads a pass of the last evaluation ran on (1 when none was shared out).
    int threadsUsed() const { return threadsUsed_; }
    // Whether a number pass may run its fixed code compiled, in blocks of x points (on by
    // default; off, the interpreter runs every run), and how many rows the last evaluation
    // took from compiled blocks.
    void setCompiledRuns(bool on) { compiledRuns_ = on; }
    qint64 compiledRows() const { return compiledRows_; }

    // The code position where evaluation failed, and the token it stands for.
    qint64 fRevErrorCount() const { return fRevErrorCount_; }
    qint64 refTalkenRevPolish() const;

    void setResultToUserDefVarTable(quint16 talken, double result, const QString& str, int status);
    int resultFmUserDefVarTable(quint16 talken, double& result, QString& str, int& status) const;
    void changeOnlyStatusInUserDefVarTable(quint16 talken, int status);
    void recoverUserDefVarTable();
    void setResultToGlobalMemoryTableAtIndex(qint64 index, quint16 talken, double result);
    double resultFmGlobalMemoryTableAtIndex(qint64 index, quint16 talken) const;
    void clearGrobalMemories();

    // The diagnostic dump of the current code (positions -1 to 5) and the clipping alert.
    QString checkRevPolishAtPosition(qint64 position) const;
    void comfirmXCountMax(qint64 limit, qint64 type, double count);

    const std::vector<quint16>& revPolish() const { return program_.revPolish; }
    qint64 fParamMax() const { return program_.paramMax; }
    qint64 fXCountMax() const { return fXCountMax_; }
    double fXStart() const { return fXStart_; }
    double fXStep() const { return fXStep_; }

private:
    // The outcome of one run: Y and X as numbers, with their texts (null for numbers).
    struct Run {
        double y = 0.0;
        double x = 0.0;
        QString yText;
        QString xText;
    };
    template <class Stack>
    int calculate(Stack& stack, EVCalcResults& buffer, qint64& nData, QList<platform::Range>& nSParamArray,
        bool& consistencyOfXDate, QList<qint64>* rowArrayForSourceOfData);
    // One run of the code for x index, parameter and serial pass.
    template <class Stack>
    int getResult(Stack& stack, Run& run, qint64 varLoop, qint64 paramLoop, qint64 sParamLoop,
        bool& matchFreadX, qint64& rowForSource);
    template <class Stack> int xRange(Stack& stack, qsizetype position);
    template <class Stack>
    int finishRun(Stack& stack, Run& run, bool& matchFreadX, qint64 paramLoop, qint64 column0Reads,
        double lastColumn0Value);
    bool freadTableHoldsTexts() const;
    // How many threads may share out the rest of a number pass once its first x is done:
    // 0 when the runs depend on each other (memories carry values from x to x) or the pass
    // is too short to gain (EVCalcEvaluatorParallel.cpp).
    int parallelWorkers() const;
    // The x points 1 onwards of pass `sParamLoop` on `workers` threads, written in place:
    // the same results, code and code position as one thread gives, the first failure in
    // x and parameter order deciding. The calling thread asks for progress meanwhile.
    int calculateRowsInParallel(EVCalcResults& buffer, qint64 sParamLoop, bool& consistencyOfXDate,
        QList<qint64>* rowArrayForSourceOfData, int workers);
    // The pass's fixed code compiled for blocks of x points (EVCalcBatch), or null when it
    // holds what only the interpreter runs; called once the first x point is done.
    std::shared_ptr<const EVCalcBatch> compileBatch(qint64 sParamLoop) const;
    // Marks every number literal that starts a list of literals only (at most 16, ending in
    // "S" or "R") with its distance to the list's end; 0 elsewhere. Kept up to date whenever
    // the code changes.
    void findLiteralLists();
    // Inline: read for every variable code of every run.
    EVUserDefVar* variable(quint16 talken)
    {
        const std::size_t i = std::size_t(talken) - EVCode::kVariable;
        return talken >= EVCode::kVariable && i < program_.variables.size() ? &program_.variables[i]
                                                                            : nullptr;
    }
    const EVUserDefVar* variable(quint16 talken) const
    {
        const std::size_t i = std::size_t(talken) - EVCode::kVariable;
        return talken >= EVCode::kVariable && i < program_.variables.size() ? &program_.variables[i]
                                                                            : nullptr;
    }

    EVEvalProgram program_;
    EVExpHeader* header_;
    EVCalcStack fCalcStack_;
    EVCalcNumStack fNumStack_;
    std::vector<quint16> literalLists_;
    // The compiled form of the current pass's code from its second x point on, and the
    // registers it runs on (each copy of the evaluator has its own).
    std::shared_ptr<const EVCalcBatch> batch_;
    std::vector<double> batchScratch_;
    bool usesFread_ = false;
    bool readsTable_ = false;
    bool usesMemories_ = false;
    // Set in the copies that help with a shared-out pass: whether it was stopped.
    const std::atomic<bool>* stopFlag_ = nullptr;
    bool alwaysTexts_ = false;
    bool ranOnTexts_ = false;
    int threadsUsed_ = 1;
    bool compiledRuns_ = true;
    qint64 compiledRows_ = 0;
    bool fSuspendAlert_ = false;
    const QVariantList* fFreadSourceDataArray_ = nullptr;
    const QList<platform::Range>* fSegBlockArray_ = nullptr;
    qint64 fFreadRowN_ = 0;
    qint64 fFreadColumnN_ = 0;
    qint64 fParamIndex_ = 0;
    qint64 fSerialParamIndex_ = 0;
    qint64 fXCountMax_ = 0;
    // Progress of the run for the monitor the caller installed (platform::ProgressScope):
    // the part of the x points done, and a step count that spaces out the questions.
    double progressDone_ = 0.0;
    quint32 progressSteps_ = 0;
    // Asks the installed monitor every few thousand steps; false when the user cancelled.
    bool goOn();
    // As `steps` calls of goOn() that ask at most once; false when the user cancelled.
    bool goOnAfter(quint64 steps);
    double fXStart_ = 0.0;
    double fXStep_ = 1.0;
    double fXRegister_ = 0.0;
    qint64 fRevErrorCount_ = 0;
    std::array<std::array<double, EVCode::kMemoryCount>, EVCode::kParamLimit> fGlobalMemory_ {};
    struct SumRegister {
        quint16 talkenOfIndexVar = 0;
        qint64 indexMax = 0;
        qint64 loopHeadAddress = 0;
        qint64 rounds = 0;
    } fSumFuncRegister_;
};
