// Painting a graph from its caches: the fixed order, grid styles, the axis stroke, labels
// drawn where they were measured (also when the graph is turned), and handles only on
// screen.
#include "graph/graph/PLGraphObject.h"

#include "graph/axes/PLAxisBuilder.h"
#include "graph/axes/PLAxisLabelMaker.h"

#include "platform/drawing/DrawingContext.h"

#include <QPainter>

#include <gtest/gtest.h>

using platform::DrawingRecord;

namespace {

class NoDefaults final : public PLGraphDefaults {
public:
    int prefsIntForKey(const QString&) const override { return 0; }
    bool prefsBoolForKey(const QString&) const override { return false; }
};

std::unique_ptr<PLGraphObject> graphWithAxes(qint64 axisStyle)
{
    static const NoDefaults defaults;
    PLScaleDictionary dic;
    dic.scaleX = PLScaleType::kLinear;
    dic.xMin = 0;
    dic.xMax = 10;
    dic.xDiv = 5;
    dic.scaleY = PLScaleType::kLinear;
    dic.yMin = 0;
    dic.yMax = 4;
    dic.yDiv = 4;
    auto g = std::make_unique<PLGraphObject>(0, 0, -1, 0, platform::Color::whiteColor(),
        platform::Rect(40, 30, 300, 200), platform::Font("Helvetica", 10),
        platform::Color::calibratedRGB(0.1, 0.2, 0.6), 1.5, dic, PLSourceArray {}, false, defaults);
    g->setFAxis(axisStyle);
    // Build the caches the way a build does, through the axis code.
    PLAxisContext c = g->axisContext();
    QList<QVariantMap> labels;
    PLAxisLabelMaker maker(c, labels);
    PLAxisBuilder b(c, maker, &PLGraphObject::properStepWithStart);
    b.calcXYOrigin();
    platform::BezierPath axes, grid;
    QVector<double> xs, ys;
    b.createLinXOnPath(axes, axisStyle >= 2, xs);
    b.createLinYOnPath(axes, axisStyle >= 2, ys);
    b.createGridOnPath(grid, xs, ys);
    g->takeAxisResults(c);
    g->setFGraphPath(axes);
    g->setFGridPath(grid);
    g->setFAxisLabelDicContainer(labels);
    g->setFObjectRect(g->fObjectRect().insetBy(-30, -30).united(g->rectIncludingAxisLabels()));
    return g;
}

std::vector<DrawingRecord> drawRecorded(PLGraphObject& g, bool toScreen, bool isSelect = true)
{
    QImage image = platform::DrawingContext::makeImage({ 400, 300 }, 1.0, Qt::white);
    QPainter painter(&image);
    platform::DrawingContext ctx(painter, toScreen);
    platform::DrawingRecorder recorder;
    ctx.setRecorder(&recorder);
    g.drawObjectInRect(ctx, {}, isSelect);
    return recorder.records;
}

std::vector<DrawingRecord::Kind> paintKinds(const std::vector<DrawingRecord>& records)
{
    std::vector<DrawingRecord::Kind> kinds;
    for (const DrawingRecord& r : records)
        if (r.kind != DrawingRecord::Kind::ClipRect && r.kind != DrawingRecord::Kind::ClipPath
            && (kinds.empty() || kinds.back() != r.kind || r.kind != DrawingRecord::Kind::Text))
            kinds.push_back(r.kind);
    return kinds;
}

} // namespace

TEST(PLGraphObjectDrawing, FixedOrderAndGridStyles)
{
    using K = DrawingRecord::Kind;
    struct Case {
        qint64 style;
        bool broken;
        std::vector<K> kinds;
        platform::Color gridColor;
        std::vector<double> dash;
    };
    const platform::Color light = platform::Color::calibratedRGB(0.9, 0.9, 0.9);
    const platform::Color dark = platform::Color::calibratedRGB(0.6, 0.6, 0.6);
    const Case cases[] = {
        { 1, false, { K::FillRect, K::StrokePath, K::Text }, {}, {} },
        { 2, false, { K::FillRect, K::StrokePath, K::StrokePath, K::Text }, light, {} },
        { 2, true, { K::FillRect, K::StrokePath, K::StrokePath, K::Text }, dark, { 2.0, 2.0 } },
        { 3, false, { K::FillRect, K::FillPath, K::StrokePath, K::Text }, light, {} },
    };
    for (const Case& k : cases) {
        auto g = graphWithAxes(k.style);
        g->setFBrokenGrid(k.broken);
        const std::vector<DrawingRecord> records = drawRecorded(*g, false);
        EXPECT_EQ(paintKinds(records), k.kinds) << k.style;
        const auto background = std::find_if(
            records.begin(), records.end(), [](const DrawingRecord& r) { return r.kind == K::FillRect; });
        ASSERT_NE(background, records.end());
        EXPECT_EQ(background->rect, platform::Rect(40, 30, 300, 200));
        if (k.style >= 2) {
            const DrawingRecord& grid = *std::find_if(background, records.end(),
                [](const DrawingRecord& r) { return r.kind == K::StrokePath || r.kind == K::FillPath; });
            EXPECT_EQ(grid.color, k.gridColor) << k.style;
            if (grid.kind == K::StrokePath) {
                EXPECT_DOUBLE_EQ(grid.path.lineWidth(), 1.5 * 0.67);
                EXPECT_EQ(grid.path.lineDash(), k.dash);
            }
        }
        // The axis path: square caps, the graph's width and axis colour.
        const auto axes = std::find_if(
            records.rbegin(), records.rend(), [](const DrawingRecord& r) { return r.kind == K::StrokePath; });
        EXPECT_EQ(axes->path.lineCapStyle(), platform::BezierPath::LineCap::Square);
        EXPECT_DOUBLE_EQ(axes->path.lineWidth(), 1.5);
        EXPECT_EQ(axes->color, platform::Color::calibratedRGB(0.1, 0.2, 0.6));
    }
}

TEST(PLGraphObjectDrawing, HandlesOnlyOnScreenAndNoLabelsWithoutAxes)
{
    auto g = graphWithAxes(1);
    const auto knobs = [](const std::vector<DrawingRecord>& records) {
        return std::count_if(records.begin(), records.end(), [](const DrawingRecord& r) {
            return r.kind == DrawingRecord::Kind::FillRect && r.color == platform::Color::knobColor();
        });
    };
    EXPECT_GT(knobs(drawRecorded(*g, true)), 0);
    EXPECT_EQ(knobs(drawRecorded(*g, false)), 0);
    EXPECT_EQ(knobs(drawRecorded(*g, true, false)), 0);

    g->setFGraphPath(platform::BezierPath());
    for (const DrawingRecord& r : drawRecorded(*g, false))
        EXPECT_NE(r.kind, DrawingRecord::Kind::Text);
}

TEST(PLGraphObjectDrawing, LabelsStandUprightOnATurnedGraph)
{
    auto g = graphWithAxes(1);
    const auto textTransforms = [&] {
        std::vector<platform::AffineTransform> out;
        for (const DrawingRecord& r : drawRecorded(*g, false))
            if (r.kind == DrawingRecord::Kind::Text)
                out.push_back(r.transform);
        return out;
    };
    const std::vector<platform::AffineTransform> upright = textTransforms();
    ASSERT_FALSE(upright.empty());
    platform::AffineTransform turn;
    turn.translate(190, 130);
    turn.rotateByDegrees(90);
    turn.translate(-190, -130);
    g->setFXform(turn);
    g->setFDirection(1);
    for (const platform::AffineTransform& t : textTransforms()) {
        // No rotation is left in the transform the labels are drawn with.
        EXPECT_NEAR(t.m12(), 0.0, 1e-9);
        EXPECT_NEAR(t.m21(), 0.0, 1e-9);
    }
}
