// A new graph made from the document's sources, and the construction of the series of a
// new or renewed graph from them. Apart from the rest of the graph, so that the preview,
// which only decodes and draws graphs, links no source.
#include "graph/graph/PLGraphObject.h"

#include "language/datasource/PLDataSource.h"
#include "graph/render/PLDrawingTextBuffer.h"
#include "shared/PLPrefKeys.h"
#include "graph/series/PLRegressionCurve.h"
#include "graph/series/PLSeriesBuilder.h"
#include "graph/series/PLSourceView.h"

namespace {

std::vector<const PLSourceView*> viewPointers(const std::vector<std::unique_ptr<PLSourceView>>& views)
{
    std::vector<const PLSourceView*> pointers;
    pointers.reserve(views.size());
    for (const auto& v : views)
        pointers.push_back(v.get());
    return pointers;
}

// A series' regression fitted again to its present points.
std::optional<QVariantList> refit(const PLPBlock& p)
{
    return PLRegressionCurve::doRegressionAnalysis(p.fKindRegress(), p);
}

// The preference values of one construction.
PLSeriesPrefs seriesPrefs(const PLGraphDefaults& defaults)
{
    PLSeriesPrefs prefs;
    prefs.coloured = defaults.prefsIntForKey(PLDefaultSymbolLineWithColorKey) == 1;
    prefs.barsInXStrings = defaults.prefsBoolForKey(PLDefaultBaUseInXStringsGraphKey);
    prefs.firstSegmentOnly = defaults.prefsBoolForKey(PLUseOnlyFirstSegmentDataLabelKey);
    prefs.symbolSize = defaults.prefsIntForKey(PLDefaultSymbolSizeKey);
    return prefs;
}

} // namespace

PLGraphObject::PLGraphObject(qint64 sign, qint64 objectId, qint64 motherId, qint64 option,
    std::optional<platform::Color> bGColor, const platform::Rect& frame,
    std::optional<platform::Font> graphFont, std::optional<platform::Color> graphColor, double lineWidth,
    const PLScaleDictionary& scaleDic, const PLSourceArray& sourceObjects, bool isMulti,
    const PLGraphDefaults& defaults)
    : PLRotatableObject(sign, objectId, motherId, option, 0, std::move(bGColor), frame)
{
    fAxis_ = defaults.prefsIntForKey(PLDefaultAxisTypeKey);
    fDrawZeroLine_ = defaults.prefsBoolForKey(PLDefalutZeroLineInFrameKey);
    fSetBackY2_ = defaults.prefsBoolForKey(PLDefalutSetBackY2Key);
    fGridPattern_ = 0;
    fColorAxis_ = std::move(graphColor);
    fGraphFont_ = std::move(graphFont);
    fLineWidth_ = lineWidth;
    fShowPTextAs_ = 1;
    fPlotBarLabel_ = defaults.prefsBoolForKey(PLDefaultValuesOnBarsKey);
    fYearIndependent_ = false;

    fX0_ = frame.x();
    fY0_ = frame.y();
    fXspan_ = frame.width();
    fYspan_ = frame.height();

    fShowRegendDataLabel_ = defaults.prefsIntForKey(PLDefaultRegendInitShowKey);
    fUseOnlyFirstSegDataLabel_ = defaults.prefsBoolForKey(PLUseOnlyFirstSegmentDataLabelKey);
    fMultiGraphMode_ = isMulti ? defaults.prefsIntForKey(PLMultiGraphTypeKey) : PLMultiGraphMode::kOff;

    transDataFromSourceObjects(sourceObjects, scaleDic.scaleY2.has_value());

    fSpacingInMultiGraph_ = kDefaultSpacingInMultiGraph;

    applyScale(scaleDic, true);

    fAxisLabelDateFormat_ = defaults.prefsIntForKey(PLAxisLabelDateFormatKey);
    fGraphPath_.reset();
    fGridPath_.reset();
    fTextBuff_ = std::make_unique<PLDrawingTextBuffer>();
    fAxisLabelDicContainer_.clear();
}

void PLGraphObject::transDataFromSourceObjects(const PLSourceArray& sourceObjects, bool doubleY)
{
    const auto views = PLDataSourceView::viewsOf(sourceObjects);
    PLPBlockList list = pBlocks();
    PLSeriesBuilder::transDataFromSourceObjects(
        list, viewPointers(views), doubleY, fShowPTextAs(), seriesPrefs(PLGraphDefaults::application()));
    setPBlocks(std::move(list));
}

void PLGraphObject::renewalDataFromSourceObjects(const PLSourceArray& sourceObjects, bool doubleY)
{
    const auto views = PLDataSourceView::viewsOf(sourceObjects);
    PLPBlockList list = pBlocks();
    PLSeriesBuilder::renewalDataFromSourceObjects(list, viewPointers(views), doubleY, fShowPTextAs(), refit);
    setPBlocks(std::move(list));
}
