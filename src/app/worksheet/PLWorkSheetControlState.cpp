// The worksheet's enabling rules over a snapshot of the bound document.
#include "app/worksheet/PLWorkSheetControlState.h"

#include <algorithm>

namespace {

constexpr int kExpressionSlot = 3;

bool filled(const PLWorkSheetFacts& f, int axis)
{
    const auto& t = f.scaleTexts;
    const std::size_t base = std::size_t(axis) * 3;
    if (t[base].isEmpty() || t[base + 1].isEmpty())
        return false;
    return f.scaleTypes[std::size_t(axis)] == 0 || !t[base + 2].isEmpty();
}

} // namespace

bool PLWorkSheetControlState::slotHoldsData(const PLWorkSheetFacts& facts, int slot)
{
    if (slot < 0 || slot > kExpressionSlot)
        return false;
    const bool editing = slot == facts.currentSlot && facts.dataDirty && !facts.editorEmpty;
    return editing || facts.slotStates[std::size_t(slot)].dataStatus != 0;
}

void PLWorkSheetControlState::decisionOtherCtrlEnable(
    const PLWorkSheetFacts& facts, bool& other, bool& autoCtrl)
{
    int empty = 0;
    int valid = 0;
    int participating = 0;
    for (const auto& s : facts.slotStates) {
        empty += s.syntaxStatus == 0 ? 1 : 0;
        valid += s.syntaxStatus == 1 ? 1 : 0;
        participating += s.syntaxStatus == 1 && !s.allDataDisabled ? 1 : 0;
    }
    other = empty != 4 && empty + valid == 4;
    autoCtrl = other && participating > 0;
}

void PLWorkSheetControlState::dataPartCtrlEnable(const PLWorkSheetFacts& facts)
{
    const int c = facts.currentSlot;
    const auto& s = facts.slotStates[std::size_t(std::clamp(c, 0, kExpressionSlot))];
    const bool holds = slotHoldsData(facts, c);
    const bool dataSlot = c >= 0 && c < kExpressionSlot;
    auto& k = controls_;
    k.addFile = dataSlot && !holds;
    k.remove = holds;
    k.syntax = s.syntaxStatus == 2 || s.syntaxStatus == 3;
    k.updateData = facts.fileNewer;
    k.recallExp = c == kExpressionSlot && !holds;
    k.constPop = c == kExpressionSlot;
    k.palette = c == kExpressionSlot;
    k.freadPop = c == kExpressionSlot && s.syntaxStatus != 1;
    k.putDateAndTime = dataSlot;
    k.dateAndTimeFormatPop = dataSlot;
    k.results = c == kExpressionSlot && s.syntaxStatus == 1;
}

void PLWorkSheetControlState::otherCtrlEnable(const PLWorkSheetFacts& facts)
{
    bool other = false;
    bool autoCtrl = false;
    decisionOtherCtrlEnable(facts, other, autoCtrl);
    controls_.autoScale = autoCtrl;
    controls_.config = other;
    if (autoCtrl)
        plotCtrlEnable(facts);
    else
        controls_.plot = false;
    keepAttCtrlEnable(facts);
}

void PLWorkSheetControlState::plotCtrlEnable(const PLWorkSheetFacts& facts)
{
    controls_.plot = filled(facts, 0) && filled(facts, 1) && (!facts.doubleY || filled(facts, 2));
}

void PLWorkSheetControlState::keepAttCtrlEnable(const PLWorkSheetFacts& facts)
{
    auto& k = controls_;
    if (!k.plot) {
        k.keepVisible = false;
        k.plotTitleKey = QStringLiteral("ws_create");
        return;
    }
    k.keepVisible = true;
    const bool multi = facts.renewableMultiGraphMode > 0;
    const bool renewable = facts.renewableGraph && (multi == (facts.graphSize == 4));
    k.keepChecked = renewable;
    k.keepEnabled = renewable;
    k.plotTitleKey = renewable ? QStringLiteral("ws_update") : QStringLiteral("ws_create");
}

void PLWorkSheetControlState::keepAttributesClicked(bool checked)
{
    controls_.keepChecked = checked;
    controls_.plotTitleKey = checked ? QStringLiteral("ws_update") : QStringLiteral("ws_create");
}

void PLWorkSheetControlState::scaleClearCtrlEnable(const PLWorkSheetFacts& facts)
{
    bool any = false;
    for (const auto& t : facts.scaleTexts)
        any = any || !t.isEmpty();
    controls_.scaleClear = any;
}

void PLWorkSheetControlState::doubleYEnable(const PLWorkSheetFacts& facts)
{
    auto& k = controls_;
    const bool on = facts.doubleY;
    k.y2Label = on;
    k.scaleSwitch[2] = on;
    k.minField[2] = on;
    k.maxField[2] = on;
    k.divField[2] = on && facts.scaleTypes[2] != 0;
}

void PLWorkSheetControlState::xScaleParamEnable(const PLWorkSheetFacts& facts)
{
    const qint64 t = facts.combinedXType;
    const bool typed = t != 3 && t != 4 && t != 5;
    auto& k = controls_;
    k.scaleSwitch[0] = typed;
    k.minField[0] = typed;
    k.maxField[0] = typed;
    // A division count means nothing on a logarithmic axis, so its field stays off there.
    k.divField[0] = typed && facts.scaleTypes[0] != 0;
}

void PLWorkSheetControlState::loadDivisionFields(const PLWorkSheetFacts& facts)
{
    controls_.divField[0] = facts.scaleTypes[0] != 0;
    controls_.divField[1] = facts.scaleTypes[1] != 0;
    controls_.divField[2] = facts.scaleTypes[2] != 0 && facts.doubleY;
}

void PLWorkSheetControlState::refreshAfterSourceChange(const PLWorkSheetFacts& facts)
{
    xScaleParamEnable(facts);
    doubleYEnable(facts);
    dataPartCtrlEnable(facts);
    otherCtrlEnable(facts);
}

void PLWorkSheetControlState::refreshAfterRevert(const PLWorkSheetFacts& facts)
{
    refreshAfterSourceChange(facts);
}

void PLWorkSheetControlState::refreshAfterBinding(const PLWorkSheetFacts& facts)
{
    refreshAfterSourceChange(facts);
    scaleClearCtrlEnable(facts);
}
