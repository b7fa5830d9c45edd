// The engine's tokenizer: token codes, kinds and text ranges of every token kind, every
// tokenizer error with its record, the table limits and damaged programs.
#include "language/engine/EVCalcEngine.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Tok {
    qint64 kind;
    quint16 code;
    qint64 start;
    qint64 length;
    friend bool operator==(const Tok&, const Tok&) = default;
};

std::ostream& operator<<(std::ostream& os, const Tok& t)
{
    return os << "{" << t.kind << ", " << t.code << ", " << t.start << ", " << t.length << "}";
}

std::vector<Tok> tokensOf(const EVCalcEngine& engine)
{
    std::vector<Tok> out;
    for (std::size_t i = 0; i < engine.fTalkenArray().size(); ++i) {
        const EVErrorTable& r = engine.fErrorTableArray()[i];
        EXPECT_EQ(engine.fTalkenArray()[i], r.talkenName);
        out.push_back({ r.kind, r.talkenName, r.start, r.byteCount });
        if (engine.fTalkenArray()[i] == EVTalken::End)
            break;
    }
    return out;
}

Tok failingRecord(const EVCalcEngine& engine)
{
    qint64 kind = 0;
    quint16 code = 0;
    qint64 start = 0;
    qint64 length = 0;
    engine.errorFromErrorTable(kind, code, start, length);
    return { kind, code, start, length };
}

std::unique_ptr<EVCalcEngine> programEngine(const QString& text)
{
    auto engine = std::make_unique<EVCalcEngine>(text, 1, true);
    engine->setResConstantName({ "pi", "big" }, { " 3.25", "1e999" }, 2);
    return engine;
}

constexpr qint64 kVar = EVTalkenKind::Variable;
constexpr qint64 kNum = EVTalkenKind::Number;
constexpr qint64 kEnd = EVTalkenKind::StatementEnd;

TEST(EngineTokenizer, TokensWithKindsCodesAndRanges)
{
    struct Case {
        QString text;
        std::vector<Tok> tokens;
    };
    const Case cases[] = {
        { "y = 2x",
            { { 1, 'Y', 0, 1 }, { 3, '=', 2, 1 }, { kNum, 1024, 4, 1 }, { kVar, 512, 5, 1 },
                { kEnd, '~', 6, 1 } } },
        { "ab1 = #LOOP @ _M3(+) = _M15 \u2264 1.5e3",
            { { kVar, 512, 0, 3 }, { 3, '=', 4, 1 }, { 18, 'a', 6, 5 }, { 11, '@', 12, 1 },
                { 15, 147, 14, 6 }, { 3, '=', 21, 1 }, { 15, 143, 23, 4 }, { 16, 0x2264, 28, 1 },
                { kNum, 1024, 30, 5 }, { kEnd, '~', 35, 1 } } },
        // A name is letters (one "#" among them) and then digits.
        { "x1y sin2", { { kVar, 512, 0, 2 }, { 1, 'Y', 2, 1 }, { kVar, 513, 4, 4 }, { kEnd, '~', 8, 1 } } },
        // A leading 0 is never followed by more integer digits.
        { "012 0.5e-1",
            { { kNum, 1024, 0, 1 }, { kNum, 1025, 1, 2 }, { kNum, 1026, 4, 6 }, { kEnd, '~', 10, 1 } } },
        { "_M0(-) _M05 _M123",
            { { 15, 160, 0, 6 }, { 15, 133, 7, 4 }, { 15, 140, 12, 4 }, { kNum, 1024, 16, 1 },
                { kEnd, '~', 17, 1 } } },
        { "sum switch ginit fread2 #FREADSTART round dread #NSEGMENTS",
            { { 7, 'W', 0, 3 }, { 18, 'Z', 4, 6 }, { 18, 'd', 11, 5 }, { 12, 'P', 17, 6 },
                { 18, 'g', 24, 11 }, { 7, 'Q', 36, 5 }, { 12, 'N', 42, 5 }, { 18, 'i', 48, 10 },
                { kEnd, '~', 58, 1 } } },
        { "=+-*/^(){}[]<>,:@&|\\\u2260\u2265",
            { { 3, '=', 0, 1 }, { 4, '+', 1, 1 }, { 4, '-', 2, 1 }, { 4, '*', 3, 1 }, { 4, '/', 4, 1 },
                { 4, '^', 5, 1 }, { 5, '(', 6, 1 }, { 5, ')', 7, 1 }, { 5, '{', 8, 1 }, { 5, '}', 9, 1 },
                { 5, '[', 10, 1 }, { 5, ']', 11, 1 }, { 5, '<', 12, 1 }, { 5, '>', 13, 1 }, { 6, ',', 14, 1 },
                { 6, ':', 15, 1 }, { 11, '@', 16, 1 }, { 17, '&', 17, 1 }, { 17, '|', 18, 1 },
                { 17, '\\', 19, 1 }, { 16, 0x2260, 20, 1 }, { 16, 0x2265, 21, 1 }, { kEnd, '~', 22, 1 } } },
        // "<=" is two tokens; "!" starts a comment up to the line end.
        { "a <= b != c\n+ 1 ! x",
            { { kVar, 512, 0, 1 }, { 5, '<', 2, 1 }, { 3, '=', 3, 1 }, { kVar, 513, 5, 1 }, { 4, '+', 12, 1 },
                { kNum, 1024, 14, 1 }, { kEnd, '~', 19, 1 } } },
        // Header lines, and a whole %data block up to the end of its %end line, give no tokens.
        { "%format e\n%data\n1 2\n%end !x\ny = 3",
            { { 1, 'Y', 28, 1 }, { 3, '=', 30, 1 }, { kNum, 1024, 32, 1 }, { kEnd, '~', 33, 1 } } },
        { "%data\n1 2", { { kEnd, '~', 9, 1 } } },
        // A reserved constant becomes a literal of its own at each use; "Pi" is a variable.
        { "pi*pi Pi",
            { { kNum, 1024, 0, 2 }, { 4, '*', 2, 1 }, { kNum, 1025, 3, 2 }, { kVar, 512, 6, 2 },
                { kEnd, '~', 8, 1 } } },
        { "", { { kEnd, '~', 0, 1 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        auto engine = programEngine(c.text);
        EXPECT_EQ(engine->makeTalkenTrain(), 0);
        EXPECT_EQ(tokensOf(*engine), c.tokens);
    }
}

TEST(EngineTokenizer, LiteralsConstantsAndTheVariableX)
{
    auto engine = programEngine("x = pi + 2 @ y = x + X + pi");
    ASSERT_EQ(engine->makeTalkenTrain(), 0);
    EXPECT_FALSE(engine->fIsVarXDef());
    EXPECT_EQ(engine->fUserVarXTalken(), 512);
    EXPECT_EQ(engine->fUserVarCount(), 2);
    EXPECT_EQ(engine->fUserDefVarTable()[0].name, "x");
    EXPECT_EQ(engine->fUserDefVarTable()[1].name, "X");
    const std::vector<quint16> codes(engine->fTalkenArray().begin(), engine->fTalkenArray().begin() + 14);
    EXPECT_EQ(codes,
        (std::vector<quint16> { 512, '=', 1024, '+', 1025, '@', 'Y', '=', 512, '+', 513, '+', 1026, '~' }));
    EXPECT_EQ(engine->findNumericFromNumList(1024), 3.25);
    EXPECT_EQ(engine->findNumericFromNumList(1025), 2.0);
    EXPECT_EQ(engine->findNumericFromNumList(1026), 3.25);
    EXPECT_EQ(engine->findNumericFromNumList(1027), 0.0);
    // "x" left the definition table: no entry answers to its name any more.
    for (const EVDefineTable& entry : engine->fDefineTableArray())
        EXPECT_NE(entry.name, "x");
    EXPECT_TRUE(engine->checkFreadInTalken() == false && engine->checkFread2InTalken() == false);

    auto noX = programEngine("y = fread(1) + fread2(1, 2)");
    ASSERT_EQ(noX->makeTalkenTrain(), 0);
    EXPECT_TRUE(noX->fIsVarXDef());
    EXPECT_EQ(noX->fUserVarXTalken(), 0);
    EXPECT_TRUE(noX->checkFreadInTalken());
    EXPECT_TRUE(noX->checkFread2InTalken());
}

TEST(EngineTokenizer, ErrorsWithTheFailingTokensRecord)
{
    struct Case {
        QString text;
        int code;
        qint64 errorCount;
        Tok record;
    };
    const Case cases[] = {
        { ".5", -4, 0, { 10, '?', 0, 1 } },
        { "y = 2exp(1)", -2, 2, { kNum, '?', 4, 2 } },
        { "y = 1.", -2, 2, { kNum, '?', 4, 2 } },
        { "y = 1e+", -2, 2, { kNum, '?', 4, 3 } },
        { "y = 1e999", -19, 2, { kNum, '?', 4, 5 } },
        { "y = 2 * big", -19, 4, { kNum, '?', 8, 3 } },
        { "#loop", -5, 0, { 10, '?', 0, 5 } },
        { "#", -5, 0, { 10, '?', 0, 1 } },
        // Not in the table, so rescanned as the variable "a"; then "#b" is no word.
        { "a#b", -5, 1, { 10, '?', 1, 2 } },
        { "_M3(*)", -2, 0, { 10, '?', 0, 4 } },
        { "_M3(+]", -2, 0, { 10, '?', 0, 5 } },
        { "_M16", -2, 0, { 10, '?', 0, 3 } },
        { "y = _X", -2, 2, { 10, '?', 4, 1 } },
        { "y = _M", -2, 2, { 10, '?', 4, 2 } },
        { "y = 1 % 2", -4, 3, { 10, '?', 6, 1 } },
        { "y = a $ b", -4, 3, { 10, '?', 6, 1 } },
        { "y = \"a\"", -4, 2, { 10, '?', 4, 1 } },
        { "y = 1; ", -4, 3, { 10, '?', 5, 1 } },
        { "y = \u0661", -4, 2, { 10, '?', 4, 1 } }, // not an ASCII digit
        { "y = \u00e9", -4, 2, { 10, '?', 4, 1 } }, // not an ASCII letter
        { "y = \U0001F600", -4, 2, { 10, '?', 4, 1 } },
        { "y = ~", -4, 2, { 10, '?', 4, 1 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        auto engine = programEngine(c.text);
        EXPECT_EQ(engine->makeTalkenTrain(), c.code);
        EXPECT_EQ(engine->fErrorCount(), c.errorCount);
        EXPECT_EQ(failingRecord(*engine), c.record);
    }
}

QString repeated(const QString& unit, int count)
{
    QString out;
    for (int i = 0; i < count; ++i)
        out += unit;
    return out;
}

TEST(EngineTokenizer, TableLimits)
{
    struct Case {
        QString text;
        int code;
        qint64 errorCount;
        Tok record;
    };
    QString names;
    for (int i = 0; i < 513; ++i)
        names += QStringLiteral("v%1 ").arg(i);
    const Case cases[] = {
        // 512 variables fit; the 513th name fails.
        { names, -13, 512, { 10, '?', 2450, 4 } },
        // 512 literal occurrences fit, a constant's use counting as one.
        { repeated("1 ", 512) + "7", -14, 512, { kNum, '?', 1024, 1 } },
        { repeated("1 ", 512) + "pi", -14, 512, { kNum, '?', 1024, 2 } },
        // 1023 tokens and the end token fit; the 1024th token fails.
        { repeated("+", 1024), -15, 1023, { 4, '+', 1023, 1 } },
        { repeated("(", 10000), -15, 1023, { 5, '(', 1023, 1 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        auto engine = programEngine(c.text);
        EXPECT_EQ(engine->makeTalkenTrain(), c.code);
        EXPECT_EQ(engine->fErrorCount(), c.errorCount);
        EXPECT_EQ(failingRecord(*engine), c.record);
    }
    auto full = programEngine(repeated("+", 1023));
    EXPECT_EQ(full->makeTalkenTrain(), 0);
    EXPECT_EQ(full->fTalkenArray()[1023], EVTalken::End);
    EXPECT_EQ(full->fErrorTableArray()[1023].start, 1023);
}

TEST(EngineTokenizer, ConstantsAreCappedAtTheTables)
{
    QStringList names;
    QStringList values;
    for (int i = 0; i < 40; ++i) {
        names << QStringLiteral("c%1").arg(i);
        values << QString::number(i);
    }
    EVCalcEngine engine("y = c31 + c32", 1, true);
    engine.setResConstantName(names, values, names.size());
    EXPECT_EQ(engine.fDefineTableArray()[EVCalcEngine::kBuiltinCount + 31].name, "c31");
    EXPECT_EQ(engine.fDefineTableArray()[EVCalcEngine::kBuiltinCount + 32].kind, EVTalkenKind::Unknown);
    ASSERT_EQ(engine.makeTalkenTrain(), 0);
    EXPECT_EQ(engine.fTalkenArray()[2], 1024);
    EXPECT_EQ(engine.findNumericFromNumList(1024), 31.0);
    EXPECT_EQ(engine.fTalkenArray()[4], 512); // "c32" was not taken: a variable
    EXPECT_EQ(engine.findResConstForTalkenName(256 + 5), 5.0);
}

TEST(EngineTokenizer, CreationStateAndTables)
{
    EVCalcEngine engine("y = 1", 1, true);
    EXPECT_EQ(engine.fExpString(), QString("y = 1") + QChar(0x0004));
    EXPECT_EQ(engine.fMode(), 1);
    EXPECT_TRUE(engine.fIsTypeP());
    EXPECT_EQ(engine.fTalkenArray()[0], EVTalken::End);
    EXPECT_EQ(engine.fParamMax(), 1);
    EXPECT_EQ(engine.fSerialParamMax(), 1);
    EXPECT_EQ(engine.fVarXDefStartIndex(), -1);
    EXPECT_EQ(engine.fXStep(), 1.0);
    EXPECT_TRUE(engine.fTurnOnLROperators());
    EXPECT_NE(engine.fCalcStack(), nullptr);
    const auto& table = engine.fDefineTableArray();
    ASSERT_EQ(table.size(), 64u);
    EXPECT_EQ(table[0].name, "x");
    EXPECT_EQ(table[18].name, "sum");
    EXPECT_EQ(table[18].talkenName, 'W');
    EXPECT_EQ(table[28].name, "#NSEGMENTS");
    EXPECT_EQ(table[29].kind, EVTalkenKind::Unknown);

    EVCalcEngine scanning("1", 3, false);
    EXPECT_TRUE(scanning.fDefineTableArray().empty());
    EXPECT_EQ(scanning.fCalcStack(), nullptr);
}

} // namespace
