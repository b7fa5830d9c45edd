// The expression engine's value stack: push and pop of values with their texts, and every
// operator, function and table read of the language carried out on the top values. A program
// that meets no texts runs on EVCalcNumStack instead, which does the same on plain numbers.
#pragma once

#include "language/engine/EVCalcMath.h"
#include "platform/runtime/Range.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <vector>

// One value of the stack: a number, or a text whose value is 0.0. The text is shared with
// the table cell it came from, so it stays valid after that table is released.
struct EVCalcValue {
    double value = 0.0;
    QString str;
};

class EVCalcStack {
public:
    EVCalcStack();

    // The largest finite double: a computed result whose magnitude reaches it is out of range.
    static constexpr double kMaxValue = EVCalcMath::kMaxValue;
    // Whether values carry texts (EVCalcNumStack's do not).
    static constexpr bool kTexts = true;

    // Inline: these run for every code entry of every run.
    void pushCalcStackNum(double num) { values_.push_back(EVCalcValue { num, QString() }); }
    void pushCalcStackNum(double num, const QString& str) { values_.push_back(EVCalcValue { num, str }); }
    // The top value, removed; its text goes to `str`. An empty stack answers 0.0 and no text.
    double popCalcStackStr(QString& str)
    {
        if (values_.empty()) {
            str = QString();
            return 0.0;
        }
        EVCalcValue& top = values_.back();
        const double value = top.value;
        str = std::move(top.str);
        values_.pop_back();
        return value;
    }
    double popCalcStack()
    {
        if (values_.empty())
            return 0.0;
        const double value = values_.back().value;
        values_.pop_back();
        return value;
    }
    bool isEmptyCalcStack() const { return values_.empty(); }
    qsizetype depth() const { return static_cast<qsizetype>(values_.size()); }
    void resetCalcStack() { values_.clear(); }

    // Each operation pops its operands (right operand first) and, on success, pushes one
    // result and answers 0; on failure nothing is pushed and the code (33 or 34) is answered.
    int doSOperator(char16_t op);
    int doROperator(char16_t op);
    int doLOperator(char16_t op);
    int doLOperatorNot(char16_t op);
    int doFunc(char16_t code);
    int doFunc2(char16_t code);
    void doFuncCondition();
    // The stack above `stackBase` holds exactly one list's elements: they are replaced by
    // element `index`, or by the last one when the list is not longer than `index`.
    void doParamAtIndex(qint64 index, qsizetype stackBase = 0);

    // dread(row, column) of the inline table (numbers row after row).
    int doFuncDreadNColumn(qint64 nColumn, qint64 nRow, const QList<double>& dataArray);
    // fread(column) at row `roop` of the table (cells row after row, numbers or texts).
    int doFuncFreadNRow(qint64 nRow, qint64 nColumn, qint64 roop, const QVariantList& freadDataArray,
        qint64& col_no, qint64& row_no, double& outData);
    // fread2(row, column) of the same table.
    int doFuncFread2NRow(qint64 nRow, qint64 nColumn, const QVariantList& sourceDataArray, qint64& col_no,
        qint64& row_no, double& outData);
    // #FREADMAX, #FREADSTART and #NSEGMENTS ("e", "g", "i") and the forms with a segment
    // argument ("f", "h"), from the table's row count and its segments {first row, rows}.
    int doFreadConstants(char16_t code, qint64 freadRowN, const QList<platform::Range>& segBlockArray);

    bool charOutputInOperations() const { return charOutputInOperations_; }
    void setCharOutputInOperations(bool value) { charOutputInOperations_ = value; }
    // Kept for the engine's set-up sequence; the bound is fixed.
    void setFloatAsMaxValue() { }

    // True when the value counts as "yes": it rounds to at least 1.
    static bool isTrue(double value) { return EVCalcMath::isTrue(value); }

private:
    // Pushes `value` when `code` is success; answers `code`.
    int pushIfOk(int code, double value)
    {
        if (code == EVCalcMath::kOk)
            values_.push_back(EVCalcValue { value, QString() });
        return code;
    }
    int readCell(const QVariantList& table, qint64 nRow, qint64 nColumn, double row, double column,
        qint64& col_no, qint64& row_no, double& outData);

    std::vector<EVCalcValue> values_;
    bool charOutputInOperations_ = false;
};
