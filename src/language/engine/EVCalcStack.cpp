// The expression engine's value stack: arithmetic with its domain (33) and range (34)
// checks, comparisons, logic, functions, switch, list selection and table reads.
#include "language/engine/EVCalcStack.h"

#include <algorithm>

EVCalcStack::EVCalcStack()
{
    // Deep enough for any program of 1024 codes, so evaluation never allocates.
    values_.reserve(1024);
}

int EVCalcStack::doSOperator(char16_t op)
{
    const double b = popCalcStack();
    const double a = popCalcStack();
    double out = 0.0;
    const int code = EVCalcMath::arithmetic(op, a, b, out);
    return pushIfOk(code, out);
}

int EVCalcStack::doROperator(char16_t op)
{
    const double b = popCalcStack();
    const double a = popCalcStack();
    return pushIfOk(EVCalcMath::kOk, EVCalcMath::comparison(op, a, b));
}

int EVCalcStack::doLOperator(char16_t op)
{
    const double b = popCalcStack();
    const double a = popCalcStack();
    return pushIfOk(EVCalcMath::kOk, EVCalcMath::logical(op, a, b));
}

int EVCalcStack::doLOperatorNot(char16_t)
{
    return pushIfOk(EVCalcMath::kOk, EVCalcMath::logicalNot(popCalcStack()));
}

int EVCalcStack::doFunc(char16_t code)
{
    const double v = popCalcStack();
    double out = 0.0;
    const int status = EVCalcMath::function(code, v, out);
    return pushIfOk(status, out);
}

int EVCalcStack::doFunc2(char16_t)
{
    const double b = popCalcStack();
    const double a = popCalcStack();
    double out = 0.0;
    const int code = EVCalcMath::modulo(a, b, out);
    return pushIfOk(code, out);
}

void EVCalcStack::doFuncCondition()
{
    EVCalcValue value2;
    EVCalcValue value1;
    value2.value = popCalcStackStr(value2.str);
    value1.value = popCalcStackStr(value1.str);
    const bool condition = isTrue(popCalcStack());
    values_.push_back(condition ? std::move(value1) : std::move(value2));
}

void EVCalcStack::doParamAtIndex(qint64 index, qsizetype stackBase)
{
    const qsizetype base = std::clamp<qsizetype>(stackBase, 0, depth());
    const qsizetype count = depth() - base;
    if (count <= 0)
        return;
    const qsizetype chosen = index >= 0 && index < count ? index : count - 1;
    EVCalcValue picked = std::move(values_[static_cast<std::size_t>(base + chosen)]);
    values_.resize(static_cast<std::size_t>(base));
    values_.push_back(std::move(picked));
}

int EVCalcStack::doFuncDreadNColumn(qint64 nColumn, qint64 nRow, const QList<double>& dataArray)
{
    const double column = popCalcStack();
    const double row = popCalcStack();
    double out = 0.0;
    const int code = EVCalcMath::dread(nColumn, nRow, dataArray, row, column, out);
    return pushIfOk(code, out);
}

int EVCalcStack::readCell(const QVariantList& table, qint64 nRow, qint64 nColumn, double row, double column,
    qint64& col_no, qint64& row_no, double& outData)
{
    qsizetype cell = 0;
    const int code = EVCalcMath::tableCell(table.size(), nRow, nColumn, row, column, col_no, row_no, cell);
    if (code != EVCalcMath::kOk)
        return code;
    const QVariant& entry = table[cell];
    double value = 0.0;
    if (EVCalcMath::cellNumber(entry, value))
        values_.push_back(EVCalcValue { value, QString() });
    else
        values_.push_back(EVCalcValue { 0.0, entry.toString() });
    outData = value;
    return EVCalcMath::kOk;
}

int EVCalcStack::doFuncFreadNRow(qint64 nRow, qint64 nColumn, qint64 roop, const QVariantList& freadDataArray,
    qint64& col_no, qint64& row_no, double& outData)
{
    const double column = popCalcStack();
    return readCell(
        freadDataArray, nRow, nColumn, static_cast<double>(roop), column, col_no, row_no, outData);
}

int EVCalcStack::doFuncFread2NRow(qint64 nRow, qint64 nColumn, const QVariantList& sourceDataArray,
    qint64& col_no, qint64& row_no, double& outData)
{
    const double column = popCalcStack();
    const double row = popCalcStack();
    return readCell(sourceDataArray, nRow, nColumn, row, column, col_no, row_no, outData);
}

int EVCalcStack::doFreadConstants(
    char16_t code, qint64 freadRowN, const QList<platform::Range>& segBlockArray)
{
    const double n = EVCalcMath::freadConstantTakesSegment(code) ? popCalcStack() : 0.0;
    double out = 0.0;
    const int status = EVCalcMath::freadConstant(code, freadRowN, segBlockArray, n, out);
    return pushIfOk(status, out);
}
