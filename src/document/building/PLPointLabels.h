// Scatter labels (role 110) and bar labels (role 160): one canvas text per data point of
// a series, re-made at its point on every display call (keeping the old label's angle,
// font and colours, never its place), removed for points that no longer exist, and moved
// back onto their points after the plot area or the graph's turn changed.
//
// A series owns the service codes n x 10000 to n x 10000 + 9999 of each role, so only its
// first 10000 points are labelled: a label for a later point would take a code of the
// next series.
#pragma once

#include <QtGlobal>

class PLBuildingCanvas;
class PLChildArrayEditor;
class PLGraphObject;

class PLPointLabels {
public:
    PLPointLabels(PLChildArrayEditor& editor, PLBuildingCanvas& canvas);

    // The number of points of a series that get labels.
    static qint64 labelledPointCount(qint64 pointCount);

    void displayTextObjectOfScatterLabelOfTarget(PLGraphObject& target, qint64 indexOfPBlock);
    void displayTextObjectOfBarLabelOfTarget(PLGraphObject& target, qint64 indexOfPBlock);
    void moveTextObjectOfSCLabelOfTarget(PLGraphObject& target, qint64 indexOfPBlock);
    void moveTextObjectOfBarLabelOfTarget(PLGraphObject& target, qint64 indexOfPBlock);

    // New scatter labels take a size by the series' symbol size: 7.2 points for -1, 9 for
    // 0, 12 for any other value.
    static double scatterLabelFontSize(qint64 symbolSize);

private:
    enum class Kind { Scatter, Bar };
    void display(Kind kind, PLGraphObject& target, qint64 indexOfPBlock);
    void move(Kind kind, PLGraphObject& target, qint64 indexOfPBlock);

    PLChildArrayEditor& editor_;
    PLBuildingCanvas& canvas_;
};
