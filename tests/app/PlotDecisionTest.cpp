// The renew-or-new table of the plot request, every row with the keep-attributes box on
// and off, and with free drawings on the canvas or not.
#include "app/worksheet/PLPlotDecision.h"

#include <gtest/gtest.h>

namespace {

TEST(PlotDecision, EveryRowWithKeepOnAndOff)
{
    using A = PLPlotAction;
    struct Case {
        const char* what;
        bool selected, matching, selectedIsMatching, objects;
        A keepOn, keepOff, keepOffWithFreeDrawings;
    };
    const Case cases[] = {
        { "the matching graph selected", true, true, true, true, A::Renew, A::New, A::AskThenNew },
        { "another graph selected", true, true, false, true, A::AskThenNew, A::AskThenNew, A::AskThenNew },
        { "a graph selected, none matching", true, false, false, true, A::AskThenNew, A::AskThenNew,
            A::AskThenNew },
        { "an empty canvas", false, false, false, false, A::New, A::New, A::New },
        { "objects and a matching graph", false, true, false, true, A::Renew, A::New, A::AskThenNew },
        { "objects, no matching graph", false, false, false, true, A::AskThenNew, A::AskThenNew,
            A::AskThenNew },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PLPlotSituation s;
        s.selectedGraph = c.selected;
        s.matchingGraph = c.matching;
        s.selectedIsMatching = c.selectedIsMatching;
        s.showsObjects = c.objects;
        s.keepAttributes = true;
        EXPECT_EQ(decidePlot(s), c.keepOn);
        s.keepAttributes = false;
        EXPECT_EQ(decidePlot(s), c.keepOff);
        // A new graph replaces free drawings only after the question.
        s.showsFreeDrawings = c.objects;
        EXPECT_EQ(decidePlot(s), c.keepOffWithFreeDrawings);
        s.keepAttributes = true;
        EXPECT_EQ(decidePlot(s), c.keepOn);
    }
}

} // namespace
