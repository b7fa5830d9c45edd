// The value stack of a program that meets no texts: plain numbers, with the same operations,
// codes and results as EVCalcStack, all inline, since they run for every code entry of
// every run.
#pragma once

#include "language/engine/EVCalcMath.h"
#include "platform/runtime/Range.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <algorithm>
#include <vector>

class EVCalcNumStack {
public:
    static constexpr bool kTexts = false;

    // The operations are forced inline: each is called with a constant operator, so the
    // operator's switch folds away in the interpreter.

    // Deep enough for any program of 1024 codes, so evaluation never allocates.
    EVCalcNumStack() { values_.resize(1024); }

    [[gnu::always_inline]] void pushCalcStackNum(double num)
    {
        if (size_ == values_.size())
            grow();
        values_[size_++] = num;
    }
    // A number has no text; the text argument is there so both stacks read alike.
    [[gnu::always_inline]] void pushCalcStackNum(double num, const QString&) { pushCalcStackNum(num); }
    double popCalcStackStr(QString& str)
    {
        if (!str.isNull())
            str = QString();
        return popCalcStack();
    }
    // The top value, removed; an empty stack answers 0.0.
    [[gnu::always_inline]] double popCalcStack() { return size_ == 0 ? 0.0 : values_[--size_]; }
    bool isEmptyCalcStack() const { return size_ == 0; }
    qsizetype depth() const { return static_cast<qsizetype>(size_); }
    void resetCalcStack() { size_ = 0; }

    [[gnu::always_inline]] int doSOperator(char16_t op)
    {
        const double b = popCalcStack();
        const double a = popCalcStack();
        double out = 0.0;
        const int code = EVCalcMath::arithmetic(op, a, b, out);
        return pushIfOk(code, out);
    }
    [[gnu::always_inline]] int doROperator(char16_t op)
    {
        const double b = popCalcStack();
        const double a = popCalcStack();
        pushCalcStackNum(EVCalcMath::comparison(op, a, b));
        return EVCalcMath::kOk;
    }
    [[gnu::always_inline]] int doLOperator(char16_t op)
    {
        const double b = popCalcStack();
        const double a = popCalcStack();
        pushCalcStackNum(EVCalcMath::logical(op, a, b));
        return EVCalcMath::kOk;
    }
    [[gnu::always_inline]] int doLOperatorNot(char16_t)
    {
        pushCalcStackNum(EVCalcMath::logicalNot(popCalcStack()));
        return EVCalcMath::kOk;
    }
    [[gnu::always_inline]] int doFunc(char16_t code)
    {
        const double v = popCalcStack();
        double out = 0.0;
        const int status = EVCalcMath::function(code, v, out);
        return pushIfOk(status, out);
    }
    [[gnu::always_inline]] int doFunc2(char16_t)
    {
        const double b = popCalcStack();
        const double a = popCalcStack();
        double out = 0.0;
        const int code = EVCalcMath::modulo(a, b, out);
        return pushIfOk(code, out);
    }
    void doFuncCondition()
    {
        const double value2 = popCalcStack();
        const double value1 = popCalcStack();
        const bool condition = EVCalcMath::isTrue(popCalcStack());
        pushCalcStackNum(condition ? value1 : value2);
    }
    // The stack above `stackBase` holds exactly one list's elements: they are replaced by
    // element `index`, or by the last one when the list is not longer than `index`.
    void doParamAtIndex(qint64 index, qsizetype stackBase = 0)
    {
        const qsizetype base = std::clamp<qsizetype>(stackBase, 0, depth());
        const qsizetype count = depth() - base;
        if (count <= 0)
            return;
        const qsizetype chosen = index >= 0 && index < count ? index : count - 1;
        values_[static_cast<std::size_t>(base)] = values_[static_cast<std::size_t>(base + chosen)];
        size_ = static_cast<std::size_t>(base) + 1;
    }
    int doFuncDreadNColumn(qint64 nColumn, qint64 nRow, const QList<double>& dataArray)
    {
        const double column = popCalcStack();
        const double row = popCalcStack();
        double out = 0.0;
        const int code = EVCalcMath::dread(nColumn, nRow, dataArray, row, column, out);
        return pushIfOk(code, out);
    }
    // The table holds numbers only; a cell of another kind would read as 0.0.
    int doFuncFreadNRow(qint64 nRow, qint64 nColumn, qint64 roop, const QVariantList& freadDataArray,
        qint64& col_no, qint64& row_no, double& outData)
    {
        const double column = popCalcStack();
        return readCell(
            freadDataArray, nRow, nColumn, static_cast<double>(roop), column, col_no, row_no, outData);
    }
    int doFuncFread2NRow(qint64 nRow, qint64 nColumn, const QVariantList& sourceDataArray, qint64& col_no,
        qint64& row_no, double& outData)
    {
        const double column = popCalcStack();
        const double row = popCalcStack();
        return readCell(sourceDataArray, nRow, nColumn, row, column, col_no, row_no, outData);
    }
    int doFreadConstants(char16_t code, qint64 freadRowN, const QList<platform::Range>& segBlockArray)
    {
        const double n = EVCalcMath::freadConstantTakesSegment(code) ? popCalcStack() : 0.0;
        double out = 0.0;
        const int status = EVCalcMath::freadConstant(code, freadRowN, segBlockArray, n, out);
        return pushIfOk(status, out);
    }

private:
    [[gnu::always_inline]] int pushIfOk(int code, double value)
    {
        if (code == EVCalcMath::kOk)
            pushCalcStackNum(value);
        return code;
    }
    int readCell(const QVariantList& table, qint64 nRow, qint64 nColumn, double row, double column,
        qint64& col_no, qint64& row_no, double& outData)
    {
        qsizetype cell = 0;
        const int code
            = EVCalcMath::tableCell(table.size(), nRow, nColumn, row, column, col_no, row_no, cell);
        if (code != EVCalcMath::kOk)
            return code;
        double value = 0.0;
        EVCalcMath::cellNumber(table[cell], value);
        pushCalcStackNum(value);
        outData = value;
        return EVCalcMath::kOk;
    }

    // A program whose sums leave values behind can outgrow the first depth.
    [[gnu::noinline]] void grow() { values_.resize(values_.size() * 2); }

    // The values are values_[0 .. size_); the rest is room.
    std::vector<double> values_;
    std::size_t size_ = 0;
};
