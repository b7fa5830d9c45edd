// The evaluator's ways of running a program: on values that carry texts, on plain numbers
// through the interpreter, and on plain numbers with the fixed code compiled into blocks of x
// points. A table of programs run every way gives bit-identical numbers, the same codes and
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
#include <random>
#include <string>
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
    qint64 compiledRows = 0;
    std::size_t alerts = 0;
};

enum class Path { Texts, Interpreted, Compiled };

Outcome evaluate(const EVCalcEngine& engine, Path path, const QVariantList* table = nullptr, qint64 rows = 0,
    qint64 columns = 0, const QList<platform::Range>* segments = nullptr, EVExpHeader* header = nullptr)
{
    platform::ScopedScriptedAlerts alerts;
    EVCalcEvaluator evaluator(engine.evalProgram(), header);
    if (table)
        evaluator.setFreadDataArrary(table, rows, columns, segments);
    evaluator.setAlwaysTexts(path == Path::Texts);
    evaluator.setCompiledRuns(path == Path::Compiled);
    Outcome run;
    run.code = evaluator.doCalculateBuffer(
        run.buffer, run.nData, run.nParam, run.passes, run.consistent, &run.rows);
    run.failedAt = evaluator.fRevErrorCount();
    run.finalCode = evaluator.revPolish();
    run.ranOnTexts = evaluator.ranOnTexts();
    run.threads = evaluator.threadsUsed();
    run.compiledRows = evaluator.compiledRows();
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

TEST(CalcEvaluatorPaths, EveryPathGivesTheSameResultsCodesAndPositions)
{
    struct Case {
        const char* text;
        int code;
        bool compiled; // rows come from compiled blocks (else the code holds what only the
                       // interpreter runs, or it fails within the first block)
    };
    const Case cases[] = {
        { "x = <0 : 32.767 : 0.001> @ y = sin(x) * exp(-x / 10) + x ^ 2", 0, true },
        { "x = <0 : 2047 : 1> @ a = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16} @ "
          "y = sin(a * x) * exp(-x / 10) + x ^ 2",
            0, true },
        { "x = <-3 : 3 : 0.25> @ y = {ln(abs(x) + 1), log(x * x + 2), sqrt(abs(x)), tan(x), atan(x), "
          "asin(x / 4), acos(x / 4), cos(x), round(x), fmod(x, 0.7), -x}",
            0, true },
        { "x = <0 : 9 : 1> @ y = [x, 2 * x, #SPARAM + #LOOP]", 0, true },
        { "x = <0 : 9 : 1> @ y = {#PARAM * x, #LOOP, x / 3}", 0, true },
        { "x = <0 : 5 : 0.5> @ y = switch(x > 2 & x < 4 | x = 5, x : -x)", 0, true },
        { "x = <0 : 5 : 0.5> @ y = \\(x ≥ 3) + (x ≤ 1) + (x ≠ 2)", 0, true },
        { "c = sum(i, i = 1 : 100) @ x = <0 : 30 : 1> @ y = c + pi + sum(k * x, k = 0 : x)", 0, false },
        { "_M0 = ginit<100> @ x = <0 : 40 : 1> @ _M0(-) = x @ _M1(+) = #LOOP @ y = {_M0, _M1 / 2}", 0,
            false },
        { "t = <1 : 99 : 1> @ x = t ^ 0.5 @ y = x ^ (-1.5)", 0, true },
        { "t = <0 : 99 : 1> @ x = t ^ 0.5 @ y = x ^ (-1.5)", 33, false },
        { "x = <0 : 99 : 1> @ y = 1e300 * 10 ^ (x / 10)", 34, false },
        { "x = <0 : 5 : 1> @ y = {1, 2, 1 / (x - 3)}", 33, false },
        { "x = <0 : 5 : 1> @ y = ln(2 - x)", 33, false },
        { "x = <0 : 5 : 1> @ y = sqrt(1 - x)", 33, false },
        { "x = <0 : 5 : 0.5> @ y = asin(x - 1)", 33, false },
        { "x = <0 : 5 : 1> @ y = (1 - x) ^ 0.5", 33, false },
        { "x = <0 : 5 : 1> @ y = (x - 2) ^ (-1)", 33, false },
        { "x = <0 : 5 : 1> @ y = fmod(1, 2 - x)", 33, false },
        { "x = <0 : 1000 : 1> @ y = exp(x)", 34, true },
        { "x = <0 : 9 : 1> @ n = 32764 + x @ y = sum(i, i = 1 : n)", -18, false },
        { "x = <0 : 9 : 1> @ y = q + x", -6, false },
        { "x = <0 : 9 : 1> @ t = <0 : 1 : 1> @ y = x", -16, false },
        { "x = <0 : 0 : 1> @ y = x", -8, false },
        { "x = <0 : 40000 : 1> @ y = {x, 2 * x}", 0, true },
        // Long enough for the number pass to be shared out over threads, failing in the middle.
        { "x = <0 : 32767 : 1> @ y = {1, 2, 1 / (x - 20000)}", 33, true },
        { "x = <0 : 32767 : 1> @ y = {x, ln(20000.5 - x)}", 33, true },
        { "x = <0 : 32767 : 1> @ y = exp(x / 20)", 34, true },
        { "x = <0 : 32767 : 1> @ y = {sqrt(32767 - x), x}", 0, true },
        { "x = <0 : 8191 : 1> @ n = x / 64 @ y = {sum(k, k = 0 : n), #LOOP, #PARAM}", 0, false },
        { "x = <0 : 16383 : 1> @ y = [sin(x), cos(x) + #SPARAM, x / (x - 9000)]", 33, true },
        { "x = <0 : 16383 : 1> @ y = [sin(x), cos(x) + #SPARAM]", 0, true },
        // Lists of literals shorter than the longest list repeat their last element.
        { "x = <0 : 9999 : 1> @ a = {2, 3} @ y = {a * x, x / a, x - a}", 0, true },
        { "x = <0 : 9999 : 1> @ b = [3, 4] @ y = [b * x, x, b]", 0, true },
        { "x = <0 : 99 : 1> @ a = {2, 3, x} @ b = {5} @ y = {a * b, a + 1}", 0, true },
        { "x = <0 : 999 : 1> @ a = {1, 2, 3} @ b = {x, 2 * x} @ y = {a * b, b - #PARAM}", 0, true },
        { "x = <0 : 1 : 1e-300> @ y = x", 0, true },
        // Failures at the last and the first row of a block of 256 x points, only for the
        // third parameter, in the part every parameter shares, and in the second pass.
        { "x = <0 : 2000 : 1> @ y = 1 / (x - 256)", 33, false },
        { "x = <0 : 2000 : 1> @ y = 1 / (x - 257)", 33, true },
        { "x = <0 : 2000 : 1> @ a = {1, 2, 3} @ y = a / (x + 1 - 301 * (#PARAM = 2))", 33, true },
        { "x = <0 : 999 : 1> @ a = {1, 2} @ y = a + ln(600 - x)", 33, true },
        { "x = <0 : 999 : 1> @ y = [x, x / (x + 1 - 701 * #SPARAM)]", 33, true },
        // Variables assigned again, constants, no variable x, signed zeros, x summed in steps.
        { "x = <0 : 999 : 1> @ a = x * 2 @ b = a + 1 @ a = b * b @ y = {a, b, #PARAM}", 0, true },
        { "k = 3 @ x = <0 : 999 : 1> @ y = k * x + pi", 0, true },
        { "t = <0 : 999 : 1> @ y = t * 2", 0, true },
        { "x = <0 : 999 : 1> @ y = {x, -0 * x, 0 * (x - 500), -x + x}", 0, true },
        { "x = <0.1 : 300 : 0.1> @ y = 5", 0, true },
        // Sums with bounds fixed for every run are written out, round by round.
        { "x = <0 : 20 : 0.01> @ y = sum(sin((2 * k - 1) * x) / (2 * k - 1), k = 1 : 10)", 0, true },
        { "x = <0 : 999 : 1> @ a = {1, 2} @ y = sum(a * k + x, k = -2.5 : 3)", 0, true },
        { "x = <0 : 999 : 1> @ s = sum(k * x, k = 1 : 4) @ y = {s + k, s}", 0, true },
        { "x = <0 : 2999 : 1> @ y = sum(i * x, i = 1 : 100)", 0, true },
        { "x = <0 : 999 : 1> @ y = sum(exp(x + k), k = 1 : 3)", 34, true },
        { "x = <0 : 9 : 1> @ y = sum(k, k = 5 : 2) + x", -20, false },
        { "x = <0 : 99 : 1> @ y = sum(k * x, k = 1 : 5000)", 0, false },
    };
    int sharedOut = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto engine = converted(QString::fromUtf8(c.text));
        const Outcome compiled = evaluate(*engine, Path::Compiled);
        const Outcome interpreted = evaluate(*engine, Path::Interpreted);
        const Outcome texts = evaluate(*engine, Path::Texts);
        EXPECT_EQ(compiled.code, c.code);
        EXPECT_EQ(compiled.compiledRows > 0, c.compiled);
        EXPECT_EQ(interpreted.compiledRows, 0);
        EXPECT_FALSE(compiled.ranOnTexts);
        EXPECT_FALSE(interpreted.ranOnTexts);
        EXPECT_TRUE(texts.ranOnTexts);
        EXPECT_EQ(texts.threads, 1);
        sharedOut += compiled.threads > 1 && interpreted.threads > 1;
        expectSame(compiled, texts);
        expectSame(interpreted, texts);
    }
    if (std::thread::hardware_concurrency() >= 2) {
        EXPECT_GE(sharedOut, 8);
    }
}

namespace {

// Random programs of the language's number operations, for comparing the paths on what no
// table of cases thought of: nested arithmetic, functions at and past their domains, lists,
// comparisons and logic, switch, sums with fixed bounds and variables assigned in turn.
class ProgramMaker {
public:
    explicit ProgramMaker(unsigned seed)
        : random_(seed)
    {
    }

    std::string program()
    {
        // Some longer than a block of 256 x points, so that runs fail past the first one.
        const char* ranges[]
            = { "<0 : 1999 : 1>", "<-3 : 3 : 0.02>", "<0.5 : 100 : 0.125>", "<-1 : 1 : 0.01>" };
        std::string text = std::string("x = ") + ranges[pick(4)] + " @ ";
        if (pick(2) == 0)
            text += "a = {" + number() + ", " + number() + ", " + number() + "} @ ";
        else
            text += "a = " + number() + " @ ";
        allowB_ = false;
        text += "b = " + expression(3) + " @ ";
        allowB_ = true;
        text += "y = {" + expression(4) + ", " + expression(3) + "}";
        return text;
    }

private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    std::string number()
    {
        const char* numbers[] = { "0", "1", "2", "0.5", "3", "10", "0.001", "7.25", "100", "1e3" };
        return numbers[pick(10)];
    }

    std::string operand(bool inSum)
    {
        switch (pick(inSum ? 7 : 6)) {
        case 0:
        case 1:
            return "x";
        case 2:
            return number();
        case 3:
            return "a";
        case 4:
            return pick(2) == 0 ? "#PARAM" : "#LOOP";
        case 5:
            return allowB_ ? "b" : "x";
        default:
            return "k";
        }
    }

    std::string expression(int depth, bool inSum = false)
    {
        if (depth <= 0)
            return operand(inSum);
        // Functions with a domain, and division and powers, fail for some x: rarer, so that
        // many programs run to their end and others fail at some row.
        const char* safe[] = { "sin", "cos", "atan", "abs", "round" };
        const char* risky[] = { "exp", "ln", "log", "sqrt", "asin", "acos", "tan" };
        const char* operators[] = { " + ", " - ", " * ", " + ", " - ", " * ", " / ", " ^ " };
        const char* comparisons[] = { " < ", " > ", " = ", " ≠ ", " ≤ ", " ≥ " };
        const int d = depth - 1;
        switch (pick(12)) {
        case 0:
        case 1:
        case 2:
        case 3:
            return "(" + expression(d, inSum) + operators[pick(8)] + expression(d, inSum) + ")";
        case 4:
        case 5:
            return std::string(safe[pick(5)]) + "(" + expression(d, inSum) + ")";
        case 6:
            return std::string(risky[pick(7)]) + "(" + expression(d, inSum) + ")";
        case 7:
            return "fmod(" + expression(d, inSum) + ", " + expression(d, inSum) + ")";
        case 8:
            return "switch(" + expression(d, inSum) + comparisons[pick(6)] + expression(d, inSum)
                + (pick(2) == 0 ? " & " : " | ") + expression(d, inSum) + " > 0.5, " + expression(d, inSum)
                + " : " + expression(d, inSum) + ")";
        case 9:
            if (!inSum) {
                const char* bounds[] = { "1 : 3", "0 : 5", "-2 : 2", "1 : 8", "0.5 : 4" };
                return "sum(" + expression(d, true) + ", k = " + bounds[pick(5)] + ")";
            }
            return "(-" + expression(d, inSum) + ")";
        case 10:
            return "(-" + expression(d, inSum) + ")";
        default:
            return operand(inSum);
        }
    }

    std::mt19937 random_;
    bool allowB_ = true; // b is not read in its own statement
};

} // namespace

TEST(CalcEvaluatorPaths, RandomProgramsAlikeOnEveryPath)
{
    ProgramMaker maker(20261219);
    int compiled = 0;
    int failedInBlocks = 0;
    int ran = 0;
    for (int i = 0; i < 300; ++i) {
        const QString text = QString::fromStdString(maker.program());
        SCOPED_TRACE(text.toStdString());
        auto engine = std::make_unique<EVCalcEngine>(text, 1, true);
        if (engine->makeTalkenTrain() != 0 || engine->convRevPolish() != 0)
            continue;
        ++ran;
        const Outcome fast = evaluate(*engine, Path::Compiled);
        const Outcome interpreted = evaluate(*engine, Path::Interpreted);
        const Outcome texts = evaluate(*engine, Path::Texts);
        compiled += fast.compiledRows > 0;
        failedInBlocks += fast.compiledRows > 0 && fast.code != 0;
        expectSame(fast, texts);
        expectSame(interpreted, texts);
        if (HasFailure())
            break;
    }
    // Most programs parse; a good share runs compiled blocks, the rest fails early or holds
    // what only the interpreter runs.
    EXPECT_GE(ran, 250);
    EXPECT_GE(compiled, 40);
    EXPECT_GE(failedInBlocks, 3);
}

// dread reads the program's %data block through its header lines.
TEST(CalcEvaluatorPaths, DataBlockReadsAlike)
{
    const char* programs[] = {
        "%data\n1 2\n3 4\n-0 1e300\n%end\nx = <0 : 599 : 1> @ y = {dread(fmod(x, 3), 1) * x, "
        "dread(#PARAM, 0) + #DREADMAX}",
        "%data\n1 2\n3 4\n%end\nx = <0 : 599 : 1> @ y = dread(x / 250, 0)",
    };
    const int codes[] = { 0, 33 };
    for (std::size_t i = 0; i < std::size(programs); ++i) {
        SCOPED_TRACE(programs[i]);
        const QString text = QString::fromUtf8(programs[i]);
        Outcome outcomes[3];
        const Path paths[] = { Path::Compiled, Path::Interpreted, Path::Texts };
        for (int k = 0; k < 3; ++k) {
            auto engine = std::make_unique<EVCalcEngine>(text, 1, true);
            qsizetype index = 5;
            ASSERT_EQ(engine->checkDataArrayHeaderIndex(index, { 0, 5 }), 0);
            ASSERT_EQ(engine->makeTalkenTrain(), 0);
            ASSERT_EQ(engine->convRevPolish(), 0);
            outcomes[k] = evaluate(*engine, paths[k], nullptr, 0, 0, nullptr, &engine->expHeader());
        }
        EXPECT_EQ(outcomes[0].code, codes[i]);
        EXPECT_GT(outcomes[0].compiledRows, 0);
        expectSame(outcomes[0], outcomes[2]);
        expectSame(outcomes[1], outcomes[2]);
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
    qint64 compiledRows = 0;
    for (const char* text : programs) {
        SCOPED_TRACE(text);
        const auto engine = converted(QString::fromLatin1(text));
        const Outcome compiled = evaluate(*engine, Path::Compiled, &table, 6, 3, &segments);
        const Outcome interpreted = evaluate(*engine, Path::Interpreted, &table, 6, 3, &segments);
        const Outcome texts = evaluate(*engine, Path::Texts, &table, 6, 3, &segments);
        EXPECT_FALSE(compiled.ranOnTexts);
        compiledRows += compiled.compiledRows;
        expectSame(compiled, texts);
        expectSame(interpreted, texts);
    }
    EXPECT_GT(compiledRows, 0);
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
        "x = <0 : 32767 : 1> @ y = {fread(1), x * fread(0)}",
        "x = fread(1) @ y = {fread(0), #LOOP}",
    };
    for (const char* text : programs) {
        SCOPED_TRACE(text);
        const auto engine = converted(QString::fromLatin1(text));
        const Outcome compiled = evaluate(*engine, Path::Compiled, &table, kRows, 2, &segments);
        const Outcome interpreted = evaluate(*engine, Path::Interpreted, &table, kRows, 2, &segments);
        const Outcome texts = evaluate(*engine, Path::Texts, &table, kRows, 2, &segments);
        EXPECT_FALSE(compiled.ranOnTexts);
        EXPECT_GT(compiled.compiledRows, 0);
        expectSame(compiled, texts);
        expectSame(interpreted, texts);
    }
}

TEST(CalcEvaluatorPaths, ATableHoldingTextsRunsOnTexts)
{
    const QVariantList table { 1.0, QStringLiteral("one"), 2.0, 3.0, QVariant(), 4.0 };
    const auto engine = converted(QStringLiteral("x = fread(1) @ y = fread(0)"));
    const Outcome run = evaluate(*engine, Path::Compiled, &table, 3, 2);
    ASSERT_EQ(run.code, 0);
    EXPECT_TRUE(run.ranOnTexts);
    EXPECT_EQ(run.buffer.values, (QList<double> { 0, 1, 3, 2, 4, 0 }));
    EXPECT_EQ(run.buffer.textAt(0), QStringLiteral("one"));
    EXPECT_TRUE(run.buffer.textAt(2).isNull());
    EXPECT_FALSE(run.consistent);

    // A program that reads no table runs on numbers whatever the table holds.
    const auto plain = converted(QStringLiteral("x = <0 : 2 : 1> @ y = x"));
    EXPECT_FALSE(evaluate(*plain, Path::Compiled, &table, 3, 2).ranOnTexts);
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
        // Compiled blocks run ahead of the rows kept: a stop keeps the rows one run after
        // another would have reached.
        { "x = <0 : 12000 : 1> @ y = [sin(x), x, -x]", false },
        // The interpreter asks at every round of a sum, here within a row's rounds.
        { "x = <0 : 4999 : 1> @ y = sum(i * x, i = 1 : 100)", false },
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
                numbers = evaluate(*engine, Path::Compiled);
            }
            Monitor textsMonitor;
            textsMonitor.allowed = allowed;
            Outcome texts;
            {
                platform::ProgressScope scope(&textsMonitor);
                texts = evaluate(*engine, Path::Texts);
            }
            EXPECT_EQ(numbers.code, platform::code::Cancelled);
            EXPECT_EQ(texts.code, platform::code::Cancelled);
            EXPECT_EQ(numbersMonitor.asked, allowed + 1);
            EXPECT_EQ(textsMonitor.asked, allowed + 1);
            EXPECT_EQ(numbers.nData, texts.nData);
            if (!c.sharedOut)
                expectSame(numbers, texts);
        }
    }
}
