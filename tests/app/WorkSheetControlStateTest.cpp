// The worksheet's enabling rules as tables: the source part by slot, data and statuses;
// the census behind auto-scale and Plot; the filled fields Plot needs; the keep-attributes
// box by renewable graph, its mode and the graph size; the axes by type and double Y.
#include "app/worksheet/PLWorkSheetControlState.h"

#include <gtest/gtest.h>

namespace {

using Slot = PLWorkSheetFacts::Slot;

PLWorkSheetFacts filledFacts()
{
    PLWorkSheetFacts f;
    f.scaleTexts = { "0", "10", "5", "0", "1", "5", "", "", "" };
    return f;
}

TEST(WorkSheetControlState, SourcePartFollowsSlotDataAndStatus)
{
    struct Case {
        const char* what;
        int slot;
        Slot source;
        bool dirty;
        bool editorEmpty;
        bool addFile, remove, syntax, recall, freadPop, results, putDate;
    };
    const Case cases[] = {
        { "empty data slot", 0, { 0, 0, true }, false, true, true, false, false, false, false, false, true },
        { "typing into an empty slot", 1, { 0, 3, true }, true, false, false, true, true, false, false, false,
            true },
        { "dirty but emptied editor", 1, { 0, 0, true }, true, true, true, false, false, false, false, false,
            true },
        { "linked valid data", 2, { 2, 1, false }, false, false, false, true, false, false, false, false,
            true },
        { "data with an error", 0, { 1, 2, false }, false, false, false, true, true, false, false, false,
            true },
        { "empty expression slot", 3, { 0, 0, true }, false, true, false, false, false, true, true, false,
            false },
        { "valid expression", 3, { 1, 1, false }, false, false, false, true, false, false, false, true,
            false },
        { "changed expression", 3, { 1, 3, false }, false, false, false, true, true, false, true, false,
            false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PLWorkSheetFacts f;
        f.currentSlot = c.slot;
        f.slotStates[std::size_t(c.slot)] = c.source;
        f.dataDirty = c.dirty;
        f.editorEmpty = c.editorEmpty;
        PLWorkSheetControlState state;
        state.dataPartCtrlEnable(f);
        const auto& k = state.controls();
        EXPECT_EQ(k.addFile, c.addFile);
        EXPECT_EQ(k.remove, c.remove);
        EXPECT_EQ(k.syntax, c.syntax);
        EXPECT_EQ(k.recallExp, c.recall);
        EXPECT_EQ(k.freadPop, c.freadPop);
        EXPECT_EQ(k.results, c.results);
        EXPECT_EQ(k.putDateAndTime, c.putDate);
        EXPECT_EQ(k.dateAndTimeFormatPop, c.putDate);
        EXPECT_EQ(k.constPop, c.slot == 3);
        EXPECT_EQ(k.palette, c.slot == 3);
    }
}

TEST(WorkSheetControlState, CensusDecidesAutoScaleConfigAndPlot)
{
    struct Case {
        const char* what;
        std::array<Slot, 4> states;
        bool config, autoScale, plot;
    };
    const Slot empty { 0, 0, true };
    const Slot valid { 1, 1, false };
    const Slot validNoCurve { 1, 1, true };
    const Slot error { 1, 2, false };
    const Slot changed { 1, 3, false };
    const Case cases[] = {
        { "all empty", { empty, empty, empty, empty }, false, false, false },
        { "one valid", { valid, empty, empty, empty }, true, true, true },
        { "valid without a shown curve", { validNoCurve, empty, empty, empty }, true, false, false },
        { "valid and an error", { valid, error, empty, empty }, false, false, false },
        { "valid and unchecked changes", { valid, empty, empty, changed }, false, false, false },
        { "four valid", { valid, valid, valid, valid }, true, true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PLWorkSheetFacts f = filledFacts();
        f.slotStates = c.states;
        PLWorkSheetControlState state;
        state.otherCtrlEnable(f);
        EXPECT_EQ(state.controls().config, c.config);
        EXPECT_EQ(state.controls().autoScale, c.autoScale);
        EXPECT_EQ(state.controls().plot, c.plot);
    }
}

TEST(WorkSheetControlState, PlotNeedsTheFieldsOfEveryAxisInUse)
{
    struct Case {
        const char* what;
        std::array<QString, 9> texts;
        std::array<qint64, 3> types;
        bool doubleY;
        bool plot;
    };
    const Case cases[] = {
        { "X and Y filled", { "0", "1", "5", "0", "1", "5", "", "", "" }, { 1, 1, 1 }, false, true },
        { "linear X without division", { "0", "1", "", "0", "1", "5", "", "", "" }, { 1, 1, 1 }, false,
            false },
        { "logarithmic X needs none", { "1", "10", "", "0", "1", "5", "", "", "" }, { 0, 1, 1 }, false,
            true },
        { "Y maximum missing", { "0", "1", "5", "0", "", "5", "", "", "" }, { 1, 1, 1 }, false, false },
        { "double Y with Y2 empty", { "0", "1", "5", "0", "1", "5", "", "", "" }, { 1, 1, 1 }, true, false },
        { "double Y filled", { "0", "1", "5", "0", "1", "5", "0", "9", "3" }, { 1, 1, 1 }, true, true },
        { "logarithmic Y2 without division", { "0", "1", "5", "0", "1", "5", "1", "9", "" }, { 1, 1, 0 },
            true, true },
        // Text-label X data: the fields are disabled, yet Plot still needs their texts.
        { "text labels with X texts missing", { "", "", "", "0", "1", "5", "", "", "" }, { 1, 1, 1 }, false,
            false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PLWorkSheetFacts f;
        f.scaleTexts = c.texts;
        f.scaleTypes = c.types;
        f.doubleY = c.doubleY;
        f.combinedXType = 3;
        PLWorkSheetControlState state;
        state.plotCtrlEnable(f);
        EXPECT_EQ(state.controls().plot, c.plot);
    }
}

TEST(WorkSheetControlState, KeepAttributesBoxAndPlotTitle)
{
    struct Case {
        const char* what;
        bool plot;
        bool renewable;
        qint64 mode;
        qint64 graphSize;
        bool visible, checked, enabled;
        const char* title;
    };
    const Case cases[] = {
        { "no renewable graph", true, false, 0, 1, true, false, false, "ws_create" },
        { "single graph, single size", true, true, 0, 1, true, true, true, "ws_update" },
        { "single graph, multiple size", true, true, 0, 4, true, false, false, "ws_create" },
        { "multiple graph, multiple size", true, true, 1, 4, true, true, true, "ws_update" },
        { "multiple graph, single size", true, true, 2, 0, true, false, false, "ws_create" },
        { "Plot disabled", false, true, 0, 1, false, false, false, "ws_create" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PLWorkSheetFacts f;
        f.renewableGraph = c.renewable;
        f.renewableMultiGraphMode = c.mode;
        f.graphSize = c.graphSize;
        PLWorkSheetControlState state;
        state.setPlotEnabled(c.plot);
        state.keepAttCtrlEnable(f);
        const auto& k = state.controls();
        EXPECT_EQ(k.keepVisible, c.visible);
        if (c.plot) {
            EXPECT_EQ(k.keepChecked, c.checked);
            EXPECT_EQ(k.keepEnabled, c.enabled);
        }
        EXPECT_EQ(k.plotTitleKey, QString::fromLatin1(c.title));
    }
    // The user's click changes only the title, and the next run turns the box on again.
    PLWorkSheetFacts f;
    f.renewableGraph = true;
    PLWorkSheetControlState state;
    state.setPlotEnabled(true);
    state.keepAttCtrlEnable(f);
    state.keepAttributesClicked(false);
    EXPECT_EQ(state.controls().plotTitleKey, QStringLiteral("ws_create"));
    EXPECT_TRUE(state.controls().keepEnabled);
    state.keepAttCtrlEnable(f);
    EXPECT_TRUE(state.controls().keepChecked);
}

TEST(WorkSheetControlState, AxesFollowDataTypeScaleTypeAndDoubleY)
{
    struct Case {
        const char* what;
        qint64 xType;
        std::array<qint64, 3> types;
        bool doubleY;
        bool xFields, xDiv, y2Fields, y2Div;
    };
    const Case cases[] = {
        { "numeric", 0, { 1, 1, 1 }, false, true, true, false, false },
        { "text labels", 3, { 1, 1, 1 }, false, false, false, false, false },
        { "histogram", 4, { 1, 1, 1 }, false, false, false, false, false },
        { "dates in years", 5, { 1, 1, 1 }, false, false, false, false, false },
        { "dates in other units", 6, { 1, 1, 1 }, false, true, true, false, false },
        { "logarithmic X", 0, { 0, 1, 1 }, false, true, false, false, false },
        { "double Y linear", 0, { 1, 1, 1 }, true, true, true, true, true },
        { "double Y logarithmic Y2", 0, { 1, 1, 0 }, true, true, true, true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PLWorkSheetFacts f;
        f.combinedXType = c.xType;
        f.scaleTypes = c.types;
        f.doubleY = c.doubleY;
        PLWorkSheetControlState state;
        state.xScaleParamEnable(f);
        state.doubleYEnable(f);
        const auto& k = state.controls();
        EXPECT_EQ(k.scaleSwitch[0], c.xFields);
        EXPECT_EQ(k.minField[0], c.xFields);
        EXPECT_EQ(k.maxField[0], c.xFields);
        EXPECT_EQ(k.divField[0], c.xDiv);
        EXPECT_EQ(k.y2Label, c.y2Fields);
        EXPECT_EQ(k.minField[2], c.y2Fields);
        EXPECT_EQ(k.divField[2], c.y2Div);
    }
}

} // namespace
