// Small canvas objects for the clipboard, export and editing tests: free texts, figures
// and lines, and a graph built from a few data rows with fixed scales.
#pragma once

#include "language/datasource/PLDataSource.h"
#include "graph/objects/PLFigureObject.h"
#include "graph/graph/PLGraphObject.h"
#include "graph/objects/PLLineObject.h"
#include "graph/axes/PLScaleDictionary.h"
#include "graph/objects/PLTextObject.h"

#include <QString>

#include <gtest/gtest.h>

#include <memory>

namespace canvasfixture {

inline std::shared_ptr<PLTextObject> text(qint64 id, const QString& string, const platform::Rect& frame,
    qint64 motherId = -1, qint64 option = 0, bool editable = true)
{
    auto t = std::make_shared<PLTextObject>(PLSign::kText, id, motherId, option, 0, std::nullopt, frame,
        string, platform::Font("Helvetica", 12), platform::Color::blackColor(), editable, false);
    return t;
}

inline std::shared_ptr<PLFigureObject> figure(qint64 id, const platform::Rect& frame, qint64 motherId = -1)
{
    return std::make_shared<PLFigureObject>(PLSign::kFigure, id, motherId, 0, 0, std::nullopt, frame, 0, 1.0,
        platform::Color::blackColor(), 0, 0);
}

inline std::shared_ptr<PLLineObject> line(qint64 id, const platform::Point& from, const platform::Point& to)
{
    const platform::Rect frame(
        std::min(from.x, to.x), std::min(from.y, to.y), std::fabs(to.x - from.x), std::fabs(to.y - from.y));
    return std::make_shared<PLLineObject>(
        PLSign::kLine, id, -1, 0, 0, std::nullopt, frame, from, 1.0, 0, 0, platform::Color::blackColor(), 0);
}

// The data text of `rows` points on a parabola.
inline QString parabolaText(int rows)
{
    QString text;
    text.reserve(rows * 16);
    for (int i = 0; i < rows; ++i)
        text += QString::number(i) + u' ' + QString::number(double(i) * i / rows) + u'\n';
    return text;
}

// A graph of one source over x 0 to `rows`, y 0 to `rows`, in `frame`.
inline std::shared_ptr<PLGraphObject> graph(qint64 id, const platform::Rect& frame, int rows = 6)
{
    auto source = std::make_shared<PLDataSource>();
    source->setFDataBlockStrWithTerm(parabolaText(rows));
    bool useFread = false;
    const int code = source->textToDoubleUseFread(useFread, true);
    EXPECT_EQ(code, 0);
    source->setFSyntaxStatus(1);
    source->setFIdentification(QStringLiteral("A-fixture"));
    source->setFRevisedCount(1);
    PLScaleDictionary dic;
    dic.scaleX = 1;
    dic.xMin = 0.0;
    dic.xMax = double(rows);
    dic.xDiv = 4;
    dic.scaleY = 1;
    dic.yMin = 0.0;
    dic.yMax = double(rows);
    dic.yDiv = 4;
    auto g = std::make_shared<PLGraphObject>(PLSign::kGraph, id, -1, 0, platform::Color::whiteColor(), frame,
        platform::Font("Helvetica", 11), platform::Color::blackColor(), 1.0, dic, PLSourceArray { source },
        false);
    g->setFGraphPath(g->createGraphPathWithPlotting(true));
    return g;
}

} // namespace canvasfixture
