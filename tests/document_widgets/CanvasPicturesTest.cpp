// The canvas shows objects slow to draw from pictures of them: the pixels are those that
// drawing gives, and a picture is made again exactly when its object changed, or may have,
// or the paint's pixel ratio did; a paint a picture cannot serve draws the object.
#include "CanvasTestSupport.h"
#include "document/widgets/PLGraphView.h"

#include "TestSupport.h"
#include "platform/runtime/Alerts.h"
#include "shared/PLScopedPrefs.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>

namespace {

using platform::Rect;

// A figure that counts how often it is drawn.
class CountingFigure final : public PLFigureObject {
public:
    CountingFigure(qint64 id, const Rect& frame)
        : PLFigureObject(PLSign::kFigure, id, -1, 0, 0, platform::Color::calibratedRGB(0.2, 0.4, 0.9), frame,
            0, 1.5, platform::Color::blackColor(), 0, 0)
    {
    }
    void drawObjectInRect(platform::DrawingContext& ctx, const Rect& rect, bool isSelect) override
    {
        ++draws;
        PLFigureObject::drawObjectInRect(ctx, rect, isSelect);
    }
    int draws = 0;
};

// A series of a few hundred points, so the picture holds many anti-aliased edges.
QString noisySeries()
{
    QString text;
    for (int i = 0; i < 300; ++i)
        text += QStringLiteral("%1 %2\n").arg(double(i) / 75.0).arg(4.0 + 3.0 * std::sin(double(i) * 0.37));
    return text;
}

// A page of `objects` on its own canvas, painted whole into images.
struct Page {
    explicit Page(PLObjectArray objects)
    {
        view.setViewFrameSize({ 420, 320 });
        doc.setFObjectArray(std::move(objects));
    }
    // The whole canvas painted into an image of `ratio` pixels a point.
    QImage render(qreal ratio = 1.0)
    {
        QImage image(QSize(int(420 * ratio), int(320 * ratio)), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::black);
        view.render(&image);
        return image;
    }

    PloriaDoc doc;
    PLGraphView view { doc };
};

// Where two pictures of the page differ, for the failure's message.
std::string differences(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return "sizes differ";
    int count = 0;
    QPoint first(-1, -1);
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (p == q)
                continue;
            if (count++ == 0)
                first = QPoint(x, y);
            largest = std::max({ largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                std::abs(qBlue(p) - qBlue(q)) });
        }
    }
    return std::to_string(count) + " pixels differ, first at " + std::to_string(first.x()) + ","
        + std::to_string(first.y()) + ", by up to " + std::to_string(largest);
}

// Turns the event loop until no picture is being made on the worker.
void settle(const PLGraphView& view)
{
    QElapsedTimer clock;
    clock.start();
    while (view.picturesPending() && clock.elapsed() < 30000) {
        QThread::msleep(1);
        QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
}

std::shared_ptr<PLGraphObject> noisyGraph()
{
    auto graph = canvastest::graph(0, Rect(30, 30, 300, 220), canvastest::parsedSource(noisySeries()));
    graph->setFSelectState(PLSelectState::kSelected);
    return graph;
}

class CanvasPicturesTest : public ::testing::Test {
protected:
    PLScopedPrefs prefs_;
    platform::ScopedScriptedAlerts alerts_;
};

TEST_F(CanvasPicturesTest, PicturesGiveThePixelsThatDrawingGives)
{
    for (const qreal ratio : { 1.0, 2.0 }) {
        SCOPED_TRACE(ratio);
        // A selected graph with a figure over it, and a figure alone beside it.
        auto graph = noisyGraph();
        auto alone = std::make_shared<CountingFigure>(1, Rect(350, 40, 50, 70));
        auto over = canvastest::figure(2, Rect(120, 100, 60, 40), platform::Color::calibratedRGB(1, 0, 0));
        Page page({ graph, alone, over });
        page.view.setPicturedDrawMs(std::numeric_limits<double>::infinity());
        const QImage drawn = page.render(ratio);
        page.view.setPicturedDrawMs(0);
        const QImage found = page.render(ratio);
        EXPECT_EQ(found, drawn) << "drawn, each object found slow: " << differences(found, drawn);
        settle(page.view);
        const QImage made = page.render(ratio);
        EXPECT_EQ(made, drawn) << "drawn into pictures (the graph's on the worker): "
                               << differences(made, drawn);
        const int draws = alone->draws;
        const QImage shown = page.render(ratio);
        EXPECT_EQ(shown, drawn) << "shown from the pictures: " << differences(shown, drawn);
        shown.save(testsupport::outputPath(QStringLiteral("canvas-pictures-%1x.png").arg(ratio)));
        // This canvas's own ratio is 1: a paint at 2 draws each object.
        EXPECT_EQ(alone->draws, ratio == 1.0 ? draws : draws + 1) << "the figure shown from its picture at 1";
    }
}

struct PictureCase {
    const char* name;
    std::function<void(PLGraphView&, const PLObjectRef& pictured, const PLObjectRef& other)> change;
    bool drawnAgain;
    qreal ratio = 1.0;
};

TEST_F(CanvasPicturesTest, APictureIsMadeAgainOnlyWhenItsObjectOrTheRatioChanged)
{
    const PictureCase cases[] = {
        { "another object selected over it",
            [](PLGraphView& view, const PLObjectRef&, const PLObjectRef& other) {
                view.editor().selectObject(other);
            },
            false, 1.0 },
        { "the object itself selected",
            [](PLGraphView& view, const PLObjectRef& pictured, const PLObjectRef&) {
                view.editor().selectObject(pictured);
            },
            false, 1.0 },
        { "another object moved over it",
            [](PLGraphView& view, const PLObjectRef&, const PLObjectRef& other) {
                view.editor().moveObject(other, { 3, 2 });
            },
            false, 1.0 },
        { "the page made larger",
            [](PLGraphView& view, const PLObjectRef&, const PLObjectRef&) {
                view.setViewFrameSize({ 500, 400 });
            },
            false, 1.0 },
        { "the object moved",
            [](PLGraphView& view, const PLObjectRef& pictured, const PLObjectRef&) {
                view.editor().moveObject(pictured, { 3, 2 });
            },
            true, 1.0 },
        { "the object's colour changed",
            [](PLGraphView& view, const PLObjectRef& pictured, const PLObjectRef&) {
                view.editor().foreColorObject(pictured, platform::Color::calibratedRGB(0, 0.6, 0));
            },
            true, 1.0 },
        { "an area over it marked as changed",
            [](PLGraphView& view, const PLObjectRef&, const PLObjectRef&) {
                view.setNeedsDisplayInRect(Rect(70, 70, 4, 4));
            },
            true, 1.0 },
        { "the whole page marked as changed",
            [](PLGraphView& view, const PLObjectRef&, const PLObjectRef&) { view.setNeedsDisplay(); }, true,
            1.0 },
        { "an object put below it",
            [](PLGraphView& view, const PLObjectRef&, const PLObjectRef&) {
                PLObjectArray& objects = view.ownerDocument().mutableObjectArray();
                objects.insert(objects.begin(), canvastest::figure(3, Rect(10, 10, 30, 30)));
            },
            true, 1.0 },
        // A window on another screen paints at another ratio, and so does this paint,
        // which no picture made for the window's own ratio serves.
        { "painted at another pixel ratio", [](PLGraphView&, const PLObjectRef&, const PLObjectRef&) {}, true,
            2.0 },
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto pictured = std::make_shared<CountingFigure>(0, Rect(40, 40, 120, 90));
        auto other = canvastest::figure(1, Rect(60, 60, 30, 20), platform::Color::calibratedRGB(1, 0, 0));
        Page page({ pictured, other });
        page.view.setPicturedDrawMs(0);
        page.render();
        page.render();
        ASSERT_EQ(pictured->draws, 2) << "drawn once, then once into its picture";
        page.render();
        ASSERT_EQ(pictured->draws, 2) << "then shown from the picture";
        c.change(page.view, pictured, other);
        page.render(c.ratio);
        EXPECT_EQ(pictured->draws, c.drawnAgain ? 3 : 2);
    }
}

TEST_F(CanvasPicturesTest, APictureMadeOnTheWorkerReplacesTheOldOneOnceDone)
{
    const auto green = platform::Color::calibratedRGB(0, 0.6, 0);
    auto graph = noisyGraph();
    Page page({ graph });
    page.view.setPicturedDrawMs(0);
    const QImage before = page.render();
    EXPECT_TRUE(page.view.picturesPending()) << "found slow, its picture begun";
    settle(page.view);
    EXPECT_EQ(page.render(), before) << "shown from the worker's picture";

    page.view.editor().foreColorObject(graph, green);
    const QImage during = page.render();
    EXPECT_TRUE(page.view.picturesPending()) << "the new picture is being made";
    EXPECT_EQ(during, before) << "the old picture shows meanwhile";
    settle(page.view);
    const QImage after = page.render();

    auto reference = noisyGraph();
    Page direct({ reference });
    direct.view.setPicturedDrawMs(std::numeric_limits<double>::infinity());
    direct.view.editor().foreColorObject(reference, green);
    const QImage drawn = direct.render();
    EXPECT_NE(drawn, before);
    EXPECT_EQ(after, drawn) << "then the new one: " << differences(after, drawn);
}

} // namespace
