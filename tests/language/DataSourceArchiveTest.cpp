// The keyed archive of a source: the round trip, the key order, the fallbacks of older
// archives, and damaged archives whose model would be read past its table.
#include "language/datasource/PLDataSource.h"
#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"
#include "platform/runtime/NotificationCenter.h"
#include "shared/PLPrefModel.h"
#include "shared/PLScopedPrefs.h"

#include <QCborArray>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Keys = QList<std::pair<QString, QVariant>>;

// Writes an archived "PLDataSource" from a list of keys and values, so tests can leave
// keys out or damage them.
class RawSource : public platform::Codable {
public:
    explicit RawSource(Keys keys)
        : keys_(std::move(keys))
    {
    }
    QString className() const override { return QStringLiteral("PLDataSource"); }
    void encodeWithCoder(platform::KeyedArchiver& coder) const override
    {
        for (const auto& [key, value] : keys_)
            coder.encodeVariant(value, key);
    }

private:
    Keys keys_;
};

QVariantMap validCurve()
{
    return { { sDataLabelIndex, QStringLiteral("Y0") }, { sDataEnableIndex, true },
        { sErrorBarIndex, qint64(0) } };
}

// A valid two-row source of one curve, as a current document stores it.
Keys validKeys()
{
    const QVariantMap curve = validCurve();
    return {
        { "sDataStatus", 1 },
        { "sFilePath", QStringLiteral("data_name_A") },
        { "sIdentification", QStringLiteral("A-2024-1-2-3-4-5") },
        { "sDataBlockStr", QStringLiteral("1 2\n3 4\u0004") },
        { "sDataStartIndex", 0 },
        { "sSyntaxStatus", 1 },
        { "sRevisedCount", 4 },
        { "sNPlotData", 1 },
        { "sXDataType", 0 },
        { "sXStrLabelOption", 2 },
        { "sDtValue", 0.0 },
        { "sDateAndTimeFormatItem", 6 },
        { "sCustomDateAndTimeFormat", QStringLiteral("yyyy") },
        { "sNHeaderDataLabel", 1 },
        { "sNHeaderSymbolLine", 0 },
        { "sHeaderContainer", QVariantList { curve } },
        { "sRangeDictionary", QVariantMap { { "sRangeScaleXType", 1 } } },
        { "sAxisLabelDictionary", QVariantMap { { "sAxisLableX", QStringLiteral("time") } } },
        { "sErrRange_loc", 2 },
        { "sErrRange_len", 1 },
        { "sTBlockCount", 2 },
        { "sSegmentBlockArray_b", QVariantList { 0, 2 } },
        { "sTBlockDataArray", QVariantList { 1.0, 2.0, 3.0, 4.0 } },
        { "sTextDataArray", QVariant() },
        { "sErrorBarsArray", QVariantList { 2.5, 1.5, 4.5, 3.5 } },
        { "sSyncronizedDate", QVariant() },
    };
}

Keys without(Keys keys, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        keys.removeIf([&](const auto& entry) { return entry.first == QLatin1String(name); });
    return keys;
}

Keys with(Keys keys, const char* name, const QVariant& value)
{
    for (auto& entry : keys) {
        if (entry.first == QLatin1String(name))
            entry.second = value;
    }
    return keys;
}

std::shared_ptr<PLDataSource> decode(const QByteArray& data)
{
    PLDataSource::registerArchiveDecoder();
    return std::dynamic_pointer_cast<PLDataSource>(platform::KeyedUnarchiver::unarchiveObjectWithData(data));
}

std::shared_ptr<PLDataSource> decode(const Keys& keys)
{
    return decode(platform::KeyedArchiver::archivedDataWithRootObject(std::make_shared<RawSource>(keys)));
}

} // namespace

TEST(DataSourceArchive, RoundTripKeepsEveryField)
{
    auto s = std::make_shared<PLDataSource>(QStringLiteral("A 1 2\nB 3 4\n#break\nC 5 6"));
    s->setFDataStatus(2);
    s->setFFilePath(QStringLiteral("/home/u/data.txt"));
    s->setFIdentification(QStringLiteral("B-2025-12-31-23-59-58"));
    s->setFDataStartIndex(0);
    s->setFSyntaxStatus(1);
    s->setFRevisedCount(3);
    s->setFNPlotData(2);
    s->setFXDataType(3);
    s->setFXStrLabelOption(4);
    s->setFDtValue(0.25);
    s->setFDateAndTimeFormatItem(40);
    s->setFCustomDateAndTimeFormat(QStringLiteral("dd.MM.yyyy"));
    s->setFNHeaderDataLabel(2);
    s->setFNHeaderSymbolLine(1);
    s->setFHeaderContainer({ { { sDataLabelIndex, QStringLiteral("a") },
                                 { PLDataSource::segmentKey(sDataLabelIndex, 1), QStringLiteral("a-1") },
                                 { sDataEnableIndex, true }, { sErrorBarIndex, qint64(-1) } },
        { { sDataLabelIndex, QStringLiteral("b") }, { sYScaleIndex, qint64(1) },
            { sErrorBarIndex, qint64(0) } } });
    s->setFRangeDictionary({ { "sRangeScaleYMin", 0.5 }, { "sRangeScaleYDiv", qint64(4) } });
    s->setFAxisLabelDictionary({ { "sAxisLableTitle", QStringLiteral("T") } });
    s->setFErrRange({ 4, 2 });
    s->setFTBlockCount(3);
    s->setFSegmentBlockArray({ { 0, 2 }, { 2, 1 } });
    s->setFTBlockDataArray({ 0, 1, 2, 1, 3, 4, 0, 5, 6 });
    s->setFTextDataArray({ "A", "B", "C" });
    s->setFErrorBarsArray({ 1, 2, 3, 4, 5, 6 });
    s->setFSyncronizedDate(QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5), Qt::UTC));

    const auto d = decode(platform::KeyedArchiver::archivedDataWithRootObject(s));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->fDataStatus(), 2);
    EXPECT_EQ(d->fFilePath(), s->fFilePath());
    EXPECT_EQ(d->fIdentification(), s->fIdentification());
    EXPECT_EQ(d->fDataBlockStr(), s->fDataBlockStr());
    EXPECT_EQ(d->fSyntaxStatus(), 1);
    EXPECT_EQ(d->fRevisedCount(), 3);
    EXPECT_EQ(d->fNPlotData(), 2);
    EXPECT_EQ(d->fXDataType(), 3);
    EXPECT_EQ(d->fXStrLabelOption(), 4);
    EXPECT_EQ(d->fDtValue(), 0.25);
    EXPECT_EQ(d->fDateAndTimeFormatItem(), 40);
    EXPECT_EQ(d->fCustomDateAndTimeFormat(), s->fCustomDateAndTimeFormat());
    EXPECT_EQ(d->fNHeaderDataLabel(), 2);
    EXPECT_EQ(d->fNHeaderSymbolLine(), 1);
    EXPECT_EQ(d->fHeaderContainer(), s->fHeaderContainer());
    EXPECT_EQ(d->fRangeDictionary(), s->fRangeDictionary());
    EXPECT_EQ(d->fAxisLabelDictionary(), s->fAxisLabelDictionary());
    EXPECT_EQ(d->fErrRange(), s->fErrRange());
    EXPECT_EQ(d->fTBlockCount(), 3);
    EXPECT_EQ(d->fSegmentBlockArray(), s->fSegmentBlockArray());
    EXPECT_EQ(d->fTBlockDataArray(), s->fTBlockDataArray());
    EXPECT_EQ(d->fTextDataArray(), s->fTextDataArray());
    EXPECT_EQ(d->fErrorBarsArray(), s->fErrorBarsArray());
    EXPECT_EQ(d->fSyncronizedDate(), s->fSyncronizedDate());
}

TEST(DataSourceArchive, KeysInOrderAndSegmentsAsIntegers)
{
    auto s = std::make_shared<PLDataSource>(QStringLiteral("1/2/3/4/5"));
    s->setFXDataType(1);
    s->setFNPlotData(1);
    s->setFTBlockCount(5);
    s->setFTBlockDataArray({ 1, 2, 3, 4, 5 });
    s->setFHeaderContainer({ QVariantMap() });
    s->setFSegmentBlockArray({ { 0, 3 }, { 3, 2 } });
    const QByteArray data = platform::KeyedArchiver::archivedDataWithRootObject(s);

    platform::KeyedUnarchiver coder(data);
    QStringList keys;
    QVariantList segments;
    coder.setDecoder(
        QStringLiteral("PLDataSource"), [&](platform::KeyedUnarchiver& c) -> platform::CodablePtr {
            keys = c.allKeys();
            segments = c.decodeArrayForKey(QStringLiteral("sSegmentBlockArray_b"));
            return std::make_shared<RawSource>(Keys {});
        });
    ASSERT_TRUE(coder.decodeObjectForKey(platform::KeyedArchiver::RootKey));
    QStringList expected;
    for (const auto& entry : validKeys())
        expected << entry.first;
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(segments, (QVariantList { qint64(0), qint64(3), qint64(3), qint64(2) }));
    EXPECT_EQ(decode(data)->fSegmentBlockArray(), s->fSegmentBlockArray());
}

TEST(DataSourceArchive, OlderArchivesTakeTheFallbacks)
{
    PLScopedPrefs prefs;
    prefs.model().setPrefsInt(1, PLDateFormatChoiceKey);
    prefs.model().setPrefsInt(2, PLStdDateFormatStyleKey);
    prefs.model().setPrefsInt(1, PLStdTimeFormatStyleKey);

    const auto valid = decode(validKeys());
    ASSERT_TRUE(valid);
    EXPECT_EQ(valid->fSyntaxStatus(), 1) << "the reference archive is consistent";

    const auto noHeaderCounts = decode(without(validKeys(), { "sNHeaderDataLabel" }));
    EXPECT_EQ(noHeaderCounts->fNHeaderDataLabel(), -1);
    EXPECT_EQ(noHeaderCounts->fNHeaderSymbolLine(), -1) << "read only with its partner";

    const auto noRanges = decode(without(validKeys(), { "sRangeDictionary" }));
    EXPECT_TRUE(noRanges->fRangeDictionary().isEmpty());
    EXPECT_TRUE(noRanges->fAxisLabelDictionary().isEmpty()) << "read only with its partner";

    const auto older = decode(without(validKeys(),
        { "sXStrLabelOption", "sDateAndTimeFormatItem", "sCustomDateAndTimeFormat", "sSegmentBlockArray_b",
            "sTextDataArray", "sErrorBarsArray", "sSyncronizedDate" }));
    EXPECT_EQ(older->fXStrLabelOption(), 0);
    EXPECT_EQ(older->fDateAndTimeFormatItem(), 27);
    EXPECT_TRUE(older->fCustomDateAndTimeFormat().isNull());
    EXPECT_TRUE(older->fSegmentBlockArray().isEmpty());
    EXPECT_TRUE(older->fErrorBarsArray().isEmpty());
    EXPECT_FALSE(older->fSyncronizedDate().isValid());
    EXPECT_EQ(older->fSyntaxStatus(), 1);

    const auto required = decode(without(validKeys(), { "sRevisedCount", "sFilePath" }));
    EXPECT_EQ(required->fRevisedCount(), 0) << "a missing required key reads as 0";
    EXPECT_TRUE(required->fFilePath().isNull());
}

TEST(DataSourceArchive, DamagedModelsAreKeptForAnotherCheck)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const QVariantMap badPair { { sErrorBarIndex, qint64(7) } };
    struct Case {
        const char* name;
        Keys keys;
    };
    const Case cases[] = {
        { "more rows than the table", with(validKeys(), "sTBlockCount", 3) },
        { "absurd row count", with(validKeys(), "sTBlockCount", std::numeric_limits<qint64>::max()) },
        { "negative row count", with(validKeys(), "sTBlockCount", -2) },
        { "more curves than the table", with(validKeys(), "sNPlotData", 2) },
        { "absurd curve count", with(validKeys(), "sNPlotData", std::numeric_limits<qint64>::max()) },
        { "valid without rows",
            with(with(with(validKeys(), "sTBlockCount", 0), "sTBlockDataArray", QVariant()),
                "sErrorBarsArray", QVariant()) },
        { "text in the table", with(validKeys(), "sTBlockDataArray", QVariantList { 1.0, "x", 3.0, 4.0 }) },
        { "table not an array", with(validKeys(), "sTBlockDataArray", QStringLiteral("1 2 3 4")) },
        { "not a number in the table",
            with(validKeys(), "sTBlockDataArray", QVariantList { 1.0, nan, 3.0, 4.0 }) },
        { "unknown data type", with(validKeys(), "sXDataType", 9) },
        { "step not finite",
            with(with(with(with(validKeys(), "sXDataType", 1), "sNPlotData", 2), "sDtValue",
                     std::numeric_limits<double>::infinity()),
                "sHeaderContainer", QVariantList { validCurve(), QVariantMap {} }) },
        { "segment past the rows", with(validKeys(), "sSegmentBlockArray_b", QVariantList { 1, 2 }) },
        { "segment of odd length", with(validKeys(), "sSegmentBlockArray_b", QVariantList { 0, 2, 1 }) },
        { "negative segment", with(validKeys(), "sSegmentBlockArray_b", QVariantList { -1, 2 }) },
        { "more segments than rows",
            with(validKeys(), "sSegmentBlockArray_b", QVariantList { 0, 1, 0, 1, 1, 1 }) },
        { "labels missing for text labels", with(validKeys(), "sXDataType", 3) },
        { "labels of another count", with(validKeys(), "sTextDataArray", QVariantList { "a", "b", "c" }) },
        { "labels not texts",
            with(with(validKeys(), "sXDataType", 3), "sTextDataArray",
                QVariantList { "a", QVariantList {} }) },
        { "error bars short", with(validKeys(), "sErrorBarsArray", QVariantList { 1.0, 2.0 }) },
        { "error bars without a pair",
            with(validKeys(), "sHeaderContainer", QVariantList { QVariantMap {} }) },
        { "error-bar pair out of range", with(validKeys(), "sHeaderContainer", QVariantList { badPair }) },
        { "curve settings not a dictionary", with(validKeys(), "sHeaderContainer", QVariantList { 5 }) },
        { "fewer curve settings than curves", with(validKeys(), "sHeaderContainer", QVariantList {}) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto s = decode(c.keys);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->fSyntaxStatus(), 3);
        EXPECT_EQ(s->fDataBlockStrWithoutTerm(), QStringLiteral("1 2\n3 4"));
        EXPECT_EQ(s->fTBlockCount(), 0);
        EXPECT_EQ(s->fNPlotData(), 0);
        double row[4] = {};
        qint64 index = 0;
        EXPECT_EQ(s->fdata(row, index), 0);
        EXPECT_EQ(s->eBdata(row, index), 0);
        double max = 0, min = 0;
        EXPECT_FALSE(s->fColumnDataMax(max, min, 1));
    }
}

TEST(DataSourceArchive, TextPositionsAndStatusesAreClamped)
{
    struct Case {
        const char* name;
        Keys keys;
        QString text;
        platform::Range errRange;
        int dataStatus;
        int syntaxStatus;
    };
    const Case cases[] = {
        { "error range past the text", with(validKeys(), "sErrRange_loc", 50), "1 2\n3 4\u0004", { 7, 1 }, 1,
            1 },
        { "error length past the text", with(validKeys(), "sErrRange_len", 40), "1 2\n3 4\u0004", { 2, 6 }, 1,
            1 },
        { "negative error range", with(validKeys(), "sErrRange_loc", -5), "1 2\n3 4\u0004", { 0, 1 }, 1, 1 },
        { "text without end mark", with(validKeys(), "sDataBlockStr", QStringLiteral("1 2\n3 4")),
            "1 2\n3 4\u0004", { 2, 1 }, 1, 1 },
        { "no text", without(without(validKeys(), { "sDataBlockStr" }), { "sErrRange_loc" }), "\u0004",
            { 0, 1 }, 1, 1 },
        { "unknown syntax status", with(validKeys(), "sSyntaxStatus", 9), "1 2\n3 4\u0004", { 2, 1 }, 1, 3 },
        { "unknown data status", with(validKeys(), "sDataStatus", -4), "1 2\n3 4\u0004", { 2, 1 }, 1, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto s = decode(c.keys);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->fDataBlockStr(), c.text);
        EXPECT_EQ(s->fErrRange(), c.errRange);
        EXPECT_LE(s->fErrRange().end(), s->fDataBlockStr().size());
        EXPECT_EQ(s->fDataStatus(), c.dataStatus);
        EXPECT_EQ(s->fSyntaxStatus(), c.syntaxStatus);
    }
}

TEST(DataSourceArchive, DecodedSourcesFollowThePreferencesAndLeaveNoObserver)
{
    PLScopedPrefs prefs;
    auto& center = platform::NotificationCenter::defaultCenter();
    const int before = center.observerCount();
    {
        const auto s = decode(validKeys());
        s->setFHeaderContainer({ { { sSymbolLineIndex, qint64(0) }, { sErrorBarIndex, qint64(0) } } });
        prefs.model().setPrefsInt(2, PLDefaultSymbolLineCombKey);
        center.postNotification(PLSymbolLineCombChangedNotification, nullptr);
        EXPECT_EQ(s->fHeaderContainerElementAtRow(0, sSymbolLineIndex).toLongLong(), 2);
    }
    EXPECT_EQ(center.observerCount(), before);
}

// A long source is written compact: its text compressed, its table as packed numbers. Both
// read back exactly, and a damaged compressed text keeps nothing but what it can trust.
TEST(DataSourceArchive, LongTextAndTableTakeTheirCompactForms)
{
    QString text;
    QList<double> table;
    for (int i = 0; i < 20000; ++i) {
        const double x = i * 0.001, y = std::sin(x) * 12.5;
        text += QString::number(x, 'f', 6) + u'\t' + QString::number(y, 'g', 12) + u'\n';
        table << x << y;
    }
    auto s = std::make_shared<PLDataSource>(text);
    s->setFNPlotData(1);
    s->setFTBlockCount(20000);
    s->setFTBlockDataArray(table);
    s->setFHeaderContainer({ validCurve() });
    const QByteArray data = platform::KeyedArchiver::archivedDataWithRootObject(s);
    // The text alone is over 400 kB and the table 320 kB as packed numbers: the plain text,
    // or the table as an array of numbers (9 bytes each), would not fit.
    EXPECT_TRUE(data.contains("sDataBlockStrCompressed"));
    EXPECT_LT(data.size(), qsizetype(text.size() * 0.45) + table.size() * 8 + 4096) << data.size();
    const auto decoded = decode(data);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->fDataBlockStrWithoutTerm(), text);
    EXPECT_EQ(decoded->fTBlockDataArray(), table);

    const QByteArray cut = qCompress(QByteArray("1 2\n3 4\x04")).left(9);
    const auto damaged = decode(with(without(validKeys(), { "sDataBlockStr" }), "sTBlockDataArray",
                                    QVariantList { 1.0, 2.0, 3.0, 4.0 })
        + Keys { { "sDataBlockStrCompressed", QVariantList { cut } } });
    ASSERT_TRUE(damaged);
    EXPECT_EQ(damaged->fTBlockCount(), 0);
    EXPECT_TRUE(damaged->fDataBlockStrWithoutTerm().isEmpty());
}
