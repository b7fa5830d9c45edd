// Conversion of programs to reverse Polish code: the code written for each construct, the
// side results (list lengths, list kind, x range start, assignment counts) and every
// grammar error with the token it names.
#include "language/engine/EVCalcEngine.h"
#include "language/engine/EVCalcEvaluator.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

std::unique_ptr<EVCalcEngine> converted(const QString& text, int& code)
{
    auto engine = std::make_unique<EVCalcEngine>(text, 1, true);
    engine->setResConstantName({ "pi" }, { "3" }, 1);
    code = engine->makeTalkenTrain();
    if (code == 0)
        code = engine->convRevPolish();
    return engine;
}

// The code as words: literals by value, variables by name, memories as written, " " as
// "nop", anything else as its character.
QString codeText(const EVCalcEngine& engine)
{
    QStringList words;
    for (quint16 code : engine.fRevPolishArray()) {
        if (EVTalken::isLiteral(code)) {
            words << QString::number(engine.findNumericFromNumList(code));
        } else if (EVTalken::isVariable(code)) {
            words << engine.fUserDefVarTable()[code - EVTalken::Variable].name;
        } else if (EVTalken::isMemory(code)) {
            const int n = (code - EVTalken::Memory) % 16;
            const char* suffix = code >= EVTalken::MemorySubtract ? "(-)"
                : code >= EVTalken::MemoryAdd                     ? "(+)"
                                                                  : "";
            words << QStringLiteral("_M%1%2").arg(n).arg(suffix);
        } else if (code == EVTalken::NoOperation) {
            words << "nop";
        } else {
            words << QString(QChar(code));
        }
        if (code == EVTalken::End)
            break;
    }
    return words.join(' ');
}

TEST(EngineRevPolish, CodeOfEachConstruct)
{
    struct Case {
        QString text;
        QString code;
        qint64 paramMax = 1;
        qint64 serialMax = 1;
        qint64 paramMode = 0;
    };
    const Case cases[] = {
        { "y = x", "x = Y ~" },
        { "y = 5", "5 = Y ~" },
        { "x = <0 : 10 : 0.5> @ y = sin(x)", "0 10 0.5 T = x @ x F = Y ~" },
        // "=" inside an expression is the equality test.
        { "y = a = b", "a b _ = Y ~" },
        { "y = 2 < 3 & 4 > 5", "2 3 < 4 5 > & = Y ~" },
        { "c = a \u2260 b | a \u2264 b & a \u2265 1 @ y = c",
            "a b \u2260 a b \u2264 a 1 \u2265 & | = c @ c = Y ~" },
        { "y = \\a & b", "a \\ b & = Y ~" },
        { "y = \\\\a", "a \\ \\ = Y ~" },
        // A leading sign covers the whole first term.
        { "y = -2^2", "2 2 ^ L = Y ~" },
        { "y = -a*b + c", "a b * L c + = Y ~" },
        { "y = +a - b", "a b - = Y ~" },
        { "y = 2*(-3)", "2 3 L * = Y ~" },
        { "y = a < -b", "a b L < = Y ~" },
        // Left-associative at every level.
        { "y = a^b^c", "a b ^ c ^ = Y ~" },
        { "y = 1 - 2 - 3", "1 2 - 3 - = Y ~" },
        { "y = 8 / 4 / 2", "8 4 / 2 / = Y ~" },
        { "y = 1 + 2 * 3 ^ 4", "1 2 3 4 ^ * + = Y ~" },
        { "y = (1 + 2) * ((3))", "1 2 + 3 * = Y ~" },
        { "y = pi * pi", "3 3 * = Y ~" },
        { "y = fmod(7, 3) + fread2(1, 2) - dread(0, 1)", "7 3 M 1 2 P + 0 1 N - = Y ~" },
        { "y = round(inv(abs(fread(0))))", "0 O E L Q = Y ~" },
        { "y = switch(a > 1, 2 : 3)", "a 1 > 2 3 Z = Y ~" },
        { "y = #FREADMAX", "e = Y ~" },
        { "y = #FREADMAX(1) + #FREADSTART(0) * #FREADSTART", "1 f 0 h g * + = Y ~" },
        { "y = #LOOP + #PARAM + #SPARAM + #NSEGMENTS + #DREADMAX", "a b + c + i + p + = Y ~" },
        { "y = sum(i^2, i = 1 : n)", "n nop V 1 nop = i i 2 ^ W = Y ~" },
        { "y = 1 + sum(k, k = -2 : -m) * 2", "1 m L V 2 L = k k W 2 * + = Y ~" },
        { "y = sum(k, k = +pi : +3)", "3 nop V 3 nop = k k W = Y ~" },
        { "y = {1, 2, 3}", "1 2 3 S = Y ~", 3, 1, 1 },
        { "a = {1, 2} @ y = {10, 20, 30, 40}", "1 2 S = a @ 10 20 30 40 S = Y ~", 4, 1, 1 },
        { "a = [1, 2] @ y = [3, 4, 5]", "1 2 R = a @ 3 4 5 R = Y ~", 1, 3, 2 },
        { "_M1 = ginit<0> @ _M1(+) = #LOOP @ _M2(-) = {1} @ y = _M1",
            "0 d = _M1 @ a = _M1(+) @ 1 S = _M2(-) @ _M1 = Y ~", 1, 1, 1 },
        { "t = <0 : 1 : (0.1 + 0.1)> @ y = t", "0 1 0.1 0.1 + T = t @ t = Y ~" },
        { "t = <-1 : 2*3 : 1> @ y = t", "1 L 2 3 * 1 T = t @ t = Y ~" },
        { "x = <0 : 32.767 : 0.001> @ y = sin(x) * exp(-x / 10) + x ^ 2",
            "0 32.767 0.001 T = x @ x F x 10 / L D * x 2 ^ + = Y ~" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        int code = 0;
        auto engine = converted(c.text, code);
        ASSERT_EQ(code, 0);
        EXPECT_EQ(codeText(*engine), c.code);
        EXPECT_EQ(engine->fParamMax(), c.paramMax);
        EXPECT_EQ(engine->fSerialParamMax(), c.serialMax);
        EXPECT_EQ(engine->fParamMode(), c.paramMode);
        EXPECT_TRUE(engine->fTurnOnLROperators());
    }
}

TEST(EngineRevPolish, EntriesNameTheirTokens)
{
    int code = 0;
    auto engine = converted("x = <0 : 10 : 0.5> @ y = sum(x, i = 1 : 2)", code);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(engine->fVarXDefStartIndex(), 0);
    // Token indexes: x0 =1 <2 03 :4 105 :6 0.57 >8 @9 y10 =11 sum12 (13 x14 ,15 i16 =17 118 :19 220 )21 ~22
    const std::vector<qint64> expected { 3, 5, 7, 2, 1, 0, 9, 20, 20, 12, 18, 18, 17, 16, 14, 12, 11, 10,
        22 };
    const std::vector<qint64> refs(
        engine->fRefTabTalkenRevP().begin(), engine->fRefTabTalkenRevP().begin() + 19);
    EXPECT_EQ(refs, expected);
    // The x range's record now covers the text between its brackets.
    const EVErrorTable& range = engine->fErrorTableArray()[2];
    EXPECT_EQ(range.kind, EVTalkenKind::XRange);
    EXPECT_EQ(range.talkenName, EVTalken::XRange);
    EXPECT_EQ(range.start, 5);
    EXPECT_EQ(range.byteCount, 12);
    // The index variable of a sum is not counted as assigned; x is, once.
    EXPECT_EQ(engine->userDefVariableDefCountForTalken(512), 1);
    EXPECT_EQ(engine->userDefVariableDefCountForTalken(513), 0);

    auto counted = converted("a = 1 @ a = a + 1 @ b = a @ y = b", code);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(counted->userDefVariableDefCountForTalken(512), 2);
    EXPECT_EQ(counted->userDefVariableDefCountForTalken(513), 1);
    EXPECT_EQ(counted->fVarXDefStartIndex(), -1);

    auto segment = converted("y = #FREADMAX(1)", code);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(segment->fErrorTableArray()[2].talkenName, EVTalken::FreadMaxOf);
}

QString list(int elements)
{
    QStringList items;
    for (int i = 1; i <= elements; ++i)
        items << QString::number(i);
    return "y = {" + items.join(',') + "}";
}

TEST(EngineRevPolish, GrammarErrorsNameTheirToken)
{
    struct Case {
        QString text;
        int code;
        qint64 errorCount;
    };
    const Case cases[] = {
        { "", -3, 0 },
        { "a = 1", -3, 3 },
        { "y = 1 @ a = 2", -3, 3 },
        { "y = 1 2", -3, 3 },
        { "y = 2x", -3, 3 },
        { "y 1", -3, 1 },
        { "= 1", -3, 0 },
        { "t = <0 : 1 : (a < b)> @ y = t", -3, 9 },
        { "t = <0 : 1> @ y = t", -3, 6 },
        { "t = <0 : 1 : 2 @ y = t", -3, 8 },
        { "t = <0 : 1 : \\2> @ y = t", -3, 7 },
        { "a = {1, 2} @ y = [3, 4]", -72, 10 },
        { "a = [1] @ y = {3}", -72, 8 },
        { list(17), -7, 34 },
        { "y = {1, 2", -3, 6 },
        { "y = {1, 2]", -3, 6 },
        { "y = ({1})", -3, 3 },
        { "a = ginit<0> @ y = a", -3, 2 },
        { "_M1 = ginit 0 @ y = 1", -3, 3 },
        { "_M1 = ginit<0 @ y = 1", -3, 5 },
        { "_M1 = <0:1:0.1> @ y = 1", -3, 2 },
        { "_M1 = [1] @ y = 1", -3, 2 },
        { "y = <0:1:1>", -3, 2 },
        { "y = ginit<1>", -3, 2 },
        { "_M1(+) = 1 @ y = _M1(+)", -3, 6 },
        { "y = y", -3, 2 },
        { "y = sin x", -3, 3 },
        { "y = fmod(7)", -3, 5 },
        { "y = sin(1, 2)", -3, 5 },
        { "y = switch(1, 2)", -3, 7 },
        { "y = switch 1", -3, 3 },
        { "3 = y", -71, 0 },
        { "pi = 3 @ y = pi", -71, 0 },
        { "y = 2*-3", -3, 4 },
        { "y = 2^-1", -3, 4 },
        { "y = a - -b", -3, 4 },
        { "y = (1", -3, 4 },
        { "y = 1)", -3, 3 },
        { "y = \\", -3, 3 },
        { "y = sum(k, k = 1 : n+1)", -3, 11 },
        { "y = sum(k, 2 = 1 : 3)", -3, 6 },
        { "y = sum(k, k = (1) : 3)", -3, 8 },
        { "y = sum(k; k = 1 : 3)", -4, 5 },
        { "y = sum k", -3, 3 },
        // Nested sums share one register at evaluation, so they are refused.
        { "y = sum(sum(i, i = 1 : 2), j = 1 : 2)", -3, 4 },
        // Only #FREADMAX and #FREADSTART take an argument.
        { "y = #LOOP(1)", -3, 3 },
        { "y = #DREADMAX(1)", -3, 3 },
        { "y = #FREADMAX(1", -3, 5 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        int code = 0;
        auto engine = converted(c.text, code);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(engine->fErrorCount(), c.errorCount);
    }
    int code = 0;
    auto sixteen = converted(list(16), code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(sixteen->fParamMax(), 16);
}

TEST(EngineRevPolish, DeepNestingStaysWithinTheTables)
{
    struct Case {
        QString text;
        int code;
    };
    const Case cases[] = {
        // 1023 tokens: the deepest nesting a program can hold.
        { "y = " + QString(510, '(') + "1" + QString(510, ')'), 0 },
        { "y = " + QString(1020, '\\') + "1", 0 },
        { "y = " + QString(1020, '-'), -3 },
        { "y = " + QString(10000, '(') + "1" + QString(10000, ')'), -15 },
        { "y = " + QString(5000, '(') + "1", -15 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.size());
        int code = 0;
        auto engine = converted(c.text, code);
        EXPECT_EQ(code, c.code);
    }
}

TEST(EngineRevPolish, ConvertedProgramsRunInTheEvaluator)
{
    struct Case {
        QString text;
        int code;
        qint64 rows;
        QList<double> lastRow;
        qint64 failingTalken = 0;
    };
    const Case cases[] = {
        { "x = <0 : 1 : 0.1> @ y = x^2", 0, 11,
            { 0.9999999999999999, 0.9999999999999999 * 0.9999999999999999 } },
        { "a = {1, 2, 3} @ y = {10, 20}", 0, 1, { 0.0, 10.0, 20.0, 20.0 } },
        { "c = sum(i, i = 1 : 100) @ x = <0 : 2 : 1> @ y = c + pi", 0, 3, { 2.0, 5053.0 } },
        { "_M0 = ginit<100> @ x = <0 : 4 : 1> @ _M0(-) = 1 @ y = _M0", 0, 5, { 4.0, 95.0 } },
        { "y = 2 + 1/0", 33, 0, {}, 5 },
        { "y = q", -6, 0, {}, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        int code = 0;
        auto engine = converted(c.text, code);
        if (code == 0) {
            EVCalcEvaluator evaluator(engine->evalProgram(), &engine->expHeader());
            EVCalcResults buffer;
            qint64 nData = 0;
            qint64 nParam = 0;
            QList<platform::Range> passes;
            bool consistent = false;
            code = evaluator.doCalculateBuffer(buffer, nData, nParam, passes, consistent, nullptr);
            if (code == 0) {
                EXPECT_EQ(nData, c.rows);
                const qsizetype width = nParam + 1;
                EXPECT_EQ(buffer.values.mid(buffer.values.size() - width), c.lastRow);
            } else {
                engine->setFErrorCount(evaluator.refTalkenRevPolish());
            }
        }
        EXPECT_EQ(code, c.code);
        if (c.code != 0) {
            EXPECT_EQ(engine->fErrorCount(), c.failingTalken);
        }
    }
}

TEST(EngineRevPolish, OnlyAProgramEngineConverts)
{
    EVCalcEngine names("y = 1", 2, true);
    ASSERT_EQ(names.makeTalkenTrain(), 0);
    EXPECT_EQ(names.convRevPolish(), -3);
}

} // namespace
