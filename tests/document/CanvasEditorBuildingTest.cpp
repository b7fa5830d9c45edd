// The canvas editor as the host of graph building and of its own view: the plot request
// reaches only the editor of its document, renewal through the worksheet's map form drops
// the keys of unchanged axes, the editor asks its view only for redisplay and for the end
// of text editing, and an undo history that outlives its editor does nothing.
#include "CanvasEditorTestSupport.h"

#include "document/building/PLGraphBuilder.h"
#include "document/editing/PLToolKind.h"
#include "platform/runtime/NotificationCenter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using canvastest::RecordingHost;

const QString kData = QStringLiteral("L alpha,beta\n0 1 2\n1 3 1\n2 2 4\n3 5 3\n4 4 2");

// A document with a data source in slot A and its editor.
struct Canvas {
    Canvas()
    {
        doc.presetParamRec();
        doc.setDrawArea(platform::Size(574, 542));
        PLDocSourceArray sources = doc.sourceArray();
        sources[0] = canvastest::parsedSource(kData, QStringLiteral("A-1"));
        sources[0]->setFRevisedCount(1);
        doc.setSourceArray(sources);
        editor = std::make_unique<PLCanvasEditor>(doc, host);
    }
    PloriaDoc doc;
    RecordingHost host;
    std::unique_ptr<PLCanvasEditor> editor;
};

QVariantMap request(double yMax = 6)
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

void post(PloriaDoc& doc, const QVariantMap& map = request())
{
    platform::NotificationCenter::defaultCenter().postNotification(PLPlotExecutionNotification, &doc, map);
}

std::shared_ptr<PLGraphObject> graphOf(const PloriaDoc& doc)
{
    for (const auto& o : doc.fObjectArray())
        if (o->fSign() == PLSign::kGraph)
            return std::static_pointer_cast<PLGraphObject>(o);
    return nullptr;
}

qsizetype countOfRole(const PloriaDoc& doc, qint64 role)
{
    return std::count_if(doc.fObjectArray().begin(), doc.fObjectArray().end(),
        [role](const auto& o) { return o->fMotherObjectId() == 0 && o->fOptionCode() == role; });
}

class CanvasEditorBuildingTest : public ::testing::Test {
protected:
    PLScopedPrefs prefs_;
    platform::ScopedScriptedAlerts alerts_;
};

TEST_F(CanvasEditorBuildingTest, ThePlotRequestReachesOnlyTheEditorOfItsDocument)
{
    Canvas a, b;
    auto drawing = canvastest::figure(0, platform::Rect(20, 20, 40, 40));
    b.doc.setFObjectArray({ drawing });
    b.editor->selectObject(drawing);
    b.doc.undoManager().endEventGroup();
    const bool bCouldUndo = b.doc.undoManager().canUndo();

    post(a.doc);
    ASSERT_TRUE(graphOf(a.doc));
    EXPECT_EQ(countOfRole(a.doc, PLOptionCode::kCurveLabel), 2);
    EXPECT_FALSE(a.doc.undoManager().canUndo());
    EXPECT_TRUE(a.doc.isDocumentEdited());
    EXPECT_GT(a.host.wholeRedisplays, 0) << "the new objects are shown";
    EXPECT_EQ(b.doc.fObjectArray(), (PLObjectArray { drawing }));
    EXPECT_EQ(b.doc.undoManager().canUndo(), bCouldUndo);
}

TEST_F(CanvasEditorBuildingTest, RenewalThroughTheMapDropsTheKeysOfUnchangedAxes)
{
    Canvas w;
    post(w.doc);
    auto g = graphOf(w.doc);
    QVariantMap same = request();
    w.editor->renewObject(g.get(), same);
    for (const QString& key : { PLScaleDictionary::kScaleXKey, PLScaleDictionary::kXMaxKey,
             PLScaleDictionary::kScaleYKey, PLScaleDictionary::kYMaxKey })
        EXPECT_FALSE(same.contains(key)) << key.toStdString();
    EXPECT_TRUE(same.contains(PLScaleDictionary::kNGraphKey));
    EXPECT_EQ(graphOf(w.doc), g);

    QVariantMap taller = request(12);
    w.editor->renewObject(g.get(), taller);
    EXPECT_FALSE(taller.contains(PLScaleDictionary::kScaleXKey));
    EXPECT_TRUE(taller.contains(PLScaleDictionary::kYMaxKey));
    EXPECT_NEAR(g->fDeaOfAxis(1) * std::pow(10.0, double(g->fExpOfAxis(1))), 12.0, 1e-9);

    // A graph of another document is never renewed from this one's sources.
    Canvas other;
    post(other.doc);
    auto foreign = graphOf(other.doc);
    QVariantMap untouched = request(12);
    w.editor->renewObject(foreign.get(), untouched);
    EXPECT_EQ(untouched, request(12));
}

TEST_F(CanvasEditorBuildingTest, TheViewIsAskedToRedisplayAndToEndTextEditingOnly)
{
    Canvas w;
    auto box = canvastest::figure(0, platform::Rect(40, 40, 100, 60));
    w.doc.setFObjectArray({ box });
    std::vector<qint64> announcedTools;
    QObject::connect(w.editor.get(), &PLCanvasEditor::toolDidChange,
        [&announcedTools](qint64 tool) { announcedTools.push_back(tool); });

    w.editor->selectObject(box);
    w.doc.undoManager().endEventGroup();
    ASSERT_FALSE(w.host.redisplayed.empty());
    EXPECT_EQ(w.host.redisplayed.back(), box->drawingBounds());

    w.editor->doChangeTool(PLToolKind::kText);
    EXPECT_EQ(w.host.textEditingClosed, 0) << "taking the text tool edits nothing yet";
    EXPECT_EQ(box->fSelectState(), PLSelectState::kNotSelected) << "the text tool starts with no selection";
    w.editor->doChangeTool(PLToolKind::kLine);
    EXPECT_EQ(w.host.textEditingClosed, 1) << "leaving the text tool ends the editing";
    EXPECT_EQ(announcedTools, (std::vector<qint64> { PLToolKind::kText, PLToolKind::kLine }));
    w.doc.undoManager().endEventGroup();
    w.doc.undoManager().undo();
    EXPECT_EQ(w.editor->fKindOfTool(), PLToolKind::kSelect);
    EXPECT_EQ(box->fSelectState(), PLSelectState::kSelected);
}

TEST_F(CanvasEditorBuildingTest, AnUndoHistoryOutlivingItsEditorDoesNothing)
{
    Canvas w;
    post(w.doc);
    auto g = graphOf(w.doc);
    auto box = canvastest::figure(9, platform::Rect(400, 400, 20, 20));
    w.doc.mutableObjectArray().push_back(box);
    w.editor->moveObject(box, { 5, 5 });
    w.editor->regendOperationOfGraphObject(g, 1);
    w.doc.undoManager().endEventGroup();
    const qsizetype legends = countOfRole(w.doc, PLOptionCode::kRegend);
    ASSERT_GT(legends, 0);
    // The window closes before the document.
    w.editor.reset();
    ASSERT_TRUE(w.doc.undoManager().canUndo());
    w.doc.undoManager().undo();
    EXPECT_EQ(box->fObjectRect().origin, platform::Point(405, 405));
    EXPECT_EQ(countOfRole(w.doc, PLOptionCode::kRegend), legends);
}

} // namespace
