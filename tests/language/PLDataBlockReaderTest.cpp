// The data-row grammar, histogram classes and date fields, read straight from text: codes,
// exact error ranges, values, labels and segments.
#include "language/datasource/PLDataBlockReader.h"
#include "language/datasource/PLDataSource.h"
#include "language/datasource/PLDateFieldReader.h"
#include "language/datasource/PLSourceCodes.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/Progress.h"

#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <vector>

namespace {

using Kind = PLDataBlockReader::Kind;
using Segments = std::vector<std::pair<std::int64_t, std::int64_t>>;

QString withEnd(const char* text)
{
    return QString::fromUtf8(text) + QChar(u'\x04');
}

struct GrammarCase {
    const char* text;
    Kind kind;
    int code;
    std::int64_t location; // error range, or ignored on success
    std::int64_t length;
};

class DataRowGrammar : public ::testing::TestWithParam<GrammarCase> { };

TEST_P(DataRowGrammar, GivesCodeAndRange)
{
    const GrammarCase& c = GetParam();
    PLDataBlockReader reader(withEnd(c.text));
    PLDataBlockReader::Result result;
    EXPECT_EQ(reader.readRows(c.kind, 0, result), c.code) << c.text;
    if (c.code != 0) {
        EXPECT_EQ(result.errorLocation, c.location) << c.text;
        EXPECT_EQ(result.errorLength, c.length) << c.text;
        EXPECT_TRUE(result.values.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DataRowGrammar,
    ::testing::Values(GrammarCase { "1 2\n3 4", Kind::Numbers, 0, 0, 0 },
        GrammarCase { "1,2\n3,\t4\n", Kind::Numbers, 0, 0, 0 },
        GrammarCase { "1 2\n3", Kind::Numbers, -125, 4, 1 },
        GrammarCase { "1 2\n  3 4 5 ! c", Kind::Numbers, -125, 6, 5 },
        GrammarCase { "1,2,\n", Kind::Numbers, -134, 3, 1 },
        GrammarCase { "1,2, \t! c", Kind::Numbers, -134, 3, 1 },
        GrammarCase { "1,,2", Kind::Numbers, -134, 2, 1 }, GrammarCase { "1 ,2", Kind::Numbers, -134, 2, 1 },
        GrammarCase { "1a", Kind::Numbers, -134, 1, 1 }, GrammarCase { "1-2", Kind::Numbers, -134, 1, 1 },
        GrammarCase { "012", Kind::Numbers, -134, 1, 1 }, GrammarCase { "1.\n", Kind::Numbers, -136, 0, 2 },
        GrammarCase { "2 1e", Kind::Numbers, -136, 2, 2 },
        GrammarCase { "1 1e400", Kind::Numbers, -133, 2, 5 },
        GrammarCase { "1\r\n2", Kind::Numbers, -134, 1, 1 },
        GrammarCase { "#break\n1", Kind::Numbers, -134, 0, 1 },
        GrammarCase { "1\n#brk\n2", Kind::Numbers, -138, 2, 4 },
        GrammarCase { "1\n#break x\n2", Kind::Numbers, -134, 9, 1 },
        GrammarCase { "1\n2 #break", Kind::Numbers, -134, 4, 1 },
        GrammarCase { "! only\n\n  ! comments", Kind::Numbers, -132, 20, 0 },
        GrammarCase { "", Kind::Numbers, -132, 0, 0 }, GrammarCase { "A\nB", Kind::Labels, -122, 1, 1 },
        GrammarCase { "A 1\nB x", Kind::Labels, -136, 6, 0 },
        GrammarCase { "\"a b\"x 1", Kind::Labels, -134, 5, 1 },
        GrammarCase { "1 2", Kind::Scatter, -122, 3, 0 },
        GrammarCase { "#a 1 2\n#b 3 4", Kind::Scatter, -138, 7, 2 },
        GrammarCase { "\n#break\n1", Kind::Numbers, -134, 1, 1 }));

TEST(DataRows, NumbersFillRowsAndSegments)
{
    struct Case {
        const char* text;
        QList<double> values;
        std::int64_t rows, fields;
        Segments segments;
    };
    const Case cases[] = {
        { "1 2\n3 4", { 1, 2, 3, 4 }, 2, 2, { { 0, 2 } } },
        { "5\n7\n", { 5, 7 }, 2, 1, { { 0, 2 } } },
        { "1 2\n#break\n3 4", { 1, 2, 3, 4 }, 2, 2, { { 0, 1 }, { 1, 1 } } },
        { "\n\n#break\n1\n#break\n#break\n2\n#break\n", { 1, 2 }, 2, 1, { { 0, 1 }, { 1, 1 } } },
        { "-0.5e-3 +.5\t.25,-0\n", { -0.0005, 0.5, 0.25, -0.0 }, 1, 4, { { 0, 1 } } },
        { "1 2 ! note, with commas\n! c\n3 4!c", { 1, 2, 3, 4 }, 2, 2, { { 0, 2 } } },
    };
    for (const Case& c : cases) {
        PLDataBlockReader reader(withEnd(c.text));
        PLDataBlockReader::Result r;
        ASSERT_EQ(reader.readRows(Kind::Numbers, 0, r), 0) << c.text;
        EXPECT_EQ(r.values, c.values) << c.text;
        EXPECT_EQ(r.rows, c.rows) << c.text;
        EXPECT_EQ(r.fields, c.fields) << c.text;
        EXPECT_EQ(r.segments, c.segments) << c.text;
    }
}

TEST(DataRows, ReadingStartsAtTheGivenIndexAndBreakNeedsALineStart)
{
    // "#" at index 0 or 1 is never a segment break; after a header line it is.
    PLDataBlockReader reader(withEnd("H\n#break\n1\n#break\n2"));
    PLDataBlockReader::Result r;
    ASSERT_EQ(reader.readRows(Kind::Numbers, 2, r), 0);
    EXPECT_EQ(r.segments, (Segments { { 0, 1 }, { 1, 1 } }));
}

TEST(DataRows, LabelsCountPositionsPerSegment)
{
    PLDataBlockReader reader(withEnd("A 1\n\"B b\" 2\n#break\nC!x 3"));
    PLDataBlockReader::Result r;
    ASSERT_EQ(reader.readRows(Kind::Labels, 0, r), 0);
    EXPECT_EQ(r.values, (QList<double> { 0, 1, 1, 2, 0, 3 }));
    EXPECT_EQ(r.labels, QStringList({ "A", "B b", "C!x" }));
    EXPECT_EQ(r.segments, (Segments { { 0, 2 }, { 2, 1 } }));
}

TEST(DataRows, ScatterKeepsNamedColumnsInXYOrder)
{
    PLDataBlockReader reader(withEnd("p 1 10 100\nq 2 20 200\n"));
    PLDataBlockReader::Result r;
    reader.setScatterColumns(0, 2, 1, 3);
    ASSERT_EQ(reader.readRows(Kind::Scatter, 0, r), 0);
    EXPECT_EQ(r.values, (QList<double> { 10, 1, 100, 20, 2, 200 }));
    EXPECT_EQ(r.labels, QStringList({ "p", "q" }));
    EXPECT_EQ(r.valuesPerRow, 3);

    // A label column that is also a number column gets the number's text.
    PLDataBlockReader numeric(withEnd("1.25 3\n2 4"));
    numeric.setScatterColumns(0, 0, 1, -1);
    numeric.setNumberLabelFormatter([](double v) { return QString::number(v * 2); });
    ASSERT_EQ(numeric.readRows(Kind::Scatter, 0, r), 0);
    EXPECT_EQ(r.values, (QList<double> { 1.25, 3, 2, 4 }));
    EXPECT_EQ(r.labels, QStringList({ "2.5", "4" }));
}

TEST(Histogram, ClassesMeetExactlyAndOutsideValuesAreLeftOut)
{
    struct Case {
        const char* text;
        double minimum, maximum, classes;
        QList<double> values;
    };
    const Case cases[] = {
        { "0.5 1.5 2.5 3", 0, 3, 3, { 0.5, 1, 1.5, 1, 2.5, 1 } },
        { "-1, 0 0\n1.5 ! 9\n2.999", 0, 3, 3, { 0.5, 2, 1.5, 1, 2.5, 1 } },
        // The start of class 3 is 3 x 0.1, just above 0.3: the value is counted once, in
        // class 2.
        { "0.3", 0, 1, 10,
            { 0.05, 0, 0.15, 0, 0.25, 1, 0.35, 0, 0.45, 0, 0.55, 0, 0.65, 0, 0.75, 0, 0.85, 0, 0.95, 0 } },
    };
    for (const Case& c : cases) {
        PLDataBlockReader reader(withEnd(c.text));
        PLDataBlockReader::Result r;
        ASSERT_EQ(reader.readHistogram(0, c.minimum, c.maximum, c.classes, r), 0) << c.text;
        ASSERT_EQ(r.values.size(), c.values.size()) << c.text;
        for (qsizetype i = 0; i < c.values.size(); ++i)
            EXPECT_NEAR(r.values[i], c.values[i], 1e-12) << c.text << " at " << i;
        EXPECT_TRUE(r.segments.empty());
    }
}

TEST(Histogram, EveryValueOnABoundaryCountsOnce)
{
    // Ten classes of 0.1 over [0, 1): each of 0.0 ... 0.9 must land in exactly one class.
    QString text;
    for (int i = 0; i < 10; ++i)
        text += QString::number(i / 10.0) + ' ';
    PLDataBlockReader reader(text + QChar(u'\x04'));
    PLDataBlockReader::Result r;
    ASSERT_EQ(reader.readHistogram(0, 0, 1, 10, r), 0);
    double total = 0;
    for (qsizetype i = 1; i < r.values.size(); i += 2)
        total += r.values[i];
    EXPECT_EQ(total, 10);
}

TEST(Histogram, Faults)
{
    struct Case {
        const char* text;
        int code;
        std::int64_t location, length;
    };
    const Case cases[] = {
        { "1 # 2", -134, 2, 1 },
        { "1,,2", -134, 2, 1 },
        { "1a", -134, 1, 1 },
        { "! none\n", -132, 7, 0 },
        { "1 2.", -136, 2, 2 },
    };
    for (const Case& c : cases) {
        PLDataBlockReader reader(withEnd(c.text));
        PLDataBlockReader::Result r;
        EXPECT_EQ(reader.readHistogram(0, 0, 3, 3, r), c.code) << c.text;
        EXPECT_EQ(r.errorLocation, c.location) << c.text;
        EXPECT_EQ(r.errorLength, c.length) << c.text;
    }
}

// Long texts are read in pieces on several threads. Whatever the text and wherever the
// pieces meet, the result is the one pass's: the same values, rows and segments, or the
// same first fault at the same place.
TEST(DataRows, PiecesReadAsOnePass)
{
    const char* twists[] = { "", "1 x\n", "1 2 3\n", "5\n", "1,\n", "1 ,2\n", "#brk\n", "#break\n",
        "#break\n#break\n", "#break x\n", "1 1e400\n", "2 1e\n", "\n\n", "! note\n", "3 4 ! c\n", "\r\n",
        "1 2\x04garbage\n", "\x04", "\t-1.5e3,\t.25\n", "#", "x" };
    const char* bodies[] = { "1 2\n", "-3e-2\t10.25 ! c\n\n" };
    struct Split {
        std::int64_t minimum;
        int threads;
    };
    const Split splits[] = { { 1, 2 }, { 1, 5 }, { 3, 8 }, { 7, 3 } };
    auto sameAsOnePass = [&](const QString& text, std::int64_t start) {
        PLDataBlockReader single(text);
        single.setPieces(std::int64_t(1) << 40, 1);
        PLDataBlockReader::Result expected;
        const int expectedCode = single.readRows(Kind::Numbers, start, expected);
        for (const Split& split : splits) {
            SCOPED_TRACE(testing::Message() << "pieces of " << split.minimum << " on " << split.threads);
            PLDataBlockReader pieces(text);
            pieces.setPieces(split.minimum, split.threads);
            PLDataBlockReader::Result r;
            ASSERT_EQ(pieces.readRows(Kind::Numbers, start, r), expectedCode);
            EXPECT_EQ(r.errorLocation, expected.errorLocation);
            EXPECT_EQ(r.errorLength, expected.errorLength);
            EXPECT_EQ(r.values, expected.values);
            EXPECT_EQ(r.rows, expected.rows);
            EXPECT_EQ(r.fields, expected.fields);
            EXPECT_EQ(r.valuesPerRow, expected.valuesPerRow);
            EXPECT_EQ(r.segments, expected.segments);
        }
    };
    int failures = 0;
    for (const char* body : bodies) {
        for (const char* twist : twists) {
            for (int rows = 1; rows <= 6; ++rows) {
                for (int at = 0; at <= rows; ++at) {
                    QString text;
                    for (int k = 0; k < rows; ++k) {
                        if (k == at)
                            text += QString::fromUtf8(twist);
                        text += QString::fromUtf8(body);
                    }
                    if (at == rows)
                        text += QString::fromUtf8(twist);
                    SCOPED_TRACE(text.toStdString());
                    sameAsOnePass(text + QChar(u'\x04'), 0);
                    // A header line before the rows, and a last row without its line end.
                    sameAsOnePass(QStringLiteral("H\n") + text + QStringLiteral("9 9") + QChar(u'\x04'), 2);
                    failures += ::testing::Test::HasFailure();
                    if (failures > 0)
                        return;
                }
            }
        }
    }
}

TEST(DataRows, LongTextsOfNumbersReadInPiecesByDefault)
{
    // Well beyond the default piece length, with a segment break and a fault near the end.
    QString text;
    for (int k = 0; k < 200000; ++k)
        text += QStringLiteral("%1\t%2\n").arg(k).arg(k * 0.5);
    text += QStringLiteral("#break\n1 2\n");
    PLDataBlockReader reader(text + QChar(u'\x04'));
    PLDataBlockReader::Result r;
    ASSERT_EQ(reader.readRows(Kind::Numbers, 0, r), 0);
    EXPECT_EQ(r.rows, 200001);
    EXPECT_EQ(r.values[2 * 123456 + 1], 123456 * 0.5);
    EXPECT_EQ(r.segments, (Segments { { 0, 200000 }, { 200000, 1 } }));
    PLDataBlockReader faulty(text + QStringLiteral("1 2 3") + QChar(u'\x04'));
    ASSERT_EQ(faulty.readRows(Kind::Numbers, 0, r), PLDataCode::kRowWidthDiffers);
    EXPECT_EQ(r.errorLocation, text.size());
    EXPECT_EQ(r.errorLength, 5);
}

// A long read lets the GUI thread's monitor turn the loop. A monitor that goes on changes
// nothing in the result; one that stops ends the read with the cancel code and no values.
TEST(DataRows, LongReadsPollTheMonitorAndStopWhenItSaysSo)
{
    struct Monitor : platform::ProgressMonitor {
        bool goOn = true;
        int asked = 0;
        bool progress(double) override
        {
            ++asked;
            return goOn;
        }
    };
    QString numbers, labels;
    for (int k = 0; k < 20000; ++k) {
        numbers += QStringLiteral("%1 %2\n").arg(k).arg(k * 0.25);
        labels += QStringLiteral("L%1 %2\n").arg(k).arg(k);
    }
    numbers += QChar(u'\x04');
    labels += QChar(u'\x04');
    struct Case {
        const char* what;
        const QString* text;
        Kind kind;
        std::int64_t piece; // read in pieces from this length on
    };
    const Case cases[] = { { "numbers, one pass", &numbers, Kind::Numbers, std::int64_t(1) << 40 },
        { "numbers in pieces", &numbers, Kind::Numbers, 1000 },
        { "labels", &labels, Kind::Labels, std::int64_t(1) << 40 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PLDataBlockReader plain(*c.text);
        PLDataBlockReader::Result expected;
        ASSERT_EQ(plain.readRows(c.kind, 0, expected), 0);
        ASSERT_EQ(expected.rows, 20000);

        Monitor going;
        PLDataBlockReader watched(*c.text);
        watched.setPieces(c.piece, 4);
        PLDataBlockReader::Result r;
        {
            const platform::ProgressScope scope(&going);
            ASSERT_EQ(watched.readRows(c.kind, 0, r), 0);
        }
        EXPECT_EQ(r.values, expected.values);
        EXPECT_EQ(r.labels, expected.labels);
        EXPECT_EQ(r.segments, expected.segments);
        // A pass on this thread asks every few thousand rows; pieces only while they run.
        if (c.piece > c.text->size()) {
            EXPECT_GE(going.asked, 4);
        }

        Monitor stopping;
        stopping.goOn = false;
        const platform::ProgressScope scope(&stopping);
        PLDataBlockReader stopped(*c.text);
        stopped.setPieces(c.piece, 4);
        const int code = stopped.readRows(c.kind, 0, r);
        // Pieces that end before the first poll have read everything; what was read is
        // then the whole result.
        if (stopping.asked == 0) {
            EXPECT_EQ(code, 0);
            EXPECT_EQ(r.values, expected.values);
        } else {
            EXPECT_EQ(code, platform::code::Cancelled);
            EXPECT_TRUE(r.values.isEmpty());
        }
        if (c.piece > c.text->size()) {
            EXPECT_EQ(stopping.asked, 1) << "the first poll stops a single pass";
        }
        // A job stopped before stays stopped.
        EXPECT_EQ(PLDataBlockReader(*c.text).readRows(c.kind, 0, r), platform::code::Cancelled);
        EXPECT_EQ(PLDataBlockReader(*c.text).readHistogram(0, 0, 10, 5, r), platform::code::Cancelled);
    }
}

TEST(DataRowNumbers, AgreeWithTheSourceScanner)
{
    // The row reader has its own fast number scanner; it must end, fail and convert
    // exactly as the source's scanner does.
    const char* texts[] = { "0", "-0", "+.5", ".25e-3", "012", "1.", "1e", "1e+", "-", "+x", "7E7x", "1.5.2",
        "1e400", "-1e400", "4e-400", "123456789012345678901234", "0.1", "9007199254740993",
        "1.7976931348623157e308", "2.5e-308", "00", ".e1" };
    for (const char* text : texts) {
        const QString withMark = withEnd(text);
        PLDataSource source(QString::fromUtf8(text));
        qsizetype expectedEnd = 1;
        double expected = -99.0;
        const int expectedCode = source.numAtIndex(expectedEnd, source.charAt(0), false, expected, true);
        std::int64_t end = 0;
        double value = -99.0;
        const int code = PLDataBlockReader::scanNumber(
            reinterpret_cast<const char16_t*>(withMark.constData()), end, value, true);
        EXPECT_EQ(code, expectedCode) << text;
        EXPECT_EQ(end, expectedEnd) << text;
        if (code != -136) {
            EXPECT_EQ(value, expected) << text;
        }
    }
}

TEST(DataRowNumbers, ShortNumbersAreCorrectlyRounded)
{
    std::mt19937_64 random(7);
    std::uniform_int_distribution<int> digit(0, 9), length(1, 19), exponent(-30, 30);
    for (int n = 0; n < 20000; ++n) {
        std::string text = std::to_string(1 + digit(random) % 9);
        const int digits = length(random);
        const int point = std::uniform_int_distribution<int>(1, digits)(random);
        for (int d = 1; d < digits; ++d) {
            if (d == point)
                text += '.';
            text += char('0' + digit(random));
        }
        if (n % 3 == 0)
            text += "e" + std::to_string(exponent(random));
        double expected = 0.0;
        platform::parseDoublePrefix(text.data(), text.data() + text.size(), expected);
        const QString withMark = withEnd(text.c_str());
        std::int64_t end = 0;
        double value = 0.0;
        ASSERT_EQ(PLDataBlockReader::scanNumber(
                      reinterpret_cast<const char16_t*>(withMark.constData()), end, value, true),
            0)
            << text;
        ASSERT_EQ(value, expected) << text;
    }
}

TEST(Histogram, HugeBoundsDoNotBreakTheCount)
{
    PLDataBlockReader reader(withEnd("1e308 -1e308 0"));
    PLDataBlockReader::Result r;
    ASSERT_EQ(reader.readHistogram(0, -1.5e308, 1.5e308, 3, r), 0);
    EXPECT_EQ(r.rows, 3);
    // Each value in its own class, every class middle a finite number.
    const double expected[] = { -1e308, 1, 0, 1, 1e308, 1 };
    ASSERT_EQ(r.values.size(), qsizetype(std::size(expected)));
    for (qsizetype n = 0; n < r.values.size(); n += 2) {
        EXPECT_NEAR(r.values[n], expected[n], 1e296) << n;
        EXPECT_EQ(r.values[n + 1], expected[n + 1]) << n;
    }
}

class DateFields : public ::testing::Test {
protected:
    void SetUp() override
    {
        UErrorCode status = U_ZERO_ERROR;
        savedLocale_ = icu::Locale::getDefault();
        icu::Locale::setDefault(icu::Locale("en_US"), status);
        icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("UTC"));
    }
    void TearDown() override
    {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(savedLocale_, status);
    }
    icu::Locale savedLocale_;
};

TEST_F(DateFields, UnitsCountFromTheFirstRowOfEachParse)
{
    struct Case {
        std::int64_t item, unit;
        const char* text;
        QList<double> values;
    };
    const Case cases[] = {
        { 0, PLDateFieldReader::Sec, "20/01/05-10:00:00 1\n20/01/05-10:01:30 2", { 0, 1, 90, 2 } },
        { 1, PLDateFieldReader::Min, "20/01/05-10:00 1\n20/01/06-00:30 2", { 600, 1, 1470, 2 } },
        { 3, PLDateFieldReader::Hour, "2020/01/05-06:00:00 1", { 6, 1 } },
        { 5, PLDateFieldReader::Day, "2020/01/05 1\n2020/03/01,2", { 0, 1, 56, 2 } },
        { 6, PLDateFieldReader::Day, "05-Jan-20 1", { 0, 1 } },
        { 7, PLDateFieldReader::Day, "Jan-05-20 1", { 0, 1 } },
        { 5, PLDateFieldReader::Month, "2020/01/16 1\n2020/02/01 2\n2021/01/01 3",
            { 15.0 / 31, 1, 1, 2, 12, 3 } },
        { 5, PLDateFieldReader::Year, "2020/07/02 1\n2021/01/01 2", { 2020 + 183.0 / 366, 1, 2021, 2 } },
        // Locale styles read to the line's end, then scanning goes on after the date.
        { 27, PLDateFieldReader::Hour, "1/5/20, 10:00 AM 1\n1/6/20, 1:30 PM 2", { 10, 1, 37.5, 2 } },
        { 24, PLDateFieldReader::Day, "Jan 5, 2020, 10:00 AM 1", { 10.0 / 24, 1 } },
        { 40, PLDateFieldReader::Day, "2020.01.05 1", { 0, 1 } },
    };
    for (const Case& c : cases) {
        PLDateFieldReader dates(c.item, c.item == 40 ? QStringLiteral("yyyy.MM.dd") : QString(), c.unit);
        PLDataBlockReader reader(withEnd(c.text));
        reader.setDateReader(&dates);
        PLDataBlockReader::Result r;
        ASSERT_EQ(reader.readRows(Kind::Dates, 0, r), 0) << c.text;
        ASSERT_EQ(r.values.size(), c.values.size()) << c.text;
        for (qsizetype i = 0; i < c.values.size(); ++i)
            EXPECT_NEAR(r.values[i], c.values[i], 1e-9) << c.text << " at " << i;
    }
}

TEST_F(DateFields, DaysAreCalendarDaysOfTheLocalZone)
{
    // Across the change to summer time a local calendar day has 23 hours.
    icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("America/New_York"));
    PLDateFieldReader dates(5, QString(), PLDateFieldReader::Day);
    PLDataBlockReader reader(withEnd("2020/03/07 1\n2020/03/09 2"));
    reader.setDateReader(&dates);
    PLDataBlockReader::Result r;
    ASSERT_EQ(reader.readRows(Kind::Dates, 0, r), 0);
    EXPECT_NEAR(r.values[2], 47.0 / 24, 1e-12);
    icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("UTC"));
}

TEST_F(DateFields, EachReaderHasItsOwnBase)
{
    PLDateFieldReader first(5, QString(), PLDateFieldReader::Day);
    PLDateFieldReader second(5, QString(), PLDateFieldReader::Day);
    double v = 0;
    const std::u16string a = u"2020/01/05", b = u"2021/01/05";
    ASSERT_EQ(first.readDate(a.data(), std::int64_t(a.size()), v), 10);
    ASSERT_EQ(second.readDate(b.data(), std::int64_t(b.size()), v), 10);
    EXPECT_EQ(v, 0);
    ASSERT_EQ(first.readDate(b.data(), std::int64_t(b.size()), v), 10);
    EXPECT_EQ(v, 366);
}

TEST_F(DateFields, Faults)
{
    struct Case {
        const char* text;
        int code;
        std::int64_t location, length;
    };
    const Case cases[] = {
        { "hello 1", -135, 0, 5 },
        { "2020/01/05x 1", -134, 10, 1 },
        { "2020/01/05", -122, 10, 0 },
        { "2020/01/05 1\n2020/01/06 +x", -136, 24, 1 },
    };
    for (const Case& c : cases) {
        PLDateFieldReader dates(5, QString(), PLDateFieldReader::Day);
        PLDataBlockReader reader(withEnd(c.text));
        reader.setDateReader(&dates);
        PLDataBlockReader::Result r;
        EXPECT_EQ(reader.readRows(Kind::Dates, 0, r), c.code) << c.text;
        EXPECT_EQ(r.errorLocation, c.location) << c.text;
        EXPECT_EQ(r.errorLength, c.length) << c.text;
    }
}

} // namespace
