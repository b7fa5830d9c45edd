// The plot request's canvas adapter over PLGraphView.
#include "app/widgets/worksheet/PLGraphViewPlotCanvas.h"

#include "document/widgets/PLGraphView.h"
#include "graph/graph/PLGraphObject.h"

#include <QMap>
#include <QPair>

PLGraphObject* PLGraphViewPlotCanvas::searchSelectedGraphObject()
{
    return view_ ? view_->editor().searchSelectedGraphObject().get() : nullptr;
}

PLGraphObject* PLGraphViewPlotCanvas::searchGraphObjectWithFileInfo(const QVariantMap& fileInfo)
{
    if (!view_)
        return nullptr;
    QMap<QString, QPair<qint64, qint64>> info;
    for (auto it = fileInfo.constBegin(); it != fileInfo.constEnd(); ++it) {
        const QVariantList pair = it->toList();
        if (pair.size() == 2)
            info.insert(it.key(), { pair[0].toLongLong(), pair[1].toLongLong() });
    }
    return view_->editor().searchGraphObjectWithFileInfo(info).get();
}

void PLGraphViewPlotCanvas::renewObject(PLGraphObject* graph, QVariantMap& scaleDic)
{
    if (view_ && graph)
        view_->editor().renewObject(graph, scaleDic);
}

void PLGraphViewPlotCanvas::bringWindowToFront()
{
    if (!view_)
        return;
    if (QWidget* window = view_->window()) {
        window->raise();
        window->activateWindow();
    }
}
