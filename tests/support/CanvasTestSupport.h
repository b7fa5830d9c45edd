// Small canvas fixtures: figures at given places and a graph of a parsed data table, so
// the tests of the canvas editor and of its view state only what they check.
#pragma once

#include "SourceFixtures.h"
#include "document/PloriaDoc.h"
#include "graph/axes/PLScaleDictionary.h"
#include "graph/graph/PLGraphObject.h"
#include "graph/objects/PLFigureObject.h"
#include "language/datasource/PLDataSource.h"

#include <gtest/gtest.h>

#include <QString>

#include <memory>

namespace canvastest {

// A rectangle figure filled with `fill` (none: not filled).
inline std::shared_ptr<PLFigureObject> figure(qint64 id, const platform::Rect& frame,
    std::optional<platform::Color> fill = std::nullopt, qint64 motherId = -1)
{
    return std::make_shared<PLFigureObject>(
        PLSign::kFigure, id, motherId, 0, 0, fill, frame, 0, 1.0, platform::Color::blackColor(), 0, 0);
}

// A valid source parsed from worksheet text.
inline std::shared_ptr<PLDataSource> parsedSource(const QString& text, const QString& identification = "A")
{
    return fixtures::parsedSource(text, identification);
}

// A linear graph of the source in `frame` with the given axis ends, paths built.
inline std::shared_ptr<PLGraphObject> graph(qint64 id, const platform::Rect& frame,
    const std::shared_ptr<PLDataSource>& source, double xMax = 4, double yMax = 8)
{
    PLScaleDictionary dic;
    dic.scaleX = 1;
    dic.xMin = 0;
    dic.xMax = xMax;
    dic.xDiv = 4;
    dic.scaleY = 1;
    dic.yMin = 0;
    dic.yMax = yMax;
    dic.yDiv = 4;
    auto g = std::make_shared<PLGraphObject>(PLSign::kGraph, id, -1, 0, platform::Color::whiteColor(), frame,
        platform::Font("Helvetica", 10), platform::Color::blackColor(), 1.0, dic, PLSourceArray { source },
        false);
    g->setFGraphPath(g->createGraphPathWithPlotting(true));
    return g;
}

inline std::vector<qint64> idsOf(const PLObjectArray& objects)
{
    std::vector<qint64> ids;
    for (const auto& o : objects)
        ids.push_back(o->fObjectId());
    return ids;
}

} // namespace canvastest
