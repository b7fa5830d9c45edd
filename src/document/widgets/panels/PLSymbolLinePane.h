// The symbol-and-line tab of the graph-attributes panel: the list of the graph's series
// with the controls around it and the pattern palette beside it.
#pragma once

#include <QWidget>

class PLGraphAttributesController;
class PLSymbolLineListView;
class QScrollArea;

class PLSymbolLinePane : public QWidget {
public:
    PLSymbolLinePane(PLGraphAttributesController* controller, QWidget* parent = nullptr);

    PLGraphAttributesController* attributesContontroller() const { return attributesContontroller_; }
    PLSymbolLineListView* symbolLineListView() const { return symbolLineListView_; }

    void presetAttributes();
    void clearWhenClosed();
    // The graph was replaced by its snapshot: the rows keep their controls, the samples
    // are made anew.
    void whenRevertOnSymbolLinePane();

private:
    PLGraphAttributesController* attributesContontroller_;
    PLSymbolLineListView* symbolLineListView_;
    QScrollArea* listScroller_;
};
