// What the canvas paints: the white page, visible objects only, handles only on selected
// objects while handles are shown, and only the objects that meet the dirty rectangle.
#include "CanvasTestSupport.h"
#include "document/widgets/PLGraphView.h"

#include "TestSupport.h"
#include "platform/drawing/DrawingContext.h"
#include "platform/runtime/Alerts.h"
#include "shared/PLScopedPrefs.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

using canvastest::figure;

// A figure that counts how often it is drawn.
class CountingFigure final : public PLFigureObject {
public:
    CountingFigure(qint64 id, const platform::Rect& frame)
        : PLFigureObject(PLSign::kFigure, id, -1, 0, 0, platform::Color::calibratedRGB(0, 0, 1), frame, 0,
            1.0, platform::Color::blackColor(), 0, 0)
    {
    }
    void drawObjectInRect(platform::DrawingContext& ctx, const platform::Rect& rect, bool isSelect) override
    {
        ++draws;
        PLFigureObject::drawObjectInRect(ctx, rect, isSelect);
    }
    int draws = 0;
};

class CanvasDrawingTest : public ::testing::Test {
protected:
    QImage render()
    {
        QImage image = view_.grab().toImage().convertToFormat(QImage::Format_RGB32);
        return image;
    }

    PLScopedPrefs prefs_;
    platform::ScopedScriptedAlerts alerts_;
    PloriaDoc doc_;
    PLGraphView view_ { doc_ };
};

TEST_F(CanvasDrawingTest, HiddenObjectsAreAbsentAndHandlesShowOnlyOnSelectedObjects)
{
    view_.setViewFrameSize({ 300, 200 });
    auto red = figure(0, platform::Rect(20, 20, 80, 60), platform::Color::calibratedRGB(1, 0, 0));
    auto green = figure(1, platform::Rect(150, 20, 80, 60), platform::Color::calibratedRGB(0, 1, 0));
    auto hidden = figure(2, platform::Rect(20, 110, 80, 60), platform::Color::calibratedRGB(0, 0, 1));
    hidden->setFSelectState(PLSelectState::kHidden);
    doc_.setFObjectArray({ red, green, hidden });
    red->setFSelectState(PLSelectState::kSelected);

    const QImage shown = render();
    shown.save(testsupport::outputPath("canvas-handles.png"));
    EXPECT_EQ(shown.pixelColor(60, 50), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(190, 50), QColor(Qt::green));
    EXPECT_EQ(shown.pixelColor(60, 140), QColor(Qt::white)) << "the hidden object is not drawn";
    EXPECT_EQ(shown.pixelColor(280, 180), QColor(Qt::white)) << "the page is white";

    // A handle square sits on each corner of the selected object only.
    const platform::Rect handle = red->handleRects()[1];
    const QPoint onRedHandle(int(handle.midX()), int(handle.midY()));
    const platform::Rect greenHandle = green->handleRects()[1];
    const QPoint onGreenHandle(int(greenHandle.midX()), int(greenHandle.midY()));
    EXPECT_EQ(shown.pixelColor(onRedHandle).rgb(), view_.knobColor().rgb());
    EXPECT_NE(shown.pixelColor(onGreenHandle).rgb(), view_.knobColor().rgb());

    // While the selection is dragged no handles are drawn.
    view_.editor().setFHandlesHidden(true);
    EXPECT_NE(render().pixelColor(onRedHandle).rgb(), view_.knobColor().rgb());
    view_.editor().setFHandlesHidden(false);

    // Objects inside the marquee show handles too.
    view_.editor().setFMarqueeObjects({ green });
    EXPECT_EQ(render().pixelColor(onGreenHandle).rgb(), view_.knobColor().rgb());
}

TEST_F(CanvasDrawingTest, OnlyObjectsMeetingTheDirtyRectangleAreDrawn)
{
    view_.setViewFrameSize({ 400, 300 });
    auto left = std::make_shared<CountingFigure>(0, platform::Rect(10, 10, 50, 50));
    auto right = std::make_shared<CountingFigure>(1, platform::Rect(300, 200, 50, 50));
    doc_.setFObjectArray({ left, right });
    QImage image = platform::DrawingContext::makeImage({ 400, 300 }, 1.0, Qt::black);
    {
        QPainter painter(&image);
        platform::DrawingContext ctx(painter, true);
        view_.drawRect(ctx, platform::Rect(0, 0, 100, 100));
    }
    EXPECT_EQ(left->draws, 1);
    EXPECT_EQ(right->draws, 0) << "an object wholly outside the dirty rectangle paints nothing there";
    EXPECT_EQ(image.pixelColor(350, 10), QColor(Qt::white))
        << "the page is painted whatever the dirty rectangle";
}

TEST_F(CanvasDrawingTest, MarqueeAndFigureBeingMadeAreDrawn)
{
    view_.setViewFrameSize({ 200, 200 });
    view_.editor().setFMarqueeRect(platform::Rect(20.5, 20.5, 100, 100));
    view_.editor().setFKindOfTool(0);
    const QImage marquee = render();
    EXPECT_EQ(marquee.pixelColor(20, 70).rgb(), view_.knobColor().rgb())
        << "the selection marquee in the knob colour";
    view_.editor().setFKindOfTool(4);
    view_.editor().setFCurrentColor(platform::Color::calibratedRGB(1, 0, 0));
    view_.editor().setFLineWidth(3);
    const QImage rectangle = render();
    EXPECT_EQ(rectangle.pixelColor(20, 70), QColor(Qt::red))
        << "a rectangle being dragged out, in the fore colour";
    EXPECT_EQ(rectangle.pixelColor(70, 70), QColor(Qt::white));
}

TEST_F(CanvasDrawingTest, LineBeingMadeAndDropFrameAreDrawn)
{
    view_.setViewFrameSize({ 200, 200 });
    view_.editor().setFKindOfTool(2);
    view_.editor().setFCurrentColor(platform::Color::calibratedRGB(0, 0, 1));
    view_.editor().setFLineWidth(3);
    view_.editor().setFDownPt({ 20, 100 });
    view_.editor().setFCurrentPt({ 180, 100 });
    view_.editor().setFMarqueeRect(platform::Rect(20, 100, 160, 0.001));
    EXPECT_EQ(render().pixelColor(100, 100), QColor(Qt::blue)) << "the line from the press to the pointer";
    view_.editor().setFMarqueeRect(platform::Rect());
    EXPECT_EQ(render().pixelColor(100, 100), QColor(Qt::white)) << "no drag, no line";

    view_.setFHighlighted(true);
    const QImage highlighted = render();
    highlighted.save(testsupport::outputPath("canvas-drop-frame.png"));
    EXPECT_EQ(highlighted.pixelColor(1, 100).rgb(), view_.knobColor().rgb())
        << "a frame round the visible canvas";
    EXPECT_EQ(highlighted.pixelColor(100, 100), QColor(Qt::white));
}

} // namespace
