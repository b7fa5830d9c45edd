// The enabled, shown and checked state of the worksheet's controls, kept apart from the
// widgets: the rules read a snapshot of the bound document (PLWorkSheetFacts) and change
// only the controls they own, so the window applies the result and tests read it.
#pragma once

#include <QString>
#include <QtGlobal>

#include <array>

// What the enabling rules look at.
struct PLWorkSheetFacts {
    struct Slot {
        int dataStatus = 0;
        int syntaxStatus = 0;
        bool allDataDisabled = true;
    };
    std::array<Slot, 4> slotStates {};
    int currentSlot = 0;
    bool dataDirty = false;
    bool editorEmpty = true;
    // The file behind the current slot is newer than the slot's copy.
    bool fileNewer = false;
    // The record's texts, in the order XMin XMax XDiv YMin YMax YDiv Y2Min Y2Max Y2Div.
    std::array<QString, 9> scaleTexts {};
    // X, Y, Y2: 0 logarithmic, other linear.
    std::array<qint64, 3> scaleTypes { 1, 1, 1 };
    bool doubleY = false;
    qint64 combinedXType = -1;
    bool renewableGraph = false;
    qint64 renewableMultiGraphMode = 0;
    qint64 graphSize = 1;
};

struct PLWorkSheetControls {
    // Source part.
    bool addFile = false;
    bool remove = false;
    bool syntax = false;
    bool updateData = false;
    bool recallExp = false;
    bool constPop = false;
    bool palette = false;
    bool freadPop = false;
    bool putDateAndTime = false;
    bool dateAndTimeFormatPop = false;
    bool results = false;
    // Plotting.
    bool autoScale = false;
    bool config = false;
    bool plot = false;
    bool keepVisible = false;
    bool keepChecked = false;
    bool keepEnabled = false;
    // A key of the interface table: "ws_create" or "ws_update".
    QString plotTitleKey = QStringLiteral("ws_create");
    bool scaleClear = false;
    // Axes: the switch and the three fields of X, Y and Y2 (min, max, div), and the Y2 title.
    std::array<bool, 3> scaleSwitch { true, true, false };
    std::array<bool, 3> minField { true, true, false };
    std::array<bool, 3> maxField { true, true, false };
    std::array<bool, 3> divField { true, true, false };
    bool y2Label = false;

    friend bool operator==(const PLWorkSheetControls&, const PLWorkSheetControls&) = default;
};

class PLWorkSheetControlState {
public:
    const PLWorkSheetControls& controls() const { return controls_; }

    // The slot holds data: an unsaved edit in the editor, or a source that is not empty.
    static bool slotHoldsData(const PLWorkSheetFacts& facts, int slot);
    // The census behind otherCtrlEnable: some source is not empty and all are empty or
    // valid (other); and one of them shows a curve (auto).
    static void decisionOtherCtrlEnable(const PLWorkSheetFacts& facts, bool& other, bool& autoCtrl);

    void dataPartCtrlEnable(const PLWorkSheetFacts& facts);
    void otherCtrlEnable(const PLWorkSheetFacts& facts);
    void plotCtrlEnable(const PLWorkSheetFacts& facts);
    void keepAttCtrlEnable(const PLWorkSheetFacts& facts);
    void scaleClearCtrlEnable(const PLWorkSheetFacts& facts);
    void doubleYEnable(const PLWorkSheetFacts& facts);
    void xScaleParamEnable(const PLWorkSheetFacts& facts);

    // The division fields as a loaded record shows them: enabled on linear axes, Y2 only
    // in double-Y mode.
    void loadDivisionFields(const PLWorkSheetFacts& facts);
    void setDivisionFieldEnabled(int axis, bool enabled) { controls_.divField[std::size_t(axis)] = enabled; }
    void setPlotEnabled(bool enabled) { controls_.plot = enabled; }
    // The user's own click on the keep-attributes box changes only the Plot title.
    void keepAttributesClicked(bool checked);

    // The refresh after binding, after a revert (no scale-clear rule) and after the
    // first change of the editor.
    void refreshAfterBinding(const PLWorkSheetFacts& facts);
    void refreshAfterRevert(const PLWorkSheetFacts& facts);
    void refreshAfterSourceChange(const PLWorkSheetFacts& facts);

private:
    PLWorkSheetControls controls_;
};
