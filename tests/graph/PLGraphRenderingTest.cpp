// Whole graphs built from small parsed sources with automatic scales and drawn into a PNG
// and a PDF under the test output folder for a person to look at; the numbers that can be
// checked are: label texts read back from the PDF, labels standing on their ticks, no
// "nan" anywhere, and axis pixels where the frame must be.
#include "graph/graph/PLGraphObject.h"
#include "SourceFixtures.h"

#include "language/datasource/PLDataSource.h"
#include "shared/PLPrefKeys.h"
#include "graph/axes/PLScalePart.h"
#include "shared/PLScopedPrefs.h"

#include "platform/runtime/Alerts.h"
#include "platform/drawing/DrawingContext.h"
#include "TestSupport.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>

#include <poppler-qt6.h>

#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

const platform::Size kPage(480, 330);
const platform::Rect kGraphFrame(70, 30, 360, 240);

class TableDefaults final : public PLGraphDefaults {
public:
    int prefsIntForKey(const QString& key) const override
    {
        return key == PLMultiGraphTypeKey ? multiMode : 0;
    }
    bool prefsBoolForKey(const QString&) const override { return false; }
    int multiMode = 0;
};

std::shared_ptr<PLDataSource> parsed(const char* text, const QString& identification)
{
    return fixtures::parsedSource(QString::fromUtf8(text), identification);
}

struct Request {
    Request(const char* n, std::vector<const char*> s, qint64 sx = PLScaleType::kLinear,
        qint64 sy = PLScaleType::kLinear, std::optional<qint64> sy2 = {}, qint64 xl = 0, qint64 bars = 0,
        qint64 style = PLAxisStyle::kFrame, qint64 multi = 0)
        : name(n)
        , sources(std::move(s))
        , scaleX(sx)
        , scaleY(sy)
        , scaleY2(sy2)
        , xLabelType(xl)
        , barArrangement(bars)
        , axisStyle(style)
        , multiMode(multi)
    {
    }
    const char* name;
    std::vector<const char*> sources;
    qint64 scaleX;
    qint64 scaleY;
    std::optional<qint64> scaleY2;
    qint64 xLabelType;
    qint64 barArrangement;
    qint64 axisStyle;
    qint64 multiMode;
};

// The data range of the series on one Y axis (0 Y, 1 Y2), bars and error bars included.
void yRange(const PLGraphObject& g, qint64 axis, double& lo, double& hi)
{
    bool seeded = false;
    const auto take = [&](double v) {
        if (!std::isfinite(v))
            return;
        lo = seeded ? std::min(lo, v) : v;
        hi = seeded ? std::max(hi, v) : v;
        seeded = true;
    };
    for (const auto& p : g.pBlocks()) {
        if ((p->fYScaleType() != 0) != (axis != 0))
            continue;
        const bool bars = p->fSymbol() >= 41 && p->fSymbol() <= 44;
        for (qint64 i = 0; i < p->fXyDataArray().size(); ++i) {
            take(p->xyDataAtIndex(i).y);
            if (bars || p->fDistinction() == PLDataKind::kHistogram)
                take(0.0);
            if (p->fEBarsDataArray()) {
                take(p->eBarsDataAtIndex(i).x);
                take(p->eBarsDataAtIndex(i).y);
            }
        }
    }
    double pl = 0, ph = 0;
    if (g.fBarArrangement() == 1 && g.calcTotalPiledBarYMin(pl, ph, axis)) {
        take(pl);
        take(ph);
    }
}

std::unique_ptr<PLGraphObject> buildGraph(const Request& r, TableDefaults& defaults)
{
    PLSourceArray sources;
    int n = 0;
    for (const char* text : r.sources)
        sources.push_back(parsed(text, QStringLiteral("S%1").arg(n++)));
    defaults.multiMode = int(r.multiMode);
    PLScaleDictionary dic;
    dic.scaleX = r.scaleX;
    dic.scaleY = r.scaleY;
    dic.scaleY2 = r.scaleY2;
    dic.xAxisLabelType = r.xLabelType;
    dic.barArrangementType = r.barArrangement;
    auto g = std::make_unique<PLGraphObject>(0, 1, -1, 0, platform::Color::whiteColor(), kGraphFrame,
        platform::Font("Helvetica", 11), platform::Color::blackColor(), 1.0, dic, sources, r.multiMode != 0,
        defaults);

    // Automatic scales from the data extremes.
    double xMin = 0, xMax = 0;
    g->calcXMin(xMin, xMax);
    qint64 xDiv = 0;
    if (r.xLabelType == 0) {
        EXPECT_EQ(PLScalePart::autoScaleAxisMin(xMin, xMax, xDiv, r.scaleX, true), 0) << r.name;
    }
    dic.xMin = xMin;
    dic.xMax = xMax;
    dic.xDiv = xDiv;
    double yMin = 0, yMax = 1;
    yRange(*g, 0, yMin, yMax);
    qint64 yDiv = 0;
    EXPECT_EQ(PLScalePart::autoScaleAxisMin(yMin, yMax, yDiv, r.scaleY, false), 0) << r.name;
    dic.yMin = yMin;
    dic.yMax = yMax;
    dic.yDiv = yDiv;
    if (r.scaleY2) {
        double y2Min = 0, y2Max = 1;
        yRange(*g, 1, y2Min, y2Max);
        qint64 y2Div = 0;
        EXPECT_EQ(PLScalePart::autoScaleAxisMin(y2Min, y2Max, y2Div, *r.scaleY2, false), 0) << r.name;
        dic.y2Min = y2Min;
        dic.y2Max = y2Max;
        dic.y2Div = y2Div;
    }
    g->applyScale(dic, true);
    g->setFAxis(r.axisStyle);
    g->setFGraphPath(g->createGraphPathWithPlotting(true));
    return g;
}

void drawInto(PLGraphObject& g, QPaintDevice& device, double scale)
{
    QPainter painter(&device);
    painter.scale(scale, scale);
    platform::DrawingContext ctx(painter, false);
    ctx.setShouldAntialias(true);
    g.drawObjectInRect(ctx, {}, false);
}

// Draws the graph into <name>.png and <name>.pdf and answers the PDF's text boxes.
std::vector<std::unique_ptr<Poppler::TextBox>> render(PLGraphObject& g, const QString& name, QImage& image)
{
    image = platform::DrawingContext::makeImage(kPage, 2.0, Qt::white);
    drawInto(g, image, 2.0);
    EXPECT_TRUE(image.save(testsupport::outputPath(name + ".png")));
    const QString pdfPath = testsupport::outputPath(name + ".pdf");
    {
        QPdfWriter writer(pdfPath);
        platform::DrawingContext::preparePdfWriter(writer, kPage);
        drawInto(g, writer, 1.0);
    }
    QFile file(pdfPath);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_FALSE(bytes.contains("nan")) << name.toStdString();
    std::unique_ptr<Poppler::Document> doc = Poppler::Document::loadFromData(bytes);
    if (!doc || doc->numPages() != 1) {
        ADD_FAILURE() << "unreadable PDF " << name.toStdString();
        return {};
    }
    return doc->page(0)->textList();
}

bool allFinite(const std::optional<platform::BezierPath>& path)
{
    if (!path)
        return true;
    for (const auto& e : path->elements())
        for (const auto& p : e.points)
            if (!std::isfinite(p.x) || !std::isfinite(p.y))
                return false;
    return true;
}

QStringList words(const std::vector<std::unique_ptr<Poppler::TextBox>>& boxes)
{
    QStringList out;
    for (const auto& b : boxes)
        out << b->text();
    return out;
}

bool darkAt(const QImage& image, double x, double y)
{
    // 2 pixels per point; a dark pixel within a point of the spot.
    for (int dx = -2; dx <= 2; ++dx)
        for (int dy = -2; dy <= 2; ++dy)
            if (qGray(image.pixel(int(x * 2) + dx, int(y * 2) + dy)) < 128)
                return true;
    return false;
}

class PLGraphRendering : public ::testing::Test {
protected:
    void SetUp() override
    {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale("en_US"), status);
        icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("UTC"));
    }
    PLScopedPrefs prefs_;
    platform::ScopedScriptedAlerts alerts_;
    TableDefaults defaults_;
};

} // namespace

TEST_F(PLGraphRendering, GraphsOfEveryKindDrawWithTheirLabels)
{
    struct Case {
        Request request;
        QStringList mustShow; // label texts the PDF must hold
    };
    const Case cases[] = {
        { { "graph_lines", { "SYMBOL l\n0 0\n1 1\n2 4\n3 9\n4 16\n5 25" } },
            { "0", "1", "2", "3", "4", "5", "10", "20" } },
        { { "graph_scatter_errorbars", { "ERRORBARS (1:2)\n1 2 0.5\n2 3 0.3\n3 2.5 0.4\n4 3.5 0.2" },
              PLScaleType::kLinear, PLScaleType::kLinear, {}, 0, 0, PLAxisStyle::kFrameWithGrid },
            { "1", "2", "3", "4" } },
        { { "graph_log", { "SYMBOL b\n1 2\n10 30\n100 200\n1000 5000" }, PLScaleType::kLog,
              PLScaleType::kLog },
            { "1", "10", "100", "1000" } },
        { { "graph_double_y", { "YS 1 2\n0 1 100\n1 2 300\n2 3 200\n3 2.5 250" }, PLScaleType::kLinear,
              PLScaleType::kLinear, PLScaleType::kLinear },
            { "100", "200", "300" } },
        { { "graph_bars", { "%symboltype -3\n1 3\n2 5\n3 2\n4 4" } }, { "1", "2", "3", "4", "5" } },
        { { "graph_stacked_bars", { "%symboltype -3 -2\n1 3 1\n2 5 2\n3 2 4" }, PLScaleType::kLinear,
              PLScaleType::kLinear, {}, 0, 1 },
            { "1", "2", "3" } },
        { { "graph_histogram", { "HISTOGRAM 0, 10, 5\n1\n2.5\n3\n3.5\n7\n7.5\n9\n5.5" } },
            { "0", "2", "4", "10" } },
        { { "graph_dates",
              { "XDATE YEAR PLORG_FMT5\n2020/01/05 1\n2020/02/07 2\n2020/03/20 1.5\n2020/05/01 3" },
              PLScaleType::kLinear, PLScaleType::kLinear, {}, PLLabelType::kDate },
            { "Feb.1", "Mar.1", "Apr.1" } },
        { { "graph_text_labels", { "XSTRINGS\nApples 3\nPears 5\nPlums 2" }, PLScaleType::kLinear,
              PLScaleType::kLinear, {}, PLLabelType::kXStrings },
            { "Apples", "Pears", "Plums" } },
        { { "graph_multiple", { "0 1 10\n1 2 30\n2 4 20\n3 3 40" }, PLScaleType::kLinear,
              PLScaleType::kLinear, {}, 0, 0, PLAxisStyle::kFrame, 1 },
            { "0", "1", "2", "3" } },
        { { "graph_crossing", { "SYMBOL b\n-3 -2\n-1 1\n1 2\n3 -1" }, PLScaleType::kLinear,
              PLScaleType::kLinear, {}, 0, 0, PLAxisStyle::kCrossing },
            { "-2", "2", "-1", "1" } },
    };
    for (const Case& c : cases) {
        const QString name = QString::fromUtf8(c.request.name);
        SCOPED_TRACE(c.request.name);
        auto g = buildGraph(c.request, defaults_);
        ASSERT_FALSE(g->pBlocks().empty());
        EXPECT_TRUE(allFinite(g->fGraphPath()));
        EXPECT_TRUE(allFinite(g->fGridPath()));
        EXPECT_FALSE(g->fAxisLabelDicContainer().isEmpty());
        // The frame holds the plot and every label.
        EXPECT_TRUE(g->fObjectRect().containsRect(kGraphFrame.insetBy(-6, -6)));
        for (const QVariantMap& d : g->fAxisLabelDicContainer())
            EXPECT_TRUE(std::isfinite(d.value("sPosition_x").toDouble())
                && std::isfinite(d.value("sPosition_y").toDouble()));

        QImage image;
        const auto boxes = render(*g, name, image);
        const QStringList shown = words(boxes);
        for (const QString& w : c.mustShow)
            EXPECT_TRUE(shown.contains(w)) << w.toStdString() << " not in " << shown.join('|').toStdString();
        for (const QString& w : shown)
            EXPECT_FALSE(w.contains("nan", Qt::CaseInsensitive) || w.contains("inf", Qt::CaseInsensitive));

        // Axis pixels: the left and bottom frame edges (or the crossing axes).
        const double midY = g->fY0() + g->fYspan() / 2;
        const double midX = g->fX0() + g->fXspan() / 2;
        EXPECT_TRUE(darkAt(image, g->fXOrigin(), midY));
        EXPECT_TRUE(darkAt(image, midX, g->fYOrigin()));
        // Away from axes, ticks, labels and series: the blank margin stays white.
        EXPECT_EQ(qGray(image.pixel(4, 4)), 255);
    }
}

TEST_F(PLGraphRendering, LabelsStandOnTheirTicks)
{
    Request r { "graph_tick_positions", { "SYMBOL s\n0 0\n10 50" } };
    auto g = buildGraph(r, defaults_);
    QImage image;
    const auto boxes = render(*g, "graph_tick_positions", image);
    const scaleParameters& sx = g->fSpX();
    const scaleParameters& sy = g->fSpY();
    ASSERT_EQ(sx.dei, 0.0);
    ASSERT_EQ(sx.dea, 10.0);
    int xChecked = 0, yChecked = 0;
    for (const auto& b : boxes) {
        bool ok = false;
        const double v = b->text().toDouble(&ok);
        if (!ok)
            continue;
        const QRectF r = b->boundingBox();
        if (r.top() > g->fY0() + g->fYspan()) {
            // Below the plot: an X label centred on its tick.
            EXPECT_NEAR(r.center().x(), g->fX0() + (v - sx.dei) / sx.clogspn * g->fXspan(), 1.5) << v;
            EXPECT_NEAR(r.top(), g->fY0() + g->fYspan() + 5.0, 3.0);
            ++xChecked;
        } else if (r.right() < g->fX0()) {
            // Left of the plot: a Y label ending 6 points before the axis, centred on its tick.
            EXPECT_NEAR(r.center().y(), g->fY0() + (1 - (v - sy.dei) / sy.clogspn) * g->fYspan(), 2.0) << v;
            EXPECT_NEAR(r.right(), g->fX0() - 6.0, 1.5) << v;
            ++yChecked;
        }
    }
    EXPECT_EQ(xChecked, int(sx.div) + 1);
    EXPECT_GE(yChecked, 3);
}

TEST_F(PLGraphRendering, MultipleGraphsWithoutSeriesStillBuildOnePass)
{
    Request r { "graph_multi_empty", { "0 1\n1 2" }, PLScaleType::kLinear, PLScaleType::kLinear, {}, 0, 0,
        PLAxisStyle::kFrame, 1 };
    auto g = buildGraph(r, defaults_);
    g->setPBlocks({});
    ASSERT_EQ(g->countOfMultipleGraphs(), 0);
    g->setFGraphPath(g->createGraphPathWithPlotting(true));
    EXPECT_FALSE(g->fGraphPath()->isEmpty());
    EXPECT_TRUE(g->fObjectRect().containsRect(kGraphFrame));
}

TEST_F(PLGraphRendering, EqualMinimumAndMaximumDrawsNoNan)
{
    Request r { "graph_flat", { "SYMBOL b\n1 5\n2 5\n3 5" } };
    auto g = buildGraph(r, defaults_);
    scaleParameters sy = g->fSpY();
    sy.dei = sy.dea = 5.0; // as a damaged archive or an edit may leave it
    sy.clogspn = 0.0;
    g->setFSpY(sy);
    g->setFGraphPath(g->createGraphPathWithPlotting(true));
    EXPECT_TRUE(allFinite(g->fGraphPath()));
    for (const auto& p : g->pBlocks()) {
        EXPECT_TRUE(allFinite(p->fLinePath()));
        for (const PLSymbolElement& e : p->fSymbolArray()) {
            const auto* path = std::get_if<platform::BezierPath>(&e);
            EXPECT_TRUE(!path || allFinite(*path));
        }
    }
    // The axes keep their ticks and labels on the zero-span axis.
    EXPECT_FALSE(g->fAxisLabelDicContainer().isEmpty());
    QImage image;
    render(*g, "graph_flat", image);
}
