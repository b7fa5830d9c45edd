// The result text of an expression table: the header block, each column format, the
// second axis line, segment breaks, delimiters and quoted labels, as golden strings.
#include "app/windows/PLCalcResultText.h"
#include "language/expsource/PLExpSource.h"
#include "shared/PLScopedPrefs.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

QVariantMap curve(const QString& label, int symbolLine = 2, int axis = 0)
{
    return { { sDataLabelIndex, label }, { sSymbolLineIndex, symbolLine }, { sYScaleIndex, axis } };
}

// A computed table as the engine leaves it: rows of X and nParam values.
struct Table {
    QString program = QStringLiteral("x=1:2\ny=2x\n");
    qint64 nParam = 1;
    QList<double> values { 1, 2, 2, 4 };
    QList<QVariantMap> curves { curve(QStringLiteral("Y")) };
    QList<int> formats { 0, 0 };
    QList<platform::Range> segments;
    qint64 xDataType = 0;
    QStringList texts;
};

std::unique_ptr<PLExpSource> source(const Table& t)
{
    auto s = std::make_unique<PLExpSource>();
    s->setFDataBlockStrWithTerm(t.program);
    s->setFNPlotData(t.nParam);
    s->setFTBlockCount(t.values.size() / (t.nParam + 1));
    s->setFTBlockDataArray(t.values);
    s->setFHeaderContainer(t.curves);
    s->setFFmtHeaderContainer(t.formats);
    s->setFSegmentBlockArray(t.segments);
    s->setFXDataType(t.xDataType);
    s->setFTextDataArray(t.texts);
    return s;
}

PLCalcResultOptions bare()
{
    PLCalcResultOptions o;
    o.plusHeader = false;
    o.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    return o;
}

TEST(CalcResultText, DefaultsWriteTheProgramAsCommentsThenCountsLabelsAndRows)
{
    PLScopedPrefs prefs;
    PLCalcResultOptions options = PLCalcResultOptions::fromPrefs();
    EXPECT_TRUE(options.plusHeader);
    EXPECT_FALSE(options.commaDelimiter);
    EXPECT_EQ(options.figures, 7);
    EXPECT_TRUE(options.quoteLabels);
    EXPECT_EQ(PLCalcResultText::transResults(*source({}), options).toStdString(),
        "! \n"
        "! x=1:2\n"
        "! y=2x\n"
        "! \n"
        "! Variable loop count: 2\n"
        "! Parameter count: 1\n"
        "! \n"
        "%label \"Y\"\n"
        "%symbol l\n"
        " 1.000000e+00  2.000000e+00\n"
        " 2.000000e+00  4.000000e+00\n");
}

TEST(CalcResultText, HeaderLinesForProgramEndsAxesSymbolsAndNoCurves)
{
    struct Case {
        const char* name;
        Table table;
        const char* expectedHeader; // the text before the first data line
    };
    Table noFinalLineFeed;
    noFinalLineFeed.program = QStringLiteral("x=1:2");
    Table secondAxis;
    secondAxis.nParam = 2;
    secondAxis.values = { 1, 2, 3 };
    secondAxis.curves = { curve(QStringLiteral("a"), 0, 0), curve(QStringLiteral("b"), 1, 1) };
    secondAxis.formats = { 0, 0, 0 };
    Table noCurves;
    noCurves.nParam = 0;
    noCurves.values = { 1, 2 };
    noCurves.curves = {};
    noCurves.formats = { 0 };
    Table segmentLabels;
    segmentLabels.values = { 1, 2, 2, 4 };
    segmentLabels.segments = { { 0, 1 }, { 1, 1 } };
    segmentLabels.curves = { curve(QStringLiteral("A"), -1) };
    segmentLabels.curves[0].insert(PLDataSource::segmentKey(sDataLabelIndex, 1), QStringLiteral("B"));
    const std::vector<Case> cases = {
        { "program without final line feed", noFinalLineFeed,
            "! \n! x=1:2\n! \n! Variable loop count: 2\n! Parameter count: 1\n! \n%label \"Y\"\n%symbol "
            "l\n" },
        { "a curve on the second axis", secondAxis,
            "! \n! x=1:2\n! y=2x\n! \n! Variable loop count: 1\n! Parameter count: 2\n! \n"
            "%label \"a\" \"b\"\n%symbol s b\n%yscale 1 2\n" },
        { "no curves", noCurves,
            "! \n! x=1:2\n! y=2x\n! \n! Variable loop count: 2\n! Parameter count: 0\n! \n%label \n%symbol "
            "\n" },
        { "segment labels", segmentLabels,
            "! \n! x=1:2\n! y=2x\n! \n! Variable loop count: 2\n! Parameter count: 1\n! \n%label "
            "\"A\":\"B\"\n%symbol b\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PLCalcResultOptions options = bare();
        options.plusHeader = true;
        const QString text = PLCalcResultText::transResults(*source(c.table), options);
        EXPECT_EQ(text.left(text.indexOf(QStringLiteral("\n "), text.indexOf(QStringLiteral("%symbol"))) + 1)
                      .toStdString(),
            c.expectedHeader);
    }
}

TEST(CalcResultText, EachFormatLetterWritesItsColumn)
{
    struct Case {
        const char* name;
        int code;
        QList<double> column; // the Y values; X is 1, 2, ...
        const char* firstValue;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<Case> cases = {
        { "e", 0, { 12.5 }, " 1.250000e+01" },
        { "f three digits", 1, { 123.456 }, " 123.4560" },
        { "f small", 1, { 0.05 }, "  0.05000000" },
        { "f all zero", 1, { 0.0 }, " 0.000000" },
        { "f exponent 7 falls back", 1, { 1.5e7 }, " 1.500000e+07" },
        { "f below 1e-3 falls back", 1, { 0.0005 }, " 5.000000e-04" },
        { "f non-finite", 1, { inf, 2.0 }, "          inf" },
        { "f NaN next to numbers", 1, { std::numeric_limits<double>::quiet_NaN(), 2.0 }, "          nan" },
        { "d", 2, { 123.4 }, " 123" },
        { "d below one", 2, { 0.7 }, " 1" },
        { "d exponent 10 falls back", 2, { 2e10 }, " 2.000000e+10" },
        { "y grouped in width 10", 3, { 1234567.4, 1.2e6 }, " 1,234,567" },
        { "s on a value column", 4, { 3.0 }, " 3.000000e+00" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Table t;
        t.values.clear();
        for (int i = 0; i < c.column.size(); ++i)
            t.values << i + 1 << c.column.at(i);
        t.formats = { 0, c.code };
        const QString text = PLCalcResultText::transResults(*source(t), bare());
        // The X value takes the first 13 characters and the delimiter the 14th.
        EXPECT_EQ(text.section(u'\n', 0, 0).mid(14).toStdString(), c.firstValue);
    }
}

TEST(CalcResultText, TextLabelsAreQuotedOnRequest)
{
    Table t;
    t.xDataType = 3;
    t.formats = { 4, 2 };
    t.texts = { QStringLiteral("Jan"), QStringLiteral("Feb") };
    PLCalcResultOptions options = bare();
    EXPECT_EQ(PLCalcResultText::transResults(*source(t), options).toStdString(), "\"Jan\"  2\n\"Feb\"  4\n");
    options.quoteLabels = false;
    EXPECT_EQ(PLCalcResultText::transResults(*source(t), options).toStdString(), "Jan  2\nFeb  4\n");
    options.plusHeader = true;
    EXPECT_TRUE(PLCalcResultText::transResults(*source(t), options)
                    .contains(QStringLiteral("%symbol l\n%xstrings\nJan")));
}

TEST(CalcResultText, SegmentsAreSeparatedByBreaksAndCommasDelimit)
{
    Table t;
    t.values = { 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7 };
    t.formats = { 2, 2 };
    t.segments = { { 0, 3 }, { 3, 4 } };
    EXPECT_EQ(PLCalcResultText::transResults(*source(t), bare()).toStdString(),
        " 1  1\n 2  2\n 3  3\n#break\n 4  4\n 5  5\n 6  6\n 7  7\n");
    t.segments = { { 0, 7 } };
    EXPECT_FALSE(PLCalcResultText::transResults(*source(t), bare()).contains(QStringLiteral("#break")));

    Table e;
    PLCalcResultOptions options = bare();
    options.commaDelimiter = true;
    EXPECT_EQ(PLCalcResultText::transResults(*source(e), options).toStdString(),
        " 1.000000e+00, 2.000000e+00\n 2.000000e+00, 4.000000e+00\n");
    options.plusHeader = true;
    EXPECT_TRUE(PLCalcResultText::transResults(*source(e), options)
                    .contains(QStringLiteral("%label,\"Y\"\n%symbol,l\n")));
}

TEST(CalcResultText, LabelTextIsNeverReadAsAFormat)
{
    Table t;
    t.xDataType = 3;
    t.formats = { 4, 0 };
    t.texts = { QStringLiteral("%s%n%x"), QStringLiteral("%@") };
    t.curves = { curve(QStringLiteral("%d%n")) };
    PLCalcResultOptions options = bare();
    options.plusHeader = true;
    const QString text = PLCalcResultText::transResults(*source(t), options);
    EXPECT_TRUE(text.contains(QStringLiteral("%label \"%d%n\"\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\"%s%n%x\"  2.000000e+00\n\"%@\"  4.000000e+00\n")));
}

} // namespace
