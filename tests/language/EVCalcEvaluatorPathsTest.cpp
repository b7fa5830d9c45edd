// The evaluator's two ways of running a program, on plain numbers and on values that carry
// texts: a table of programs run both ways gives bit-identical numbers, the same codes and
// code positions, the same rows, passes, alerts and cancellation.
#include "language/engine/EVCalcEngine.h"
#include "language/engine/EVCalcEvaluator.h"

#include "platform/runtime/Alerts.h"
#include "platform/runtime/Progress.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <thread>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::unique_ptr<EVCalcEngine> converted(const QString& text)
{
    auto engine = std::make_unique<EVCalcEngine>(text, 1, true);
    engine->setResConstantName({ "pi" }, { "3.141592653589793" }, 1);
    EXPECT_EQ(engine->makeTalkenTrain(), 0) << text.toStdString();
    EXPECT_EQ(engine->convRevPolish(), 0) << text.toStdString();
    return engine;
}

struct Outcome {
    int code = 0;
    qint64 failedAt = 0;
    qint64 nData = 0;
    qint64 nParam = 0;
    EVCalcResults buffer;
    QList<platform::Range> passes;
    bool consistent = false;
    QList<qint64> rows;
    std::vector<quint16> finalCode;
    bool ranOnTexts = false;
    int threads = 0;
    std::size_t alerts = 0;
};

Outcome evaluate(const EVCalcEngine& engine, bool texts, const QVariantList* table = nullptr, qint64 rows = 0,
    qint64 columns = 0, const QList<platform::Range>* segments = nullptr)
{
    platform::ScopedScriptedAlerts alerts;
    EVCalcEvaluator evaluator(engine.evalProgram());
    if (table)
        evaluator.setFreadDataArrary(table, rows, columns, segments);
    evaluator.setAlwaysTexts(texts);
    Outcome run;
    run.code = evaluator.doCalculateBuffer(
        run.buffer, run.nData, run.nParam, run.passes, run.consistent, &run.rows);
    run.failedAt = evaluator.fRevErrorCount();
    run.finalCode = evaluator.revPolish();
    run.ranOnTexts = evaluator.ranOnTexts();
    run.threads = evaluator.threadsUsed();
    run.alerts = alerts->shown().size();
    return run;
}

// Every field alike, the numbers to the bit (so -0.0, infinities and NaNs count too).
void expectSame(const Outcome& numbers, const Outcome& texts)
{
    EXPECT_EQ(numbers.code, texts.code);
    EXPECT_EQ(numbers.failedAt, texts.failedAt);
    EXPECT_EQ(numbers.nData, texts.nData);
    EXPECT_EQ(numbers.nParam, texts.nParam);
    EXPECT_EQ(numbers.passes, texts.passes);
    EXPECT_EQ(numbers.consistent, texts.consistent);
    EXPECT_EQ(numbers.rows, texts.rows);
    EXPECT_EQ(numbers.finalCode, texts.finalCode);
    EXPECT_EQ(numbers.alerts, texts.alerts);
    ASSERT_EQ(numbers.buffer.values.size(), texts.buffer.values.size());
    for (qsizetype i = 0; i < numbers.buffer.values.size(); ++i) {
        ASSERT_EQ(
            std::bit_cast<quint64>(numbers.buffer.values[i]), std::bit_cast<quint64>(texts.buffer.values[i]))
            << "cell " << i << ": " << numbers.buffer.values[i] << " and " << texts.buffer.values[i];
    }
    EXPECT_TRUE(numbers.buffer.texts.isEmpty());
    EXPECT_TRUE(texts.buffer.texts.isEmpty());
}

} // namespace

TEST(CalcEvaluatorPaths, NumbersAndTextsGiveTheSameResultsCodesAndPositions)
{
    struct Case {
        const char* text;
        int code;
    };
    const Case cases[] = {
        { "x = <0 : 32.767 : 0.001> @ y = sin(x) * exp(-x / 10) + x ^ 2", 0 },
        { "x = <0 : 2047 : 1> @ a = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16} @ "
          "y = sin(a * x) * exp(-x / 10) + x ^ 2",
            0 },
        { "x = <-3 : 3 : 0.25> @ y = {ln(abs(x) + 1), log(x * x + 2), sqrt(abs(x)), tan(x), atan(x), "
          "asin(x / 4), acos(x / 4), cos(x), round(x), fmod(x, 0.7), -x}",
            0 },
        { "x = <0 : 9 : 1> @ y = [x, 2 * x, #SPARAM + #LOOP]", 0 },
        { "x = <0 : 9 : 1> @ y = {#PARAM * x, #LOOP, x / 3}", 0 },
        { "x = <0 : 5 : 0.5> @ y = switch(x > 2 & x < 4 | x = 5, x : -x)", 0 },
        { "x = <0 : 5 : 0.5> @ y = \\(x ≥ 3) + (x ≤ 1) + (x ≠ 2)", 0 },
        { "c = sum(i, i = 1 : 100) @ x = <0 : 30 : 1> @ y = c + pi + sum(k * x, k = 0 : x)", 0 },
        { "_M0 = ginit<100> @ x = <0 : 40 : 1> @ _M0(-) = x @ _M1(+) = #LOOP @ y = {_M0, _M1 / 2}", 0 },
        { "t = <1 : 99 : 1> @ x = t ^ 0.5 @ y = x ^ (-1.5)", 0 },
        { "t = <0 : 99 : 1> @ x = t ^ 0.5 @ y = x ^ (-1.5)", 33 },
        { "x = <0 : 99 : 1> @ y = 1e300 * 10 ^ (x / 10)", 34 },
        { "x = <0 : 5 : 1> @ y = {1, 2, 1 / (x - 3)}", 33 },
        { "x = <0 : 5 : 1> @ y = ln(2 - x)", 33 },
        { "x = <0 : 5 : 1> @ y = sqrt(1 - x)", 33 },
        { "x = <0 : 5 : 0.5> @ y = asin(x - 1)", 33 },
        { "x = <0 : 5 : 1> @ y = (1 - x) ^ 0.5", 33 },
        { "x = <0 : 5 : 1> @ y = (x - 2) ^ (-1)", 33 },
        { "x = <0 : 5 : 1> @ y = fmod(1, 2 - x)", 33 },
        { "x = <0 : 1000 : 1> @ y = exp(x)", 34 },
        { "x = <0 : 9 : 1> @ n = 32764 + x @ y = sum(i, i = 1 : n)", -18 },
        { "x = <0 : 9 : 1> @ y = q + x", -6 },
        { "x = <0 : 9 : 1> @ t = <0 : 1 : 1> @ y = x", -16 },
        { "x = <0 : 0 : 1> @ y = x", -8 },
        { "x = <0 : 40000 : 1> @ y = {x, 2 * x}", 0 },
        // Long enough for the number pass to be shared out over threads, failing in the middle.
        { "x = <0 : 32767 : 1> @ y = {1, 2, 1 / (x - 20000)}", 33 },
        { "x = <0 : 32767 : 1> @ y = {x, ln(20000.5 - x)}", 33 },
        { "x = <0 : 32767 : 1> @ y = exp(x / 20)", 34 },
        { "x = <0 : 32767 : 1> @ y = {sqrt(32767 - x), x}", 0 },
        { "x = <0 : 8191 : 1> @ n = x / 64 @ y = {sum(k, k = 0 : n), #LOOP, #PARAM}", 0 },
        { "x = <0 : 16383 : 1> @ y = [sin(x), cos(x) + #SPARAM, x / (x - 9000)]", 33 },
        { "x = <0 : 16383 : 1> @ y = [sin(x), cos(x) + #SPARAM]", 0 },
        // Lists of literals shorter than the longest list repeat their last element.
        { "x = <0 : 9999 : 1> @ a = {2, 3} @ y = {a * x, x / a, x - a}", 0 },
        { "x = <0 : 9999 : 1> @ b = [3, 4] @ y = [b * x, x, b]", 0 },
        { "x = <0 : 99 : 1> @ a = {2, 3, x} @ b = {5} @ y = {a * b, a + 1}", 0 },
        { "x = <0 : 1 : 1e-300> @ y = x", 0 },
    };
    int sharedOut = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto engine = converted(QString::fromUtf8(c.text));
        const Outcome numbers = evaluate(*engine, false);
        const Outcome texts = evaluate(*engine, true);
        EXPECT_EQ(numbers.code, c.code);
        EXPECT_FALSE(numbers.ranOnTexts);
        EXPECT_TRUE(texts.ranOnTexts);
        EXPECT_EQ(texts.threads, 1);
        sharedOut += numbers.threads > 1;
        expectSame(numbers, texts);
    }
    if (std::thread::hardware_concurrency() >= 2) {
        EXPECT_GE(sharedOut, 8);
    }
}

TEST(CalcEvaluatorPaths, TablesOfNumbersRunOnNumbersAlike)
{
    // 6 rows of 3 columns, with the non-finite numbers a data file can hold.
    const QVariantList table { 0.0, 1.0, kInf, 1.5, -2.0, kNaN, 2.0, 1e300, -0.0, 3.0, 4, -kInf, 4.0, 5.0f,
        true, 5.0, qint64(7), 8u };
    const QList<platform::Range> segments { { 0, 4 }, { 4, 2 } };
    const char* programs[] = {
        "x = fread(0) @ y = {fread(1), fread(2), fread2(#LOOP, 1) + #FREADMAX(1) + #NSEGMENTS + "
        "#FREADSTART(1)}",
        "x = <0 : 9 : 1> @ y = fread(1) * 2",
        "x = fread(0) @ y = fread(2) * 1",
        "x = fread(1) @ y = fread(0)",
        "x = fread(0) @ y = fread(3)",
        "x = fread(0) @ y = #FREADMAX(2)",
    };
    for (const char* text : programs) {
        SCOPED_TRACE(text);
        const auto engine = converted(QString::fromLatin1(text));
        const Outcome numbers = evaluate(*engine, false, &table, 6, 3, &segments);
        const Outcome texts = evaluate(*engine, true, &table, 6, 3, &segments);
        EXPECT_FALSE(numbers.ranOnTexts);
        expectSame(numbers, texts);
    }
}

TEST(CalcEvaluatorPaths, LongTablesOfNumbersAlike)
{
    // 20000 rows of 2 columns: x in column 0 (a date-like rising number), a zero in row 15000
    // of column 1.
    constexpr qint64 kRows = 20000;
    QVariantList table;
    for (qint64 r = 0; r < kRows; ++r)
        table << double(1000 + r) << (r == 15000 ? 0.0 : double(r % 7) + 0.5);
    const QList<platform::Range> segments { { 0, kRows } };
    const char* programs[] = {
        "x = fread(0) @ y = {fread(1), fread(1) * 2}",
        "x = fread(0) @ y = {fread(1), 1 / fread(1)}",
        "x = fread(0) + 0.5 @ y = {fread(1), #LOOP}",
        "x = fread(0) @ y = [fread(1), fread(1) / 2, fread(0) / (fread(0) - 19000)]",
    };
    for (const char* text : programs) {
        SCOPED_TRACE(text);
        const auto engine = converted(QString::fromLatin1(text));
        const Outcome numbers = evaluate(*engine, false, &table, kRows, 2, &segments);
        const Outcome texts = evaluate(*engine, true, &table, kRows, 2, &segments);
        EXPECT_FALSE(numbers.ranOnTexts);
        expectSame(numbers, texts);
    }
}

TEST(CalcEvaluatorPaths, ATableHoldingTextsRunsOnTexts)
{
    const QVariantList table { 1.0, QStringLiteral("one"), 2.0, 3.0, QVariant(), 4.0 };
    const auto engine = converted(QStringLiteral("x = fread(1) @ y = fread(0)"));
    const Outcome run = evaluate(*engine, false, &table, 3, 2);
    ASSERT_EQ(run.code, 0);
    EXPECT_TRUE(run.ranOnTexts);
    EXPECT_EQ(run.buffer.values, (QList<double> { 0, 1, 3, 2, 4, 0 }));
    EXPECT_EQ(run.buffer.textAt(0), QStringLiteral("one"));
    EXPECT_TRUE(run.buffer.textAt(2).isNull());
    EXPECT_FALSE(run.consistent);

    // A program that reads no table runs on numbers whatever the table holds.
    const auto plain = converted(QStringLiteral("x = <0 : 2 : 1> @ y = x"));
    EXPECT_FALSE(evaluate(*plain, false, &table, 3, 2).ranOnTexts);
}

TEST(CalcEvaluatorPaths, CancellationStopsBothAlike)
{
    struct Monitor : platform::ProgressMonitor {
        int asked = 0;
        int allowed = 0;
        bool progress(double) override { return ++asked <= allowed; }
    };
    struct Case {
        const char* text;
        bool sharedOut; // long enough for threads: the cells done before the stop may differ
    };
    const Case cases[] = {
        { "x = <0 : 99 : 1> @ y = sum(i * x, i = 1 : 30000)", false },
        { "x = <0 : 32767 : 1> @ y = {sum(i, i = 1 : 3000), x}", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto engine = converted(QString::fromLatin1(c.text));
        for (int allowed : { 0, 2, 5 }) {
            Monitor numbersMonitor;
            numbersMonitor.allowed = allowed;
            Outcome numbers;
            {
                platform::ProgressScope scope(&numbersMonitor);
                numbers = evaluate(*engine, false);
            }
            Monitor textsMonitor;
            textsMonitor.allowed = allowed;
            Outcome texts;
            {
                platform::ProgressScope scope(&textsMonitor);
                texts = evaluate(*engine, true);
            }
            EXPECT_EQ(numbers.code, platform::code::Cancelled);
            EXPECT_EQ(texts.code, platform::code::Cancelled);
            EXPECT_EQ(numbersMonitor.asked, allowed + 1);
            EXPECT_EQ(textsMonitor.asked, allowed + 1);
            EXPECT_EQ(numbers.nData, 0);
            if (!c.sharedOut)
                expectSame(numbers, texts);
        }
    }
}
