// Series construction from sources: the presets and their pass counters, bar withdrawal,
// segment borrowing, text negation, renewal by revision, and rows that reach the right
// series when two sources share an identification.
#include "graph/series/PLSeriesBuilder.h"
#include "platform/runtime/Alerts.h"
#include "language/datasource/PLDataSource.h"
#include "graph/series/PLPBlock.h"
#include "shared/PLScopedPrefs.h"
#include "language/datasource/PLSourceKeys.h"
#include "graph/series/PLSourceView.h"
#include "PlotTestSources.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using SeriesList = PLSeriesBuilder::SeriesList;

// Per-curve header settings of a test source.
struct Curve {
    qint64 combination = 1; // sSymbolLineIndex
    qint64 symbol = 0; // sSymbolTypeIndex (negative: a bar kind)
    qint64 line = 0;
    qint64 errorSlot = -1;
    qint64 yScale = 0;
    bool enabled = true;
    QString label = QStringLiteral("c");
};

// A valid source of `rows` rows (X, then one value per curve) with its settings.
std::shared_ptr<PLDataSource> source(const QString& identification, qint64 type,
    const std::vector<Curve>& curves, const QList<double>& table, QList<platform::Range> segments = {},
    QStringList texts = {}, QList<double> errorBars = {})
{
    auto s = std::make_shared<PLDataSource>();
    const qint64 n = qint64(curves.size());
    s->setFNPlotData(n);
    s->setFXDataType(type);
    s->setFIdentification(identification);
    s->setFSyntaxStatus(1);
    s->setFRevisedCount(1);
    s->setFTBlockDataArray(table);
    s->setFTBlockCount(table.size() / s->rowWidth());
    s->setFSegmentBlockArray(segments);
    s->setFTextDataArray(texts);
    s->setFErrorBarsArray(errorBars);
    s->setFHeaderContainer(QList<QVariantMap>(n));
    for (qint64 j = 0; j < n; ++j) {
        const Curve& c = curves[std::size_t(j)];
        s->setFHeaderContainerElement(c.enabled, j, sDataEnableIndex);
        s->setFHeaderContainerElement(c.combination, j, sSymbolLineIndex);
        s->setFHeaderContainerElement(c.symbol, j, sSymbolTypeIndex);
        s->setFHeaderContainerElement(c.line, j, sLineTypeIndex);
        s->setFHeaderContainerElement(c.errorSlot, j, sErrorBarIndex);
        s->setFHeaderContainerElement(c.yScale, j, sYScaleIndex);
        s->setFHeaderContainerElement(c.label, j, sDataLabelIndex);
    }
    return s;
}

std::vector<const PLSourceView*> viewsOf(const std::vector<std::shared_ptr<PLDataSource>>& sources,
    std::vector<std::unique_ptr<PLSourceView>>& keep)
{
    keep = PLDataSourceView::viewsOf(sources);
    std::vector<const PLSourceView*> views;
    for (const auto& v : keep)
        views.push_back(v.get());
    return views;
}

SeriesList build(
    const std::vector<std::shared_ptr<PLDataSource>>& sources, PLSeriesPrefs prefs = {}, bool doubleY = false)
{
    std::vector<std::unique_ptr<PLSourceView>> keep;
    SeriesList list;
    PLSeriesBuilder::transDataFromSourceObjects(list, viewsOf(sources, keep), doubleY, 1, prefs);
    return list;
}

PLSeriesPrefs plain()
{
    PLSeriesPrefs prefs;
    prefs.coloured = false;
    return prefs;
}

std::vector<Curve> curves(int count, Curve c = {})
{
    return std::vector<Curve>(std::size_t(count), c);
}

QList<double> table(int rows, int curveCount)
{
    QList<double> t;
    for (int r = 0; r < rows; ++r) {
        t.append(r);
        for (int j = 0; j < curveCount; ++j)
            t.append(10.0 * (j + 1) + r);
    }
    return t;
}

struct PresetRow {
    qint64 symbol, line, colour;
};

void expectPresets(const SeriesList& list, const std::vector<PresetRow>& expected)
{
    ASSERT_EQ(list.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "series " << i);
        EXPECT_EQ(list[i]->fSymbol(), expected[i].symbol);
        EXPECT_EQ(list[i]->fLine(), expected[i].line);
        EXPECT_EQ(list[i]->fColorSymbol(), expected[i].colour);
        EXPECT_EQ(list[i]->fColorLine(), expected[i].colour);
        EXPECT_EQ(list[i]->fColorErrorBars(), expected[i].colour);
    }
}

} // namespace

TEST(PLSeriesBuilder, PresetsFollowTheLeastUsedCandidates)
{
    // Two sources of three curves, symbol and line, not coloured.
    expectPresets(
        build({ source("A", 0, curves(3), table(2, 3)), source("B", 0, curves(3), table(2, 3)) }, plain()),
        { { 1, 1, 0 }, { 2, 1, 0 }, { 3, 1, 0 }, { 4, 1, 0 }, { 5, 1, 0 }, { 6, 1, 0 } });

    // Coloured, symbols only: the colour order, solid circles, then solid triangles once
    // every colour is in use.
    const SeriesList coloured
        = build({ source("A", 0, curves(27, Curve { .combination = 0 }), table(1, 27)) });
    const qint64 order[]
        = { 15, 23, 7, 18, 25, 5, 8, 4, 6, 11, 9, 10, 14, 12, 13, 17, 3, 16, 20, 19, 21, 22, 26, 24, 1 };
    ASSERT_EQ(coloured.size(), 27u);
    for (int i = 0; i < 25; ++i) {
        EXPECT_EQ(coloured[std::size_t(i)]->fColorSymbol(), order[i]) << i;
        EXPECT_EQ(coloured[std::size_t(i)]->fSymbol(), 2) << i;
        EXPECT_EQ(coloured[std::size_t(i)]->fLine(), 0) << i;
    }
    EXPECT_EQ(coloured[25]->fColorSymbol(), 15);
    EXPECT_EQ(coloured[25]->fSymbol(), 4);
    EXPECT_EQ(coloured[26]->fColorSymbol(), 23);

    // Coloured line only: line 1 each time, distinct colours.
    expectPresets(build({ source("A", 0, curves(3, Curve { .combination = 2 }), table(1, 3)) }),
        { { 0, 1, 15 }, { 0, 1, 23 }, { 0, 1, 7 } });
    // Not coloured line only: distinct lines; -1 (neither) gives nothing.
    expectPresets(
        build({ source("A", 0,
                  { Curve { .combination = 2 }, Curve { .combination = 2 }, Curve { .combination = -1 } },
                  table(1, 3)) },
            plain()),
        { { 0, 1, 0 }, { 0, 2, 0 }, { 0, 0, 0 } });
    // Requests win; out-of-range requests count as automatic.
    expectPresets(
        build({ source("A", 0, { Curve { .symbol = 7, .line = 3 }, Curve { .symbol = 24, .line = 13 } },
                  table(1, 2)) },
            plain()),
        { { 7, 3, 0 }, { 1, 1, 0 } });
}

TEST(PLSeriesBuilder, SelectionsCountPassesAndFallBackToTheLastCandidate)
{
    SeriesList others;
    for (int round = 0; round < 3; ++round) {
        for (qint64 c = 1; c <= 25; ++c) {
            auto p = PLPBlock::initWithXyDataCapacity(0);
            p->setFSymbol(c <= 23 ? c : 0);
            p->setFLine(c <= 12 ? c : 0);
            p->setFColorSymbol(PLSeriesBuilder::kColorOrder[c - 1]);
            others.push_back(p);
        }
        auto self = PLPBlock::initWithXyDataCapacity(0);
        qint64 passes = -1;
        SCOPED_TRACE(testing::Message() << "every candidate used " << round + 1 << " times");
        const qint64 symbol = PLSeriesBuilder::selectSymbolInPBlock(others, *self, passes, 0);
        EXPECT_EQ(symbol, round == 0 ? 1 : 23);
        EXPECT_EQ(passes, round == 0 ? 1 : 2);
        const qint64 line = PLSeriesBuilder::selectLineInPBlock(others, *self, passes, 0);
        EXPECT_EQ(line, round < 2 ? 1 : 12);
        EXPECT_EQ(passes, round + 1);
        const qint64 colour = PLSeriesBuilder::selectSLColorInPBlock(others, *self, true, passes, 0);
        EXPECT_EQ(colour, round == 0 ? 15 : 1);
        EXPECT_EQ(passes, round == 0 ? 1 : 2);
        // The series being preset does not count itself; the offset rotates the start.
        EXPECT_EQ(PLSeriesBuilder::selectSymbolInPBlock({ self }, *self, passes, 4), 5);
        EXPECT_EQ(passes, 0);
    }
}

TEST(PLSeriesBuilder, BarsForHistogramsAndTextLabelsAndTheirWithdrawal)
{
    expectPresets(build({ source("H", 4, { Curve {}, Curve { .symbol = -3 } }, table(2, 2)) }, plain()),
        { { 42, 1, 0 }, { 43, 1, 0 } });
    expectPresets(build({ source("H", 4, { Curve { .combination = 0 } }, table(2, 1)) }), { { 42, 0, 15 } });
    expectPresets(build({ source("X", 3, { Curve {}, Curve { .symbol = 5 } }, table(2, 2)) }, plain()),
        { { 42, 1, 0 }, { 5, 1, 0 } });
    expectPresets(build({ source("X", 3, { Curve { .combination = 0 } }, table(2, 1)) }), { { 43, 0, 15 } });
    // A line-only text-label curve withdraws bars for every later series of the request,
    // the next source's included.
    expectPresets(
        build({ source("X", 3, { Curve { .combination = 2 }, Curve { .combination = 0 } }, table(2, 2)),
                  source("Y", 3, { Curve { .combination = 0 } }, table(2, 1)) },
            plain()),
        { { 0, 1, 0 }, { 1, 0, 0 }, { 2, 0, 0 } });
    PLSeriesPrefs noBars = plain();
    noBars.barsInXStrings = false;
    expectPresets(
        build({ source("X", 3, { Curve { .combination = 0 } }, table(2, 1)) }, noBars), { { 1, 0, 0 } });
}

TEST(PLSeriesBuilder, SeriesTakeEveryRowTheTableHolds)
{
    // Rows read straight from the table (no error bars) and row by row (error bars on the
    // first curve) give the same points; a segment that runs past the table stops where
    // the table ends, and one that starts past it is empty.
    const int rows = 8;
    QList<double> bars;
    for (int r = 0; r < rows; ++r)
        bars << -r << 2.0 * r << 0.5 << 1.5;
    const QList<platform::Range> segments { { 0, 3 }, { 3, 2 }, { 5, 10 }, { 9, 2 } };
    for (const qint64 errorSlot : { qint64(-1), qint64(0) }) {
        SCOPED_TRACE(testing::Message() << "error slot " << errorSlot);
        const SeriesList list = build({ source("S", 0, { Curve { .errorSlot = errorSlot }, Curve {} },
            table(rows, 2), segments, {}, errorSlot >= 0 ? bars : QList<double>()) });
        ASSERT_EQ(list.size(), 2 * std::size_t(segments.size()));
        for (std::size_t i = 0; i < list.size(); ++i) {
            const platform::Range segment = segments[qsizetype(i / 2)];
            const qint64 first = qint64(segment.location);
            const qint64 curve = qint64(i % 2);
            QVector<platform::Point> expected;
            for (qint64 r = first; r < std::min<qint64>(first + qint64(segment.length), rows); ++r)
                expected.append(platform::Point(double(r), 10.0 * double(curve + 1) + double(r)));
            EXPECT_EQ(list[i]->fXyDataArray(), expected) << "series " << i;
        }
    }
}

TEST(PLSeriesBuilder, LaterSegmentsBorrowFromTheFirst)
{
    const QList<platform::Range> segments { { 0, 2 }, { 2, 3 } };
    const auto make = [&](PLSeriesPrefs prefs) {
        auto s = source("S", 0, { Curve { .symbol = 9, .line = 4 }, Curve {} }, table(5, 2), segments);
        // The second segment asks for its own line on curve 1 only.
        s->setFHeaderContainerElement(7, 1, PLDataSource::segmentKey(sLineTypeIndex, 1));
        s->setFHeaderContainerElement(
            QStringLiteral("later"), 0, PLDataSource::segmentKey(sDataLabelIndex, 1));
        return build({ s }, prefs);
    };
    const SeriesList list = make(plain());
    expectPresets(list, { { 9, 4, 0 }, { 1, 1, 0 }, { 9, 4, 0 }, { 1, 7, 0 } });
    EXPECT_EQ(list[2]->fCurveNo(), 2);
    EXPECT_EQ(list[2]->fSubsidiaryNo(), 1);
    EXPECT_EQ(list[2]->fCurveName(), QStringLiteral("later"));
    EXPECT_EQ(list[3]->fNSample(), 3);
    EXPECT_EQ(list[3]->fXyDataArray().at(0), platform::Point(2, 22));

    // Coloured: the colour follows the first segment only with the first-segment option.
    const SeriesList own = make(PLSeriesPrefs {});
    EXPECT_EQ(own[2]->fColorSymbol(), 7);
    PLSeriesPrefs firstOnly;
    firstOnly.firstSegmentOnly = true;
    const SeriesList borrowed = make(firstOnly);
    EXPECT_EQ(borrowed[2]->fColorSymbol(), borrowed[0]->fColorSymbol());
    EXPECT_EQ(borrowed[3]->fColorSymbol(), borrowed[1]->fColorSymbol());
}

TEST(PLSeriesBuilder, FieldsPointsTextsAndErrorBars)
{
    // Curve 0 off, curve 1 with error slot 1, curve 2 on the Y2 axis; scatter texts.
    auto s = source("E", 2,
        { Curve { .enabled = false }, Curve { .errorSlot = 1, .label = QStringLiteral("b") },
            Curve { .yScale = 1 } },
        table(2, 3), {}, { QStringLiteral("p"), QStringLiteral("q") },
        { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 });
    s->setFFilePath(QStringLiteral("/tmp/e.txt"));
    const SeriesList list = build({ nullptr, s }, plain(), true);
    ASSERT_EQ(list.size(), 2u);
    const PLPBlock& b = *list[0];
    EXPECT_EQ(b.fFileNo(), 1);
    EXPECT_EQ(b.fFilePath(), QStringLiteral("/tmp/e.txt"));
    EXPECT_EQ(b.fCurveNo(), 1);
    EXPECT_EQ(b.fCurveName(), QStringLiteral("b"));
    EXPECT_EQ(b.fYScaleType(), 0);
    EXPECT_EQ(b.fDistinction(), 2);
    EXPECT_EQ(b.fXyDataArray(), (QVector<platform::Point> { { 0, 20 }, { 1, 21 } }));
    EXPECT_EQ(b.fErrorBarsType(), 1);
    ASSERT_TRUE(b.fEBarsDataArray());
    EXPECT_EQ(*b.fEBarsDataArray(), (QVector<platform::Point> { { 3, 4 }, { 9, 10 } }));
    // Scatter texts are drawn in place of the symbols: negated symbol codes.
    EXPECT_EQ(b.fSymbol(), -1);
    EXPECT_EQ(b.fPTextArray(), (QStringList { "p", "q" }));
    EXPECT_EQ(list[1]->fYScaleType(), 1);
    EXPECT_EQ(list[1]->fErrorBarsType(), 0);
    EXPECT_FALSE(list[1]->fEBarsDataArray());
    // Without double Y every series is on Y.
    EXPECT_EQ(build({ s }, plain(), false)[1]->fYScaleType(), 0);
    // Text-label data: only curve 0 carries the texts.
    const SeriesList labels
        = build({ source("L", 3, curves(2), table(2, 2), {}, { QStringLiteral("a"), QStringLiteral("b") }) });
    EXPECT_TRUE(labels[0]->fPTextArray());
    EXPECT_FALSE(labels[1]->fPTextArray());
    EXPECT_GT(labels[0]->fSymbol(), 0);
}

TEST(PLSeriesBuilder, SharedOrMissingIdentificationsKeepRowsApart)
{
    for (const QString& id : { QStringLiteral("same"), QString() }) {
        SCOPED_TRACE(id.toStdString());
        auto a = source(id, 0, curves(1), { 0, 1, 1, 2 });
        auto b = source(id, 0, curves(1), { 0, 100, 1, 200, 2, 300 });
        SeriesList list = build({ a, b }, plain());
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list[0]->fXyDataArray(), (QVector<platform::Point> { { 0, 1 }, { 1, 2 } }));
        EXPECT_EQ(list[1]->fXyDataArray(), (QVector<platform::Point> { { 0, 100 }, { 1, 200 }, { 2, 300 } }));

        b->setFRevisedCount(5);
        b->setFTBlockDataArray({ 0, 7 });
        b->setFTBlockCount(1);
        std::vector<std::unique_ptr<PLSourceView>> keep;
        PLSeriesBuilder::renewalDataFromSourceObjects(list, viewsOf({ a, b }, keep), false, 1, {});
        EXPECT_EQ(list[0]->fNSample(), 2);
        EXPECT_EQ(list[1]->fXyDataArray(), (QVector<platform::Point> { { 0, 7 } }));
        // A source with more selected curves than the graph has series leaves the rest alone.
        b->setFRevisedCount(6);
        auto wider = source(id, 0, curves(3), table(1, 3));
        wider->setFRevisedCount(6);
        PLSeriesBuilder::renewalDataFromSourceObjects(list, viewsOf({ a, wider }, keep), false, 1, {});
        EXPECT_EQ(list.size(), 2u);
        EXPECT_EQ(list[1]->fXyDataArray(), (QVector<platform::Point> { { 0, 10 } }));
    }
}

TEST(PLSeriesBuilder, RenewalRefreshesByRevisionAndKeepsStyles)
{
    auto s = source(
        "R", 0, { Curve {}, Curve { .errorSlot = 0 } }, table(2, 2), {}, {}, { 1, 2, 3, 4, 5, 6, 7, 8 });
    SeriesList list = build({ s }, plain(), true);
    list[0]->setFSymbol(13);
    list[0]->setFColorSymbol(4);
    list[1]->setFKindRegress(1);
    std::vector<std::unique_ptr<PLSourceView>> keep;

    // Only the labels and axis sides changed: names and sides follow, points stay.
    s->setFHeaderContainerElement(QStringLiteral("renamed"), 0, sDataLabelIndex);
    s->setFHeaderContainerElement(1, 0, sYScaleIndex);
    s->setFTBlockDataArray(table(3, 2));
    s->setFTBlockCount(3);
    PLSeriesBuilder::renewalDataFromSourceObjects(list, viewsOf({ s }, keep), true, 1, {});
    EXPECT_EQ(list[0]->fCurveName(), QStringLiteral("renamed"));
    EXPECT_EQ(list[0]->fYScaleType(), 1);
    EXPECT_EQ(list[0]->fNSample(), 2);

    // A new revision refreshes the points, the error bars and the fit; styles stay.
    s->setFRevisedCount(2);
    s->setFErrorBarsArray({ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 });
    int refits = 0;
    PLSeriesBuilder::renewalDataFromSourceObjects(
        list, viewsOf({ s }, keep), true, 1, [&](const PLPBlock& p) {
            ++refits;
            EXPECT_EQ(p.fNSample(), 3);
            return std::optional<QVariantList>(QVariantList { 1.0, 2.0, 0.5 });
        });
    EXPECT_EQ(refits, 1);
    EXPECT_EQ(list[0]->fNSample(), 3);
    EXPECT_EQ(list[0]->fRevisedCount(), 2);
    EXPECT_EQ(list[0]->fSymbol(), 13);
    EXPECT_EQ(list[0]->fColorSymbol(), 4);
    EXPECT_FALSE(list[0]->fEBarsDataArray());
    ASSERT_TRUE(list[1]->fEBarsDataArray());
    EXPECT_EQ(list[1]->fEBarsDataArray()->size(), 3);
    EXPECT_EQ(list[1]->fEBarsDataArray()->at(2), platform::Point(9, 10));
    EXPECT_EQ(list[1]->fRegCoeffArray(), (QVariantList { 1.0, 2.0, 0.5 }));

    // Error bars appear on the second curve when the header gives them later; a failed
    // fit clears the regression.
    s->setFRevisedCount(3);
    PLSeriesBuilder::renewalDataFromSourceObjects(
        list, viewsOf({ s }, keep), true, 1, [](const PLPBlock&) { return std::optional<QVariantList>(); });
    EXPECT_EQ(list[1]->fKindRegress(), 0);
    EXPECT_EQ(list[1]->fRegCoeffArray(), (QVariantList { 0.0 }));
    EXPECT_FALSE(list[1]->fIsDrawRegress());
}

TEST(PLSeriesBuilder, ParsedSourcesGiveTheirSeries)
{
    PLScopedPrefs prefs;
    platform::ScopedScriptedAlerts alerts;
    // Two sources of three curves, symbols and lines, not coloured.
    expectPresets(plottest::series({ plottest::parsed("SYMBOL b\n0 1 2 3\n1 2 3 4", "A"),
                      plottest::parsed("SYMBOL b\n0 1 2 3\n1 2 3 4", "B") }),
        { { 1, 1, 0 }, { 2, 1, 0 }, { 3, 1, 0 }, { 4, 1, 0 }, { 5, 1, 0 }, { 6, 1, 0 } });

    // Error bars reach the series of their curve, pair by pair, row by row.
    const auto source = plottest::parsed("ERRORBARS (1:2:3)\n0 10 12 8\n1 20 23 18\n#break\n2 30 31 29", "E");
    const SeriesList list = plottest::series({ source });
    ASSERT_EQ(list.size(), 2u);
    const QList<double>& raw = source->fErrorBarsArray();
    ASSERT_EQ(raw.size(), 6);
    ASSERT_TRUE(list[0]->fEBarsDataArray() && list[1]->fEBarsDataArray());
    EXPECT_EQ(
        *list[0]->fEBarsDataArray(), (QVector<platform::Point> { { raw[0], raw[1] }, { raw[2], raw[3] } }));
    EXPECT_EQ(*list[1]->fEBarsDataArray(), (QVector<platform::Point> { { raw[4], raw[5] } }));
    EXPECT_EQ(list[1]->fXyDataArray(), (QVector<platform::Point> { { 2, 30 } }));
    EXPECT_EQ(list[1]->fSubsidiaryNo(), 1);
}
