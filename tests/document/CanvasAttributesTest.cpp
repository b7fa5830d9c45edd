// The canvas editor's side of the attributes panel: a picked value becomes the current
// setting and goes to each selected object that takes it, one undo brings back both the
// objects and the setting and reports the old setting to the panel, and redo applies and
// reports the picked one again.
#include "CanvasEditorTestSupport.h"

#include "document/panels/PLPanelNotifications.h"
#include "graph/objects/PLLineObject.h"
#include "platform/runtime/NotificationCenter.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using canvastest::figure;
using CanvasAttributesTest = canvastest::CanvasEditorTest;

TEST_F(CanvasAttributesTest, APickedAttributeReachesTheSelectionAndOneUndoTakesItBack)
{
    struct Case {
        const char* name;
        std::function<void(PLCanvasEditor&)> pick;
        // The value as the objects and the settings hold it, as text.
        std::function<QString(const PLObject&)> ofObject;
        std::function<QString(const PLCanvasEditor&)> setting;
        QString reportKey;
        bool figureTakesIt;
        bool lineTakesIt;
    };
    const auto colorText = [](const platform::Color& c) { return c.toQColor().name(QColor::HexArgb); };
    const Case cases[] = {
        { "colour", [](PLCanvasEditor& e) { e.attributesColorChanged(platform::Color::deviceRGB(1, 0, 0)); },
            [&](const PLObject& o) { return colorText(o.currentForeColor()); },
            [&](const PLCanvasEditor& e) { return colorText(*e.fCurrentColor()); },
            PLPanelKey::sSelectedColor, true, true },
        { "line width", [](PLCanvasEditor& e) { e.attributesLineWidthChanged(3.5); },
            [](const PLObject& o) { return QString::number(o.fLineWidth()); },
            [](const PLCanvasEditor& e) { return QString::number(e.fLineWidth()); },
            PLPanelKey::sSelectedLineWidth, true, true },
        { "arrow", [](PLCanvasEditor& e) { e.attributesArrowChanged(2, 3); },
            [](const PLObject& o) {
                return QStringLiteral("%1/%2").arg(o.fArrowType()).arg(o.fArrowOnLine());
            },
            [](const PLCanvasEditor& e) {
                return QStringLiteral("%1/%2").arg(e.fArrowType()).arg(e.fArrowOnLine());
            },
            PLPanelKey::sSelectedArrow, false, true },
        { "rounding", [](PLCanvasEditor& e) { e.attributesRoundRectChanged(2); },
            [](const PLObject& o) { return QString::number(o.fRoundRect()); },
            [](const PLCanvasEditor& e) { return QString::number(e.fRoundRect()); },
            PLPanelKey::sSelectedRoundRect, true, false },
    };
    for (const Case& c : cases) {
        auto box = figure(0, platform::Rect(40, 40, 100, 60));
        auto line = std::make_shared<PLLineObject>(PLSign::kLine, 1, -1, 0, 0, std::nullopt,
            platform::Rect(10, 200, 80, 30), platform::Point(10, 200), 1.0, 0, 1,
            platform::Color::blackColor(), 0);
        auto other = figure(2, platform::Rect(300, 40, 100, 60));
        setObjects({ box, line, other });
        select({ 0, 1 });
        const QString boxBefore = c.ofObject(*box), lineBefore = c.ofObject(*line);
        const QString otherBefore = c.ofObject(*other), settingBefore = c.setting(editor_);

        c.pick(editor_);
        endEvent();
        const QString boxPicked = c.ofObject(*box), linePicked = c.ofObject(*line);
        const QString settingPicked = c.setting(editor_);
        EXPECT_NE(c.setting(editor_), settingBefore) << c.name;
        EXPECT_EQ(c.ofObject(*box) != boxBefore, c.figureTakesIt) << c.name;
        EXPECT_EQ(c.ofObject(*line) != lineBefore, c.lineTakesIt) << c.name;
        EXPECT_EQ(c.ofObject(*other), otherBefore) << c.name << ": not selected";

        std::vector<QVariantMap> reports;
        int observer = 0;
        platform::NotificationCenter::defaultCenter().addObserver(&observer,
            PLGraphViewChangedAttributesNotification, &editor_,
            [&reports](const platform::Notification& n) { reports.push_back(n.userInfo); });
        undo().undo();
        EXPECT_EQ(c.setting(editor_), settingBefore) << c.name;
        EXPECT_EQ(c.ofObject(*box), boxBefore) << c.name;
        EXPECT_EQ(c.ofObject(*line), lineBefore) << c.name;
        ASSERT_EQ(reports.size(), 1u) << c.name;
        EXPECT_EQ(reports[0].keys(), QStringList { c.reportKey }) << c.name;
        // The undo reports the setting as it is once restored, as a report asked for now does.
        editor_.noteChangeToAttPalleteWithSpecifiedKey(c.reportKey);
        ASSERT_EQ(reports.size(), 2u) << c.name;
        EXPECT_EQ(reports[0], reports[1]) << c.name;

        // Redo brings back what the undo took, the setting included, and reports it.
        undo().redo();
        EXPECT_EQ(c.setting(editor_), settingPicked) << c.name;
        EXPECT_EQ(c.ofObject(*box), boxPicked) << c.name;
        EXPECT_EQ(c.ofObject(*line), linePicked) << c.name;
        editor_.noteChangeToAttPalleteWithSpecifiedKey(c.reportKey);
        platform::NotificationCenter::defaultCenter().removeObserver(&observer);
        ASSERT_EQ(reports.size(), 4u) << c.name;
        EXPECT_EQ(reports[2], reports[3]) << c.name;
        EXPECT_NE(reports[2], reports[0]) << c.name;
        // And the next undo takes it all back again.
        undo().undo();
        EXPECT_EQ(c.setting(editor_), settingBefore) << c.name;
        EXPECT_EQ(c.ofObject(*box), boxBefore) << c.name;
        undo().removeAllActions();
    }
}

} // namespace
