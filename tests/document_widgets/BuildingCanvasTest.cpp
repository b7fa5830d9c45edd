// The canvas view's side of graph building: the legend-mode menu item is one undo step,
// the graph-attributes panel opens modally on the asked pane, and the built graph is
// drawn (a screenshot for a person to look at).
#include "CanvasTestSupport.h"
#include "document/widgets/PLGraphView.h"

#include "TestSupport.h"
#include "document/building/PLGraphBuilder.h"
#include "document/widgets/PLCanvasActions.h"
#include "document/widgets/panels/PLGraphAttributesController.h"
#include "graph/objects/PLTextObject.h"
#include "platform/document/UndoManager.h"
#include "platform/runtime/Alerts.h"
#include "platform/runtime/Modal.h"
#include "platform/runtime/NotificationCenter.h"
#include "shared/PLPrefKeys.h"
#include "shared/PLScopedPrefs.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>

namespace {

const QString kData = QStringLiteral("L alpha,beta\n0 1 2\n1 3 1\n2 2 4\n3 5 3\n4 4 2");

class BuildingCanvas : public ::testing::Test {
protected:
    struct Window {
        Window()
        {
            doc.presetParamRec();
            doc.setDrawArea(platform::Size(574, 542));
            PLDocSourceArray sources = doc.sourceArray();
            sources[0] = canvastest::parsedSource(kData, QStringLiteral("A-1"));
            sources[0]->setFRevisedCount(1);
            doc.setSourceArray(sources);
            view = std::make_unique<PLGraphView>(doc);
        }
        PloriaDoc doc;
        std::unique_ptr<PLGraphView> view;
    };

    static QVariantMap request(double yMax = 6)
    {
        PLScaleDictionary d;
        d.scaleX = 1;
        d.xMin = 0.0;
        d.xMax = 4.0;
        d.xDiv = 4;
        d.scaleY = 1;
        d.yMin = 0.0;
        d.yMax = yMax;
        d.yDiv = 6;
        d.nGraph = 1;
        return d.toVariantMap();
    }
    static void post(PloriaDoc& doc, const QVariantMap& map = request())
    {
        platform::NotificationCenter::defaultCenter().postNotification(
            PLPlotExecutionNotification, &doc, map);
    }
    static std::shared_ptr<PLGraphObject> graphOf(const PloriaDoc& doc)
    {
        for (const auto& o : doc.fObjectArray())
            if (o->fSign() == PLSign::kGraph)
                return std::static_pointer_cast<PLGraphObject>(o);
        return nullptr;
    }
    static qsizetype countOfRole(const PloriaDoc& doc, qint64 role)
    {
        return std::count_if(doc.fObjectArray().begin(), doc.fObjectArray().end(),
            [role](const auto& o) { return o->fMotherObjectId() == 0 && o->fOptionCode() == role; });
    }

    PLScopedPrefs prefs_;
    platform::ScopedScriptedAlerts alerts_;
};

} // namespace

TEST_F(BuildingCanvas, LegendModeMenuItemIsOneUndoStep)
{
    Window w;
    post(w.doc);
    auto g = graphOf(w.doc);
    w.view->editor().selectObject(g);
    w.doc.undoManager().endEventGroup();
    QAction item;
    item.setData(1);
    ASSERT_TRUE(w.view->validateAction(PLCanvasAction::kShowRegendsDataLabels, item));
    EXPECT_FALSE(item.isChecked());
    w.view->performAction(PLCanvasAction::kShowRegendsDataLabels, item);
    w.doc.undoManager().endEventGroup();
    EXPECT_EQ(g->fShowRegendDataLabel(), 1);
    EXPECT_EQ(countOfRole(w.doc, PLOptionCode::kRegend), 2);
    ASSERT_TRUE(w.view->validateAction(PLCanvasAction::kShowRegendsDataLabels, item));
    EXPECT_TRUE(item.isChecked());

    w.doc.undoManager().undo();
    EXPECT_EQ(g->fShowRegendDataLabel(), 0);
    EXPECT_EQ(countOfRole(w.doc, PLOptionCode::kRegend), 0);
    EXPECT_EQ(countOfRole(w.doc, PLOptionCode::kCurveLabel), 2);
    w.doc.undoManager().redo();
    EXPECT_EQ(g->fShowRegendDataLabel(), 1);
    EXPECT_EQ(countOfRole(w.doc, PLOptionCode::kRegend), 2);
}

TEST_F(BuildingCanvas, GraphAttributesPanelOpensModallyOnTheAskedPane)
{
    Window w;
    post(w.doc);
    auto g = graphOf(w.doc);
    auto label = w.doc.fObjectArray().back();
    w.view->editor().selectObject(g);
    w.view->editor().selectObject(label);
    w.doc.undoManager().endEventGroup();

    std::vector<int> panes;
    std::vector<std::shared_ptr<PLGraphObject>> targets;
    bool labelSelectedDuringRun = true;
    platform::ScopedScriptedModal modal;
    const auto step = [&](QObject& window) {
        auto& panel = dynamic_cast<PLGraphAttributesController&>(window);
        panes.push_back(panel.fSelectedPane());
        targets.push_back(panel.fTargetObject());
        labelSelectedDuringRun = label->fSelectState() == PLSelectState::kSelected;
        panel.pushCloseButton();
        return platform::modal::Accepted;
    };
    modal->answerNext(step);
    modal->answerNext(step);
    QAction item;
    w.view->performAction(PLCanvasAction::kShowSymbolLine, item);
    w.view->performAction(PLCanvasAction::kShowAxisDetails, item);

    EXPECT_EQ(panes,
        (std::vector<int> {
            PLGraphAttributesController::kSymbolLinePane, PLGraphAttributesController::kAxisPane }));
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(targets[0], g);
    EXPECT_FALSE(labelSelectedDuringRun);
    EXPECT_EQ(g->fSelectState(), PLSelectState::kSelected);
    EXPECT_EQ(PLGraphAttributesController::sharedPLGraphAttributesController().fTargetView(), nullptr);
}

TEST_F(BuildingCanvas, TheBuiltGraphIsDrawnWithItsChildren)
{
    prefs_.model().setPrefsInt(1, PLDefaultRegendInitShowKey);
    Window w;
    w.doc.setParamRecStr(QStringLiteral("Two curves"), PLGraphBuilder::kTitleKey);
    w.doc.setParamRecStr(QStringLiteral("time"), PLGraphBuilder::kXLabelKey);
    w.doc.setParamRecStr(QStringLiteral("value"), PLGraphBuilder::kYLabelKey);
    post(w.doc);
    ASSERT_EQ(countOfRole(w.doc, PLOptionCode::kRegend), 2);
    w.view->show();
    const QImage image = w.view->grab().toImage();
    ASSERT_TRUE(image.save(testsupport::outputPath(QStringLiteral("building_canvas.png"))));
    // Something dark is drawn where each legend stands.
    for (const auto& o : w.doc.fObjectArray()) {
        if (o->fOptionCode() != PLOptionCode::kRegend)
            continue;
        const platform::Rect r = o->dispObjectRect();
        int dark = 0;
        for (int x = int(r.x()); x < int(r.maxX()); ++x)
            for (int y = int(r.y()); y < int(r.maxY()); ++y)
                dark += qGray(image.pixel(
                            x * image.width() / w.view->width(), y * image.height() / w.view->height()))
                    < 128;
        EXPECT_GT(dark, 0);
    }
}
