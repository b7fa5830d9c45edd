// The expression engine's value stack: arithmetic with its domain (33) and range (34)
// checks, comparisons, logic, functions, switch, list selection and table reads.
#include "EVCalcStack.h"

#include "ErrorCodes.h"

#include <QMetaType>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kOk = platform::code::Success;
constexpr int kDomain = platform::code::DomainError;
constexpr int kRange = platform::code::RangeError;

// A cell counts as a number when it holds one of the numeric kinds a table can carry.
bool cellNumber(const QVariant& cell, double& value)
{
    switch (cell.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        value = cell.toDouble();
        return true;
    default:
        return false;
    }
}

// Rounds an index half away from zero and checks it against [0, count) while still a
// double, so a huge or undefined index never reaches an integer conversion.
bool roundedIndex(double raw, qint64 count, qint64& index)
{
    const double r = std::round(raw);
    if (!(r >= 0.0 && r < static_cast<double>(count)))
        return false;
    index = static_cast<qint64>(r);
    return true;
}

} // namespace

EVCalcStack::EVCalcStack()
{
    // Deep enough for any program of 1024 codes, so evaluation never allocates.
    values_.reserve(1024);
}

int EVCalcStack::doSOperator(char16_t op)
{
    const double b = popCalcStack();
    const double a = popCalcStack();
    switch (op) {
    case u'+':
        return pushBounded(a + b);
    case u'-':
        return pushBounded(a - b);
    case u'*':
        return pushBounded(a * b);
    case u'/':
        if (b == 0.0)
            return kDomain;
        return pushBounded(a / b);
    case u'^':
        if (a == 0.0 && b <= 0.0)
            return kDomain;
        if (a < 0.0 && b != std::trunc(b))
            return kDomain;
        return pushBounded(std::pow(a, b));
    default:
        return kDomain;
    }
}

int EVCalcStack::doROperator(char16_t op)
{
    const double b = popCalcStack();
    const double a = popCalcStack();
    bool holds = false;
    switch (op) {
    case u'_':
        holds = a == b;
        break;
    case u'\u2260':
        holds = a != b;
        break;
    case u'<':
        holds = a < b;
        break;
    case u'>':
        holds = a > b;
        break;
    case u'\u2264':
        holds = a <= b;
        break;
    case u'\u2265':
        holds = a >= b;
        break;
    default:
        break;
    }
    values_.push_back(EVCalcValue { holds ? 1.0 : 0.0, QString() });
    return kOk;
}

int EVCalcStack::doLOperator(char16_t op)
{
    const bool b = isTrue(popCalcStack());
    const bool a = isTrue(popCalcStack());
    const bool holds = op == u'&' ? (a && b) : (a || b);
    values_.push_back(EVCalcValue { holds ? 1.0 : 0.0, QString() });
    return kOk;
}

int EVCalcStack::doLOperatorNot(char16_t)
{
    const bool v = isTrue(popCalcStack());
    values_.push_back(EVCalcValue { v ? 0.0 : 1.0, QString() });
    return kOk;
}

int EVCalcStack::doFunc(char16_t code)
{
    const double v = popCalcStack();
    switch (code) {
    case u'A':
        if (v <= 0.0)
            return kDomain;
        return pushBounded(std::log(v));
    case u'B':
        if (v <= 0.0)
            return kDomain;
        return pushBounded(std::log10(v));
    case u'C':
        if (v < 0.0)
            return kDomain;
        return pushBounded(std::sqrt(v));
    case u'D':
        return pushBounded(std::exp(v));
    case u'E':
        return pushBounded(std::fabs(v));
    case u'F':
        return pushBounded(std::sin(v));
    case u'G':
        return pushBounded(std::cos(v));
    case u'H':
        return pushBounded(std::tan(v));
    case u'I':
        if (v < -1.0 || v > 1.0)
            return kDomain;
        return pushBounded(std::asin(v));
    case u'J':
        if (v < -1.0 || v > 1.0)
            return kDomain;
        return pushBounded(std::acos(v));
    case u'K':
        return pushBounded(std::atan(v));
    case u'L':
        return pushBounded(-v);
    case u'Q':
        return pushBounded(std::round(v));
    default:
        return kDomain;
    }
}

int EVCalcStack::doFunc2(char16_t)
{
    const double b = popCalcStack();
    const double a = popCalcStack();
    if (b == 0.0)
        return kDomain;
    return pushBounded(std::fmod(a, b));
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
    qint64 r = 0;
    qint64 c = 0;
    if (!roundedIndex(row, nRow, r) || !roundedIndex(column, nColumn, c))
        return kDomain;
    const qint64 cell = r * nColumn + c;
    if (cell >= dataArray.size())
        return kDomain;
    values_.push_back(EVCalcValue { dataArray[cell], QString() });
    return kOk;
}

int EVCalcStack::readCell(const QVariantList& table, qint64 nRow, qint64 nColumn, double row, double column,
    qint64& col_no, qint64& row_no, double& outData)
{
    qint64 r = 0;
    qint64 c = 0;
    if (!roundedIndex(row, nRow, r) || !roundedIndex(column, nColumn, c))
        return kDomain;
    const qint64 cell = r * nColumn + c;
    // A table shorter than its stated size is treated as one that ends early.
    if (cell >= table.size())
        return kDomain;
    const QVariant& entry = table[cell];
    double value = 0.0;
    if (cellNumber(entry, value))
        values_.push_back(EVCalcValue { value, QString() });
    else
        values_.push_back(EVCalcValue { 0.0, entry.toString() });
    col_no = c;
    row_no = r;
    outData = value;
    return kOk;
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
    const auto segments = static_cast<double>(segBlockArray.size());
    switch (code) {
    case u'e':
        values_.push_back(EVCalcValue { static_cast<double>(freadRowN), QString() });
        return kOk;
    case u'i':
        values_.push_back(EVCalcValue { segments, QString() });
        return kOk;
    case u'g':
        values_.push_back(EVCalcValue {
            segBlockArray.isEmpty() ? 0.0 : static_cast<double>(segBlockArray[0].location), QString() });
        return kOk;
    case u'f':
    case u'h': {
        const double n = popCalcStack();
        if (!(n >= 0.0 && n < segments))
            return kDomain;
        const platform::Range& segment = segBlockArray[static_cast<qsizetype>(n)];
        const qsizetype v = code == u'f' ? segment.length : segment.location;
        values_.push_back(EVCalcValue { static_cast<double>(v), QString() });
        return kOk;
    }
    default:
        return kDomain;
    }
}
