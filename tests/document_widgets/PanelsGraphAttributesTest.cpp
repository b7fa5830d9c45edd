// The graph-attributes panel on a graph built from parsed sources: filling the axis pane,
// label types and exponents, turning, fonts, Revert from the snapshot (also when the
// restored objects hold no single selected graph), Close and the edited mark.
#include "PanelsTestSupport.h"

#include "document/widgets/panels/PLAxisPane.h"
#include "document/panels/PLAxisPaneMapping.h"
#include "document/widgets/panels/PLFontPanel.h"
#include "document/widgets/panels/PLFontSettingTextView.h"
#include "document/widgets/panels/PLGraphAttributesController.h"
#include "document/panels/PLGraphAttributesEditCount.h"
#include "document/widgets/panels/PLRadioMatrix.h"

#include "platform/runtime/Modal.h"
#include "platform/runtime/NotificationCenter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

using panelstest::choose;
using panelstest::GraphRequest;
using panelstest::PanelDocument;

namespace {

const GraphRequest kPlain { { "1 2 40\n4 -3 10\n9 8 30" } };
const GraphRequest kDoubleY { { "YS 1 2\n0 1 100\n1 2 300\n2 3 200\n3 2.5 250" }, 0, true };

// Every posting of the worksheet feedback, in order.
struct FeedbackRecorder {
    FeedbackRecorder()
    {
        platform::NotificationCenter::defaultCenter().addObserver(this, PLPiledBarScaleChangedNotification,
            nullptr, [this](const platform::Notification& n) { posted.push_back(n.userInfo); });
    }
    ~FeedbackRecorder() { platform::NotificationCenter::defaultCenter().removeObserver(this); }
    std::vector<QVariantMap> posted;
};

class PanelsGraphAttributes : public ::testing::Test {
protected:
    void open(PanelDocument& d, int pane = PLGraphAttributesController::kAxisPane)
    {
        panel.setFTargetView(&d.canvas);
        panel.selectPane(pane);
        panel.presetGraphAttributes();
        panel.show();
    }
    PLAxisPane& axis() { return *panel.fAxisPane(); }
    void showAxis(qint64 k) { choose(axis().kindOfAxisPopButton(), int(k)); }

    PLGraphAttributesController panel;
};

} // namespace

TEST_F(PanelsGraphAttributes, OpeningFillsTheAxisPaneAndCountsNothing)
{
    PanelDocument d(kPlain);
    d.graph->setFAxis(PLAxisStyle::kFrameWithGrid);
    d.graph->setFGridPattern(1);
    d.graph->setFSpacingInMultiGraph(25);
    open(d);
    EXPECT_EQ(gGraphAttributesEditCount, 0);
    EXPECT_EQ(axis().axisTypeMatrix()->selectedRow(), 2);
    EXPECT_EQ(axis().gridPatternMatrix()->selectedRow(), 1);
    EXPECT_TRUE(axis().gridPatternMatrix()->isEnabled());
    EXPECT_TRUE(axis().brokenGridButton()->isEnabled());
    EXPECT_EQ(axis().axisTypeMatrix()->rowTitle(3), QStringLiteral("Frame with filled stripes"));
    EXPECT_EQ(axis().kindOfAxisPopButton()->currentIndex(), 0);
    EXPECT_EQ(axis().kindOfAxisPopButton()->count(), 2);
    EXPECT_EQ(axis().scaleTypeDispTextField()->text(), QStringLiteral("Linear scale"));
    EXPECT_EQ(axis().axisLabelTypeLinMatrix()->rowTitle(2), QStringLiteral("Dates"));
    EXPECT_EQ(axis().axisLabelIntervalLinMatrix()->numberOfRows(), 5);
    EXPECT_EQ(axis().spaceInMultiPopButton()->currentIndex(), 7);
    EXPECT_FALSE(axis().spaceInMultiPopButton()->isEnabled());
    EXPECT_FALSE(axis().yMaxOffsetPopButton()->isEnabled());
    EXPECT_EQ(axis().axisFontTextView()->toPlainText(), QStringLiteral("Helvetica 11.0 pt."));
    EXPECT_EQ(panel.attributesTabView()->currentIndex(), 0);

    // Showing the Y axis changes nothing on the graph and counts nothing.
    showAxis(PLAxis::kY);
    EXPECT_EQ(axis().axisLabelTypeLinMatrix()->rowTitle(2), QStringLiteral("Grouped integers (1,000)"));
    EXPECT_FALSE(axis().axisLabelTypeLinMatrix()->isRowEnabled(4));
    EXPECT_EQ(gGraphAttributesEditCount, 0);
    panel.pushCloseButton();
    EXPECT_FALSE(d.doc.isDocumentEdited());
}

TEST_F(PanelsGraphAttributes, TheY2ItemFollowsTheGraphOnOpeningOnly)
{
    PanelDocument twoAxes(kDoubleY);
    ASSERT_TRUE(twoAxes.graph->fIsDoubleY());
    open(twoAxes);
    ASSERT_EQ(axis().kindOfAxisPopButton()->count(), 3);
    EXPECT_EQ(axis().kindOfAxisPopButton()->itemText(2), QStringLiteral("Y2"));
    EXPECT_TRUE(axis().yMaxOffsetPopButton()->isEnabled());
    panel.pushCloseButton();

    PanelDocument oneAxis(kPlain);
    open(oneAxis);
    EXPECT_EQ(axis().kindOfAxisPopButton()->count(), 2);
    axis().kindOfAxisPopButton()->addItem(QStringLiteral("Y2"));
    axis().setGraphParaToPanelIsInit(false);
    EXPECT_EQ(axis().kindOfAxisPopButton()->count(), 3);
}

TEST_F(PanelsGraphAttributes, EachControlWritesItsCodeAndCountsOneEdit)
{
    PanelDocument d(kDoubleY);
    open(d);
    PLGraphObject& g = *d.graph;
    axis().axisTypeMatrix()->cellAtRow(0)->click();
    EXPECT_EQ(g.fAxis(), 0);
    choose(axis().yMaxOffsetPopButton(), 6);
    EXPECT_EQ(g.fYMaxOffsetRate(), 55);
    choose(axis().y2MinOffsetPopButton(), 3);
    EXPECT_EQ(g.fY2MinOffsetRate(), 30);
    choose(axis().spaceInMultiPopButton(), 7);
    EXPECT_EQ(g.fSpacingInMultiGraph(), 24);
    axis().axisLabelIntervalLinMatrix()->cellAtRow(3)->click();
    EXPECT_EQ(g.fOptOfAxis(PLAxis::kX), 4);
    axis().axisLabelIntervalLinMatrix()->cellAtRow(4)->click();
    EXPECT_EQ(g.fOptOfAxis(PLAxis::kX), 3);
    EXPECT_EQ(gGraphAttributesEditCount, 6);
    // Offsets rebuild the series and move their labels.
    EXPECT_TRUE(d.canvas.calls.contains(QStringLiteral("moveTextObjectOfDataLabelOfTarget:1")));

    // A style with grid clears the offsets of a double-Y graph.
    d.canvas.calls.clear();
    axis().axisTypeMatrix()->cellAtRow(2)->click();
    EXPECT_EQ(g.fAxis(), 2);
    EXPECT_EQ(g.fYMaxOffsetRate(), 0);
    EXPECT_EQ(g.fY2MinOffsetRate(), 0);
    EXPECT_FALSE(axis().yMaxOffsetPopButton()->isEnabled());
    EXPECT_EQ(axis().yMaxOffsetPopButton()->currentIndex(), 0);
    EXPECT_TRUE(d.canvas.calls.contains(QStringLiteral("moveTextObjectOfSCLabelOfTarget:0")));
}

TEST_F(PanelsGraphAttributes, LabelTypesAndTheStepperMoveTheExponent)
{
    PanelDocument d(GraphRequest { { "0 1000\n1 5000\n2 3000" } });
    PLGraphObject& g = *d.graph;
    const qint64 y = PLAxis::kY;
    g.setScaleMemberOnScale(y, PLScaleType::kLinear, 0, 5000, 5, PLLabelType::kExponent, 0);
    PLAxisPaneMapping::changeExpValue(g, g.fExpOfAxis(y), 4, y);
    g.setFExp(4, y);
    open(d);
    showAxis(y);
    ASSERT_EQ(axis().expPartTextField()->text(), QStringLiteral("4"));
    qint64 lo = 0, hi = 0;
    g.limitationEngExpPartOfKindAxis(y, lo, hi);
    const qint64 expected = PLAxisPaneMapping::clampExponent(3, lo, hi);

    // Choosing the steps-of-three row again rounds 4 toward zero to 3, then clamps.
    axis().axisLabelTypeLinMatrix()->cellAtRow(1)->click();
    EXPECT_EQ(g.fNumLTypeOfAxis(y), PLLabelType::kExponent);
    EXPECT_EQ(g.fExpOfAxis(y), expected);
    EXPECT_DOUBLE_EQ(g.fDeaOfAxis(y), 5000 / std::pow(10.0, double(expected)));
    EXPECT_EQ(axis().expPartStepper()->singleStep(), 3);
    EXPECT_TRUE(d.canvas.calls.contains(QStringLiteral("displayExpPartObjectOfTarget:1")));
    EXPECT_TRUE(d.canvas.calls.contains(QStringLiteral("report")));

    // With SI symbols the same row keeps them; stepping to 0 turns them off.
    ASSERT_EQ(expected, 3);
    axis().engSymbolButton()->click();
    EXPECT_EQ(g.fNumLTypeOfAxis(y), PLLabelType::kEngineering);
    axis().axisLabelTypeLinMatrix()->cellAtRow(1)->click();
    EXPECT_EQ(g.fNumLTypeOfAxis(y), PLLabelType::kEngineering);
    EXPECT_TRUE(axis().engSymbolButton()->isChecked());
    axis().expPartStepper()->stepDown();
    EXPECT_EQ(g.fExpOfAxis(y), 0);
    EXPECT_EQ(g.fNumLTypeOfAxis(y), PLLabelType::kExponent);
    EXPECT_FALSE(axis().engSymbolButton()->isChecked());
    EXPECT_FALSE(axis().engSymbolButton()->isEnabled());
    EXPECT_DOUBLE_EQ(g.fDeaOfAxis(y), 5000);
    EXPECT_EQ(axis().expPartTextField()->text(), QStringLiteral("0"));

    // Plain numbers step by one and stop at the graph's limits.
    axis().axisLabelTypeLinMatrix()->cellAtRow(0)->click();
    qint64 plainLo = 0, plainHi = 0;
    g.LimitationExpPartOfKindAxis(y, plainLo, plainHi);
    for (qint64 i = 0; i < plainHi + 3; ++i)
        axis().expPartStepper()->stepUp();
    EXPECT_EQ(g.fExpOfAxis(y), plainHi);
    EXPECT_EQ(axis().expPartStepper()->value(), plainHi);
    EXPECT_DOUBLE_EQ(g.fDeaOfAxis(y), 5000 / std::pow(10.0, double(plainHi)));
}

TEST_F(PanelsGraphAttributes, DatesOnAnAxisWithoutDatesAlertAndAreTakenAllTheSame)
{
    PanelDocument d(kPlain);
    open(d);
    axis().axisLabelTypeLinMatrix()->setRowEnabled(2, true);
    axis().axisLabelTypeLinMatrix()->cellAtRow(2)->click();
    EXPECT_EQ(d.alerts->shown().size(), 1u);
    EXPECT_EQ(d.graph->fNumLTypeOfAxis(PLAxis::kX), PLLabelType::kDate);
    EXPECT_EQ(d.graph->fExpOfAxis(PLAxis::kX), 0);
    EXPECT_TRUE(axis().axisLabelDateFormatPopUpButton()->isEnabled());
}

TEST_F(PanelsGraphAttributes, TurningAsksAndMovesTheGraphBelowItsTitle)
{
    PanelDocument d(kPlain);
    open(d);
    PLGraphObject& g = *d.graph;
    const platform::Point before = g.dispObjectRect().origin;

    d.alerts->answerNext(1); // declined
    axis().rotateRight90()->click();
    EXPECT_FALSE(axis().rotateRight90()->isChecked());
    EXPECT_EQ(g.fDirection(), 0);
    EXPECT_EQ(gGraphAttributesEditCount, 0);

    axis().rotateRight90()->click();
    EXPECT_NE(g.fDirection(), 0);
    EXPECT_NEAR(g.dispObjectRect().x(), before.x, 1e-6);
    EXPECT_NEAR(g.dispObjectRect().y(), before.y + 35, 1e-6);
    EXPECT_TRUE(d.canvas.calls.contains(QStringLiteral("moveLegendObjectOfTarget:0")));
    axis().rotateRight90()->click();
    EXPECT_EQ(g.fDirection(), 0);
    EXPECT_NEAR(g.dispObjectRect().y(), before.y, 1e-6);
    EXPECT_EQ(gGraphAttributesEditCount, 2);

    // Without a title the graph keeps its place.
    d.doc.setFObjectArray({ d.graph });
    axis().rotateRight90()->click();
    EXPECT_NEAR(g.dispObjectRect().y(), before.y, 1e-6);
}

TEST_F(PanelsGraphAttributes, AFamilyPickedInTheFontPanelReachesTheGraphAtElevenPoints)
{
    PanelDocument d(kPlain);
    open(d);
    axis().fontButton()->click();
    EXPECT_TRUE(PLFontPanel::sharedFontPanel().isVisible());
    PLFontPanel::sharedFontPanel().chooseFont(QFont(QStringLiteral("DejaVu Serif"), 11));
    ASSERT_TRUE(d.graph->fGraphFont());
    EXPECT_EQ(d.graph->fGraphFont()->requestedFamily(), QStringLiteral("DejaVu Serif"));
    EXPECT_DOUBLE_EQ(d.graph->fGraphFont()->pointSize(), 11.0);
    EXPECT_EQ(axis().axisFontTextView()->toPlainText(), QStringLiteral("DejaVu Serif 11.0 pt."));
    EXPECT_EQ(gGraphAttributesEditCount, 1);
    PLFontPanel::sharedFontPanel().dialog()->hide();
}

TEST_F(PanelsGraphAttributes, RevertRestoresTheSnapshotAndTheSavedTexts)
{
    PanelDocument d(kPlain);
    open(d);
    const QByteArray snapshot = panel.savedObjectsForReverse();
    ASSERT_EQ(snapshot, PLGraphAttributesController::archiveOfObjects(d.doc.fObjectArray()));
    const platform::Rect titleBefore = d.title->fObjectRect();
    axis().axisTypeMatrix()->cellAtRow(0)->click();
    axis().rotateRight90()->click();
    ASSERT_NE(PLGraphAttributesController::archiveOfObjects(d.doc.fObjectArray()), snapshot);

    // The panel must not keep the replaced graph alive, nor edit it after Revert.
    std::weak_ptr<PLGraphObject> replaced = d.graph;
    d.graph.reset();
    d.title.reset();
    FeedbackRecorder feedback;
    panel.pushRevertButton();
    EXPECT_TRUE(replaced.expired());
    EXPECT_EQ(PLGraphAttributesController::archiveOfObjects(d.doc.fObjectArray()), snapshot);
    EXPECT_EQ(gGraphAttributesEditCount, 0);
    ASSERT_EQ(feedback.posted.size(), 1u);
    const QVariantMap texts { { "sYMin", "0" }, { "sYMax", "10" }, { "sYDiv", "5" } };
    EXPECT_EQ(feedback.posted[0], texts);
    EXPECT_TRUE(d.canvas.calls.contains(QStringLiteral("setNeedsDisplay")));
    ASSERT_EQ(panel.fTargetObject(), d.canvas.searchSelectedGraphObject());
    EXPECT_FALSE(axis().rotateRight90()->isChecked());
    EXPECT_EQ(axis().axisTypeMatrix()->selectedRow(), 1);
    EXPECT_EQ(d.doc.fObjectArray()[1]->fObjectRect(), titleBefore);

    // A second Revert without edits does nothing.
    panel.pushRevertButton();
    EXPECT_EQ(feedback.posted.size(), 1u);

    // Further edits reach the restored graph, and Revert takes them back again.
    axis().axisTypeMatrix()->cellAtRow(3)->setEnabled(true);
    axis().axisTypeMatrix()->cellAtRow(3)->click();
    EXPECT_EQ(panel.fTargetObject()->fAxis(), 3);
    panel.pushRevertButton();
    EXPECT_EQ(PLGraphAttributesController::archiveOfObjects(d.doc.fObjectArray()), snapshot);
    EXPECT_EQ(feedback.posted.size(), 2u);
}

TEST_F(PanelsGraphAttributes, RevertWithoutASingleSelectedGraphEndsThePanel)
{
    PanelDocument d(kDoubleY);
    open(d);
    axis().axisTypeMatrix()->cellAtRow(0)->click();
    FeedbackRecorder feedback;
    d.canvas.refuseGraph = true;
    panel.pushRevertButton();
    EXPECT_EQ(panel.fTargetObject(), nullptr);
    EXPECT_TRUE(panel.savedObjectsForReverse().isEmpty());
    EXPECT_TRUE(feedback.posted.empty());
    // The controls no longer reach any graph.
    axis().axisTypeMatrix()->cellAtRow(1)->click();
    EXPECT_EQ(gGraphAttributesEditCount, 0);
}

TEST_F(PanelsGraphAttributes, CloseMarksTheDocumentEditedOnlyAfterEdits)
{
    PanelDocument clean(kPlain);
    open(clean);
    panel.closeButton()->click();
    EXPECT_FALSE(clean.doc.isDocumentEdited());
    EXPECT_TRUE(panel.savedObjectsForReverse().isEmpty());

    PanelDocument edited(kPlain);
    open(edited);
    axis().brokenGridButton()->setEnabled(true);
    axis().brokenGridButton()->click();
    EXPECT_TRUE(edited.graph->fBrokenGrid());
    panel.closeButton()->click();
    EXPECT_TRUE(edited.doc.isDocumentEdited());
}

TEST_F(PanelsGraphAttributes, TheCanvasRunsThePanelModallyThroughTheSeam)
{
    PanelDocument d(kPlain);
    platform::ScopedScriptedModal modal;
    modal->answerNext([&](QObject& window) {
        auto& running = dynamic_cast<PLGraphAttributesController&>(window);
        EXPECT_TRUE(running.isRunning());
        EXPECT_EQ(running.attributesTabView()->currentIndex(), PLGraphAttributesController::kSymbolLinePane);
        running.fAxisPane()->axisTypeMatrix()->cellAtRow(0)->click();
        running.closeButton()->click();
        return platform::modal::Accepted;
    });
    panel.runOnCanvas(d.canvas, PLGraphAttributesController::kSymbolLinePane);
    ASSERT_EQ(modal->shown().size(), 1u);
    EXPECT_EQ(d.graph->fAxis(), 0);
    EXPECT_TRUE(d.doc.isDocumentEdited());
    EXPECT_FALSE(panel.isRunning());
    EXPECT_FALSE(panel.isVisible());

    // A run that ends without Close still ends the panel, and untouched leaves the
    // document as it was.
    PanelDocument untouched(kPlain);
    modal->answerNext(platform::modal::Rejected);
    panel.runOnCanvas(untouched.canvas, PLGraphAttributesController::kAxisPane);
    EXPECT_FALSE(panel.isRunning());
    EXPECT_TRUE(panel.savedObjectsForReverse().isEmpty());
    EXPECT_FALSE(untouched.doc.isDocumentEdited());
}

TEST_F(PanelsGraphAttributes, ScreenshotOfTheAxisPaneOverItsGraph)
{
    PanelDocument d(kDoubleY);
    open(d);
    panelstest::saveOverGraph(panel, *d.graph, QStringLiteral("panel_graph_attributes_axes"));
}
