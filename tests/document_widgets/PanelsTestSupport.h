// Shared pieces of the panel tests: graphs built from small parsed sources with automatic
// scales, a document holding one, and a canvas stand-in that records what the panels ask
// of it.
#pragma once

#include "document/panels/PLGraphAttributesCanvas.h"

#include "TestSupport.h"
#include "document/PloriaDoc.h"
#include "graph/axes/PLScalePart.h"
#include "graph/graph/PLGraphObject.h"
#include "graph/objects/PLCanvasDecoders.h"
#include "graph/objects/PLObject.h"
#include "graph/objects/PLTextObject.h"
#include "language/datasource/PLDataSource.h"
#include "platform/drawing/DrawingContext.h"
#include "platform/runtime/Alerts.h"
#include "shared/PLScopedPrefs.h"

#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace panelstest {

inline std::shared_ptr<PLDataSource> parsed(const char* text, const QString& identification)
{
    auto s = std::make_shared<PLDataSource>();
    s->setFDataBlockStrWithTerm(QString::fromUtf8(text));
    bool useFread = false;
    const int code = s->textToDoubleUseFread(useFread, true);
    EXPECT_EQ(code, 0) << text << " at " << s->fErrRange().location;
    s->setFSyntaxStatus(code == 0 ? 1 : 2);
    s->setFIdentification(identification);
    s->setFRevisedCount(1);
    return s;
}

struct GraphRequest {
    std::vector<const char*> sources;
    qint64 xLabelType = 0;
    bool doubleY = false;
    qint64 axisStyle = PLAxisStyle::kFrame;
};

// The Y range of the series on one axis (0 Y, 1 Y2), from 0 for bars.
inline void yRange(const PLGraphObject& g, qint64 axis, double& lo, double& hi)
{
    bool seeded = false;
    for (const auto& p : g.pBlocks()) {
        if ((p->fYScaleType() != 0) != (axis != 0))
            continue;
        for (qint64 i = 0; i < p->fXyDataArray().size(); ++i) {
            for (double v :
                { p->xyDataAtIndex(i).y, PLSymbolCode::isBar(p->fSymbol()) ? 0.0 : p->xyDataAtIndex(i).y }) {
                lo = seeded ? std::min(lo, v) : v;
                hi = seeded ? std::max(hi, v) : v;
                seeded = true;
            }
        }
    }
}

// A graph (identifier 1) at (70, 30, 360, 240) with automatic scales.
inline std::shared_ptr<PLGraphObject> buildGraph(const GraphRequest& r)
{
    PLSourceArray sources;
    int n = 0;
    for (const char* text : r.sources)
        sources.push_back(parsed(text, QStringLiteral("S%1").arg(n++)));
    PLScaleDictionary dic;
    dic.scaleX = PLScaleType::kLinear;
    dic.scaleY = PLScaleType::kLinear;
    if (r.doubleY)
        dic.scaleY2 = PLScaleType::kLinear;
    dic.xAxisLabelType = r.xLabelType;
    dic.barArrangementType = 0;
    auto g = std::make_shared<PLGraphObject>(0, 1, -1, 0, platform::Color::whiteColor(),
        platform::Rect(70, 30, 360, 240), platform::Font("Helvetica", 11), platform::Color::blackColor(), 1.0,
        dic, sources, false);
    double xMin = 0, xMax = 0;
    g->calcXMin(xMin, xMax);
    qint64 xDiv = 0;
    if (r.xLabelType == 0) {
        EXPECT_EQ(PLScalePart::autoScaleAxisMin(xMin, xMax, xDiv, PLScaleType::kLinear, true), 0);
    }
    dic.xMin = xMin;
    dic.xMax = xMax;
    dic.xDiv = xDiv;
    for (qint64 axis : { 0, 1 }) {
        if (axis == 1 && !r.doubleY)
            continue;
        double lo = 0, hi = 1;
        yRange(*g, axis, lo, hi);
        qint64 div = 0;
        EXPECT_EQ(PLScalePart::autoScaleAxisMin(lo, hi, div, PLScaleType::kLinear, false), 0);
        (axis == 0 ? dic.yMin : dic.y2Min) = lo;
        (axis == 0 ? dic.yMax : dic.y2Max) = hi;
        (axis == 0 ? dic.yDiv : dic.y2Div) = div;
    }
    g->applyScale(dic, true);
    g->setFAxis(r.axisStyle);
    g->setFGraphPath(g->createGraphPathWithPlotting(true));
    return g;
}

// Stands in for the canvas: answers from its document and records every request.
class RecordingCanvas : public PLGraphAttributesCanvas {
public:
    explicit RecordingCanvas(PloriaDoc& doc)
        : doc_(doc)
    {
    }
    PloriaDoc& ownerDocument() const override { return doc_; }
    void invalObject(const PLObject&) override { ++invalidations; }
    void setNeedsDisplay() override { calls << QStringLiteral("setNeedsDisplay"); }
    std::shared_ptr<PLGraphObject> searchSelectedGraphObject() const override
    {
        std::shared_ptr<PLGraphObject> found;
        int selected = 0;
        for (const auto& o : doc_.fObjectArray()) {
            if (o->fSelectState() != PLSelectState::kSelected)
                continue;
            ++selected;
            found = std::dynamic_pointer_cast<PLGraphObject>(o);
        }
        return selected == 1 && !refuseGraph ? found : nullptr;
    }
    void noteAttributesToAttPalette() override { calls << QStringLiteral("report"); }
#define PANELS_RECORD(name)                                                                                  \
    void name(const std::shared_ptr<PLGraphObject>&, qint64 index) override                                  \
    {                                                                                                        \
        calls << QStringLiteral(#name ":%1").arg(index);                                                     \
    }
    PANELS_RECORD(displayExpPartObjectOfTarget)
    PANELS_RECORD(displayRegendObjectOfTarget)
    PANELS_RECORD(displayTextObjectOfDataLabelOfTarget)
    PANELS_RECORD(displayTextObjectOfRegressCoeffOfTarget)
    PANELS_RECORD(displayTextObjectOfScatterLabelOfTarget)
    PANELS_RECORD(displayTextObjectOfBarLabelOfTarget)
    PANELS_RECORD(moveLegendObjectOfTarget)
    PANELS_RECORD(moveTextObjectOfDataLabelOfTarget)
    PANELS_RECORD(moveTextObjectOfRegressCoeffOfTarget)
    PANELS_RECORD(moveTextObjectOfSCLabelOfTarget)
    PANELS_RECORD(moveTextObjectOfBarLabelOfTarget)
#undef PANELS_RECORD

    QStringList calls;
    int invalidations = 0;
    // Answers no graph, as a canvas whose objects hold no single selected graph.
    bool refuseGraph = false;

private:
    PloriaDoc& doc_;
};

// A document holding a selected graph and its title, with the preferences, alerts and
// decoders a panel needs.
class PanelDocument {
public:
    explicit PanelDocument(const GraphRequest& request)
    {
        registerCanvasObjectDecoders();
        graph = buildGraph(request);
        graph->setFSelectState(PLSelectState::kSelected);
        title = std::make_shared<PLTextObject>(PLSign::kText, 2, 1, PLOptionCode::kTitle, 0, std::nullopt,
            platform::Rect(200, 8, 10, 10), QStringLiteral("Title"), platform::Font("Helvetica", 12),
            platform::Color::blackColor(), false, true);
        doc.setFObjectArray({ graph, title });
        doc.setParamRecStr(QStringLiteral("0"), QStringLiteral("sYMin"));
        doc.setParamRecStr(QStringLiteral("10"), QStringLiteral("sYMax"));
        doc.setParamRecStr(QStringLiteral("5"), QStringLiteral("sYDiv"));
    }

    PLScopedPrefs prefs;
    platform::ScopedScriptedAlerts alerts;
    PloriaDoc doc;
    RecordingCanvas canvas { doc };
    std::shared_ptr<PLGraphObject> graph;
    std::shared_ptr<PLTextObject> title;
};

// A window drawn over the graph it edits: the graph on a white page at the left, the
// window's own picture at the right, saved for a person to look at.
inline void saveOverGraph(QWidget& window, PLGraphObject& graph, const QString& name)
{
    window.adjustSize();
    const QImage panel = window.grab().toImage();
    QImage page(500 + panel.width(), std::max(330, panel.height()), QImage::Format_ARGB32);
    page.fill(Qt::lightGray);
    {
        QPainter painter(&page);
        painter.fillRect(QRect(0, 0, 500, 330), Qt::white);
        platform::DrawingContext ctx(painter, false);
        ctx.setShouldAntialias(true);
        graph.drawObjectInRect(ctx, {}, false);
        painter.drawImage(500, 0, panel);
    }
    EXPECT_TRUE(page.save(testsupport::outputPath(name + QStringLiteral(".png"))));
}

// A user's choice of a pop-up item.
inline void choose(QComboBox* popUp, int item)
{
    popUp->setCurrentIndex(item);
    emit popUp->activated(item);
}

} // namespace panelstest
