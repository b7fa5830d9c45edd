// The source model: defaults and emptying, the header container, identifications, the
// table readers (guarded against short or empty tables) and the preference reactions.
#include "language/datasource/PLDataSource.h"
#include "platform/runtime/NotificationCenter.h"
#include "shared/PLPrefModel.h"
#include "shared/PLScopedPrefs.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

QVariantMap row(std::initializer_list<std::pair<QString, QVariant>> values)
{
    QVariantMap map;
    for (const auto& [key, value] : values)
        map.insert(key, value);
    return map;
}

// A valid source with `curves` curves of `rows` rows, without touching the parser.
void fill(PLDataSource& s, qint64 type, qint64 curves, qint64 rows, QList<double> table)
{
    s.setFSyntaxStatus(1);
    s.setFXDataType(type);
    s.setFNPlotData(curves);
    s.setFTBlockCount(rows);
    s.setFTBlockDataArray(std::move(table));
    QList<QVariantMap> container;
    for (qint64 c = 0; c < curves; ++c)
        container.append(row({ { sErrorBarIndex, qint64(-1) }, { sDataEnableIndex, true } }));
    s.setFHeaderContainer(container);
}

} // namespace

TEST(DataSourceModel, NewSourceDefaults)
{
    PLScopedPrefs prefs;
    prefs.model().setPrefsInt(0, PLDateFormatChoiceKey);
    prefs.model().setPrefsInt(5, PLDataDateFormatKey);
    PLDataSource s;
    EXPECT_EQ(s.fDataStatus(), 0);
    EXPECT_EQ(s.fSyntaxStatus(), 0);
    EXPECT_EQ(s.fRevisedCount(), -1);
    EXPECT_TRUE(s.fIdentification().isEmpty());
    EXPECT_EQ(s.fDataBlockStr(), QString(QChar(0x0004)));
    EXPECT_EQ(s.fDataBlockStrWithoutTerm(), QString());
    EXPECT_EQ(s.fNHeaderDataLabel(), -1);
    EXPECT_EQ(s.fNHeaderSymbolLine(), -1);
    EXPECT_EQ(s.fDateAndTimeFormatItem(), 5);
    EXPECT_TRUE(s.fCustomDateAndTimeFormat().isNull());
    EXPECT_FALSE(s.fSyncronizedDate().isValid());

    PLDataSource text(QStringLiteral("1 2"));
    EXPECT_EQ(text.fDataBlockStr(), QStringLiteral("1 2\u0004"));
    EXPECT_EQ(text.fDataBlockStrWithoutTerm(), QStringLiteral("1 2"));
}

TEST(DataSourceModel, ClearEmptiesButKeepsHeaderCounts)
{
    PLScopedPrefs prefs;
    prefs.model().setPrefsInt(1, PLDateFormatChoiceKey);
    prefs.model().setPrefsInt(2, PLStdDateFormatStyleKey);
    prefs.model().setPrefsInt(1, PLStdTimeFormatStyleKey);
    PLDataSource s(QStringLiteral("1 2\n3 4"));
    fill(s, 0, 1, 2, { 1, 2, 3, 4 });
    s.setFDataStatus(2);
    s.setFFilePath(QStringLiteral("/tmp/data.txt"));
    s.setFXStrLabelOption(4);
    s.setFNHeaderDataLabel(1);
    s.setFNHeaderSymbolLine(0);
    s.setFCustomDateAndTimeFormat(QStringLiteral("yyyy"));
    s.setFRangeDictionary({ { "sRangeScaleXType", 1 } });
    s.setFErrRange({ 2, 3 });
    s.setFSegmentBlockArray({ { 0, 2 } });
    s.createIdentificationIfNeededOfIndex(0);

    s.clearDSContents();
    EXPECT_EQ(s.fDataStatus(), 0);
    EXPECT_EQ(s.fSyntaxStatus(), 0);
    EXPECT_EQ(s.fRevisedCount(), -1);
    EXPECT_TRUE(s.fFilePath().isEmpty());
    EXPECT_TRUE(s.fIdentification().isEmpty());
    EXPECT_EQ(s.fDataBlockStrWithoutTerm(), QString());
    EXPECT_EQ(s.fNPlotData(), 0);
    EXPECT_EQ(s.fTBlockCount(), 0);
    EXPECT_TRUE(s.fTBlockDataArray().isEmpty());
    EXPECT_TRUE(s.fSegmentBlockArray().isEmpty());
    EXPECT_TRUE(s.fHeaderContainer().isEmpty());
    EXPECT_TRUE(s.fRangeDictionary().isEmpty());
    EXPECT_EQ(s.fErrRange(), platform::Range {});
    EXPECT_EQ(s.fDateAndTimeFormatItem(), 27);
    EXPECT_TRUE(s.fCustomDateAndTimeFormat().isNull());
    EXPECT_EQ(s.fXStrLabelOption(), 4);
    EXPECT_EQ(s.fNHeaderDataLabel(), 1);
    EXPECT_EQ(s.fNHeaderSymbolLine(), 0);
}

TEST(DataSourceModel, TextWithoutItsEndMark)
{
    for (const qsizetype size : { qsizetype(0), qsizetype(1), qsizetype(9) << 20 }) {
        QString text(size, Qt::Uninitialized);
        for (qsizetype k = 0; k < size; ++k)
            text[k] = QChar(char16_t(u'0' + k % 10));
        PLDataSource source(text);
        EXPECT_EQ(source.fDataBlockStr().size(), size + 1);
        EXPECT_TRUE(source.fDataBlockStrWithoutTerm() == text) << size;
    }
}

TEST(DataSourceModel, HeaderContainer)
{
    PLDataSource s;
    s.expandFHeaderContainerToNRow(3);
    EXPECT_TRUE(s.fHeaderContainer().isEmpty()) << "an empty container stays empty";
    s.resetFHeaderContainer();
    ASSERT_EQ(s.fHeaderContainer().size(), 1);
    s.expandFHeaderContainerToNRow(3);
    EXPECT_EQ(s.fHeaderContainer().size(), 3);

    s.setFHeaderContainerElement(QStringLiteral("Y0"), 0, sDataLabelIndex);
    s.setFHeaderContainerElement(QStringLiteral("Y2"), 2, sDataLabelIndex);
    s.setFHeaderContainerElement(QStringLiteral("lost"), 3, sDataLabelIndex);
    s.setFHeaderContainerElement(QStringLiteral("lost"), -1, sDataLabelIndex);
    EXPECT_EQ(s.fHeaderContainerElementAtRow(2, sDataLabelIndex).toString(), QStringLiteral("Y2"));
    EXPECT_FALSE(s.fHeaderContainerElementAtRow(1, sDataLabelIndex).isValid());
    EXPECT_FALSE(s.fHeaderContainerElementAtRow(3, sDataLabelIndex).isValid());
    EXPECT_EQ(s.containerElementCountOfIndexKey(sDataLabelIndex), 2);

    s.reduceFHeaderContainerToNRow(2);
    EXPECT_EQ(s.fHeaderContainer().size(), 2);
    EXPECT_EQ(s.containerElementCountOfIndexKey(sDataLabelIndex), 1);
    s.reduceFHeaderContainerToNRow(5);
    EXPECT_EQ(s.fHeaderContainer().size(), 2);

    EXPECT_EQ(PLDataSource::segmentKey(sDataLabelIndex, 0), QStringLiteral("sDataLabelIndex"));
    EXPECT_EQ(PLDataSource::segmentKey(sDataLabelIndex, 2), QStringLiteral("sDataLabelIndex_2"));

    s.resetRangeAxisLabelDictionary();
    EXPECT_TRUE(s.fRangeDictionary().isEmpty());
}

TEST(DataSourceModel, EnabledCurvesAndErrorBarColumns)
{
    PLDataSource s;
    EXPECT_TRUE(s.allDataDisabled()) << "no curves";
    EXPECT_EQ(s.maxErrorBarsColumnNo(), -1);
    fill(s, 0, 3, 1, { 0, 1, 2, 3 });
    EXPECT_FALSE(s.allDataDisabled());
    for (qint64 c = 0; c < 3; ++c)
        s.setFHeaderContainerElement(false, c, sDataEnableIndex);
    EXPECT_TRUE(s.allDataDisabled());
    // Rows beyond the curve count do not count.
    s.expandFHeaderContainerToNRow(4);
    s.setFHeaderContainerElement(true, 3, sDataEnableIndex);
    s.setFHeaderContainerElement(qint64(7), 3, sErrorBarIndex);
    EXPECT_TRUE(s.allDataDisabled());
    s.setFHeaderContainerElement(qint64(1), 0, sErrorBarIndex);
    s.setFHeaderContainerElement(qint64(0), 2, sErrorBarIndex);
    EXPECT_EQ(s.maxErrorBarsColumnNo(), 1);

    s.convertDataSourcesToV1_7ones();
    for (qint64 c = 0; c < 3; ++c)
        EXPECT_EQ(s.fHeaderContainerElementAtRow(c, sErrorBarIndex).toLongLong(), -1);
    EXPECT_EQ(s.fHeaderContainerElementAtRow(3, sErrorBarIndex).toLongLong(), 7);
}

TEST(DataSourceModel, IdentificationAndRevisions)
{
    const QRegularExpression format(
        QStringLiteral("^E-\\d{4}-\\d{1,2}-\\d{1,2}-\\d{1,2}-\\d{1,2}-\\d{1,2}$"));
    PLDataSource s;
    s.setFSyntaxStatus(2);
    s.createIdentificationIfNeededOfIndex(3);
    EXPECT_TRUE(s.fIdentification().isEmpty());
    EXPECT_EQ(s.fRevisedCount(), -1);

    s.setFSyntaxStatus(1);
    s.createIdentificationIfNeededOfIndex(3);
    const QString first = s.fIdentification();
    EXPECT_TRUE(format.match(first).hasMatch()) << first.toStdString();
    EXPECT_EQ(s.fRevisedCount(), 0);
    s.createIdentificationIfNeededOfIndex(3);
    EXPECT_EQ(s.fIdentification(), first);
    EXPECT_EQ(s.fRevisedCount(), 1);

    struct Case {
        qint64 slot;
        const char* prefix;
    };
    for (const Case& c : { Case { 0, "A-" }, Case { 1, "B-" }, Case { 2, "C-" } }) {
        PLDataSource other;
        other.setFSyntaxStatus(1);
        other.createIdentificationIfNeededOfIndex(c.slot);
        EXPECT_TRUE(other.fIdentification().startsWith(QLatin1String(c.prefix)));
    }
}

TEST(DataSourceModel, IdentificationAfterClearDiffersWithinTheSameSecond)
{
    const QDateTime fixed(QDate(2024, 3, 9), QTime(7, 5, 59));
    PLDataSource::setIdentificationClock([fixed] { return fixed; });
    PLDataSource s;
    s.setFSyntaxStatus(1);
    s.createIdentificationIfNeededOfIndex(1);
    EXPECT_EQ(s.fIdentification(), QStringLiteral("B-2024-3-9-7-5-59"));
    s.clearDSContents();
    s.setFSyntaxStatus(1);
    s.createIdentificationIfNeededOfIndex(1);
    EXPECT_EQ(s.fIdentification(), QStringLiteral("B-2024-3-9-7-6-0"));
    EXPECT_EQ(s.fRevisedCount(), 0);
    PLDataSource::setIdentificationClock({});
}

TEST(DataSourceModel, RowReaders)
{
    PLDataSource s;
    fill(s, 1, 2, 2, { 1, 2, 3, 4 });
    s.setFDtValue(0.5);
    double row[3] = {};
    qint64 index = 0;
    ASSERT_EQ(s.fdata(row, index), 3);
    EXPECT_EQ(row[0], 0.0);
    EXPECT_EQ(row[1], 1);
    EXPECT_EQ(row[2], 2);
    EXPECT_EQ(index, 2);
    ASSERT_EQ(s.fdata(row, index), 3);
    EXPECT_EQ(row[0], 0.5);
    EXPECT_EQ(row[2], 4);
    EXPECT_EQ(index, 4);
    EXPECT_EQ(s.fdata(row, index), 0) << "past the table";

    PLDataSource x;
    fill(x, 0, 1, 2, { 10, 1, 20, 2 });
    index = 0;
    ASSERT_EQ(x.fdata(row, index), 2);
    EXPECT_EQ(row[0], 10);
    EXPECT_EQ(index, 2);

    // A table of X values only: one value per row.
    PLDataSource xOnly;
    fill(xOnly, 0, 0, 2, { 5, 6 });
    index = 1;
    EXPECT_EQ(xOnly.fdata(row, index), 1);
    EXPECT_EQ(row[0], 6);
}

TEST(DataSourceModel, RowReadersGuardDamagedShapes)
{
    double row[4] = { -1, -1, -1, -1 };
    struct Case {
        const char* name;
        qint64 type, curves, rows;
        QList<double> table;
        qint64 index;
    };
    const Case cases[] = {
        { "type 1 without curves", 1, 0, 1, { 1 }, 0 },
        { "short table", 0, 2, 1, { 1, 2 }, 0 },
        { "negative index", 0, 1, 1, { 1, 2 }, -1 },
        { "negative curve count", 0, -3, 1, { 1, 2 }, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PLDataSource s;
        fill(s, c.type, std::max<qint64>(c.curves, 0), c.rows, c.table);
        s.setFNPlotData(c.curves);
        qint64 index = c.index;
        EXPECT_EQ(s.fdata(row, index), 0);
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(s.eBdata(row, index), 0);
    }
    EXPECT_EQ(row[0], -1);
}

TEST(DataSourceModel, ErrorBarRows)
{
    PLDataSource s;
    fill(s, 0, 2, 2, { 0, 1, 2, 1, 3, 4 });
    s.setFErrorBarsArray({ 1.5, 0.5, 2.5, 1.5, 3.5, 2.5, 4.5, 3.5 });
    double bars[4] = {};
    qint64 index = 0;
    EXPECT_EQ(s.eBdata(bars, index), 4);
    EXPECT_EQ(bars[3], 1.5);
    EXPECT_EQ(s.eBdata(bars, index), 4);
    EXPECT_EQ(bars[0], 3.5);
    EXPECT_EQ(s.eBdata(bars, index), 0);
}

TEST(DataSourceModel, ColumnExtremes)
{
    PLDataSource s;
    // X, Y1, Y2 over three rows; Y2 has error bars (pair 0).
    fill(s, 0, 2, 3, { 0, 5, 1, 1, -2, 2, 2, 7, 3 });
    s.setFHeaderContainerElement(qint64(0), 1, sErrorBarIndex);
    s.setFErrorBarsArray({ 1.5, 0.5, 2.5, 1.5, 9.0, -1.0 });
    struct Case {
        qint64 column;
        bool ok;
        double max, min;
    };
    const Case cases[] = {
        { 0, true, 2, 0 },
        { 1, true, 7, -2 },
        { 2, true, 9, -1 },
        { 3, false, 0, 0 },
        { -1, false, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        double max = 100, min = 100;
        EXPECT_EQ(s.fColumnDataMax(max, min, c.column), c.ok);
        EXPECT_EQ(max, c.ok ? c.max : 100);
        EXPECT_EQ(min, c.ok ? c.min : 100);
    }

    PLDataSource empty;
    empty.setFSyntaxStatus(1);
    double max = 100, min = 100;
    EXPECT_FALSE(empty.fColumnDataMax(max, min, 0)) << "no rows to read";
    EXPECT_EQ(max, 100);
}

TEST(DataSourceModel, AllColumnsExtremesAgreeWithEachColumnsOwn)
{
    // Rows of X, Y1, Y2, Y3 with NaN first and in the middle of columns (a NaN met first
    // stays, one met later is passed over), error bars on two curves, and a table of no X
    // column; every column read at once gives what each column gives on its own.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        qint64 type;
        qint64 curves;
        qint64 rows;
        QList<double> table;
        QList<double> errorBars;
    };
    // A table long enough to be taken in pieces: NaNs where pieces may start (first in
    // Y1, only later in Y2), extremes just after them, and ties of -0 and +0.
    const auto longTable = [nan](qint64 rows) {
        QList<double> table;
        for (qint64 r = 0; r < rows; ++r) {
            const bool edge = r % 25000 == 0;
            table << (r % 25000 == 1 ? 1e6 + double(r) : std::sin(double(r)));
            table << (edge ? nan : double(r % 7) - 3.0);
            table << (edge && r > 0 ? nan : (r % 2 ? -0.0 : 0.0) + (r == 150001 ? 5.0 : 0.0));
        }
        return table;
    };
    const Case cases[] = {
        { "long, taken in pieces", 0, 2, 400000, longTable(400000), {} },
        { "X column, NaN first and inside, bars on Y1 and Y3", 0, 3, 4,
            { nan, 5, 1, 0, 1, nan, 2, 4, 2, 7, 3, -8, 3, -2, nan, 9 },
            { 6, 4, 0, 0, 1, 1, 9.5, -3, 0, 0, 1, 1, 2, 2, 0, 0, 1, 1, 3, 3, 0, 0, 1, 1 } },
        { "no X column", 1, 2, 3, { 4, -1, 2, nan, -6, 8 }, {} },
        { "one row", 0, 1, 1, { 3, -3 }, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PLDataSource s;
        fill(s, c.type, c.curves, c.rows, c.table);
        if (!c.errorBars.isEmpty()) {
            s.setFHeaderContainerElement(qint64(0), 0, sErrorBarIndex);
            s.setFHeaderContainerElement(qint64(2), 2, sErrorBarIndex);
            s.setFErrorBarsArray(c.errorBars);
        }
        std::vector<double> his;
        std::vector<double> los;
        ASSERT_TRUE(s.fColumnsDataMax(his, los));
        ASSERT_EQ(qint64(his.size()), c.type == 1 ? c.curves : c.curves + 1);
        for (qint64 column = 0; column < qint64(his.size()); ++column) {
            double hi = 0;
            double lo = 0;
            ASSERT_TRUE(s.fColumnDataMax(hi, lo, column));
            // Bit for bit, NaN included.
            EXPECT_EQ(std::memcmp(&hi, &his[std::size_t(column)], sizeof hi), 0) << column;
            EXPECT_EQ(std::memcmp(&lo, &los[std::size_t(column)], sizeof lo), 0) << column;
        }
    }
    std::vector<double> his { 1 };
    std::vector<double> los { 2 };
    PLDataSource empty;
    empty.setFSyntaxStatus(1);
    EXPECT_FALSE(empty.fColumnsDataMax(his, los)) << "no rows to read";
    EXPECT_EQ(his, std::vector<double> { 1 });
}

TEST(DataSourceModel, WholeTableReaders)
{
    PLDataSource s;
    fill(s, 0, 1, 2, { 1, 2, 3, 4 });
    s.setFSegmentBlockArray({ { 0, 1 }, { 1, 1 } });
    QList<double> buffer;
    qint64 rowN = -1, colN = -1;
    s.xYData(buffer, rowN, colN);
    EXPECT_EQ(rowN, 2);
    EXPECT_EQ(colN, 2);
    EXPECT_EQ(buffer, (QList<double> { 1, 2, 3, 4 }));

    QList<platform::Range> segments;
    EXPECT_EQ(s.xYDataWithRowN(rowN, colN, segments), buffer);
    EXPECT_EQ(segments, s.fSegmentBlockArray());

    PLDataSource empty;
    colN = -1;
    empty.xYData(buffer, rowN, colN);
    EXPECT_EQ(rowN, 0);
    EXPECT_EQ(colN, 1) << "the width is written even without rows";
    EXPECT_TRUE(buffer.isEmpty());

    // A row count the table cannot back reads as no rows.
    s.setFTBlockCount(3);
    EXPECT_TRUE(s.xYDataWithRowN(rowN, colN, segments).isEmpty());
    EXPECT_EQ(rowN, 0);
}

TEST(DataSourceModel, ErrorNotificationCarriesTheSource)
{
    PLDataSource s;
    const void* sender = nullptr;
    int calls = 0;
    auto& center = platform::NotificationCenter::defaultCenter();
    center.addObserver(&calls, PLErrorSelectionNotification, nullptr, [&](const platform::Notification& n) {
        sender = n.object;
        ++calls;
    });
    s.noteErrorToWorkSheet();
    center.removeObserver(&calls);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(sender, &s);
}

TEST(DataSourceModel, DefaultLabelsFollowThePreferences)
{
    PLScopedPrefs prefs;
    PLDataSource s;
    fill(s, 0, 3, 1, { 0, 1, 2, 3 });
    s.setFSegmentBlockArray({ { 0, 1 }, { 1, 1 } });
    s.setFNHeaderDataLabel(1);
    s.setFHeaderContainerElement(QStringLiteral("mine"), 0, sDataLabelIndex);
    for (qint64 r = 1; r < 3; ++r)
        s.setFHeaderContainerElement(QStringLiteral("Y%1").arg(r), r, sDataLabelIndex);
    PLDataSource invalid;
    fill(invalid, 0, 1, 1, { 0, 1 });
    invalid.setFSyntaxStatus(3);
    invalid.setFNHeaderDataLabel(0);
    invalid.setFHeaderContainerElement(QStringLiteral("Y0"), 0, sDataLabelIndex);

    prefs.model().setPrefsObject(QStringLiteral("Curve"), PLDefaultDataLabelStrKey);
    platform::NotificationCenter::defaultCenter().postNotification(PLDefDataLabelChangedNotification, &prefs);

    EXPECT_EQ(s.fHeaderContainerElementAtRow(0, sDataLabelIndex).toString(), QStringLiteral("mine"));
    EXPECT_EQ(s.fHeaderContainerElementAtRow(2, sDataLabelIndex).toString(), QStringLiteral("Curve2"));
    EXPECT_EQ(s.fHeaderContainerElementAtRow(2, QStringLiteral("sDataLabelIndex_1")).toString(),
        QStringLiteral("Curve2-1"));
    EXPECT_EQ(invalid.fHeaderContainerElementAtRow(0, sDataLabelIndex).toString(), QStringLiteral("Y0"));
}

TEST(DataSourceModel, DefaultSymbolLineCombinationFollowsThePreferences)
{
    PLScopedPrefs prefs;
    struct Case {
        const char* name;
        qint64 headerSymbolLines;
        qint64 expected;
    };
    for (const Case& c : { Case { "header left it open", 0, 2 }, Case { "header set it", 1, 0 } }) {
        SCOPED_TRACE(c.name);
        PLDataSource s;
        fill(s, 0, 2, 1, { 0, 1, 2 });
        s.setFNHeaderSymbolLine(c.headerSymbolLines);
        for (qint64 r = 0; r < 2; ++r)
            s.setFHeaderContainerElement(qint64(0), r, sSymbolLineIndex);
        prefs.model().setPrefsInt(2, PLDefaultSymbolLineCombKey);
        platform::NotificationCenter::defaultCenter().postNotification(
            PLSymbolLineCombChangedNotification, nullptr);
        EXPECT_EQ(s.fHeaderContainerElementAtRow(1, sSymbolLineIndex).toLongLong(), c.expected);
        prefs.model().setPrefsInt(0, PLDefaultSymbolLineCombKey);
    }
}
