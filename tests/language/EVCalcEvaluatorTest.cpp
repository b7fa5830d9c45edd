// Evaluation of reverse Polish programs: x ranges, parameter and serial lists, constant
// folding, sums, memories and ginit, fread and %data reads, the clipping alert, and the
// exact code and code position of every evaluation fault.
#include "language/engine/EVCalcEvaluator.h"
#include "language/engine/EVExpHeader.h"

#include "platform/runtime/Alerts.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// Assembles reverse Polish code from words separated by spaces: a number is a literal,
// "$name" a variable, "M3", "M3+", "M3-" memories, "!=", "<=", ">=" the comparisons, and any
// other word its single character's code ("nop" the no-operation). A variable is a statement's target (its
// defCount counted) when "=" and it are followed by "@".
EVEvalProgram assemble(const QString& words, qint64 paramMax = 1, qint64 serialParamMax = 1)
{
    EVEvalProgram program;
    program.paramMax = paramMax;
    program.serialParamMax = serialParamMax;
    QStringList names;
    const QStringList list = words.split(u' ', Qt::SkipEmptyParts);
    for (const QString& w : list) {
        quint16 code = 0;
        bool isNumber = false;
        const double value = w.toDouble(&isNumber);
        if (isNumber && w != QStringLiteral("-") && w != QStringLiteral("+")) {
            code = quint16(EVCode::kLiteral + program.literals.size());
            program.literals.push_back(value);
        } else if (w.startsWith(u'$')) {
            const QString name = w.mid(1);
            qsizetype i = names.indexOf(name);
            if (i < 0) {
                i = names.size();
                names << name;
                program.variables.push_back(
                    EVUserDefVar { name, quint16(EVCode::kVariable + i), 0, 0.0, 0, {} });
                if (name == QStringLiteral("x")) {
                    program.isVarXDef = false;
                    program.userVarXTalken = quint16(EVCode::kVariable + i);
                }
            }
            code = quint16(EVCode::kVariable + i);
        } else if (w.size() >= 2 && w[0] == u'M' && w[1].isDigit()) {
            const int n = w.mid(1).remove(u'+').remove(u'-').toInt();
            code = quint16((w.endsWith(u'+')          ? EVCode::kMemoryAdd
                                   : w.endsWith(u'-') ? EVCode::kMemorySub
                                                      : EVCode::kMemory)
                + n);
        } else if (w == QStringLiteral("nop")) {
            code = EVCode::kNop;
        } else if (w == QStringLiteral("!=")) {
            code = u'\u2260';
        } else if (w == QStringLiteral("<=")) {
            code = u'\u2264';
        } else if (w == QStringLiteral(">=")) {
            code = u'\u2265';
        } else {
            code = w[0].unicode();
        }
        if (code == EVCode::kXRange && program.varXDefStartIndex < 0)
            program.varXDefStartIndex = 0;
        program.revPolish.push_back(code);
        program.refTabTalkenRevP.push_back(qint64(program.refTabTalkenRevP.size()) + 100);
    }
    // The x range's code begins at the start of its statement.
    for (std::size_t i = 0; i < program.revPolish.size(); ++i) {
        if (program.revPolish[i] == EVCode::kXRange) {
            std::size_t start = i;
            while (start > 0 && program.revPolish[start - 1] != EVCode::kStatementEnd)
                --start;
            program.varXDefStartIndex = qint64(start);
        }
        if (program.revPolish[i] == EVCode::kAssign && i + 2 < program.revPolish.size()
            && program.revPolish[i + 2] == EVCode::kStatementEnd) {
            const quint16 target = program.revPolish[i + 1];
            if (target >= EVCode::kVariable && target < EVCode::kLiteral)
                ++program.variables[target - EVCode::kVariable].defCount;
        }
    }
    return program;
}

struct Outcome {
    int code = 0;
    qint64 failedAt = -1;
    qint64 nData = 0;
    qint64 nParam = 0;
    EVCalcResults buffer;
    QList<platform::Range> passes;
    bool consistent = false;
    QList<qint64> rows;
    std::vector<quint16> finalCode;
};

Outcome evaluate(EVEvalProgram program, const QVariantList* table = nullptr, qint64 rows = 0,
    qint64 columns = 0, const QList<platform::Range>* segments = nullptr, EVExpHeader* header = nullptr)
{
    EVCalcEvaluator evaluator(std::move(program), header);
    if (table)
        evaluator.setFreadDataArrary(table, rows, columns, segments);
    Outcome run;
    run.code = evaluator.doCalculateBuffer(
        run.buffer, run.nData, run.nParam, run.passes, run.consistent, &run.rows);
    run.failedAt = evaluator.fRevErrorCount();
    run.finalCode = evaluator.revPolish();
    return run;
}

QList<double> numbers(const EVCalcResults& results)
{
    return results.values;
}

void expectNumbers(const EVCalcResults& results, const QList<double>& expected)
{
    ASSERT_EQ(results.values.size(), expected.size());
    for (qsizetype i = 0; i < results.values.size(); ++i)
        EXPECT_NEAR(results.values[i], expected[i], 1e-12) << "entry " << i;
}

QString dump(const std::vector<quint16>& code)
{
    QString s;
    for (const quint16 c : code)
        s.append(c < 128 ? QChar(c) : QChar(u'#'));
    return s;
}

} // namespace

TEST(CalcEvaluator, RepresentativePrograms)
{
    platform::ScopedScriptedAlerts alerts;
    struct Case {
        const char* name;
        const char* code;
        qint64 paramMax;
        qint64 serialMax;
        QList<double> buffer; // row after row: X, then one Y per parameter
        QList<platform::Range> passes;
    };
    const Case cases[] = {
        { "y = 5", "5 = Y ~", 1, 1, { 0, 5 }, {} },
        { "x = <0:3:1> @ y = x^2", "0 3 1 T = $x @ $x 2 ^ = Y ~", 1, 1, { 0, 0, 1, 1, 2, 4, 3, 9 }, {} },
        { "x = <0:0.3:0.1> @ y = x", "0 0.3 0.1 T = $x @ $x = Y ~", 1, 1,
            { 0, 0, 0.1, 0.1, 0.2, 0.2, 0.30000000000000004, 0.30000000000000004 }, {} },
        { "x = <0:1:0.3> @ y = -x", "0 1 0.3 T = $x @ $x L = Y ~", 1, 1,
            { 0, 0, 0.3, -0.3, 0.6, -0.6, 0.8999999999999999, -0.8999999999999999 }, {} },
        { "t = <0:1:1> @ x = 2*t @ y = t", "0 1 1 T = $t @ 2 $t * = $x @ $t = Y ~", 1, 1, { 0, 0, 2, 1 },
            {} },
        { "x = <0:2:1> @ y = {x, 2*x, 3*x}", "0 2 1 T = $x @ $x 2 $x * 3 $x * S = Y ~", 3, 1,
            { 0, 0, 0, 0, 1, 1, 2, 3, 2, 2, 4, 6 }, {} },
        { "a = {1, 2, 3} @ y = {10, 20}", "1 2 3 S = $a @ 10 20 S = Y ~", 3, 1, { 0, 10, 20, 20 }, {} },
        { "x = <0:1:1> @ y = [10, 20]", "0 1 1 T = $x @ 10 20 R = Y ~", 1, 2, { 0, 10, 1, 10, 0, 20, 1, 20 },
            { { 0, 2 }, { 2, 2 } } },
        { "y = sum(i, i = 1 : 100)", "100 nop V 1 nop = $i $i W = Y ~", 1, 1, { 0, 5050 }, {} },
        { "y = sum(i, i = 0.5 : 3)", "3 nop V 0.5 nop = $i $i W = Y ~", 1, 1, { 0, 4.5 }, {} },
        { "y = sum(i, i = 1 : 1)", "1 nop V 1 nop = $i $i W = Y ~", 1, 1, { 0, 1 }, {} },
        { "y = sum(i, i = -2 : -1)", "1 L V 2 L = $i $i W = Y ~", 1, 1, { 0, -3 }, {} },
        { "_M0 = ginit<100> @ x = <0:4:1> @ _M0(-) = 1 @ y = _M0",
            "100 d = M0 @ 0 4 1 T = $x @ 1 = M0- @ M0 = Y ~", 1, 1, { 0, 99, 1, 98, 2, 97, 3, 96, 4, 95 },
            {} },
        { "_M1(+) = #LOOP @ x = <0:2:1> @ y = _M1", "a = M1+ @ 0 2 1 T = $x @ M1 = Y ~", 1, 1,
            { 0, 0, 1, 1, 2, 3 }, {} },
        { "x = <0:1:1> @ y = {#PARAM, #LOOP}", "0 1 1 T = $x @ b a S = Y ~", 2, 1, { 0, 0, 0, 1, 0, 1 }, {} },
        { "x = <0:1:1> @ y = [#SPARAM]", "0 1 1 T = $x @ c R = Y ~", 1, 2, { 0, 0, 1, 0, 0, 1, 1, 1 },
            { { 0, 2 }, { 2, 2 } } },
        { "y = switch(0.5, 1 : 2) + (2 < 3 & 4 > 5) + \\0", "0.5 1 2 Z 2 3 < 4 5 > & + 0 \\ + = Y ~", 1, 1,
            { 0, 2 }, {} },
        { "y = 3 = 3 | 1 != 1", "3 3 _ 1 1 != | = Y ~", 1, 1, { 0, 1 }, {} },
        { "y = fmod(-7, 3) + round(2.5)", "7 L 3 M 2.5 Q + = Y ~", 1, 1, { 0, 2 }, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome run = evaluate(assemble(QString::fromLatin1(c.code), c.paramMax, c.serialMax));
        ASSERT_EQ(run.code, 0) << "at " << run.failedAt;
        EXPECT_EQ(run.nParam, c.paramMax);
        EXPECT_EQ(run.nData * (run.nParam + 1), run.buffer.values.size());
        expectNumbers(run.buffer, c.buffer);
        EXPECT_EQ(run.passes, c.passes);
        EXPECT_EQ(run.rows.size(), run.nData);
    }
    EXPECT_TRUE(alerts->shown().empty());
}

TEST(CalcEvaluator, XByRepeatedAdditionAndCountRounding)
{
    const Outcome run = evaluate(assemble(QStringLiteral("0 1 0.1 T = $x @ $x 2 ^ = Y ~")));
    ASSERT_EQ(run.code, 0);
    ASSERT_EQ(run.nData, 11);
    EXPECT_EQ(run.buffer.values[20], 0.9999999999999999);
    EXPECT_EQ(run.buffer.values[20], 0.1 + 0.1 + 0.1 + 0.1 + 0.1 + 0.1 + 0.1 + 0.1 + 0.1 + 0.1);
}

TEST(CalcEvaluator, FaultsWithTheirCodeAndPosition)
{
    platform::ScopedScriptedAlerts alerts;
    struct Case {
        const char* name;
        const char* code;
        int result;
        qint64 position; // the failing code entry
    };
    const Case cases[] = {
        { "y = x", "$x = Y ~", -6, 0 },
        { "a = a + 1 @ y = a", "$a 1 + = $a @ $a = Y ~", -6, 0 },
        { "x = <1:1:0.1>", "1 1 0.1 T = $x @ $x = Y ~", -8, 3 },
        { "x = <0:0.05:0.1>", "0 0.05 0.1 T = $x @ $x = Y ~", -8, 3 },
        { "x = <0:1:0>", "0 1 0 T = $x @ $x = Y ~", -8, 3 },
        { "x = <0:1:-1>", "0 1 1 L T = $x @ $x = Y ~", -8, 4 },
        { "two x ranges", "0 1 1 T = $x @ 0 1 1 T = $t @ $x = Y ~", -16, 10 },
        { "y = sum(i, i = 1 : 40000)", "40000 nop V 1 nop = $i $i W = Y ~", -18, 2 },
        { "y = sum(i, i = 5 : 1)", "1 nop V 5 nop = $i $i W = Y ~", -20, 8 },
        { "y = sum(i, i = -1e20 : 1)", "1 nop V 1e20 L = $i $i W = Y ~", -18, 8 },
        { "y = 1/0", "1 0 / = Y ~", 33, 2 },
        { "y = exp(1000)", "1000 D = Y ~", 34, 1 },
        { "y = switch(1, 2 : ln(0))", "1 2 0 A Z = Y ~", 33, 3 },
        { "y = fread(1) without a table", "1 O = Y ~", -11, 1 },
        { "y = #FREADMAX(0) without a table", "0 f = Y ~", -11, 1 },
        { "y = dread(0, 0) without a block", "0 0 N = Y ~", 33, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome run = evaluate(assemble(QString::fromLatin1(c.code)));
        EXPECT_EQ(run.code, c.result);
        EXPECT_EQ(run.failedAt, c.position);
        EXPECT_EQ(run.nData, 0);
    }
    EVCalcEvaluator evaluator(assemble(QStringLiteral("1 0 / = Y ~")));
    EVCalcResults buffer;
    qint64 nData = 0;
    qint64 nParam = 0;
    QList<platform::Range> passes;
    bool consistent = false;
    EXPECT_EQ(evaluator.doCalculateBuffer(buffer, nData, nParam, passes, consistent, nullptr), 33);
    EXPECT_EQ(evaluator.refTalkenRevPolish(), 102); // the token of the "/"
}

TEST(CalcEvaluator, ConstantStatementsAreFoldedOncePerPass)
{
    // c = sum(i, i = 1 : 100) @ x = <0:3:1> @ y = c
    const Outcome run
        = evaluate(assemble(QStringLiteral("100 nop V 1 nop = $i $i W = $c @ 0 3 1 T = $x @ $c = Y ~")));
    ASSERT_EQ(run.code, 0);
    EXPECT_EQ(numbers(run.buffer), (QList<double> { 0, 5050, 1, 5050, 2, 5050, 3, 5050 }));
    EXPECT_EQ(dump(run.finalCode), QStringLiteral("           @   U=#@#=Y~"));

    // A statement that reads the x index or a list is computed in every run, and a
    // variable that two statements assign is never constant.
    const Outcome varying = evaluate(assemble(QStringLiteral("a = $a @ 0 2 1 T = $x @ $a = Y ~")));
    ASSERT_EQ(varying.code, 0);
    EXPECT_EQ(numbers(varying.buffer), (QList<double> { 0, 0, 1, 1, 2, 2 }));
    const Outcome twice
        = evaluate(assemble(QStringLiteral("1 = $a @ $a 1 + = $a @ 0 1 1 T = $x @ $a = Y ~")));
    ASSERT_EQ(twice.code, 0);
    EXPECT_EQ(numbers(twice.buffer), (QList<double> { 0, 2, 1, 2 }));
    EXPECT_EQ(twice.finalCode[0], quint16(EVCode::kLiteral));

    // With serial passes every pass starts from the saved code, so a constant may follow #SPARAM.
    const Outcome passes
        = evaluate(assemble(QStringLiteral("c 10 * = $k @ 0 1 1 T = $x @ $k R = Y ~"), 1, 2));
    ASSERT_EQ(passes.code, 0) << passes.failedAt;
    EXPECT_EQ(numbers(passes.buffer), (QList<double> { 0, 0, 1, 0, 0, 10, 1, 10 }));
}

TEST(CalcEvaluator, ClippingAlerts)
{
    platform::ScopedScriptedAlerts alerts;
    const Outcome run = evaluate(assemble(QStringLiteral("0 40000 1 T = $x @ $x = Y ~")));
    ASSERT_EQ(run.code, 0);
    EXPECT_EQ(run.nData, 32768);
    ASSERT_EQ(alerts->shown().size(), 1u);
    EXPECT_EQ(alerts->shown()[0].title, QStringLiteral("Too many x values"));
    EXPECT_TRUE(alerts->shown()[0].text.contains(QStringLiteral("32768")));
    EXPECT_TRUE(alerts->shown()[0].text.contains(QStringLiteral("40001")));
    EXPECT_EQ(alerts->shown()[0].buttons, QStringList { QStringLiteral("Ok") });

    // A count far beyond any integer is clipped before it is converted.
    alerts->clear();
    const Outcome huge = evaluate(assemble(QStringLiteral("0 1e300 1e-300 T = $x @ $x = Y ~")));
    ASSERT_EQ(huge.code, 0);
    EXPECT_EQ(huge.nData, 32768);
    EXPECT_EQ(alerts->shown().size(), 1u);

    // With fread, the x range is cut to the table's rows.
    alerts->clear();
    const QVariantList table { 1.0, 2.0, 3.0 };
    const Outcome cut = evaluate(assemble(QStringLiteral("0 9 1 T = $t @ 0 O = Y ~")), &table, 3, 1);
    ASSERT_EQ(cut.code, 0);
    EXPECT_EQ(cut.nData, 3);
    ASSERT_EQ(alerts->shown().size(), 1u);
    EXPECT_TRUE(alerts->shown()[0].text.contains(QStringLiteral("3 rows")));

    // Alerts can be suppressed.
    alerts->clear();
    EVCalcEvaluator quiet(assemble(QStringLiteral("0 40000 1 T = $x @ $x = Y ~")));
    quiet.setFSuspendAlert(true);
    EVCalcResults buffer;
    qint64 nData = 0;
    qint64 nParam = 0;
    QList<platform::Range> passes;
    bool consistent = false;
    EXPECT_EQ(quiet.doCalculateBuffer(buffer, nData, nParam, passes, consistent, nullptr), 0);
    EXPECT_EQ(nData, 32768);
    EXPECT_TRUE(alerts->shown().empty());
}

TEST(CalcEvaluator, FreadTablesRowsAndConsistency)
{
    // 4 rows of 2 columns; a text label in column 1 of row 2.
    const QVariantList table { 10.0, 1.0, 11.0, 2.0, 12.0, QStringLiteral("three"), 13.0, 4.0 };
    const QList<platform::Range> segments { { 0, 2 }, { 2, 2 } };
    struct Case {
        const char* name;
        const char* code;
        int result;
        QList<double> buffer;
        QList<qint64> rows;
        bool consistent;
    };
    const Case cases[] = {
        { "x = fread(0) @ y = fread(1)", "0 O = $x @ 1 O = Y ~", 0, { 10, 1, 11, 2, 12, 0, 13, 4 },
            { 0, 1, 2, 3 }, true },
        { "y = fread(1)", "1 O = Y ~", 0, { 0, 1, 1, 2, 2, 0, 3, 4 }, { -1, -1, -1, -1 }, false },
        { "x = fread(0) + 1 @ y = 0", "0 O 1 + = $x @ 0 = Y ~", 0, { 11, 0, 12, 0, 13, 0, 14, 0 },
            { 0, 1, 2, 3 }, false },
        { "y = fread2(3, 0) + #FREADMAX(1) + #NSEGMENTS + #FREADSTART(1)", "3 0 P 1 f + i + 1 h + = Y ~", 0,
            { 0, 19 }, { 3 }, false },
        { "y = fread(5)", "5 O = Y ~", 33, {}, {}, true },
        { "y = #FREADMAX(2)", "2 f = Y ~", 33, {}, {}, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome run = evaluate(assemble(QString::fromLatin1(c.code)), &table, 4, 2, &segments);
        ASSERT_EQ(run.code, c.result);
        if (c.result != 0)
            continue;
        EXPECT_EQ(numbers(run.buffer), c.buffer);
        EXPECT_EQ(run.rows, c.rows);
        EXPECT_EQ(run.consistent, c.consistent);
    }
    // A text cell reaches the result as text.
    const Outcome labels = evaluate(assemble(QStringLiteral("1 O = Y ~")), &table, 4, 2, &segments);
    ASSERT_EQ(labels.code, 0);
    EXPECT_TRUE(labels.buffer.textAt(4).isNull());
    EXPECT_EQ(labels.buffer.textAt(5), QStringLiteral("three"));
    EXPECT_EQ(labels.buffer.values[5], 0.0);
}

TEST(CalcEvaluator, InlineDataBlockAndDiagnostics)
{
    const QString text = QStringLiteral("%data\n1 2\n3 4\n%end\n\u0004");
    EVExpHeader header(text);
    qsizetype position = 5;
    ASSERT_EQ(header.checkDataArrayHeaderIndex(position, { 0, 5 }), 0);
    const Outcome run
        = evaluate(assemble(QStringLiteral("1 0 N p + = Y ~")), nullptr, 0, 0, nullptr, &header);
    ASSERT_EQ(run.code, 0);
    EXPECT_EQ(numbers(run.buffer), (QList<double> { 0, 5 }));
    EXPECT_EQ(header.fExpHeaderFMTContainer(), (QList<int> { 1, 1 }));
    const Outcome outside
        = evaluate(assemble(QStringLiteral("2 0 N = Y ~")), nullptr, 0, 0, nullptr, &header);
    EXPECT_EQ(outside.code, 33);

    EVCalcEvaluator evaluator(assemble(QStringLiteral("100 nop V 1 nop = $i $i W = $c @ M3 7 = Y ~")));
    EXPECT_EQ(evaluator.checkRevPolishAtPosition(-1), QStringLiteral(" #-1->0 V1 =aaW=b@y2=Y~\n"));
    EXPECT_TRUE(evaluator.checkRevPolishAtPosition(6).isEmpty());
}
