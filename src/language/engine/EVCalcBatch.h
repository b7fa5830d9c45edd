// A program's fixed code compiled for many runs at once. Once the first x point of a pass is
// done the code no longer changes, and a program without memories or sums computes every
// run from its x point, parameter and pass alone. Such code is turned, once, into a list of
// operations on registers that each hold one value per x point of a block; the operations
// that do not depend on the parameter run once per block, the others once per parameter.
// Each operation is a plain loop over the block, so nothing is dispatched per value.
//
// The arithmetic is EVCalcMath's, value for value, so the results are the interpreter's to
// the bit. Any run that would fail (a domain or range error, an unassigned variable) marks
// the block as failed: the caller then runs that block through the interpreter, which finds
// the first failure, its code and its code position.
#pragma once

#include "language/engine/EVCalcEvaluator.h"
#include "platform/runtime/Range.h"

#include <QList>
#include <QVariantList>

#include <memory>
#include <vector>

class EVCalcBatch {
public:
    // x points a block holds at most: registers of this length stay in the first caches.
    static constexpr qint64 kRows = 256;

    // What the compilation reads: the fixed code of the pass and the state the first x point
    // left (constant variables), the pass, and the tables the code may read.
    struct Source {
        const std::vector<quint16>* code = nullptr;
        const std::vector<double>* literals = nullptr;
        const std::vector<EVUserDefVar>* variables = nullptr;
        qint64 paramMax = 1;
        qint64 serialIndex = 0;
        bool isVarXDef = true;
        quint16 userVarXTalken = 0;
        const QVariantList* table = nullptr; // fread's table, numbers only
        qint64 tableRows = 0;
        qint64 tableColumns = 0;
        const QList<platform::Range>* segments = nullptr;
        const QList<double>* data = nullptr; // the %data block, for dread
        qint64 dataRows = 0;
        qint64 dataColumns = 0;
    };

    // The compiled form, or null when the code holds anything it does not take (memories,
    // ginit, a sum whose bounds differ from run to run or that is very long, a second x range,
    // fread2, fread of a computed column, a variable read before it is assigned, a constant
    // part that fails): the interpreter then runs the pass as before. A sum with fixed bounds
    // is written out once per round.
    static std::shared_ptr<const EVCalcBatch> compile(const Source& source);

    // One block: rows `firstRow` to `firstRow + rows - 1` of the pass (at most kRows), the
    // first one at x register `firstX`, each next one `step` further on (added, as the
    // interpreter adds it). `cells` is the first row's X cell, rows paramMax + 1 cells apart;
    // `sourceRows`, when not null, receives each row's fread row (-1 for none).
    struct Block {
        qint64 firstRow = 0;
        qint64 rows = 0;
        double firstX = 0.0;
        double step = 1.0;
        double* cells = nullptr;
        qint64* sourceRows = nullptr;
        // The first row whose X is not the fread column-0 value its run read (or that read
        // none), as the interpreter's consistency flag sees it; -1 when every row matches.
        qint64 firstMismatch = -1;
    };
    // Runs every parameter of every row of the block; false, with the cells undefined, when
    // any run would fail. `scratch` is the caller's (one per thread), sized here.
    bool run(Block& block, std::vector<double>& scratch) const;

    // How many operations it holds, and how many run once per parameter (for tests).
    std::size_t operationCount() const { return ops_.size(); }
    std::size_t perParameterCount() const;
    // The rounds of all sums of one run (the interpreter asks for progress at each round).
    qint64 sumRoundsPerRun() const { return sumRounds_; }

    // The operations, each over every lane of a block.
    enum class Kind : quint8 {
        Add,
        Subtract,
        Multiply,
        Divide,
        Power,
        Modulo,
        Compare, // op holds the comparison's code
        Logic, // "&" or "|"
        Not,
        Function, // op holds the function's code
        Switch, // a condition, b value if yes, c value if no
        Dread, // a row, b column
        Fread, // column a (a fixed column) at the row of the x point
        Choose, // register choices_[a + k] for parameter k (the last one past the list's end)
        ChooseValue, // value choiceValues_[a + k] likewise, for a list of constants
        Param, // the parameter index
    };

    struct Op {
        Kind kind = Kind::Add;
        bool perParam = false;
        char16_t code = 0;
        quint32 dst = 0;
        quint32 a = 0;
        quint32 b = 0;
        quint32 c = 0;
    };

private:
    EVCalcBatch() = default;
    // Runs ops [first, last) over `n` lanes for parameter `param`; true when no lane failed.
    bool runOps(
        std::size_t first, std::size_t last, qint64 n, qint64 param, qint64 firstRow, double* regs) const;

    std::vector<Op> ops_;
    std::size_t invariantCount_ = 0; // ops_[0 .. invariantCount_) do not depend on the parameter
    std::vector<double> constants_; // the value of each register that is a constant
    std::vector<quint32> constantRegisters_;
    std::vector<quint32> choices_; // the candidates of each parameter list
    std::vector<double> choiceValues_; // and their values, for lists of constants
    quint32 registerCount_ = 0;
    quint32 xRegister_ = 0;
    quint32 loopRegister_ = 0;
    quint32 yRegister_ = 0;
    // X of a row: the x register, a register, or a constant.
    enum class XFrom : quint8 { Register, Constant };
    XFrom xFrom_ = XFrom::Register;
    quint32 xColumnRegister_ = 0;
    double xConstant_ = 0.0;
    // The fread table, when the code reads it, and whether a run reads its column 0.
    const QVariantList* table_ = nullptr;
    qint64 tableRows_ = 0;
    qint64 tableColumns_ = 0;
    bool readsColumn0_ = false;
    const QList<double>* data_ = nullptr;
    qint64 dataRows_ = 0;
    qint64 dataColumns_ = 0;
    qint64 paramMax_ = 1;
    qint64 sumRounds_ = 0;
};
