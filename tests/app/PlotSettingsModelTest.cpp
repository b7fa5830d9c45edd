// The plot-settings outline: its rows for curves and segments, the spreading of a check
// box through the levels, the symbol and line codes, and what OK writes back.
#include "app/windows/PLConfigSettingModel.h"
#include "language/datasource/PLDataSource.h"
#include "language/expsource/PLExpSource.h"

#include <gtest/gtest.h>

namespace {

using M = PLConfigSettingModel;

// A source of `curves` curves over `segments` segments; curve r has label "c<r>", segment
// k of it "c<r>-<k>", symbols and lines (code 1), on the first Y axis.
std::shared_ptr<PLDataSource> source(
    int curves, int segments, const QString& path = QStringLiteral("data"), int status = 1)
{
    auto s = std::make_shared<PLDataSource>();
    s->setFDataStatus(status);
    s->setFFilePath(path);
    QList<platform::Range> blocks;
    for (int k = 0; segments >= 2 && k < segments; ++k)
        blocks << platform::Range { k * 2, 2 };
    s->setFSegmentBlockArray(blocks);
    QList<QVariantMap> container;
    for (int r = 0; r < curves; ++r) {
        QVariantMap row;
        for (int k = 0; k < std::max(segments, 1); ++k) {
            const QString suffix = k == 0 ? QString() : QStringLiteral("-%1").arg(k);
            row.insert(PLDataSource::segmentKey(sDataLabelIndex, k), QStringLiteral("c%1").arg(r) + suffix);
            row.insert(PLDataSource::segmentKey(sDataEnableIndex, k), true);
            row.insert(PLDataSource::segmentKey(sSymbolLineIndex, k), 1);
            row.insert(PLDataSource::segmentKey(sYScaleIndex, k), 0);
        }
        container << row;
    }
    s->setFHeaderContainer(container);
    return s;
}

bool checked(const M& model, const QModelIndex& index)
{
    return model.data(index, Qt::CheckStateRole).toInt() == Qt::Checked;
}

void setChecked(M& model, const QModelIndex& index, bool on)
{
    model.setData(index, on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

class PlotSettingsModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        sources
            = { source(2, 3), nullptr, std::make_shared<PLDataSource>(), std::make_shared<PLExpSource>() };
        model.presetDataToOutLine(sources);
    }
    QModelIndex sourceRow(int column = 0) { return model.index(0, column); }
    QModelIndex curve(int r, int column = 0) { return model.index(r, column, sourceRow()); }
    QModelIndex segment(int r, int j, int column = 0) { return model.index(j, column, curve(r)); }

    PLDocSourceArray sources;
    M model;
};

TEST_F(PlotSettingsModel, TwoCurvesOfThreeSegmentsGiveTwoCurveRowsOfTwoSegmentRows)
{
    // Empty sources are left out.
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.data(sourceRow()).toString(), QStringLiteral("data"));
    ASSERT_EQ(model.rowCount(sourceRow()), 2);
    for (int r = 0; r < 2; ++r) {
        ASSERT_EQ(model.rowCount(curve(r)), 2);
        EXPECT_EQ(model.data(curve(r)).toString(), QStringLiteral("c%1").arg(r));
        EXPECT_EQ(model.data(segment(r, 0)).toString(), QStringLiteral("c%1-1").arg(r));
        EXPECT_EQ(model.data(segment(r, 1)).toString(), QStringLiteral("c%1-2").arg(r));
        EXPECT_EQ(model.rowCount(segment(r, 0)), 0);
        EXPECT_EQ(model.parent(segment(r, 1)), curve(r));
    }
    EXPECT_TRUE(checked(model, sourceRow(M::Symbol)));
    EXPECT_FALSE(checked(model, sourceRow(M::Y2)));
}

TEST_F(PlotSettingsModel, ASourceBoxSpreadsToEveryCurveAndSegment)
{
    setChecked(model, sourceRow(M::Symbol), false);
    for (int r = 0; r < 2; ++r) {
        EXPECT_FALSE(checked(model, curve(r, M::Symbol)));
        EXPECT_FALSE(checked(model, segment(r, 0, M::Symbol)));
        EXPECT_FALSE(checked(model, segment(r, 1, M::Symbol)));
        EXPECT_TRUE(checked(model, curve(r, M::Line)));
    }
    // One curve on again: the source's box is the conjunction, so it stays off.
    setChecked(model, curve(0, M::Symbol), true);
    EXPECT_FALSE(checked(model, sourceRow(M::Symbol)));
    EXPECT_TRUE(checked(model, segment(0, 1, M::Symbol)));
    EXPECT_FALSE(checked(model, segment(1, 1, M::Symbol)));
    setChecked(model, curve(1, M::Symbol), true);
    EXPECT_TRUE(checked(model, sourceRow(M::Symbol)));
}

TEST_F(PlotSettingsModel, ASegmentBoxChangesNothingElse)
{
    setChecked(model, segment(1, 0, M::Y2), true);
    EXPECT_TRUE(checked(model, segment(1, 0, M::Y2)));
    EXPECT_FALSE(checked(model, segment(1, 1, M::Y2)));
    EXPECT_FALSE(checked(model, curve(1, M::Y2)));
    EXPECT_FALSE(checked(model, sourceRow(M::Y2)));
    model.dataFromOutline(sources);
    EXPECT_EQ(sources[0]->fHeaderContainerElementAtRow(1, QStringLiteral("sYScaleIndex_1")).toInt(), 1);
    EXPECT_EQ(sources[0]->fHeaderContainerElementAtRow(1, QStringLiteral("sYScaleIndex_2")).toInt(), 0);
    EXPECT_EQ(sources[0]->fHeaderContainerElementAtRow(1, sYScaleIndex).toInt(), 0);
}

TEST_F(PlotSettingsModel, SymbolAndLineCodesReadAndWriteBothWays)
{
    struct Case {
        int code;
        bool symbol, line;
        int written;
    };
    for (const Case& c : { Case { 0, true, false, 0 }, Case { 1, true, true, 1 }, Case { 2, false, true, 2 },
             Case { -1, false, false, -1 }, Case { 7, false, false, -1 } }) {
        SCOPED_TRACE(c.code);
        auto s = source(1, 1);
        s->setFHeaderContainerElement(c.code, 0, sSymbolLineIndex);
        M m;
        m.presetDataToOutLine({ s });
        const QModelIndex row = m.index(0, 0, m.index(0, 0));
        EXPECT_EQ(checked(m, m.index(0, M::Symbol, m.index(0, 0))), c.symbol);
        EXPECT_EQ(checked(m, m.index(0, M::Line, m.index(0, 0))), c.line);
        EXPECT_EQ(m.rowCount(row), 0);
        m.dataFromOutline({ s });
        EXPECT_EQ(s->fHeaderContainerElementAtRow(0, sSymbolLineIndex).toInt(), c.written);
    }
    auto s = source(1, 1);
    s->setFHeaderContainerElement(2, 0, sSymbolLineIndex);
    M m;
    m.presetDataToOutLine({ s });
    setChecked(m, m.index(0, M::Symbol, m.index(0, 0)), true);
    m.dataFromOutline({ s });
    EXPECT_EQ(s->fHeaderContainerElementAtRow(0, sSymbolLineIndex).toInt(), 1);
    setChecked(m, m.index(0, M::Symbol, m.index(0, 0)), false);
    setChecked(m, m.index(0, M::Line, m.index(0, 0)), false);
    m.dataFromOutline({ s });
    EXPECT_EQ(s->fHeaderContainerElementAtRow(0, sSymbolLineIndex).toInt(), -1);
}

TEST_F(PlotSettingsModel, WritingBackKeepsALinkedFilesFolder)
{
    auto linked = source(1, 1, QStringLiteral("/home/u/data/run.txt"), 2);
    M m;
    m.presetDataToOutLine({ linked });
    EXPECT_EQ(m.data(m.index(0, 0)).toString(), QStringLiteral("run.txt"));
    m.dataFromOutline({ linked });
    EXPECT_EQ(linked->fFilePath(), QStringLiteral("/home/u/data/run.txt"));
    m.setData(m.index(0, 0), QStringLiteral("run2.txt"));
    m.dataFromOutline({ linked });
    EXPECT_EQ(linked->fFilePath(), QStringLiteral("/home/u/data/run2.txt"));

    m.setData(m.index(0, 0, m.index(0, 0)), QStringLiteral("renamed curve"));
    m.dataFromOutline({ linked });
    EXPECT_EQ(
        linked->fHeaderContainerElementAtRow(0, sDataLabelIndex).toString(), QStringLiteral("renamed curve"));
}

TEST_F(PlotSettingsModel, ASourceWithoutCurvesShowsEveryBoxOnAndSpreadsNothing)
{
    auto empty = source(0, 1);
    M m;
    m.presetDataToOutLine({ empty });
    for (int column : { M::Choice, M::Symbol, M::Line, M::Y2 })
        EXPECT_TRUE(checked(m, m.index(0, column)));
    setChecked(m, m.index(0, M::Choice), false);
    EXPECT_EQ(m.rowCount(m.index(0, 0)), 0);
    m.dataFromOutline({ empty });
    EXPECT_TRUE(empty->fHeaderContainer().isEmpty());
}

} // namespace
