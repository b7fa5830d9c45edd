// Series construction of a new or renewed graph from the document's sources.
#include "PLGraphObject.h"

#include "PLDataSource.h"
#include "PLPrefKeys.h"
#include "PLRegressionCurve.h"
#include "PLSeriesBuilder.h"
#include "PLSourceView.h"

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
