// The plot-settings panel on a document: check boxes toggled from the keyboard in the
// outline, OK writing the headers and marking the document edited, Cancel changing nothing.
#include "app/widgets/windows/PLConfigSettingController.h"
#include "language/datasource/PLDataSource.h"
#include "shared/PLScopedPrefs.h"
#include "document/PloriaDoc.h"
#include "WindowTestSupport.h"

#include <QTreeView>
#include <gtest/gtest.h>

using namespace windowtest;

namespace {

class PlotSettingsWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc.presetParamRec();
        const PLDocSourceArray sources = doc.sourceArray();
        first = sources[0];
        first->setFDataStatus(2);
        first->setFFilePath(QStringLiteral("/home/u/measured.txt"));
        first->setFSegmentBlockArray({ { 0, 2 }, { 2, 2 } });
        first->setFHeaderContainer({
            { { sDataLabelIndex, QStringLiteral("speed") }, { sDataEnableIndex, true },
                { sSymbolLineIndex, 0 }, { sYScaleIndex, 0 },
                { QStringLiteral("sDataLabelIndex_1"), QStringLiteral("speed-1") },
                { QStringLiteral("sDataEnableIndex_1"), true }, { QStringLiteral("sSymbolLineIndex_1"), 0 },
                { QStringLiteral("sYScaleIndex_1"), 0 } },
        });
        second = sources[1];
        second->setFDataStatus(1);
        second->setFFilePath(QStringLiteral("typed"));
        second->setFHeaderContainer(
            { { { sDataLabelIndex, QStringLiteral("force") }, { sDataEnableIndex, true },
                  { sSymbolLineIndex, 2 }, { sYScaleIndex, 1 } },
                { { sDataLabelIndex, QStringLiteral("work") }, { sDataEnableIndex, false },
                    { sSymbolLineIndex, 1 }, { sYScaleIndex, 0 } } });
        panel.presetParameters(&doc);
        panel.show();
    }

    // Toggles a box the way a user does from the keyboard: the cell becomes current and
    // the space bar flips it.
    void toggle(const QModelIndex& index)
    {
        QTreeView* view = panel.configSettingOutlineView;
        view->setFocus();
        view->setCurrentIndex(index);
        QTest::keyClick(view->viewport(), Qt::Key_Space);
    }

    PLScopedPrefs prefs;
    PloriaDoc doc;
    std::shared_ptr<PLDataSource> first;
    std::shared_ptr<PLDataSource> second;
    PLConfigSettingController panel;
};

TEST_F(PlotSettingsWindow, ShowsEveryNonEmptySourceOpened)
{
    PLConfigSettingModel& m = panel.model();
    ASSERT_EQ(m.rowCount(), 2);
    EXPECT_EQ(m.data(m.index(0, 0)).toString(), QStringLiteral("measured.txt"));
    EXPECT_EQ(m.data(m.index(1, 0)).toString(), QStringLiteral("typed"));
    EXPECT_TRUE(panel.configSettingOutlineView->isExpanded(m.index(0, 0, m.index(0, 0))));
    screenshot(&panel, QStringLiteral("plot-settings-window"));
}

TEST_F(PlotSettingsWindow, OkWritesTheHeadersAndMarksTheDocumentEdited)
{
    PLConfigSettingModel& m = panel.model();
    toggle(m.index(0, PLConfigSettingModel::Line)); // the source row: every curve and segment
    toggle(m.index(1, PLConfigSettingModel::Choice, m.index(1, 0)));
    EXPECT_FALSE(doc.isDocumentEdited());
    click(panel.okButton);
    EXPECT_TRUE(doc.isDocumentEdited());
    EXPECT_EQ(first->fHeaderContainerElementAtRow(0, sSymbolLineIndex).toInt(), 1);
    EXPECT_EQ(first->fHeaderContainerElementAtRow(0, QStringLiteral("sSymbolLineIndex_1")).toInt(), 1);
    EXPECT_TRUE(second->fHeaderContainerElementAtRow(1, sDataEnableIndex).toBool());
    EXPECT_EQ(second->fHeaderContainerElementAtRow(0, sYScaleIndex).toInt(), 1);
    EXPECT_EQ(first->fFilePath(), QStringLiteral("/home/u/measured.txt"));
    EXPECT_EQ(panel.result(), QDialog::Accepted);
}

TEST_F(PlotSettingsWindow, CancelChangesNothing)
{
    const QList<QVariantMap> before = first->fHeaderContainer();
    const QList<QVariantMap> beforeSecond = second->fHeaderContainer();
    PLConfigSettingModel& m = panel.model();
    toggle(m.index(0, PLConfigSettingModel::Symbol));
    toggle(m.index(1, PLConfigSettingModel::Y2));
    click(panel.cancelButton);
    EXPECT_EQ(first->fHeaderContainer(), before);
    EXPECT_EQ(second->fHeaderContainer(), beforeSecond);
    EXPECT_FALSE(doc.isDocumentEdited());
    EXPECT_EQ(panel.result(), QDialog::Rejected);
}

} // namespace
