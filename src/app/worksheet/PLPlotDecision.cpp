// The renew-or-new table of the plot request.
#include "app/worksheet/PLPlotDecision.h"

PLPlotAction decidePlot(const PLPlotSituation& s)
{
    const bool replacingMatch
        = s.selectedGraph ? (s.matchingGraph && s.selectedIsMatching) : (s.showsObjects && s.matchingGraph);
    if (s.selectedGraph && !replacingMatch)
        return PLPlotAction::AskThenNew;
    if (!s.selectedGraph && !s.showsObjects)
        return PLPlotAction::New;
    if (!replacingMatch)
        return PLPlotAction::AskThenNew;
    if (s.keepAttributes)
        return PLPlotAction::Renew;
    return s.showsFreeDrawings ? PLPlotAction::AskThenNew : PLPlotAction::New;
}
