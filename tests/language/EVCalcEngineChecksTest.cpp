// The engine's checks for callers outside a program: one number, a data line, and a new
// constant's name, each with its code and the range of the first fault.
#include "language/engine/EVCalcEngine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr platform::Range kUntouched { -1, -1 };

TEST(EngineChecks, SingleNumber)
{
    struct Case {
        QString text;
        int code;
        double value;
        platform::Range range;
    };
    const Case cases[] = {
        { "  -1.5e3 ", 0, -1500.0, kUntouched },
        { "+0.25\n", 0, 0.25, kUntouched },
        { "0", 0, 0.0, kUntouched },
        { "1 2", -9, 0, { 2, 1 } },
        { "12abc", -9, 0, { 2, 1 } },
        { "007", -9, 0, { 1, 1 } },
        { "", -9, 0, { 0, 0 } },
        { " \t ", -9, 0, { 0, 3 } },
        { ".5", -9, 0, { 0, 1 } },
        { " x", -9, 0, { 1, 1 } },
        { "+.5", -2, 0, { 0, 1 } },
        { "-", -2, 0, { 0, 1 } },
        { " 1.x", -2, 0, { 1, 2 } },
        { "2e", -2, 0, { 0, 2 } },
        { "1e999", -19, 0, { 0, 5 } },
        { "-1e400 ", -19, 0, { 0, 6 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        double value = 42.0;
        platform::Range range = kUntouched;
        EXPECT_EQ(EVCalcEngine::pickUpNumericFromExpString(c.text, value, range), c.code);
        EXPECT_EQ(range, c.range);
        EXPECT_EQ(value, c.code == 0 ? c.value : 42.0);
    }
}

TEST(EngineChecks, ConstantName)
{
    const QStringList existing { "pi", "c2" };
    struct Case {
        QString text;
        int code;
        platform::Range range;
    };
    const Case cases[] = {
        { " c1 ", 0, kUntouched },
        { "ab#c1", 0, kUntouched },
        { "Sin", 0, kUntouched },
        { "sin", -12, { 0, 3 } },
        { "x", -12, { 0, 1 } },
        { " #LOOP", -12, { 1, 1 } },
        { "2a", -12, { 0, 1 } },
        { "a b", -12, { 2, 1 } },
        { "a-b", -12, { 1, 1 } },
        { "\u00e9", -12, { 0, 1 } },
        { "", -12, { 0, 0 } },
        { "  ", -12, { 0, 2 } },
        { "pi", -10, { 0, 2 } },
        { "\tc2\n", -10, { 1, 2 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        platform::Range range = kUntouched;
        EXPECT_EQ(EVCalcEngine::checkResConstWithExpString(c.text, existing, range), c.code);
        EXPECT_EQ(range, c.range);
    }
}

TEST(EngineChecks, DataLine)
{
    struct Case {
        QString line;
        bool treatStr;
        int code;
        QVariantList fields;
        platform::Range range;
    };
    const Case cases[] = {
        { "1 2x \"a b\",3", true, 0, { 1.0, "2x", "a b", 3.0 }, kUntouched },
        { "1 2x \"a b\",3", false, -4, { 1.0, 2.0 }, { 3, 1 } },
        { "   ", false, 0, {}, kUntouched },
        { ".5\t-1e3", false, 0, { 0.5, -1000.0 }, kUntouched },
        { "1 1e999", false, -19, { 1.0 }, { 2, 5 } },
        { "1 2.", false, -2, { 1.0 }, { 2, 2 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        QVariantList fields;
        platform::Range range = kUntouched;
        EXPECT_EQ(EVCalcEngine::pickUpNumericFromLineOfExpString(c.line, fields, range, c.treatStr), c.code);
        EXPECT_EQ(fields, c.fields);
        EXPECT_EQ(range, c.range);
    }
    // The engine's own form keeps the fault in error record 0.
    EVCalcEngine engine("1 2x", 3, false);
    QVariantList fields;
    EXPECT_EQ(engine.multiNumData(fields, false), -4);
    EXPECT_EQ(engine.fErrorCount(), 0);
    EXPECT_EQ(engine.fErrorTableArray()[0].start, 3);
    EXPECT_EQ(engine.fErrorTableArray()[0].byteCount, 1);
}

TEST(EngineChecks, IntegerScan)
{
    struct Case {
        QString text;
        int code;
        qint64 value;
        qint64 end;
    };
    const Case cases[] = {
        { "-42,", 0, -42, 3 },
        { "012", 0, 0, 1 },
        { "9223372036854775807", 0, 9223372036854775807LL, 19 },
        { "9223372036854775808", -19, 9223372036854775807LL, 19 },
        { "-9223372036854775809", -19, std::numeric_limits<qint64>::min(), 20 },
        { "+x", -2, 7, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EVCalcEngine engine(c.text, 1, true);
        qint64 index = 1;
        qint64 value = 7;
        EXPECT_EQ(engine.intNumAtIndex(index, c.text[0].unicode(), value), c.code);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(index, c.end);
    }
}

} // namespace
