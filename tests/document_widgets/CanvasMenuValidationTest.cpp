// The canvas's menu validation: which actions each selection, tool and pasteboard
// enables, and the checked legend mode.
#include "CanvasTestSupport.h"
#include "document/widgets/PLGraphView.h"

#include "document/widgets/PLCanvasActions.h"
#include "graph/objects/PLLineObject.h"
#include "graph/objects/PLTextObject.h"
#include "platform/document/UndoManager.h"
#include "platform/runtime/Alerts.h"
#include "shared/PLScopedPrefs.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>

namespace {

using canvastest::figure;

class CanvasMenuValidationTest : public ::testing::Test {
protected:
    void setObjects(PLObjectArray objects) { doc_.setFObjectArray(std::move(objects)); }
    void select(const std::vector<qint64>& ids)
    {
        for (const auto& o : doc_.fObjectArray()) {
            if (std::find(ids.begin(), ids.end(), o->fObjectId()) != ids.end())
                o->setFSelectState(PLSelectState::kSelected);
        }
    }
    std::shared_ptr<PLLineObject> line(qint64 id, const platform::Rect& frame)
    {
        return std::make_shared<PLLineObject>(PLSign::kLine, id, -1, 0, 0, std::nullopt, frame, frame.origin,
            1.0, 0, 0, platform::Color::blackColor(), 0);
    }

    PLScopedPrefs prefs_;
    platform::ScopedScriptedAlerts alerts_;
    PloriaDoc doc_;
    PLGraphView view_ { doc_ };
};

TEST_F(CanvasMenuValidationTest, MenuValidationTable)
{
    auto source = canvastest::parsedSource("1 2\n2 4\n3 5\n");
    auto g = canvastest::graph(0, platform::Rect(20, 20, 200, 150), source);
    g->setFShowRegendDataLabel(2);
    auto box = figure(1, platform::Rect(300, 300, 50, 50));
    auto ln = line(2, platform::Rect(10, 400, 100, 0));
    setObjects({ g, box, ln });
    QApplication::clipboard()->clear();

    using namespace PLCanvasAction;
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString action;
        int tag;
        bool enabled;
        bool checked;
    };
    auto selectOnly = [this](std::vector<qint64> ids) {
        return [this, ids = std::move(ids)] {
            for (const auto& o : doc_.fObjectArray())
                o->setFSelectState(PLSelectState::kNotSelected);
            select(ids);
        };
    };
    auto allHidden = [this] {
        for (const auto& o : doc_.fObjectArray())
            o->setFSelectState(PLSelectState::kHidden);
    };
    const Case cases[] = {
        { "nothing selected: delete", selectOnly({}), kDelete, 0, false, false },
        { "nothing selected: bring to front", selectOnly({}), kBringToFront, 0, false, false },
        { "a figure: copy", selectOnly({ 1 }), kCopy, 0, true, false },
        { "a figure: rotate", selectOnly({ 1 }), kRotateLeft, 0, true, false },
        { "a figure and a line: rotate", selectOnly({ 1, 2 }), kRotateLeft, 0, false, false },
        { "a line: straighten", selectOnly({ 2 }), kPutLinesVertically, 0, true, false },
        { "a figure: straighten", selectOnly({ 1 }), kPutLinesVertically, 0, false, false },
        { "the graph: legend mode of its tag", selectOnly({ 0 }), kShowRegendsDataLabels, 2, true, true },
        { "the graph: other legend mode", selectOnly({ 0 }), kShowRegendsDataLabels, 1, true, false },
        { "a figure: legend mode", selectOnly({ 1 }), kShowRegendsDataLabels, 2, false, false },
        { "the graph: axis details", selectOnly({ 0 }), kShowAxisDetails, 0, true, false },
        { "the graph: symbols and lines", selectOnly({ 0 }), kShowSymbolLine, 0, true, false },
        { "select tool: select all", selectOnly({}), kSelectAll, 0, true, false },
        { "line tool: select all", [this] { view_.editor().setFKindOfTool(2); }, kSelectAll, 0, false,
            false },
        { "line tool: export", [] {}, kExportAs, 0, false, false },
        { "every object hidden: export", [this, allHidden] { view_.editor().setFKindOfTool(0), allHidden(); },
            kExportAs, 0, false, false },
        { "empty pasteboard: paste", [] {}, kPaste, 0, false, false },
        { "text on the pasteboard: paste", [] { QApplication::clipboard()->setText("x"); }, kPaste, 0, true,
            false },
        { "an action of no rule", [] {}, QStringLiteral("zoomIn"), 0, true, false },
    };
    for (const Case& c : cases) {
        c.arrange();
        QAction action;
        action.setData(c.tag);
        EXPECT_EQ(view_.validateMenuItem(c.action, action), c.enabled) << c.name;
        EXPECT_EQ(action.isChecked(), c.checked) << c.name;
    }
    QApplication::clipboard()->clear();
}

} // namespace
