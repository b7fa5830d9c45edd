// Sources parsed from small worksheet texts, and the series a graph makes of them, for
// the series-construction and plot-data tests.
#pragma once

#include "language/datasource/PLDataSource.h"
#include "graph/series/PLPBlock.h"
#include "graph/series/PLSeriesBuilder.h"
#include "graph/series/PLSourceView.h"
#include "SourceFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace plottest {

// A valid source parsed from `text` (alerts suppressed), with its identification.
inline std::shared_ptr<PLDataSource> parsed(
    const char* text, const QString& identification = QStringLiteral("A"))
{
    return fixtures::parsedSource(QString::fromUtf8(text), identification);
}

inline std::vector<const PLSourceView*> views(const std::vector<std::shared_ptr<PLDataSource>>& sources,
    std::vector<std::unique_ptr<PLSourceView>>& keep)
{
    keep = PLDataSourceView::viewsOf(sources);
    std::vector<const PLSourceView*> pointers;
    for (const auto& v : keep)
        pointers.push_back(v.get());
    return pointers;
}

inline PLSeriesPrefs plainPrefs()
{
    PLSeriesPrefs prefs;
    prefs.coloured = false;
    return prefs;
}

inline PLSeriesBuilder::SeriesList series(const std::vector<std::shared_ptr<PLDataSource>>& sources,
    const PLSeriesPrefs& prefs = plainPrefs(), bool doubleY = false)
{
    std::vector<std::unique_ptr<PLSourceView>> keep;
    PLSeriesBuilder::SeriesList list;
    PLSeriesBuilder::transDataFromSourceObjects(list, views(sources, keep), doubleY, 1, prefs);
    return list;
}

} // namespace plottest
