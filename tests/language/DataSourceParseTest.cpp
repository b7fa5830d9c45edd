// Parsing whole data sources: every header keyword with its faults (code and exact
// range), the header container defaults, each data kind with segments and error bars,
// indexation, and the alert and error selection of a fault.
#include "platform/runtime/Alerts.h"
#include "platform/runtime/NotificationCenter.h"
#include "shared/PLAlerts.h"
#include "language/datasource/PLDataSource.h"
#include "shared/PLPrefKeys.h"
#include "shared/PLPrefModel.h"
#include "shared/PLScopedPrefs.h"
#include "platform/runtime/Strings.h"

#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <gtest/gtest.h>

namespace {

class DataSourceParse : public ::testing::Test {
protected:
    void SetUp() override
    {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale("en_US"), status);
        icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("UTC"));
    }

    // Parses with alerts suppressed.
    static int parse(PLDataSource& source, const char* text)
    {
        source.setFDataBlockStrWithTerm(QString::fromUtf8(text));
        bool useFread = true;
        const int code = source.textToDoubleUseFread(useFread, true);
        EXPECT_FALSE(useFread);
        return code;
    }

    static QVariant value(const PLDataSource& s, qint64 row, const QString& key, qint64 segment = 0)
    {
        return s.fHeaderContainerElementAtRow(row, PLDataSource::segmentKey(key, segment));
    }

    PLScopedPrefs prefs_;
    platform::ScopedScriptedAlerts alerts_;
};

struct FaultCase {
    const char* text;
    int code;
    qsizetype location, length;
};

void PrintTo(const FaultCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

class HeaderFaults : public DataSourceParse, public ::testing::WithParamInterface<FaultCase> { };

TEST_P(HeaderFaults, GiveCodeAndRange)
{
    const FaultCase& c = GetParam();
    PLDataSource source;
    EXPECT_EQ(parse(source, c.text), c.code);
    EXPECT_EQ(source.fErrRange(), (platform::Range { c.location, c.length }));
    EXPECT_EQ(source.fNPlotData(), 0);
    EXPECT_EQ(source.fTBlockCount(), 0);
    EXPECT_TRUE(source.fTBlockDataArray().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Keywords, HeaderFaults,
    ::testing::Values(
        // The end of the header and unknown words.
        FaultCase { "CHOICE 1\n\n! note", -132, 16, 0 }, FaultCase { "CHOICE 1\n_END_", -132, 14, 0 },
        FaultCase { "_END_\n", -132, 6, 0 }, FaultCase { "Choice 1\n1 2", -126, 0, 6 },
        FaultCase { "choice 1\n1 2", -134, 0, 1 }, FaultCase { "E 1\n1", -126, 0, 1 },
        FaultCase { "Q 1\n1", -134, 0, 1 }, FaultCase { "  x\n", -134, 2, 1 },
        FaultCase { "_END \n1", -126, 0, 4 }, FaultCase { "_END_ x\n1", -116, 6, 1 },
        FaultCase { "_END_,\n1", -116, 5, 1 },
        // CHOICE
        FaultCase { "CHOICE 1 ,0\n1 2", -118, 9, 1 }, FaultCase { "CHOICE\n1 2", -127, 6, 1 },
        FaultCase { "CHOICE 1,0,\n1 2", -118, 10, 1 }, FaultCase { "CHOICE 2\n1", -118, 7, 1 },
        FaultCase { "CHOICE 10\n1", -118, 8, 1 }, FaultCase { "CHOICE  ! c\n1", -127, 8, 1 },
        // Keywords without parameters
        FaultCase { "D ,\n1", -131, 2, 1 }, FaultCase { "D,\n1", -131, 1, 1 },
        FaultCase { "INDEX 1\n1", -120, 6, 1 }, FaultCase { "YS2 1\n1", -129, 4, 1 },
        // DT
        FaultCase { "DT x\n1", -130, 3, 1 }, FaultCase { "DT\n1", -127, 2, 1 },
        FaultCase { "DT \n1", -127, 3, 1 }, FaultCase { "DT 1.\n1", -136, 3, 2 },
        FaultCase { "DT 1e999\n1", -49, 3, 5 }, FaultCase { "DT 0.5,\n1", -130, 6, 1 },
        FaultCase { "DT .5\n1", -130, 3, 1 },
        // ERRORBARS
        FaultCase { "ERRORBARS (1:2\n1", -119, 14, 1 }, FaultCase { "ERRORBARS (1)\n1", -119, 12, 1 },
        FaultCase { "ERRORBARS (1:-2)\n1", -119, 13, 2 }, FaultCase { "ERRORBARS 1:2\n1", -119, 10, 1 },
        FaultCase { "ERRORBARS\n1", -127, 9, 1 }, FaultCase { "ERRORBARS (1:2:3:4)\n1", -119, 16, 1 },
        FaultCase { "ERRORBARS (1:2),\n1", -119, 15, 1 }, FaultCase { "ERRORBARS (1: 2 )\n1", -119, 15, 1 },
        // HISTOGRAM, its class count capped at 10000
        FaultCase { "HISTOGRAM 0 10 1\n1", -121, 10, 6 }, FaultCase { "HISTOGRAM 0 10\n1", -124, 14, 1 },
        FaultCase { "HISTOGRAM\n1", -127, 9, 1 }, FaultCase { "HISTOGRAM 0 10 3,\n1", -124, 16, 1 },
        FaultCase { "HISTOGRAM 5 1 3\n1", -121, 10, 5 }, FaultCase { "HISTOGRAM 0 1 10001\n1", -121, 10, 9 },
        FaultCase { "HISTOGRAM 0 1 3 x\n1", -124, 16, 1 }, FaultCase { "HISTOGRAM 0x\n1", -124, 11, 1 },
        FaultCase { "HISTOGRAM 0 .5 3\n1", -124, 12, 1 },
        // L, %label
        FaultCase { "L a,,b\n1", -42, 4, 1 }, FaultCase { "L \"a\":b\n1", -42, 5, 1 },
        FaultCase { "L\n1", -127, 1, 1 }, FaultCase { "%label a ,b\n1", -42, 9, 1 },
        // SYMBOL, %symbol
        FaultCase { "SYMBOL s x\n1", -57, 9, 1 }, FaultCase { "SYMBOL 1\n1", -57, 7, 1 },
        FaultCase { "%symbol sl\n1", -57, 8, 2 }, FaultCase { "SYMBOL\n1", -127, 6, 1 },
        // SCATTER
        FaultCase { "SCATTER X:-1\n1", -123, 10, 2 }, FaultCase { "SCATTER Z:1\n1", -123, 8, 1 },
        FaultCase { "SCATTER X1\n1", -123, 8, 2 }, FaultCase { "SCATTER XX:1\n1", -123, 8, 3 },
        FaultCase { "SCATTER X:1,\n1", -123, 11, 1 }, FaultCase { "SCATTER X:a\n1", -123, 10, 1 },
        FaultCase { "SCATTER STR:-2\n1", -123, 12, 2 }, FaultCase { "SCATTER Y:1x\n1", -123, 11, 1 },
        // XDATE
        FaultCase { "XDATE\n1", -127, 5, 1 }, FaultCase { "XDATE 1\n1", -128, 6, 1 },
        FaultCase { "XDATE WEEK\n1", -128, 6, 4 }, FaultCase { "XDATE DAY,\n1", -128, 9, 1 },
        FaultCase { "XDATE DAY PLORG_FMT8\n1", -128, 10, 10 },
        FaultCase { "XDATE DAY STD_FMT_XM\n1", -128, 10, 10 }, FaultCase { "XDATE DAY \"yy\n1", -128, 13, 1 },
        FaultCase { "XDATE DAY PLORG_FMT1,\n1", -128, 20, 1 },
        FaultCase { "XDATE DAY PLORG_FMT1 x\n1", -128, 21, 1 }, FaultCase { "XDATE  \n1", -127, 7, 1 },
        FaultCase { "XDATE DAY , x\n1", -128, 10, 1 },
        // XSTRINGS, %xstrings
        FaultCase { "XSTRINGS V\nA 1", -65, 9, 1 }, FaultCase { "XSTRINGS v x\nA 1", -65, 11, 1 },
        FaultCase { "%xstrings 3\nA 1", -65, 10, 1 },
        // YS, %yscale
        FaultCase { "YS 3\n1", -58, 3, 1 }, FaultCase { "YS\n1", -127, 2, 1 },
        FaultCase { "%yscale 0,,1\n1", -58, 10, 1 },
        // %rangelin, %rangelog
        FaultCase { "%rangelin X (0:10:0)\n1", -60, 13, 6 },
        FaultCase { "%rangelin X (5:1:2)\n1", -60, 13, 5 },
        FaultCase { "%rangelin X (0:1:101)\n1", -60, 13, 7 },
        FaultCase { "%rangelog Y (0:10)\n1", -61, 13, 4 }, FaultCase { "%rangelog Y (2:1)\n1", -61, 13, 3 },
        FaultCase { "%rangelin Y (0:10)\n1", -59, 17, 1 }, FaultCase { "%rangelin Z\n1", -59, 10, 1 },
        FaultCase { "%rangelin X,\n1", -59, 11, 1 }, FaultCase { "%rangelin X [0:1:2]\n1", -59, 12, 1 },
        FaultCase { "%rangelin X (0 :1:2)\n1", -59, 14, 1 },
        FaultCase { "%rangelin X (0:1:2) x\n1", -59, 20, 1 }, FaultCase { "%rangelin\n1", -127, 9, 1 },
        FaultCase { "%rangelin 1\n1", -59, 10, 1 }, FaultCase { "%rangelin X (0:1:1.5)\n1", -59, 18, 1 },
        FaultCase { "%rangelog X (1:1e999)\n1", -49, 15, 5 },
        // %axislabel
        FaultCase { "%axislabel X\n1", -62, 12, 1 }, FaultCase { "%axislabel Q a\n1", -62, 11, 1 },
        FaultCase { "%axislabel X \"abc\n1", -62, 17, 1 }, FaultCase { "%axislabel X a,\n1", -62, 14, 1 },
        FaultCase { "%axislabel\n1", -127, 10, 1 }, FaultCase { "%axislabel X \n1", -62, 13, 1 },
        FaultCase { "%axislabel 5 a\n1", -62, 11, 1 },
        // %symboltype, %linetype
        FaultCase { "%symboltype\n1", -47, 11, 1 }, FaultCase { "%linetype -1\n1", -63, 10, 1 },
        FaultCase { "%linetype a\n1", -63, 10, 1 }, FaultCase { "%symboltype 1:\n1", -136, 12, 2 },
        FaultCase { "%symboltype 99999999999999999999999\n1", -49, 12, 23 },
        FaultCase { "%linetype 1,\n1", -63, 11, 1 }));

TEST_F(DataSourceParse, RestOfLineCheckStartsAtTheKeywordsTerminator)
{
    // As the expression source calls it: the position is one past the terminator.
    struct Case {
        const char* text;
        int code;
        qsizetype end; // the position left on success, or the error location
    };
    const Case cases[] = { { "X\nmore", 0, 1 }, { "X \t! c\nmore", 0, 6 }, { "X ,\n", -99, 2 },
        { "X,", -99, 1 }, { "X", 0, 1 } };
    for (const Case& c : cases) {
        PLDataSource s { QString::fromUtf8(c.text) };
        qsizetype index = 2;
        EXPECT_EQ(s.checkOddCharIndex(index, -99), c.code) << c.text;
        EXPECT_EQ(c.code == 0 ? index : s.fErrRange().location, c.end) << c.text;
    }
}

TEST_F(DataSourceParse, DataTypesAndCurves)
{
    struct Case {
        const char* text;
        qint64 type, curves, rows;
        double dt;
        QList<double> table;
        QList<platform::Range> segments;
    };
    const Case cases[] = {
        { "1 2\n3 4", 0, 1, 2, 0.0, { 1, 2, 3, 4 }, { { 0, 2 } } },
        { "5\n7", 1, 1, 2, 1.0, { 5, 7 }, { { 0, 2 } } },
        { "DT 0.5 ! step\n1 2\n3 4", 1, 2, 2, 0.5, { 1, 2, 3, 4 }, { { 0, 2 } } },
        { "! a comment\n$ another\n\n \t\n1 2\n#break\n3 4", 0, 1, 2, 0.0, { 1, 2, 3, 4 },
            { { 0, 1 }, { 1, 1 } } },
        { "CHOICE 1\n#break\n1 2\n", 0, 1, 1, 0.0, { 1, 2 }, { { 0, 1 } } },
        { "_END_\nCHOICE 1 2", -1, 0, 0, 0.0, {}, {} }, // after _END_ a keyword is data
        { "XSTRINGS\nA 1\nB 2\n#break\nC 3", 3, 1, 3, 0.0, { 0, 1, 1, 2, 0, 3 }, { { 0, 2 }, { 2, 1 } } },
        { "SCATTER\np 1 2\nq 3 4", 2, 1, 2, 0.0, { 1, 2, 3, 4 }, { { 0, 2 } } },
        { "SCATTER STR:-1, X:1 Y:0\n1 2\n3 4", 0, 1, 2, 0.0, { 2, 1, 4, 3 }, { { 0, 2 } } },
        { "SCATTER STR:0 X:1 Y:2 Y2:3\na 1 2 3", 2, 2, 1, 0.0, { 1, 2, 3 }, { { 0, 1 } } },
        { "HISTOGRAM 0, 3, 3\n0.5 1.5,\n2.5 3", 4, 1, 3, 0.0, { 0.5, 1, 1.5, 1, 2.5, 1 }, {} },
        { "XDATE DAY PLORG_FMT5\n2020/01/05 1\n2020/01/07 2", 6, 1, 2, 0.0, { 0, 1, 2, 2 }, { { 0, 2 } } },
        { "XDATE DAY\nXSTRINGS\nA 1", 3, 1, 1, 0.0, { 0, 1 }, { { 0, 1 } } }, // the last type keyword wins
    };
    for (const Case& c : cases) {
        PLDataSource source;
        const int code = parse(source, c.text);
        if (c.type < 0) {
            EXPECT_EQ(code, -134) << c.text;
            EXPECT_EQ(source.fErrRange(), (platform::Range { 6, 1 }));
            continue;
        }
        ASSERT_EQ(code, 0) << c.text << " at " << source.fErrRange().location;
        EXPECT_EQ(source.fXDataType(), c.type) << c.text;
        EXPECT_EQ(source.fNPlotData(), c.curves) << c.text;
        EXPECT_EQ(source.fTBlockCount(), c.rows) << c.text;
        EXPECT_EQ(source.fDtValue(), c.dt) << c.text;
        EXPECT_EQ(source.fTBlockDataArray(), c.table) << c.text;
        EXPECT_EQ(source.fSegmentBlockArray(), c.segments) << c.text;
        EXPECT_EQ(source.fHeaderContainer().size(), c.curves) << c.text;
    }
}

TEST_F(DataSourceParse, LabelsOfTextAndScatterRows)
{
    PLDataSource labels;
    ASSERT_EQ(parse(labels, "%xstrings m\n\"a b\" 1\nc 2"), 0);
    EXPECT_EQ(labels.fXStrLabelOption(), 1);
    EXPECT_EQ(labels.fTextDataArray(), QStringList({ "a b", "c" }));

    // A label column that is also the X column shows the number with its proper decimals.
    PLDataSource scatter;
    ASSERT_EQ(parse(scatter, "SCATTER STR:1\n0 12.5 3\n0 2 4"), 0);
    EXPECT_EQ(scatter.fTextDataArray(), QStringList({ "12.5", "2" }));
}

TEST_F(DataSourceParse, DateItemsAndPatterns)
{
    PLDataSource source;
    ASSERT_EQ(parse(source, "XDATE year\n20/07/02 1"), 0); // the preferences' item 2, yy/MM/dd
    EXPECT_EQ(source.fXDataType(), 5);
    EXPECT_NEAR(source.fTBlockDataArray()[0], 2020 + 183.0 / 366, 1e-9);

    ASSERT_EQ(parse(source, "XDATE DAY \"yyyy.MM.dd\"\n2020.01.05 1\n2020.01.07 2"), 0);
    EXPECT_EQ(source.fDateAndTimeFormatItem(), 40);
    EXPECT_EQ(source.fCustomDateAndTimeFormat(), "yyyy.MM.dd");
    EXPECT_EQ(source.fTBlockDataArray(), (QList<double> { 0, 1, 2, 2 }));

    // Without a format the custom item gives way to the preferences' item.
    ASSERT_EQ(parse(source, "XDATE HOUR\n20/01/05 1"), 0);
    EXPECT_EQ(source.fDateAndTimeFormatItem(), prefs_.model().dateFormatItemNoFromPrefs());
    EXPECT_TRUE(source.fCustomDateAndTimeFormat().isNull());

    ASSERT_EQ(parse(source, "XDATE MIN, STD_FMT_SN\n1/5/20 1"), 0);
    EXPECT_EQ(source.fDateAndTimeFormatItem(), 28);
    ASSERT_EQ(parse(source, "XDATE MONTH PLORG_FMT3\n2020-01-05 1"), -135);
    EXPECT_EQ(source.fErrRange(), (platform::Range { 23, 10 }));

    // Without a format a later parse keeps a fixed item.
    ASSERT_EQ(parse(source, "XDATE SEC\n20/01/05-00:00:00 1\n20/01/05-00:00:10 2"), 0);
    EXPECT_EQ(source.fDateAndTimeFormatItem(), 3);
    EXPECT_EQ(source.fTBlockDataArray(), (QList<double> { 0, 1, 10, 2 }));
    EXPECT_NE(source.dateFormatterOfCurrentFormatItem(), nullptr);
}

TEST_F(DataSourceParse, HeaderContainerValuesPerCurveAndSegment)
{
    PLDataSource s;
    ASSERT_EQ(parse(s,
                  "CHOICE 1 0\nL a \"b\":\"c\"\nYS 2, 1\nSYMBOL l B\n%symboltype 3:4 5\n%linetype 1\n"
                  "1 2 3\n#break\n4 5 6"),
        0);
    ASSERT_EQ(s.fHeaderContainer().size(), 2);
    EXPECT_EQ(value(s, 0, sDataLabelIndex), "a");
    EXPECT_EQ(value(s, 0, sDataLabelIndex, 1), "a-1");
    EXPECT_EQ(value(s, 1, sDataLabelIndex), "b");
    EXPECT_EQ(value(s, 1, sDataLabelIndex, 1), "c");
    EXPECT_EQ(value(s, 0, sDataEnableIndex), true);
    EXPECT_EQ(value(s, 1, sDataEnableIndex), false);
    EXPECT_EQ(value(s, 1, sDataEnableIndex, 1), false);
    EXPECT_EQ(value(s, 0, sYScaleIndex).toLongLong(), 1);
    EXPECT_EQ(value(s, 1, sYScaleIndex).toLongLong(), 0);
    EXPECT_EQ(value(s, 0, sSymbolLineIndex).toLongLong(), 2);
    EXPECT_EQ(value(s, 1, sSymbolLineIndex).toLongLong(), 1);
    EXPECT_EQ(value(s, 0, sSymbolTypeIndex).toLongLong(), 3);
    EXPECT_EQ(value(s, 0, sSymbolTypeIndex, 1).toLongLong(), 4);
    EXPECT_EQ(value(s, 1, sSymbolTypeIndex, 1).toLongLong(), 5);
    EXPECT_EQ(value(s, 0, sLineTypeIndex, 1).toLongLong(), 1);
    EXPECT_EQ(value(s, 1, sLineTypeIndex).toLongLong(), 0); // not the last given value
    EXPECT_EQ(value(s, 1, sErrorBarIndex).toLongLong(), -1);
    EXPECT_EQ(s.fNHeaderDataLabel(), 2);
    EXPECT_EQ(s.fNHeaderSymbolLine(), 2);
}

TEST_F(DataSourceParse, HeaderDefaultsReachEveryCurve)
{
    struct Case {
        const char* text;
        QString key;
        QList<QVariant> perCurve;
    };
    prefs_.model().setPrefsInt(1, PLDefaultSymbolLineCombKey);
    prefs_.model().setPrefsObject(QStringLiteral("C"), PLDefaultDataLabelStrKey);
    const Case cases[] = {
        { "YS 2 1\n1 2 3 4", sYScaleIndex, { 1, 0, 0 } },
        { "YS 2 1\n1 2 3 4", sDataEnableIndex, { true, true, true } },
        { "YS 0 2\n1 2 3", sDataEnableIndex, { false, true } },
        { "YS 0 2\n1 2 3", sYScaleIndex, { 0, 1 } },
        { "YS2\n1 2 3", sYScaleIndex, { 1, 1 } },
        { "YS2\nYS 0\n1 2 3", sYScaleIndex, { 0, 0 } },
        { "CHOICE 0\n1 2 3", sDataEnableIndex, { false, false } },
        { "D\n1 2 3 4", sSymbolLineIndex, { 2, 2, 2 } },
        { "1 2 3", sSymbolLineIndex, { 1, 1 } },
        { "SCATTER\na 1 2", sSymbolLineIndex, { 0 } },
        { "HISTOGRAM 0 1 2\n0.5", sSymbolLineIndex, { 0 } },
        { "L a b c\n1 2 3", sDataLabelIndex, { "a", "b" } },
        { "L \"open\n1 2 3", sDataLabelIndex, { "C0", "C1" } },
        { "L \"x\" \"open\n1 2 3 4", sDataLabelIndex, { "x", "C1", "C2" } },
        { "1 2 3\n#break\n4 5 6", sDataLabelIndex, { "C0", "C1" } },
        { "1 2 3\n#break\n4 5 6", PLDataSource::segmentKey(sDataLabelIndex, 1), { "C0-1", "C1-1" } },
    };
    for (const Case& c : cases) {
        PLDataSource s;
        ASSERT_EQ(parse(s, c.text), 0) << c.text;
        ASSERT_EQ(s.fHeaderContainer().size(), c.perCurve.size()) << c.text;
        for (qsizetype r = 0; r < c.perCurve.size(); ++r)
            EXPECT_EQ(s.fHeaderContainerElementAtRow(r, c.key).toString(), c.perCurve[r].toString())
                << c.text << " curve " << r;
    }
}

TEST_F(DataSourceParse, PreferenceChangesRenewOnlyTheDefaults)
{
    auto& center = platform::NotificationCenter::defaultCenter();
    PLDataSource lines, open;
    ASSERT_EQ(parse(lines, "D\nL mine\n1 2 3 4"), 0);
    ASSERT_EQ(parse(open, "1 2 3\n#break\n4 5 6"), 0);
    lines.setFSyntaxStatus(1);
    open.setFSyntaxStatus(1);
    EXPECT_EQ(lines.fNHeaderSymbolLine(), 1);
    EXPECT_EQ(lines.fNHeaderDataLabel(), 1);

    prefs_.model().setPrefsInt(2, PLDefaultSymbolLineCombKey);
    center.postNotification(PLSymbolLineCombChangedNotification, nullptr);
    prefs_.model().setPrefsObject(QStringLiteral("Z"), PLDefaultDataLabelStrKey);
    center.postNotification(PLDefDataLabelChangedNotification, nullptr);

    EXPECT_EQ(value(lines, 1, sSymbolLineIndex).toLongLong(), 2);
    EXPECT_EQ(value(lines, 0, sDataLabelIndex), "mine");
    EXPECT_EQ(value(lines, 2, sDataLabelIndex), "Z2");
    EXPECT_EQ(value(open, 1, sSymbolLineIndex, 1).toLongLong(), 2);
    EXPECT_EQ(value(open, 1, sDataLabelIndex, 1), "Z1-1");
}

TEST_F(DataSourceParse, RangeAndAxisLabelDictionaries)
{
    PLDataSource s;
    ASSERT_EQ(parse(s,
                  "%rangelin X (0:10:5)\n%rangelog y ( 1: 100) ! log\n%rangelin Y2\n%rangelin y2,(-1:1:2)\n"
                  "%axislabel title \"My plot\"\n%axislabel Y2 volts\n%axislabel x,\"\"\n1 2"),
        0);
    const QVariantMap& r = s.fRangeDictionary();
    EXPECT_EQ(r.value("sRangeScaleXType").toLongLong(), 1);
    EXPECT_EQ(r.value("sRangeScaleXMin").toDouble(), 0.0);
    EXPECT_EQ(r.value("sRangeScaleXMax").toDouble(), 10.0);
    EXPECT_EQ(r.value("sRangeScaleXDiv").toLongLong(), 5);
    EXPECT_EQ(r.value("sRangeScaleYType").toLongLong(), 0);
    EXPECT_EQ(r.value("sRangeScaleYMax").toDouble(), 100.0);
    EXPECT_FALSE(r.contains("sRangeScaleYDiv"));
    EXPECT_EQ(r.value("sRangeScaleY2Min").toDouble(), -1.0);
    EXPECT_EQ(r.size(), 11);
    const QVariantMap& a = s.fAxisLabelDictionary();
    EXPECT_EQ(a.value("sAxisLableTitle"), "My plot");
    EXPECT_EQ(a.value("sAxisLableY2"), "volts");
    EXPECT_TRUE(a.contains("sAxisLableX"));
    EXPECT_EQ(a.value("sAxisLableX").toString(), "");

    ASSERT_EQ(parse(s, "%rangelin Y\n%rangelog X (1:10)\n1 2"), 0);
    EXPECT_EQ(s.fRangeDictionary().keys(),
        QStringList({ "sRangeScaleXMax", "sRangeScaleXMin", "sRangeScaleXType", "sRangeScaleYType" }));
}

TEST_F(DataSourceParse, ErrorBars)
{
    struct Case {
        const char* text;
        qint64 curves;
        QList<double> table, bars;
        QList<qint64> pairs;
    };
    const Case cases[] = {
        { "ERRORBARS (1:2)\n1 10 1\n2 20 2", 1, { 1, 10, 2, 20 }, { 11, 9, 22, 18 }, { 0 } },
        { "ERRORBARS (2:3:4)\n0 1 2 3 4", 1, { 0, 2 }, { 3, 4 }, { 0 } },
        { "ERRORBARS (3:4), ( 1: 2) (1:4)\n0 1 2 3 4", 2, { 0, 1, 3 }, { 5, -3, 7, -1 }, { 0, 1 } },
        { "DT 1\nERRORBARS (0:1)\n5 1\n6 2", 1, { 5, 6 }, { 6, 4, 8, 4 }, { 0 } },
    };
    for (const Case& c : cases) {
        PLDataSource s;
        ASSERT_EQ(parse(s, c.text), 0) << c.text;
        EXPECT_EQ(s.fNPlotData(), c.curves) << c.text;
        EXPECT_EQ(s.fTBlockDataArray(), c.table) << c.text;
        EXPECT_EQ(s.fErrorBarsArray(), c.bars) << c.text;
        for (qsizetype r = 0; r < c.pairs.size(); ++r)
            EXPECT_EQ(value(s, r, sErrorBarIndex).toLongLong(), c.pairs[r]) << c.text;
    }
    EXPECT_TRUE(alerts_->shown().empty());
}

TEST_F(DataSourceParse, ImpossibleErrorBarColumnsSelectTheParameters)
{
    const FaultCase cases[] = {
        { "ERRORBARS (1:1)\n1 2", -117, 10, 5 },
        { "ERRORBARS (1:2) ! c\n1 2", -117, 10, 9 },
        { "ERRORBARS (1:2:2)\n1 2 3", -117, 10, 7 },
        { "ERRORBARS (0:1)\n1 2", -117, 10, 5 },
        { "ERRORBARS  (1:5)\nCHOICE 1\n1 2 3", -117, 10, 6 },
    };
    for (const FaultCase& c : cases) {
        PLDataSource s;
        EXPECT_EQ(parse(s, c.text), c.code) << c.text;
        EXPECT_EQ(s.fErrRange(), (platform::Range { c.location, c.length })) << c.text;
        EXPECT_EQ(s.fTBlockCount(), 0);
        EXPECT_TRUE(s.fTBlockDataArray().isEmpty());
    }
}

TEST_F(DataSourceParse, ErrorBarsOfScatterAndHistogramAreIgnoredWithAWarning)
{
    for (const char* text : { "SCATTER\nERRORBARS (1:2)\na 1 2", "HISTOGRAM 0 1 2\nERRORBARS (1:2)\n0.5" }) {
        alerts_->clear();
        PLDataSource s;
        ASSERT_EQ(parse(s, text), 0) << text;
        EXPECT_TRUE(s.fErrorBarsArray().isEmpty());
        EXPECT_EQ(value(s, 0, sErrorBarIndex).toLongLong(), -1);
        ASSERT_EQ(alerts_->shown().size(), 1u) << text;
        EXPECT_EQ(alerts_->shown()[0].title,
            platform::localizedString("alertOnErrorBars_01", "PLErrorLocalizable"));
    }
}

TEST_F(DataSourceParse, Indexation)
{
    struct Case {
        int reference, scale;
        const char* text;
        QList<double> table;
        bool warned;
    };
    const Case cases[] = {
        { 0, 1, "INDEX\n1 2 8\n2 4 2", { 1, 100, 100, 2, 200, 25 }, false },
        { 1, 0, "INDEX\n1 2\n2 4", { 1, 0.5, 2, 1 }, false },
        { 0, 1, "INDEX\n1 0 2\n2 4 4", { 1, 0, 100, 2, 0, 200 }, true },
        { 0, 1, "INDEX\n4\n2", { 100, 50 }, false },
        { 0, 1, "INDEX\nERRORBARS (1:2)\n1 2 1\n2 4 1", { 1, 100, 2, 200 }, false },
    };
    for (const Case& c : cases) {
        alerts_->clear();
        prefs_.model().setPrefsInt(c.reference, PLIndexationRefPosKey);
        prefs_.model().setPrefsInt(c.scale, PLIndexationValueKey);
        PLDataSource s;
        ASSERT_EQ(parse(s, c.text), 0) << c.text;
        EXPECT_EQ(s.fTBlockDataArray(), c.table) << c.text;
        EXPECT_EQ(alerts_->shown().size(), c.warned ? 1u : 0u) << c.text;
    }
    PLDataSource bars;
    ASSERT_EQ(parse(bars, "INDEX\nERRORBARS (1:2)\n1 2 1\n2 4 1"), 0);
    EXPECT_EQ(bars.fErrorBarsArray(), (QList<double> { 3, 1, 5, 3 })); // error bars are left as read
}

TEST_F(DataSourceParse, DataBlockFaults)
{
    const FaultCase cases[] = {
        { "CHOICE 1\n1 2\n3", -125, 13, 1 },
        { "L a\n1,2,\n", -134, 7, 1 },
        { "1,,2", -134, 2, 1 },
        { "1a", -134, 1, 1 },
        { "1.", -136, 0, 2 },
        { "012", -134, 1, 1 },
        { "1 2\n#brk\n3 4", -138, 4, 4 },
        { "CHOICE 1\n! only\n! comments", -132, 26, 0 },
        { "XSTRINGS\nA\n", -122, 10, 1 },
        { "SCATTER Y2:3\na 1 2\n", -122, 18, 1 },
        { "HISTOGRAM 0 1 2\n! none", -132, 22, 0 },
        { "HISTOGRAM 0 1 2\n1 x", -134, 18, 1 },
        { "HISTOGRAM 0 1 2\n1\n#break\n2", -134, 18, 1 },
        { "XDATE DAY PLORG_FMT5\nsoon 1", -135, 21, 4 },
        { "1 1e400", -133, 2, 5 },
    };
    for (const FaultCase& c : cases) {
        PLDataSource s;
        EXPECT_EQ(parse(s, c.text), c.code) << c.text;
        EXPECT_EQ(s.fErrRange(), (platform::Range { c.location, c.length })) << c.text;
        EXPECT_EQ(s.fNPlotData(), 0);
        EXPECT_TRUE(s.fTBlockDataArray().isEmpty());
        EXPECT_TRUE(s.fTextDataArray().isEmpty());
    }
}

TEST_F(DataSourceParse, AFaultPostsTheSelectionThenShowsItsAlert)
{
    struct Case {
        const char* text;
        int code;
        int (*alert)(int);
    };
    const Case cases[] = {
        { "CHOICE 2\n1", -118, showErrOnHeaderPart },
        { "ERRORBARS (1:1)\n1 2", -117, showErrOnHeaderPart },
        { "CHOICE 1\n", -132, showErrOnDataPart },
        { "1 2\n3", -125, showErrOnDataPart },
    };
    auto& center = platform::NotificationCenter::defaultCenter();
    for (const Case& c : cases) {
        PLDataSource s;
        std::vector<std::size_t> alertsAtNotification;
        center.addObserver(this, PLErrorSelectionNotification, &s,
            [&](const platform::Notification&) { alertsAtNotification.push_back(alerts_->shown().size()); });
        alerts_->clear();
        s.setFDataBlockStrWithTerm(QString::fromUtf8(c.text));
        bool useFread = false;
        EXPECT_EQ(s.textToDoubleUseFread(useFread, false), c.code) << c.text;
        center.removeObserver(this);
        EXPECT_EQ(alertsAtNotification, std::vector<std::size_t> { 0 }) << c.text;
        ASSERT_EQ(alerts_->shown().size(), 1u) << c.text;
        const platform::AlertRequest shown = alerts_->shown()[0];
        alerts_->clear();
        c.alert(c.code);
        ASSERT_EQ(alerts_->shown().size(), 1u);
        EXPECT_EQ(shown.title, alerts_->shown()[0].title) << c.text;
        EXPECT_EQ(shown.text, alerts_->shown()[0].text) << c.text;
    }

    // Suppressed: neither the selection nor the alert.
    PLDataSource quiet;
    int notes = 0;
    center.addObserver(
        this, PLErrorSelectionNotification, nullptr, [&](const platform::Notification&) { ++notes; });
    alerts_->clear();
    EXPECT_EQ(parse(quiet, "1 2\n3"), -125);
    center.removeObserver(this);
    EXPECT_EQ(notes, 0);
    EXPECT_TRUE(alerts_->shown().empty());
}

TEST_F(DataSourceParse, ARepeatedParseStartsFromAClearedModel)
{
    PLDataSource s;
    ASSERT_EQ(parse(s, "SCATTER\nERRORBARS (1:2)\nL q\na 1 2\nb 3 4"), 0);
    ASSERT_EQ(parse(s, "ERRORBARS (1:2)\n1 2 3"), 0);
    EXPECT_EQ(s.fXDataType(), 0);
    EXPECT_TRUE(s.fTextDataArray().isEmpty());
    EXPECT_EQ(s.fErrorBarsArray(), (QList<double> { 5, -1 }));
    EXPECT_EQ(value(s, 0, sDataLabelIndex), "Y0");
    ASSERT_EQ(parse(s, "1 2\n1"), -125);
    EXPECT_TRUE(s.fErrorBarsArray().isEmpty());
    EXPECT_TRUE(s.fSegmentBlockArray().isEmpty());
}

} // namespace
