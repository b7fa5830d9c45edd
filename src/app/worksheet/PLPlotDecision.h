// Whether a plot request renews the matching graph, builds a new one at once, or asks
// first because objects the user made would be replaced.
#pragma once

enum class PLPlotAction { Renew, New, AskThenNew };

struct PLPlotSituation {
    bool selectedGraph = false;
    bool matchingGraph = false;
    // The selected graph is the matching one.
    bool selectedIsMatching = false;
    // The canvas shows objects (countRealObjects above 0).
    bool showsObjects = false;
    // It shows free drawings: visible objects that are neither graphs nor a graph's children.
    bool showsFreeDrawings = false;
    bool keepAttributes = false;
};

// A new graph replaces every object of the canvas, so one that would replace free
// drawings asks first even where the matching graph would otherwise be replaced silently.
PLPlotAction decidePlot(const PLPlotSituation& situation);
