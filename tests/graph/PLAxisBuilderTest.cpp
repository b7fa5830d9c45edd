// Axis building: origins by axis style and range, linear and logarithmic ticks, frame
// edges, the grid, the Y2 axis, and the date and text-label X axes.
#include "PLAxisTestSupport.h"

#include "graph/axes/PLScalePart.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace axistest;
using namespace PLAxisLabelKey;

namespace {

constexpr double kLeft = 60.0, kRight = 360.0, kTop = 20.0, kBottom = 220.0;

std::vector<Segment> verticalSegmentsAtFullHeight(const platform::BezierPath& path)
{
    std::vector<Segment> out;
    for (const Segment& s : segmentsOf(path))
        if (s.vertical() && std::fabs(s.length() - (kBottom - kTop)) < 1e-9)
            out.push_back(s);
    return out;
}

} // namespace

TEST(PLAxisBuilder, LinearTicksReachZeroExactlyAndCrossingLabelsAreLeftOut)
{
    PLAxisContext c = plotContext(0);
    c.spX = linearRecord(-5.0, 5.0, 10);
    c.spY = linearRecord(-1.0, 3.0, 4);
    Axes a(c);
    a.builder.calcXYOrigin();
    EXPECT_EQ(a.context.kXPos, 2);
    EXPECT_EQ(a.context.kYPos, 2);
    EXPECT_DOUBLE_EQ(a.context.xOrigin, 210.0);
    EXPECT_DOUBLE_EQ(a.context.yOrigin, 170.0);
    a.builder.createLinXOnPath(a.path, false, a.xGrid);
    const std::vector<Segment> ticks = segmentsOf(a.path);
    ASSERT_EQ(ticks.size(), 12u); // 11 ticks and the axis line
    for (int i = 0; i < 11; ++i) {
        EXPECT_NEAR(ticks[i].from.x, 60.0 + 30.0 * i, 1e-9);
        EXPECT_DOUBLE_EQ(ticks[i].length(), 6.0); // 3 points to each side
    }
    EXPECT_EQ(labelTexts(a.labels), QStringList({ "-5", "-4", "-3", "-2", "-1", "1", "2", "3", "4", "5" }));
    a.builder.createLinYOnPath(a.path, false, a.yGrid);
    EXPECT_EQ(labelTexts(a.labels, 1), QStringList({ "-1", "1", "2", "3" }));
}

TEST(PLAxisBuilder, OriginsByStyleAndRange)
{
    struct Case {
        qint64 style;
        double ymin, ymax;
        qint64 kYPos;
        double yOrigin, yOrgLine;
        bool xLabelsBelow;
    };
    const Case cases[] = {
        { 0, 2, 10, 0, kBottom, kBottom, true }, // X axis along the bottom, ticks pointing up
        { 0, -10, 0, 1, kTop, kTop, false }, // at the top, labels above
        { 0, -10, -2, 1, kTop, kTop, false },
        { 0, -5, 15, 2, 170, 170, true },
        { 1, -5, 15, 0, kBottom, 170, true }, // frame: the zero line is only remembered
        { 1, 2, 10, 0, kBottom, kBottom, true },
        { 1, -10, -2, 0, kBottom, kTop, true },
    };
    for (const Case& k : cases) {
        PLAxisContext c = plotContext(k.style);
        c.spY = linearRecord(k.ymin, k.ymax, 4);
        Axes a(c);
        a.builder.calcXYOrigin();
        EXPECT_EQ(a.context.kYPos, k.kYPos) << k.style << " " << k.ymin;
        EXPECT_DOUBLE_EQ(a.context.yOrigin, k.yOrigin) << k.style << " " << k.ymin;
        EXPECT_DOUBLE_EQ(a.context.spY.orgLine, k.yOrgLine) << k.style << " " << k.ymin;
        a.builder.createLinXOnPath(a.path, false, a.xGrid);
        ASSERT_FALSE(a.labels.isEmpty());
        EXPECT_EQ(a.labels[0].value(kIsNormPosOfLabel).toBool(), k.xLabelsBelow);
        EXPECT_EQ(num(a.labels[0], kPositionY) > k.yOrigin, k.xLabelsBelow);
    }
}

TEST(PLAxisBuilder, CrossingTicksPointIntoThePlot)
{
    PLAxisContext c = plotContext(0);
    c.spY = linearRecord(2.0, 10.0, 4);
    Axes a(c);
    a.builder.calcXYOrigin();
    a.builder.createLinXOnPath(a.path, false, a.xGrid);
    const Segment first = segmentsOf(a.path).front();
    EXPECT_DOUBLE_EQ(first.from.y, kBottom);
    EXPECT_DOUBLE_EQ(first.to.y, kBottom - 5.0);
}

TEST(PLAxisBuilder, FrameEdgesComeFromTheFirstAndLastTicks)
{
    for (const bool doubleY : { false, true }) {
        PLAxisContext c = plotContext(1);
        c.isDoubleY = doubleY;
        Axes a(c);
        a.builder.calcXYOrigin();
        a.builder.createLinXOnPath(a.path, false, a.xGrid);
        const std::vector<Segment> full = verticalSegmentsAtFullHeight(a.path);
        ASSERT_EQ(full.size(), 2u);
        EXPECT_DOUBLE_EQ(full[0].from.x, kLeft);
        EXPECT_DOUBLE_EQ(full[1].from.x, kRight);
        platform::BezierPath y;
        a.builder.createLinYOnPath(y, false, a.yGrid);
        int rightTicks = 0, fullLines = 0;
        for (const Segment& s : segmentsOf(y)) {
            if (s.horizontal() && s.to.x == kRight && s.length() == 5.0)
                ++rightTicks;
            if (s.horizontal() && s.length() == 300.0)
                ++fullLines;
        }
        EXPECT_EQ(fullLines, 2); // bottom and top edges
        EXPECT_EQ(rightTicks, doubleY ? 0 : 4) << doubleY;
    }
}

TEST(PLAxisBuilder, DoubleYOffsetLowersTheTopTickButNotTheFrame)
{
    PLAxisContext c = plotContext(1);
    c.isDoubleY = true;
    c.yMaxOffsetRate = 20;
    Axes a(c);
    a.builder.calcXYOrigin();
    a.builder.createLinYOnPath(a.path, false, a.yGrid);
    const std::vector<Segment> s = segmentsOf(a.path);
    ASSERT_GE(s.size(), 2u);
    const Segment topTick = s[s.size() - 2];
    const Segment topEdge = s.back();
    EXPECT_DOUBLE_EQ(topTick.from.y, kTop + 40.0);
    EXPECT_DOUBLE_EQ(topTick.length(), 5.0);
    EXPECT_DOUBLE_EQ(topEdge.from.y, kTop);
    EXPECT_DOUBLE_EQ(topEdge.length(), 300.0);
}

TEST(PLAxisBuilder, ZeroLineInTheFrame)
{
    PLAxisContext c = plotContext(1);
    c.drawZeroLine = true;
    c.spX = linearRecord(-2.0, 8.0, 5);
    c.spY = linearRecord(-2.0, 8.0, 5);
    Axes a(c);
    a.builder.calcXYOrigin();
    a.builder.createLinXOnPath(a.path, false, a.xGrid);
    EXPECT_EQ(verticalSegmentsAtFullHeight(a.path).size(), 3u); // both edges and x = 0
    EXPECT_DOUBLE_EQ(verticalSegmentsAtFullHeight(a.path)[1].from.x, 120.0);
}

TEST(PLAxisBuilder, LogarithmicTicksAndLabels)
{
    struct Case {
        scaleParameters sp;
        size_t ticks;
        QStringList texts;
    };
    const Case cases[] = {
        { logRecord(1, 0, 1, 3), 28, { "1", "10", "100", "1000" } },
        { logRecord(2, 0, 9, 0), 8, { "2", "3", "4", "5", "6", "7", "8", "9" } },
        { logRecord(1, 0, 1, 2), 19, { "1", "5", "10", "50", "100" } },
    };
    for (const Case& k : cases) {
        PLAxisContext c = plotContext(1);
        c.spX = k.sp;
        Axes a(c);
        a.builder.calcXYOrigin();
        a.builder.createLogXOnPath(a.path, true, a.xGrid);
        // Interior ticks are two strokes each, the first and last one full line.
        EXPECT_EQ(a.xGrid.size() + 2, qsizetype(k.ticks));
        EXPECT_EQ(segmentsOf(a.path).size(), 2 * (k.ticks - 2) + 2);
        EXPECT_EQ(labelTexts(a.labels), k.texts);
        const double second = double(k.sp.di + 1) * std::pow(10.0, double(k.sp.nei));
        EXPECT_NEAR(a.xGrid.front(), kLeft + 300.0 * std::log(second / k.sp.dei) / k.sp.clogspn, 1e-9);
    }
}

TEST(PLAxisBuilder, GridLinesAndFilledCheckerboard)
{
    PLAxisContext c = plotContext(2);
    Axes a(c);
    a.builder.calcXYOrigin();
    a.builder.createLinXOnPath(a.path, true, a.xGrid);
    a.builder.createLinYOnPath(a.path, true, a.yGrid);
    EXPECT_EQ(a.xGrid, QVector<double>({ 120, 180, 240, 300 }));
    ASSERT_EQ(a.yGrid.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(a.yGrid[i], 180.0 - 40.0 * i, 1e-9);
    platform::BezierPath grid;
    a.builder.createGridOnPath(grid, a.xGrid, a.yGrid);
    EXPECT_EQ(segmentsOf(grid).size(), 8u);

    // Grid pattern 1: only vertical lines.
    PLAxisContext v = plotContext(2);
    v.gridPattern = 1;
    Axes b(v);
    b.builder.calcXYOrigin();
    b.builder.createLinXOnPath(b.path, true, b.xGrid);
    b.builder.createLinYOnPath(b.path, true, b.yGrid);
    EXPECT_EQ(b.xGrid.size(), 4);
    EXPECT_TRUE(b.yGrid.isEmpty());

    // Filled: two interior x and one interior y give 3 x 2 cells; the bottom-left,
    // bottom-right and top-middle ones are filled.
    PLAxisContext f = plotContext(3);
    Axes d(f);
    platform::BezierPath cells;
    d.builder.createGridOnPath(cells, { 160, 260 }, { 120 });
    ASSERT_EQ(cells.elementCount(), 15);
    const auto corner = [&](int cell) { return cells.elementAt(cell * 5).points[0]; };
    EXPECT_EQ(corner(0), platform::Point(kLeft, kBottom));
    EXPECT_EQ(corner(1), platform::Point(260, kBottom));
    EXPECT_EQ(corner(2), platform::Point(160, 120));
    EXPECT_EQ(cells.elementAt(3).points[0], platform::Point(160, kBottom)); // lower-left, up, right, down
    for (int i = 0; i < 15; ++i)
        EXPECT_NE(cells.elementAt(i).type, platform::BezierPath::ElementType::ClosePath);
}

TEST(PLAxisBuilder, Y2AxisStandsOutsideWithSetBackOnlyWithCrossingAxes)
{
    for (const qint64 style : { 0, 1 }) {
        PLAxisContext c = plotContext(style);
        c.isDoubleY = true;
        c.setBackY2 = true;
        c.spY2 = linearRecord(0.0, 100.0, 4);
        Axes a(c);
        a.builder.calcXYOrigin();
        a.builder.createLinY2OnPath(a.path);
        const double x2 = style == 0 ? kRight + 14.0 : kRight;
        for (const Segment& s : segmentsOf(a.path))
            EXPECT_TRUE(s.to.x == x2 || s.from.x == x2) << style;
        EXPECT_EQ(segmentsOf(a.path).size(), style == 0 ? 6u : 4u); // crossing: 5 ticks and a line
        EXPECT_EQ(labelTexts(a.labels, 2), QStringList({ "0", "25", "50", "75", "100" }));
        EXPECT_GT(num(a.labels[0], kPositionX), x2); // right of the line
    }
}

TEST(PLAxisBuilder, EqualMinimumAndMaximumStaysFinite)
{
    PLAxisContext c = plotContext(0);
    c.spX = linearRecord(3.0, 3.0, 4);
    c.spY = linearRecord(0.0, 0.0, 4);
    c.isDoubleY = true;
    c.spY2 = linearRecord(-1.0, -1.0, 2);
    Axes a(c);
    a.builder.calcXYOrigin();
    a.builder.createLinXOnPath(a.path, false, a.xGrid);
    a.builder.createLinYOnPath(a.path, false, a.yGrid);
    a.builder.createLinY2OnPath(a.path);
    EXPECT_TRUE(std::isfinite(a.context.xOrigin) && std::isfinite(a.context.yOrigin));
    EXPECT_TRUE(std::isfinite(a.context.spY2.orgLine));
    EXPECT_TRUE(allFinite(a.path));
    for (const QVariantMap& d : a.labels) {
        EXPECT_TRUE(std::isfinite(num(d, kPositionX)) && std::isfinite(num(d, kPositionY)));
        EXPECT_FALSE(textOf(d).contains("nan"));
    }
}

TEST(PLAxisBuilder, DateAxisFollowsTheCalendar)
{
    PLAxisContext c = plotContext(1);
    c.spX = linearRecord(0, 1, 1, PLLabelType::kDate);
    c.dataXMin = PLScalePart::calcSpecificNumFromYear(2023, 1, 1);
    c.dataXMax = PLScalePart::calcSpecificNumFromYear(2023, 12, 31);
    Axes a(c);
    a.builder.calcXYOrigin();
    a.builder.createLinXAssumeDateOnPath(a.path, true, a.xGrid);
    EXPECT_EQ(a.context.spX.exp, 0);
    EXPECT_LE(a.context.spX.dei, c.dataXMin);
    EXPECT_GE(a.context.spX.dea, c.dataXMax);
    EXPECT_DOUBLE_EQ(a.context.spX.clogspn, a.context.spX.dea - a.context.spX.dei);
    const QStringList texts = labelTexts(a.labels);
    ASSERT_GE(texts.size(), 3);
    EXPECT_TRUE(texts.join(' ').contains("Jan.")) << texts.join('|').toStdString();
    EXPECT_EQ(texts.front(), "Jan.23");
    // Ticks and grid positions lie inside the plot, in order.
    EXPECT_TRUE(std::is_sorted(a.xGrid.begin(), a.xGrid.end()));
    EXPECT_GT(a.xGrid.front(), kLeft);
    EXPECT_LT(a.xGrid.back(), kRight);
    EXPECT_EQ(a.labels.size(), a.xGrid.size() + 2);

    // Ticks only.
    c.spX.numLType = PLLabelType::kDateTicksOnly;
    Axes t(c);
    t.builder.calcXYOrigin();
    t.builder.createLinXAssumeDateOnPath(t.path, true, t.xGrid);
    EXPECT_TRUE(t.labels.isEmpty());
    EXPECT_EQ(t.xGrid, a.xGrid);
}

TEST(PLAxisBuilder, DateLabelsCarryAnUnshownYearToTheNextLabel)
{
    PLAxisContext c = plotContext(1);
    c.spX = linearRecord(0, 1, 1, PLLabelType::kDate);
    c.dataXMin = PLScalePart::calcSpecificNumFromYear(2022, 10, 1);
    c.dataXMax = PLScalePart::calcSpecificNumFromYear(2023, 9, 30);
    Axes every(c);
    every.builder.calcXYOrigin();
    every.builder.createLinXAssumeDateOnPath(every.path, false, every.xGrid);
    const int yearsEvery = labelTexts(every.labels).join(' ').count(".23");
    ASSERT_EQ(yearsEvery, 1) << labelTexts(every.labels).join('|').toStdString();

    // Labelling every second tick must still show the year 23 once, wherever the year begins.
    for (qint64 offset : { 0, 1 }) {
        Axes half(c, [offset](qint64& start, qint64, double, double, qint64) {
            start = offset;
            return qint64(2);
        });
        half.builder.calcXYOrigin();
        half.builder.createLinXAssumeDateOnPath(half.path, false, half.xGrid);
        EXPECT_EQ(labelTexts(half.labels).join(' ').count(".23"), 1)
            << offset << ": " << labelTexts(half.labels).join('|').toStdString();
    }
}

TEST(PLAxisBuilder, XStringPositionsAndTexts)
{
    PLAxisContext c = plotContext(1);
    c.spX = linearRecord(0, 1, 1, PLLabelType::kXStrings);
    c.xStringSeries = { { 3, { "a", "b", "c" } }, { 4, { "d", "e" } } };
    Axes a(c);
    a.builder.calcXYOrigin();
    a.builder.createLinXAssumeStringsOnPath(a.path, true, a.xGrid);
    EXPECT_DOUBLE_EQ(a.context.spX.dea, 7.0);
    EXPECT_EQ(a.xGrid.size(), 6); // 8 ticks, the outer two are the frame edges
    EXPECT_EQ(labelTexts(a.labels), QStringList({ "a", "b", "c", "d", "e", " ", " " }));
    // Each label is centred in its division.
    const double division = 300.0 / 7.0;
    for (qsizetype i = 0; i < a.labels.size(); ++i) {
        const double w = platform::AttributedString(textOf(a.labels[i]), c.graphFont).size().width;
        EXPECT_NEAR(num(a.labels[i], kPositionX) + w / 2, kLeft + division * (double(i) + 0.5), 1e-6);
    }
    EXPECT_EQ(a.builder.xStringsOfIndex(99, 0), " ");
}

TEST(PLAxisBuilder, XStringLineBreaks)
{
    PLAxisContext c = plotContext(1);
    Axes a(c);
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        { "red, big-box", "red, \nbig-\nbox" }, // never between the comma and the space
        { "a - b", "a - \nb" },
        { "end ", "end " },
        { "\u00E9t\u00E9", "\u00E9t\u00E9" }, // Latin-1 stays whole
        { "\u65E5\u672C", "\u65E5\n\u672C" },
        { "\U0001F600\U0001F601", "\U0001F600\n\U0001F601" }, // surrogate pairs kept whole
        { "x\U0001F600", "x\U0001F600" },
    };
    for (const Case& k : cases) {
        a.context.xStringSeries = { { 1, { QString::fromUtf8(k.in) } } };
        const QString out = a.builder.xStringsOfIndex(0, 1);
        EXPECT_EQ(out, QString::fromUtf8(k.out)) << k.in;
        for (qsizetype i = 0; i + 1 < out.size(); ++i)
            EXPECT_FALSE(out[i].isHighSurrogate() && !out[i + 1].isLowSurrogate()) << k.in;
        EXPECT_EQ(a.builder.xStringsOfIndex(0, 0), QString::fromUtf8(k.in));
    }
    // A turned graph breaks only at spaces, commas and hyphens.
    a.context.turned = true;
    a.context.xStringSeries = { { 1, { QString::fromUtf8("\u65E5\u672C") } } };
    EXPECT_EQ(a.builder.xStringsOfIndex(0, 1), QString::fromUtf8("\u65E5\u672C"));
}

TEST(PLAxisBuilder, XStringOptionsAndEmptyAxis)
{
    PLAxisContext c = plotContext(1);
    c.spX = linearRecord(0, 1, 1, PLLabelType::kXStrings);
    c.spX.opt = 2;
    c.xStringSeries = { { 4, { "a", "b", "c", "d" } } };
    Axes a(c);
    a.builder.calcXYOrigin();
    a.builder.createLinXAssumeStringsOnPath(a.path, false, a.xGrid);
    ASSERT_EQ(a.labels.size(), 4);
    EXPECT_GT(num(a.labels[1], kPositionY), num(a.labels[0], kPositionY));
    EXPECT_EQ(num(a.labels[2], kPositionY), num(a.labels[0], kPositionY));

    // Ticks only.
    c.spX.numLType = PLLabelType::kXStringsTicksOnly;
    Axes t(c);
    t.builder.createLinXAssumeStringsOnPath(t.path, true, t.xGrid);
    EXPECT_TRUE(t.labels.isEmpty());
    EXPECT_EQ(t.xGrid.size(), 3);

    // No positions: only the frame edges (or the axis line), nothing divided by zero.
    for (const qint64 style : { 0, 1 }) {
        PLAxisContext e = plotContext(style);
        e.spX = linearRecord(0, 1, 1, PLLabelType::kXStrings);
        e.xStringSeries = { { 0, {} } };
        Axes z(e);
        z.builder.calcXYOrigin();
        z.builder.createLinXAssumeStringsOnPath(z.path, true, z.xGrid);
        EXPECT_TRUE(z.labels.isEmpty());
        EXPECT_TRUE(allFinite(z.path));
        EXPECT_EQ(segmentsOf(z.path).size(), style == 0 ? 1u : 2u);
        EXPECT_GT(z.context.spX.clogspn, 0.0);
    }
}

TEST(PLAxisBuilder, DataDrivenTickCountsAreCapped)
{
    PLAxisContext c = plotContext(1);
    c.spX = linearRecord(0, 1, 1, PLLabelType::kXStringsTicksOnly);
    c.xStringSeries = { { 250000, {} } };
    Axes a(c);
    a.builder.calcXYOrigin();
    a.builder.createLinXAssumeStringsOnPath(a.path, true, a.xGrid);
    EXPECT_LE(a.xGrid.size() + 2, PLAxisBuilder::kMaxTicks + 1);
    EXPECT_GE(a.xGrid.size(), PLAxisBuilder::kMaxTicks / 2);
    EXPECT_DOUBLE_EQ(verticalSegmentsAtFullHeight(a.path).back().from.x, kRight); // the end is still drawn
}
