// The source text scanners: exact codes, values and the position each leaves behind,
// the single-number field check and the normalisation of pasted text.
#include "language/datasource/PLDataSource.h"
#include "shared/PLScopedPrefs.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <random>
#include <string>

namespace {

// Runs a scanner the way the parsers do: the first character already read, the position
// one past it.
struct Scan {
    explicit Scan(const QString& text)
        : source(text)
    {
    }
    char16_t first() const { return source.charAt(0); }
    PLDataSource source;
    qsizetype index = 1;
};

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

} // namespace

TEST(Scanners, DecimalNumbers)
{
    struct Case {
        const char* text;
        bool allowPeriod;
        int code;
        qsizetype end;
        double value;
    };
    const Case cases[] = {
        { "-0.5e-3 ", false, 0, 7, -0.0005 },
        { "+.5", true, 0, 3, 0.5 },
        { "+.5", false, -136, 1, 0 },
        { ".5", false, -136, 0, 0 },
        { "-.25e1,", true, 0, 6, -2.5 },
        { "1.", false, -136, 2, 0 },
        { "1.x", true, -136, 2, 0 },
        { "007", false, 0, 1, 0 },
        { "0.125\t", false, 0, 5, 0.125 },
        { "0e5", false, 0, 3, 0 },
        { "12.25\n", false, 0, 5, 12.25 },
        { "2E+10,", false, 0, 5, 2e10 },
        { "1e", false, -136, 2, 0 },
        { "1e+", false, -136, 3, 0 },
        { "1e-x", false, -136, 3, 0 },
        { "1e308", false, 0, 5, 1e308 },
        { "1e400", false, -133, 5, kInf },
        { "-1e400", false, -133, 6, -kInf },
        { "1.7976931348623157e308", false, -133, 22, std::numeric_limits<double>::max() },
        { "-", false, -136, 1, 0 },
        { "x", true, -136, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Scan scan { QString::fromLatin1(c.text) };
        double value = 0;
        EXPECT_EQ(scan.source.numAtIndex(scan.index, scan.first(), false, value, c.allowPeriod), c.code);
        EXPECT_EQ(scan.index, c.end);
        if (c.code != -136) {
            EXPECT_EQ(value, c.value);
        }
    }
}

TEST(Scanners, NumberCheckOnlyLeavesTheValueAlone)
{
    Scan scan { QStringLiteral("1e400 ") };
    double value = 7;
    EXPECT_EQ(scan.source.numAtIndex(scan.index, scan.first(), true, value, false), 0);
    EXPECT_EQ(scan.index, 5);
    EXPECT_EQ(value, 7);
}

TEST(Scanners, LongNumberTextIsReadWhole)
{
    const QString digits = QStringLiteral("0.") + QString(300, u'0') + QStringLiteral("15");
    Scan scan { digits };
    double value = 0;
    EXPECT_EQ(scan.source.numAtIndex(scan.index, scan.first(), false, value, false), 0);
    EXPECT_EQ(scan.index, digits.size());
    EXPECT_DOUBLE_EQ(value, 1.5e-301);
}

TEST(Scanners, Integers)
{
    struct Case {
        const char* text;
        int code;
        qsizetype end;
        qint64 value;
    };
    const Case cases[] = {
        { "123:", 0, 3, 123 },
        { "-0", 0, 2, 0 },
        { "0123", 0, 1, 0 },
        { "+7x", 0, 2, 7 },
        { "-x", -136, 1, 0 },
        { ".1", -136, 0, 0 },
        { "9223372036854775806", 0, 19, kMax - 1 },
        { "-9223372036854775807", 0, 20, kMin + 1 },
        { "9223372036854775807", -133, 19, kMax },
        { "1234567890123456789012345", -133, 25, kMax },
        { "-1234567890123456789012345", -133, 26, kMin },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Scan scan { QString::fromLatin1(c.text) };
        qint64 value = 0;
        EXPECT_EQ(scan.source.intNumAtIndex(scan.index, scan.first(), false, value), c.code);
        EXPECT_EQ(scan.index, c.end);
        EXPECT_EQ(value, c.value);
    }
}

TEST(Scanners, IntegerLists)
{
    struct Case {
        const char* text;
        int code;
        qsizetype end;
        QList<qint64> values;
    };
    const Case cases[] = {
        { "3:-1:0 ", 0, 6, { 3, -1, 0 } },
        { "5", 0, 1, { 5 } },
        { "1:2:\n", -136, 4, { 1, 2 } },
        { "1: 2", -136, 2, { 1 } },
        { "1:99999999999999999999", -133, 22, { 1 } },
        { "+4:+5,6", 0, 5, { 4, 5 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Scan scan { QString::fromLatin1(c.text) };
        QList<qint64> values { 42 };
        EXPECT_EQ(scan.source.intNumArrayAtIndex(scan.index, scan.first(), values), c.code);
        EXPECT_EQ(scan.index, c.end);
        EXPECT_EQ(values, c.values);
    }
}

TEST(Scanners, Strings)
{
    struct Case {
        const char* text;
        const char* value;
        qsizetype end;
    };
    const Case cases[] = {
        { "abc def", "abc", 3 },
        { "a,b", "a", 1 },
        { "x!y z", "x!y", 3 },
        { "tab\tnext", "tab", 3 },
        { "\"a b\" c", "a b", 5 },
        { "\"a,b\"", "a,b", 5 },
        { "\"open\nrest", "open", 5 },
        { "\"open", "open", 5 },
        { "\"\"", "", 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Scan scan { QString::fromLatin1(c.text) };
        QString value;
        EXPECT_EQ(scan.source.strAtIndex(scan.index, value), 0);
        EXPECT_EQ(value, QString::fromLatin1(c.value));
        EXPECT_EQ(scan.index, c.end);
    }
}

TEST(Scanners, StringScanNeverPassesTheEndMark)
{
    PLDataSource source { QString() };
    qsizetype index = 1;
    QString value = QStringLiteral("old");
    EXPECT_EQ(source.strAtIndex(index, value), 0);
    EXPECT_EQ(value, QString());
    EXPECT_EQ(index, 0);
}

TEST(Scanners, StringLists)
{
    struct Case {
        const char* text;
        QStringList values;
        qsizetype end;
    };
    const Case cases[] = {
        { "\"a b\":\"c\" ", { "a b", "c" }, 9 },
        { "\"x, y!\",", { "x, y!" }, 7 },
        { "\"a\":x", { "a" }, 3 },
        { "\"a\":", { "a" }, 3 },
        { "\"a\nb\"", {}, 2 },
        { "\"a\":\"b\tc\"", { "a" }, 6 },
        { "word, next", { "word" }, 4 },
        { "w\"x\" y", { "w\"x\"" }, 4 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Scan scan { QString::fromLatin1(c.text) };
        QStringList values { "stale" };
        EXPECT_EQ(scan.source.strArrayAtIndex(scan.index, values), 0);
        EXPECT_EQ(values, c.values);
        EXPECT_EQ(scan.index, c.end);
    }
}

TEST(Scanners, SingleNumberFields)
{
    struct Case {
        const char* text;
        int code;
        double value;
        platform::Range range;
    };
    const Case cases[] = {
        { " 42 ", 0, 42, { 1, 2 } },
        { "-3.5e2\t\n", 0, -350, { 0, 6 } },
        { "1 2", -137, 1, { 2, 1 } },
        { "5,", -137, 5, { 1, 1 } },
        { ".5", -137, 0, { 0, 1 } },
        { "x", -137, 0, { 0, 1 } },
        { "", -137, 0, { 0, 0 } },
        { " \t ", -137, 0, { 0, 3 } },
        { "1.", -136, 0, { 0, 2 } },
        { "  1e400", -133, kInf, { 2, 5 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PLDataSource source { QString::fromLatin1(c.text) };
        double value = 0;
        EXPECT_EQ(source.singleNumData(value), c.code);
        EXPECT_EQ(source.fErrRange(), c.range);
        if (c.code != -136) {
            EXPECT_EQ(value, c.value);
        }

        double num = 0;
        platform::Range range { 99, 99 };
        EXPECT_EQ(PLDataSource::numWithString(QString::fromLatin1(c.text), num, range), c.code);
        const platform::Range untouched { 99, 99 };
        EXPECT_EQ(range, c.code == 0 ? untouched : c.range);
    }
}

TEST(Scanners, TextNormalisation)
{
    struct Case {
        QString input;
        bool tab, nbsp, comma;
        QString output;
    };
    const Case cases[] = {
        { "a\r\nb\rc\r", false, false, false, "a\nb\nc\n" },
        { "\r\r", false, false, false, "\n\n" },
        { "\n\n", false, false, false, "\n\n" },
        { "a\tb", true, false, false, "a b" },
        { "a\tb", false, false, false, "a\tb" },
        { QStringLiteral("1\u00A02"), false, true, false, "1 2" },
        { QStringLiteral("1\u00A02"), true, false, false, QStringLiteral("1\u00A02") },
        { "1,234,5", false, false, true, "12345" },
        { "1,234", false, false, false, "1,234" },
        { "\r,\n", false, false, true, "\n" },
        { "\r\t", true, false, false, "\n " },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        // The conversion works in place on a text of its own; a caller's copy stays as it was.
        const QString apart(c.input.constData(), c.input.size());
        EXPECT_EQ(PLDataSource::returnProcessForStr(c.input, c.tab, c.nbsp, c.comma), c.output);
        EXPECT_EQ(c.input, apart);
        EXPECT_EQ(PLDataSource::returnProcessForStr(QString(apart), c.tab, c.nbsp, c.comma), c.output);
    }
    EXPECT_FALSE(PLDataSource::returnProcessForStr(QString(), false, false, false).isNull());
}

// The conversion one character at a time, as the rules read.
QString normalisedByHand(const QString& input, bool tab, bool nbsp, bool comma)
{
    QString out;
    bool pendingCR = false;
    for (const QChar ch : input) {
        char16_t c = ch.unicode();
        if (c == u',' && comma)
            continue;
        if (pendingCR) {
            pendingCR = false;
            if (c != u'\n')
                out.append(u'\n');
        }
        if (c == u'\r') {
            pendingCR = true;
            continue;
        }
        if ((c == u'\t' && tab) || (c == u'\u00A0' && nbsp))
            c = u' ';
        out.append(QChar(c));
    }
    if (pendingCR)
        out.append(u'\n');
    return out;
}

// Long texts go through in blocks: every rule, with the characters it changes falling
// before, on and after each block edge, gives what the plain rules give.
TEST(Scanners, TextNormalisationInBlocksAgreesWithTheRules)
{
    const char16_t alphabet[] = { u'1', u' ', u'\n', u'\r', u'\t', u',', u'\u00A0', u'x' };
    std::mt19937 random(18);
    std::uniform_int_distribution<int> pick(0, int(std::size(alphabet)) - 1);
    std::uniform_int_distribution<int> plain(0, 5);
    for (int round = 0; round < 400; ++round) {
        QString input;
        const int length = round % 90;
        for (int k = 0; k < length; ++k)
            input.append(QChar(plain(random) == 0 ? alphabet[pick(random)] : u'7'));
        for (int rules = 0; rules < 8; ++rules) {
            const bool tab = rules & 1, nbsp = rules & 2, comma = rules & 4;
            SCOPED_TRACE(input.toStdString() + " rules " + std::to_string(rules));
            EXPECT_EQ(
                PLDataSource::returnProcessForStr(QString(input.constData(), input.size()), tab, nbsp, comma),
                normalisedByHand(input, tab, nbsp, comma));
        }
    }
    // Runs of CRs, CRLFs and commas across many blocks.
    const QString crs = QString(40, u'\r') + QStringLiteral("\r\n,\r,\n").repeated(20) + QString(17, u'a');
    for (int rules = 0; rules < 8; ++rules) {
        const bool tab = rules & 1, nbsp = rules & 2, comma = rules & 4;
        EXPECT_EQ(PLDataSource::returnProcessForStr(crs, tab, nbsp, comma),
            normalisedByHand(crs, tab, nbsp, comma));
    }
}

// A long text is converted in pieces on several threads; where they meet, CRs, CRLFs and
// commas are converted as in one pass.
TEST(Scanners, LongTextNormalisationAgreesWithTheRules)
{
    const char16_t alphabet[] = { u'1', u'\n', u'\n', u'\r', u'\t', u',', u'\u00A0' };
    std::mt19937 random(81);
    std::uniform_int_distribution<int> pick(0, int(std::size(alphabet)) - 1);
    QString input(qsizetype(5) << 20, Qt::Uninitialized);
    for (QChar& c : input)
        c = QChar(alphabet[pick(random)]);
    for (int rules = 0; rules < 8; ++rules) {
        const bool tab = rules & 1, nbsp = rules & 2, comma = rules & 4;
        SCOPED_TRACE(rules);
        EXPECT_TRUE(
            PLDataSource::returnProcessForStr(QString(input.constData(), input.size()), tab, nbsp, comma)
            == normalisedByHand(input, tab, nbsp, comma));
    }
}

// A long text is first looked through for anything to change, in pieces side by side
// beyond its first half megabyte; a single change anywhere, on either side of where the
// pieces meet, is found, and a text with none comes back as it was, shared.
TEST(Scanners, LongTextWithOneChangeFoundWhereverItIs)
{
    const qsizetype size = qsizetype(9) << 18;
    QString plain(size, u'7');
    for (qsizetype k = 40; k < size; k += 41)
        plain[k] = k % 3 == 0 ? u'\n' : u' ';
    const QString untouched = PLDataSource::returnProcessForStr(plain, true, true, true);
    EXPECT_TRUE(untouched.isSharedWith(plain));
    const qsizetype head = qsizetype(1) << 19;
    const qsizetype places[]
        = { 0, head - 1, head, head + 1, head + (size - head) / 3, head + (size - head) / 2 + 1, size - 1 };
    const char16_t changes[] = { u'\r', u'\t', u',', u'\u00A0' };
    for (const qsizetype at : places) {
        for (const char16_t change : changes) {
            SCOPED_TRACE(testing::Message() << "at " << at << " U+" << std::hex << int(change));
            QString input = plain;
            input[at] = QChar(change);
            const QString expected = normalisedByHand(input, true, true, true);
            EXPECT_TRUE(PLDataSource::returnProcessForStr(input, true, true, true) == expected);
        }
    }
}

TEST(Scanners, TextNormalisationReadsThePreferences)
{
    PLScopedPrefs prefs;
    const QString input = QStringLiteral("a\tb\u00A0c,d\r");
    EXPECT_EQ(PLDataSource::returnProcessForStr(input), QStringLiteral("a b\u00A0c,d\n"))
        << "registered defaults";
    prefs.model().setPrefsBool(false, PLSourceTabConversionKey);
    prefs.model().setPrefsBool(true, PLSourceNBSPConversionKey);
    prefs.model().setPrefsBool(true, PLSourceRemoveComma);
    EXPECT_EQ(PLDataSource::returnProcessForStr(input), QStringLiteral("a\tb cd\n"));
}
