// The value stack: every operator and function with its domain (33) and range (34)
// errors, truth of values, switch, list selection and the table reads.
#include "language/engine/EVCalcStack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Outcome {
    int code;
    double value;
    qsizetype depth;
};

Outcome binary(double a, double b, int (EVCalcStack::*op)(char16_t), char16_t code)
{
    EVCalcStack stack;
    stack.pushCalcStackNum(a);
    stack.pushCalcStackNum(b);
    const int result = (stack.*op)(code);
    const qsizetype depth = stack.depth();
    return { result, stack.popCalcStack(), depth };
}

Outcome unary(double v, int (EVCalcStack::*op)(char16_t), char16_t code)
{
    EVCalcStack stack;
    stack.pushCalcStackNum(v);
    const int result = (stack.*op)(code);
    const qsizetype depth = stack.depth();
    return { result, stack.popCalcStack(), depth };
}

} // namespace

TEST(CalcStack, PushPopKeepsTextsAndAnswersZeroWhenEmpty)
{
    EVCalcStack stack;
    EXPECT_TRUE(stack.isEmptyCalcStack());
    stack.pushCalcStackNum(1.5);
    stack.pushCalcStackNum(0.0, QStringLiteral("label"));
    QString text;
    EXPECT_EQ(stack.popCalcStackStr(text), 0.0);
    EXPECT_EQ(text, QStringLiteral("label"));
    EXPECT_EQ(stack.popCalcStackStr(text), 1.5);
    EXPECT_TRUE(text.isNull());
    EXPECT_EQ(stack.popCalcStackStr(text), 0.0);
    EXPECT_TRUE(text.isNull());
    stack.pushCalcStackNum(2.0);
    stack.resetCalcStack();
    EXPECT_TRUE(stack.isEmptyCalcStack());
}

TEST(CalcStack, ArithmeticDomainAndRange)
{
    struct Case {
        double a;
        char16_t op;
        double b;
        int code;
        double value;
    };
    const Case cases[] = {
        { 7, u'+', 2, 0, 9 },
        { 7, u'-', 2, 0, 5 },
        { 7, u'*', 2, 0, 14 },
        { 7, u'/', 2, 0, 3.5 },
        { 1, u'/', 0, 33, 0 },
        { 0, u'/', 0, 33, 0 },
        { 2, u'^', 10, 0, 1024 },
        { 0, u'^', 0, 33, 0 },
        { 0, u'^', -1, 33, 0 },
        { 0, u'^', 2, 0, 0 },
        { -8, u'^', 1.0 / 3.0, 33, 0 },
        { -2, u'^', 3, 0, -8 },
        { -2, u'^', 0, 0, 1 },
        { 4, u'^', 0.5, 0, 2 },
        { 1e308, u'*', 10, 34, 0 },
        { 1.7976931348623157e308, u'+', 0, 34, 0 },
        { -1e308, u'-', 1e308, 34, 0 },
        { 1e-300, u'/', 1e10, 0, 1e-310 },
        { 10, u'^', 400, 34, 0 },
        { kNaN, u'+', 1, 34, 0 },
    };
    for (const Case& c : cases) {
        const Outcome out = binary(c.a, c.b, &EVCalcStack::doSOperator, c.op);
        SCOPED_TRACE(testing::Message() << c.a << " " << char(c.op) << " " << c.b);
        EXPECT_EQ(out.code, c.code);
        EXPECT_EQ(out.depth, c.code == 0 ? 1 : 0);
        if (c.code == 0) {
            EXPECT_DOUBLE_EQ(out.value, c.value);
        }
    }
}

TEST(CalcStack, ComparisonsAreExactAndLogicUsesRoundedTruth)
{
    struct Case {
        double a;
        char16_t op;
        double b;
        double value;
    };
    const Case comparisons[] = {
        { 1, u'_', 1, 1 },
        { 1, u'_', 1 + 1e-15, 0 },
        { 1, u'\u2260', 2, 1 },
        { 1, u'\u2260', 1, 0 },
        { 1, u'<', 2, 1 },
        { 2, u'<', 2, 0 },
        { 3, u'>', 2, 1 },
        { 2, u'\u2264', 2, 1 },
        { 2.1, u'\u2264', 2, 0 },
        { 2, u'\u2265', 2, 1 },
        { 1, u'\u2265', 2, 0 },
    };
    for (const Case& c : comparisons) {
        SCOPED_TRACE(testing::Message() << c.a << " op " << int(c.op) << " " << c.b);
        const Outcome out = binary(c.a, c.b, &EVCalcStack::doROperator, c.op);
        EXPECT_EQ(out.code, 0);
        EXPECT_EQ(out.value, c.value);
    }
    const Case logic[] = {
        { 1, u'&', 1, 1 },
        { 0.5, u'&', 0.5, 1 },
        { 0.49, u'&', 1, 0 },
        { -1, u'|', 0, 0 },
        { -1, u'|', 2, 1 },
        { 0, u'|', 0, 0 },
        { 5, u'&', -5, 0 },
    };
    for (const Case& c : logic) {
        SCOPED_TRACE(testing::Message() << c.a << " op " << char(c.op) << " " << c.b);
        EXPECT_EQ(binary(c.a, c.b, &EVCalcStack::doLOperator, c.op).value, c.value);
    }
    EXPECT_EQ(unary(0.4, &EVCalcStack::doLOperatorNot, u'\\').value, 1.0);
    EXPECT_EQ(unary(0.5, &EVCalcStack::doLOperatorNot, u'\\').value, 0.0);
    EXPECT_EQ(unary(-3, &EVCalcStack::doLOperatorNot, u'\\').value, 1.0);
    EXPECT_EQ(unary(kNaN, &EVCalcStack::doLOperatorNot, u'\\').value, 1.0);
}

TEST(CalcStack, FunctionsDomainAndRange)
{
    struct Case {
        char16_t code;
        double v;
        int result;
        double value;
    };
    const double pi = std::numbers::pi;
    const Case cases[] = {
        { u'A', std::numbers::e, 0, 1 },
        { u'A', 0, 33, 0 },
        { u'A', -1, 33, 0 },
        { u'B', 1000, 0, 3 },
        { u'B', -1, 33, 0 },
        { u'B', 0, 33, 0 },
        { u'C', 9, 0, 3 },
        { u'C', 0, 0, 0 },
        { u'C', -1e-300, 33, 0 },
        { u'D', 0, 0, 1 },
        { u'D', 1000, 34, 0 },
        { u'D', 709, 0, std::exp(709.0) },
        { u'E', -2.5, 0, 2.5 },
        { u'F', pi / 2, 0, 1 },
        { u'G', 0, 0, 1 },
        { u'H', pi / 4, 0, 1 },
        { u'I', 1, 0, pi / 2 },
        { u'I', 1.0000001, 33, 0 },
        { u'I', -1.0000001, 33, 0 },
        { u'J', -1, 0, pi },
        { u'J', 2, 33, 0 },
        { u'K', 1, 0, pi / 4 },
        { u'L', 2, 0, -2 },
        { u'L', -0.5, 0, 0.5 },
        { u'Q', 2.5, 0, 3 },
        { u'Q', -2.5, 0, -3 },
        { u'Q', 2.49, 0, 2 },
        { u'A', kNaN, 34, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << char(c.code) << "(" << c.v << ")");
        const Outcome out = unary(c.v, &EVCalcStack::doFunc, c.code);
        EXPECT_EQ(out.code, c.result);
        EXPECT_EQ(out.depth, c.result == 0 ? 1 : 0);
        if (c.result == 0) {
            EXPECT_NEAR(out.value, c.value, 1e-12 * std::max(1.0, std::fabs(c.value)));
        }
    }
    EXPECT_EQ(binary(-7, 3, &EVCalcStack::doFunc2, u'M').value, -1.0);
    EXPECT_EQ(binary(7.5, -2, &EVCalcStack::doFunc2, u'M').value, 1.5);
    EXPECT_EQ(binary(7, 0, &EVCalcStack::doFunc2, u'M').code, 33);
}

TEST(CalcStack, SwitchKeepsTheChosenText)
{
    struct Case {
        double condition;
        double value;
        QString text;
    };
    const Case cases[]
        = { { 0.5, 0.0, QStringLiteral("one") }, { 0.49, 2.0, QString() }, { -7, 2.0, QString() } };
    for (const Case& c : cases) {
        EVCalcStack stack;
        stack.pushCalcStackNum(c.condition);
        stack.pushCalcStackNum(0.0, QStringLiteral("one"));
        stack.pushCalcStackNum(2.0);
        stack.doFuncCondition();
        QString text;
        EXPECT_EQ(stack.popCalcStackStr(text), c.value);
        EXPECT_EQ(text, c.text);
        EXPECT_TRUE(stack.isEmptyCalcStack());
    }
}

TEST(CalcStack, ListSelectionRepeatsTheLastElement)
{
    struct Case {
        qint64 index;
        double value;
    };
    const Case cases[] = { { 0, 10 }, { 1, 20 }, { 2, 20 }, { 5, 20 }, { -1, 20 } };
    for (const Case& c : cases) {
        EVCalcStack stack;
        stack.pushCalcStackNum(99); // below the list: not an element
        stack.pushCalcStackNum(10);
        stack.pushCalcStackNum(20);
        stack.doParamAtIndex(c.index, 1);
        EXPECT_EQ(stack.depth(), 2);
        EXPECT_EQ(stack.popCalcStack(), c.value) << c.index;
        EXPECT_EQ(stack.popCalcStack(), 99);
    }
}

TEST(CalcStack, TableReadsCheckIndexesAndKeepTexts)
{
    // 2 rows of 3 columns; one text cell.
    const QVariantList table { 0.0, 1.0, 2.0, 10.0, QStringLiteral("ten"), 12 };
    struct Case {
        double row;
        double column;
        int code;
        double value;
        QString text;
    };
    const Case fread2[] = {
        { 1, 2, 0, 12, {} },
        { 0.5, 0.49, 0, 10, {} },
        { 1, 1, 0, 0, QStringLiteral("ten") },
        { 2, 0, 33, 0, {} },
        { -0.6, 0, 33, 0, {} },
        { 0, 3, 33, 0, {} },
        { kNaN, 0, 33, 0, {} },
        { 1e300, 0, 33, 0, {} },
    };
    for (const Case& c : fread2) {
        SCOPED_TRACE(testing::Message() << "fread2(" << c.row << ", " << c.column << ")");
        EVCalcStack stack;
        stack.pushCalcStackNum(c.row);
        stack.pushCalcStackNum(c.column);
        qint64 col = -1;
        qint64 row = -1;
        double read = -1;
        EXPECT_EQ(stack.doFuncFread2NRow(2, 3, table, col, row, read), c.code);
        if (c.code == 0) {
            QString text;
            EXPECT_EQ(stack.popCalcStackStr(text), c.value);
            EXPECT_EQ(text, c.text);
            EXPECT_EQ(read, c.value);
            EXPECT_EQ(row, static_cast<qint64>(std::round(c.row)));
        } else {
            EXPECT_TRUE(stack.isEmptyCalcStack());
            EXPECT_EQ(row, -1);
        }
    }

    EVCalcStack stack;
    qint64 col = 0;
    qint64 row = 0;
    double read = 0;
    stack.pushCalcStackNum(2);
    EXPECT_EQ(stack.doFuncFreadNRow(2, 3, 1, table, col, row, read), 0);
    EXPECT_EQ(stack.popCalcStack(), 12);
    stack.pushCalcStackNum(0);
    EXPECT_EQ(stack.doFuncFreadNRow(2, 3, 2, table, col, row, read), 33);
    // A table that holds fewer cells than its size claims is read as far as it goes.
    stack.pushCalcStackNum(2);
    EXPECT_EQ(stack.doFuncFreadNRow(3, 3, 2, table, col, row, read), 33);

    const QList<double> block { 1, 2, 3, 4 };
    stack.pushCalcStackNum(1);
    stack.pushCalcStackNum(0);
    EXPECT_EQ(stack.doFuncDreadNColumn(2, 2, block), 0);
    EXPECT_EQ(stack.popCalcStack(), 3);
    stack.pushCalcStackNum(0);
    stack.pushCalcStackNum(2);
    EXPECT_EQ(stack.doFuncDreadNColumn(2, 2, block), 33);
    stack.pushCalcStackNum(2);
    stack.pushCalcStackNum(0);
    EXPECT_EQ(stack.doFuncDreadNColumn(2, 2, block), 33);
}

TEST(CalcStack, FreadTableConstants)
{
    const QList<platform::Range> segments { { 0, 4 }, { 4, 3 } };
    struct Case {
        char16_t code;
        double argument;
        int result;
        double value;
    };
    const Case cases[] = {
        { u'e', 0, 0, 7 },
        { u'i', 0, 0, 2 },
        { u'g', 0, 0, 0 },
        { u'f', 0, 0, 4 },
        { u'f', 1.9, 0, 3 },
        { u'f', -0.5, 33, 0 },
        { u'f', 2, 33, 0 },
        { u'h', 1, 0, 4 },
        { u'h', kNaN, 33, 0 },
        { u'h', 1e300, 33, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << char(c.code) << " " << c.argument);
        EVCalcStack stack;
        if (c.code == u'f' || c.code == u'h')
            stack.pushCalcStackNum(c.argument);
        EXPECT_EQ(stack.doFreadConstants(c.code, 7, segments), c.result);
        if (c.result == 0) {
            EXPECT_EQ(stack.popCalcStack(), c.value);
        }
        EXPECT_TRUE(stack.isEmptyCalcStack());
    }
    EVCalcStack stack;
    EXPECT_EQ(stack.doFreadConstants(u'g', 5, {}), 0);
    EXPECT_EQ(stack.popCalcStack(), 0.0);
    stack.pushCalcStackNum(0);
    EXPECT_EQ(stack.doFreadConstants(u'f', 5, {}), 33);
}
