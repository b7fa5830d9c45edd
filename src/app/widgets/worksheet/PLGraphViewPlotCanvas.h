// The plot request's view of a document's canvas, on PLGraphView: the selected graph, the
// matching graph, renewal and the window in front.
#pragma once

#include "document/widgets/PLGraphView.h"
#include "app/worksheet/PLPlotCanvas.h"

#include <QPointer>

class PLGraphViewPlotCanvas : public PLPlotCanvas {
public:
    // The canvas asked from now on; none answers as an empty canvas.
    void bind(PLGraphView* view) { view_ = view; }

    PLGraphObject* searchSelectedGraphObject() override;
    PLGraphObject* searchGraphObjectWithFileInfo(const QVariantMap& fileInfo) override;
    void renewObject(PLGraphObject* graph, QVariantMap& scaleDic) override;
    void bringWindowToFront() override;

private:
    QPointer<PLGraphView> view_;
};
