// What the plot request asks of the canvas of the bound document: its selected graph, the
// graph that matches the sources, renewal, and bringing its window to the front. The
// canvas view implements it; tests use a recorder.
#pragma once

#include <QVariantMap>

class PLGraphObject;

class PLPlotCanvas {
public:
    virtual ~PLPlotCanvas() = default;
    // The single selected graph, or none.
    virtual PLGraphObject* searchSelectedGraphObject() = 0;
    // The only visible graph when its series correspond to the identification
    // dictionary (identification -> [series count, data type]), else none.
    virtual PLGraphObject* searchGraphObjectWithFileInfo(const QVariantMap& fileInfo) = 0;
    // Renews the graph from the sources; may remove the keys of unchanged axes.
    virtual void renewObject(PLGraphObject* graph, QVariantMap& scaleDic) = 0;
    virtual void bringWindowToFront() = 0;
};
