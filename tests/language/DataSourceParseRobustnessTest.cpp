// Source texts are outside input: random texts made of the language's own pieces must
// parse to a consistent model or to a fault whose range lies inside the text.
#include "platform/runtime/Alerts.h"
#include "language/datasource/PLDataSource.h"
#include "shared/PLScopedPrefs.h"

#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <gtest/gtest.h>

#include <random>

namespace {

const char* const kPieces[] = {
    "CHOICE ",
    "L ",
    "YS ",
    "YS2",
    "D",
    "DT ",
    "SYMBOL ",
    "SCATTER ",
    "STR:",
    "X:",
    "Y2:",
    "ERRORBARS ",
    "(1:2)",
    "(2:1:3)",
    "HISTOGRAM ",
    "0 4 3",
    "INDEX",
    "XDATE ",
    "DAY ",
    "YEAR",
    "PLORG_FMT5",
    "\"yy.MM\"",
    "XSTRINGS ",
    "%xstrings v",
    "_END_",
    "%rangelin ",
    "%rangelog ",
    "X (0:1:2)",
    "Y (1:10)",
    "%axislabel ",
    "%symboltype ",
    "%linetype ",
    "1:2",
    "#break",
    "#",
    "2020/01/05",
    "20/1/5",
    "1",
    "-2.5",
    ".5",
    "1e3",
    "1e999",
    "0",
    "007",
    "a",
    "\"q r\"",
    ",",
    " ",
    "\t",
    "\n",
    "\n",
    "\n",
    "!",
    ":",
    "$",
    "\r",
    "\xc3\xa9",
    "\xf0\x9f\x99\x82",
    "s",
    "b",
    "l",
    "-",
    "+",
    "(",
};

// Whole header lines, most of them valid, for texts that reach the data rows.
const char* const kHeaderLines[] = {
    "CHOICE 1 0\n",
    "L a \"b\":\"c\"\n",
    "YS 2 1\n",
    "YS2\n",
    "D\n",
    "SYMBOL s l\n",
    "ERRORBARS (1:2)\n",
    "ERRORBARS (2:3:1)\n",
    "INDEX\n",
    "DT 0.5\n",
    "SCATTER STR:0 X:1 Y:2\n",
    "XSTRINGS v\n",
    "HISTOGRAM 0 4 3\n",
    "%rangelin X (0:1:2)\n",
    "%symboltype 1:2 3\n",
    "XDATE DAY PLORG_FMT5\n",
    "! comment\n",
    "\n",
    "_END_\n",
};
const char* const kFields[] = { "1", "-2.5", ".5", "3e2", "0", "a", "\"p q\"", "2020/01/05", "#break" };

QString structuredText(std::mt19937& random)
{
    std::uniform_int_distribution<std::size_t> line(0, std::size(kHeaderLines) - 1),
        field(0, std::size(kFields) - 1);
    std::uniform_int_distribution<int> count(0, 3), columns(1, 4), rows(1, 6);
    QString text;
    for (int n = count(random); n > 0; --n)
        text += QString::fromUtf8(kHeaderLines[line(random)]);
    const int width = columns(random);
    for (int r = rows(random); r > 0; --r) {
        for (int c = 0; c < width; ++c) {
            // Mostly numbers, so that many rows are valid.
            text += QString::fromUtf8(count(random) == 0 ? kFields[field(random)] : kFields[c % 5]);
            text += c + 1 < width ? QStringLiteral(" ") : QStringLiteral("\n");
        }
    }
    return text;
}

QString randomText(std::mt19937& random)
{
    if (random() % 2 == 0)
        return structuredText(random);
    std::uniform_int_distribution<std::size_t> piece(0, std::size(kPieces) - 1);
    std::uniform_int_distribution<int> length(1, 40);
    QString text;
    for (int n = length(random); n > 0; --n)
        text += QString::fromUtf8(kPieces[piece(random)]);
    return text;
}

TEST(DataSourceParseRobustness, RandomTextsGiveAConsistentModelOrAFaultInsideTheText)
{
    PLScopedPrefs prefs;
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("en_US"), status);
    icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("UTC"));
    std::mt19937 random(20261219);
    int parsed = 0;
    for (int n = 0; n < 4000; ++n) {
        const QString text = randomText(random);
        PLDataSource source;
        source.setFDataBlockStrWithTerm(text);
        bool useFread = false;
        const int code = source.textToDoubleUseFread(useFread, true);
        if (code != 0) {
            const platform::Range r = source.fErrRange();
            EXPECT_LE(r.end(), text.size() + 1) << qPrintable(text);
            EXPECT_GE(r.location, 0) << qPrintable(text);
            EXPECT_TRUE(source.fTBlockDataArray().isEmpty()) << qPrintable(text);
            continue;
        }
        ++parsed;
        const qint64 rows = source.fTBlockCount();
        ASSERT_GE(rows, 1) << qPrintable(text);
        EXPECT_EQ(source.fTBlockDataArray().size(), rows * source.rowWidth()) << qPrintable(text);
        EXPECT_EQ(source.fHeaderContainer().size(), source.fNPlotData()) << qPrintable(text);
        if (!source.fTextDataArray().isEmpty()) {
            EXPECT_EQ(source.fTextDataArray().size(), rows) << qPrintable(text);
        }
        if (!source.fErrorBarsArray().isEmpty()) {
            EXPECT_EQ(source.fErrorBarsArray().size(), rows * 2 * (source.maxErrorBarsColumnNo() + 1))
                << qPrintable(text);
        }
        qint64 next = 0;
        for (const platform::Range& segment : source.fSegmentBlockArray()) {
            EXPECT_EQ(segment.location, next) << qPrintable(text);
            EXPECT_GE(segment.length, 1) << qPrintable(text);
            next = segment.end();
        }
        if (!source.fSegmentBlockArray().isEmpty()) {
            EXPECT_EQ(next, rows) << qPrintable(text);
        }
    }
    // The pieces are chosen so that a fair share of the texts are valid sources.
    EXPECT_GT(parsed, 400);
}

} // namespace

namespace {

QString repeatedRow(qint64 fields)
{
    QString row;
    row.reserve(fields * 2);
    for (qint64 i = 0; i < fields; ++i)
        row += i == 0 ? QStringLiteral("1") : QStringLiteral(" 1");
    return row;
}

} // namespace

TEST(DataSourceParseRobustness, SeriesBeyondTheBoundAreRefusedOverTheFirstRow)
{
    // One row of a million numbers, and a thousand columns over a thousand segments, each
    // made the check take most of a gigabyte for a two-megabyte text.
    PLScopedPrefs prefs;
    platform::ScopedScriptedAlerts alerts;
    const QString wide = repeatedRow(1000000) + QStringLiteral("\n");
    QString segmented;
    for (int s = 0; s < 1000; ++s)
        segmented += repeatedRow(1000) + QStringLiteral("\n#break\n");
    const QString columns = repeatedRow(PLDataSource::kMaxSeriesCount + 2) + QStringLiteral("\n");
    for (const QString* text : std::initializer_list<const QString*> { &wide, &segmented, &columns }) {
        alerts->clear();
        PLDataSource source(*text);
        bool useFread = false;
        EXPECT_EQ(source.textToDoubleUseFread(useFread, false), PLDataCode::kTooManySeries);
        EXPECT_EQ(source.fNPlotData(), 0);
        EXPECT_EQ(source.fTBlockCount(), 0);
        EXPECT_LE(source.fHeaderContainer().size(), 1) << "no header entries per refused curve";
        EXPECT_EQ(source.fErrRange().location, 0);
        EXPECT_EQ(source.fErrRange().length, text->indexOf(u'\n'));
        ASSERT_EQ(alerts->shown().size(), 1u);
        EXPECT_TRUE(alerts->shown()[0].text.contains(QStringLiteral("too many columns")))
            << alerts->shown()[0].title.toStdString() << "/" << alerts->shown()[0].text.toStdString();
    }
}

TEST(DataSourceParseRobustness, EveryColumnsExtremesOfAWideSourceAtTheBound)
{
    // Two rows of as many curves as one source may give: the check passes and every
    // column's extremes are read (this took half a minute when each column asked every
    // curve for its error-bar pair).
    PLScopedPrefs prefs;
    platform::ScopedScriptedAlerts alerts;
    const qint64 columns = PLDataSource::kMaxSeriesCount + 1; // X and the curves
    QString first;
    QString second;
    for (qint64 c = 0; c < columns; ++c) {
        first += (c ? QStringLiteral(" ") : QString()) + QString::number(c);
        second += (c ? QStringLiteral(" ") : QString()) + QString::number(-c);
    }
    PLDataSource source(first + QStringLiteral("\n") + second + QStringLiteral("\n"));
    bool useFread = false;
    ASSERT_EQ(source.textToDoubleUseFread(useFread, true), 0);
    ASSERT_EQ(source.fNPlotData(), PLDataSource::kMaxSeriesCount);
    for (qint64 c = 0; c < columns; ++c) {
        double hi = 0, lo = 0;
        ASSERT_TRUE(source.fColumnDataMax(hi, lo, c)) << c;
        ASSERT_EQ(hi, double(c)) << c;
        ASSERT_EQ(lo, -double(c)) << c;
    }
}
