// Document files for the preview's tests and benchmark: a graph of n points on a noisy
// sine, a filled rectangle, and the archive keys the preview reads, written the way the
// application writes them.
#pragma once

#include "platform/archive/DrawingArchive.h"
#include "platform/archive/KeyedArchiver.h"
#include "graph/objects/PLFigureObject.h"
#include "graph/graph/PLGraphObject.h"
#include "graph/series/PLPBlock.h"

#include <QFile>
#include <QSaveFile>

#include <cmath>
#include <optional>

namespace peekdocs {

inline const platform::Size kPage(600, 400);

class NoPrefs final : public PLGraphDefaults {
public:
    int prefsIntForKey(const QString&) const override { return 0; }
    bool prefsBoolForKey(const QString&) const override { return false; }
};

// A built graph (paths computed) of one red line series of n points in `frame`.
inline std::shared_ptr<PLGraphObject> graphOfPoints(qint64 n, const platform::Rect& frame)
{
    static const NoPrefs defaults;
    auto series = PLPBlock::initWithXyDataCapacity(n);
    QVector<platform::Point> points;
    points.reserve(n);
    for (qint64 i = 0; i < n; ++i) {
        const double x = 100.0 * double(i) / double(std::max<qint64>(n - 1, 1));
        points.append({ x, 50.0 + 40.0 * std::sin(x * 0.07) + 5.0 * std::sin(double(i) * 1.3) });
    }
    series->setFXyDataArray(points);
    series->setFNSample(n);
    series->setFFlg(true);
    series->setFSymbol(0);
    series->setFLine(1);
    series->setFColorLine(5);
    PLScaleDictionary dic;
    dic.scaleX = PLScaleType::kLinear;
    dic.xMin = 0;
    dic.xMax = 100;
    dic.xDiv = 10;
    dic.scaleY = PLScaleType::kLinear;
    dic.yMin = 0;
    dic.yMax = 100;
    dic.yDiv = 5;
    auto g = std::make_shared<PLGraphObject>(0, 1, -1, 0, platform::Color::whiteColor(), frame,
        platform::Font("Helvetica", 11), platform::Color::blackColor(), 1.0, dic, PLSourceArray {}, false,
        defaults);
    g->setPBlocks({ series });
    g->applyScale(dic, true);
    g->setFAxis(PLAxisStyle::kFrame);
    g->setFGraphPath(g->createGraphPathWithPlotting(true));
    return g;
}

// A rectangle filled with `fill`, drawn without outline colour of its own.
inline std::shared_ptr<PLFigureObject> filledRect(
    qint64 objectId, const platform::Rect& frame, const QColor& fill)
{
    return std::make_shared<PLFigureObject>(PLSign::kFigure, objectId, -1, 0, 0,
        platform::Color::fromQColor(fill), frame, PLFigureType::kRectangle, 1.0,
        platform::Color::fromQColor(fill), 0, 0);
}

// The archive of a document: version (left out when absent), objects and drawing area.
inline QByteArray archiveOf(
    const PLObjectArray& objects, std::optional<qint64> version, const platform::Size& area = kPage)
{
    platform::KeyedArchiver coder;
    if (version)
        coder.encodeInteger(*version, QStringLiteral("sVersion"));
    coder.encodeObjectArray(objects, QStringLiteral("sObjectArray"));
    coder.encodeDictionary({}, QStringLiteral("sWorkSheetParamRecDic"));
    platform::encodeSize(coder, area, QStringLiteral("sDrawArea"));
    return coder.encodedData();
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

} // namespace peekdocs
