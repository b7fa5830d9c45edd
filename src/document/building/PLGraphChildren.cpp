// Reconciliation of legends, data labels, coefficients, exponent parts and titles.
#include "document/building/PLGraphChildren.h"

#include "document/building/PLBuildingCanvas.h"
#include "document/building/PLChildArrayEditor.h"

#include "graph/objects/PLExpPartObject.h"
#include "graph/graph/PLGraphObject.h"
#include "shared/PLPrefKeys.h"
#include "shared/PLPrefModel.h"
#include "graph/objects/PLRegendObject.h"
#include "graph/regression/PLRegressionAnalysis.h"
#include "graph/objects/PLTextObject.h"

#include <cstdlib>

using platform::Point;
using platform::Rect;

namespace {

// Every new child starts as a 1 x 1 frame at its origin; the initialisers fit it.
Rect seedFrame(const Point& origin)
{
    return Rect(origin.x, origin.y, 1.0, 1.0);
}

// A series gets a legend and a data label only when shown, named, and not a later
// segment while only first segments are labelled.
bool labelsSeries(const PLGraphObject& g, const PLPBlock& p)
{
    return p.fFlg() && !p.fCurveName().isEmpty() && !(g.fUseOnlyFirstSegDataLabel() && p.fSubsidiaryNo() > 0);
}

qint64 legendSymbolSize(const PLPBlock& p)
{
    const bool fixed = gPrefs && gPrefs->prefsIntForKey(PLDefaultRegendFixedSSizeKey) != 0;
    return fixed ? 2 : p.fSymbolSize();
}

} // namespace

PLChildStyle PLChildStyle::ofCanvas(const PLBuildingCanvas& canvas)
{
    const PLCanvasSettings s = canvas.drawingSettings();
    PLChildStyle style;
    style.backGroundColor = s.fBackGroundColor;
    style.font = s.fCurrentFont.value_or(platform::Font());
    style.foreColor = s.fCurrentColor.value_or(platform::Color::blackColor());
    return style;
}

PLChildStyle PLChildStyle::ofChild(const PLObject& child)
{
    PLChildStyle style;
    style.origin = child.fObjectRect().origin;
    if (const auto* turnable = dynamic_cast<const PLRotatableObject*>(&child))
        style.angle = turnable->fAngleByDeg();
    style.backGroundColor = child.fBackGroundColor();
    style.font = child.currentFont();
    style.foreColor = child.currentForeColor();
    return style;
}

std::optional<QString> textOfChild(const PLObject& child)
{
    if (const auto* text = dynamic_cast<const PLTextObject*>(&child))
        return text->fTextStorage().string();
    if (const auto* part = dynamic_cast<const PLExpPartObject*>(&child))
        return part->fTextStr();
    return std::nullopt;
}

PLGraphChildren::PLGraphChildren(PLChildArrayEditor& editor, PLBuildingCanvas& canvas)
    : editor_(editor)
    , canvas_(canvas)
{
}

std::optional<PLChildStyle> PLGraphChildren::takeOldChild(
    qint64 motherId, qint64 role, qint64 service, bool shown)
{
    const auto position = editor_.findLast(motherId, role, service);
    if (!position)
        return std::nullopt;
    const std::shared_ptr<PLObject> old = editor_.objectAt(*position);
    std::optional<PLChildStyle> style;
    if (shown)
        style = PLChildStyle::ofChild(*old);
    canvas_.invalObject(*old);
    editor_.remove(*position);
    return style;
}

void PLGraphChildren::appendChild(const std::shared_ptr<PLObject>& child)
{
    editor_.append(child);
    canvas_.invalObject(*child);
}

void PLGraphChildren::moveChildTo(PLObject& child, const Point& anchor)
{
    const Point origin = child.fObjectRect().origin;
    child.moveBy(Point(anchor.x - origin.x, anchor.y - origin.y));
}

// --- Legends ---------------------------------------------------------------------------

void PLGraphChildren::displayRegendObjectOfTarget(PLGraphObject& target, qint64 indexOfPBlock)
{
    const auto p = target.pBlockAtIndex(indexOfPBlock);
    if (!p)
        return;
    const qint64 gid = target.fObjectId();
    const bool shown = target.fShowRegendDataLabel() == 1 && labelsSeries(target, *p);
    // No text to compare: a legend is always made anew, so it shows the series' present
    // symbol and colours.
    const std::optional<PLChildStyle> old = takeOldChild(gid, PLOptionCode::kRegend, indexOfPBlock, shown);
    if (!shown)
        return;
    const PLChildStyle canvasStyle = PLChildStyle::ofCanvas(canvas_);
    const qint64 id = editor_.assignProperObjectId();
    const Point origin = old ? *old->origin : target.propRegendPointAtIndex(indexOfPBlock);
    appendChild(std::make_shared<PLRegendObject>(PLSign::kRegend, id, gid, PLOptionCode::kRegend,
        indexOfPBlock, old ? old->backGroundColor : canvasStyle.backGroundColor, seedFrame(origin),
        p->fSymbol(), std::llabs(p->fLine()), p->fColorSymbol(), p->fColorLine(), legendSymbolSize(*p)));
}

void PLGraphChildren::moveLegendObjectOfTarget(PLGraphObject& target, qint64 indexOfPBlock)
{
    const auto position = editor_.findFirstVisible(target.fObjectId(), PLOptionCode::kRegend, indexOfPBlock);
    if (!position)
        return;
    PLObject& legend = *editor_.objectAt(*position);
    canvas_.invalObject(legend);
    moveChildTo(legend, target.propRegendPointAtIndex(indexOfPBlock));
    canvas_.invalObject(legend);
}

Point PLGraphChildren::regendFollowedPointOfTarget(PLGraphObject& target, qint64 indexOfPBlock)
{
    const auto position = editor_.findFirstVisible(target.fObjectId(), PLOptionCode::kRegend, indexOfPBlock);
    if (position) {
        const Rect r = editor_.objectAt(*position)->dispObjectRect();
        return Point(r.maxX() + 2.0, r.y());
    }
    // The legend's 48-point width and the 2-point gap.
    const Point anchor = target.propRegendPointAtIndex(indexOfPBlock);
    return Point(anchor.x + 50.0, anchor.y);
}

// --- Data labels -----------------------------------------------------------------------

void PLGraphChildren::displayTextObjectOfDataLabelOfTarget(PLGraphObject& target, qint64 indexOfPBlock)
{
    const auto p = target.pBlockAtIndex(indexOfPBlock);
    if (!p)
        return;
    const qint64 gid = target.fObjectId();
    const qint64 mode = target.fShowRegendDataLabel();
    const bool shown = mode != 2 && labelsSeries(target, *p);
    const QString& name = p->fCurveName();
    if (shown) {
        if (const auto position = editor_.findLast(gid, PLOptionCode::kCurveLabel, indexOfPBlock)) {
            const PLObject& old = *editor_.objectAt(*position);
            if (textOfChild(old) == name) {
                canvas_.invalObject(old);
                return;
            }
        }
    }
    const std::optional<PLChildStyle> old
        = takeOldChild(gid, PLOptionCode::kCurveLabel, indexOfPBlock, shown);
    if (!shown)
        return;
    const PLChildStyle style = old ? *old : PLChildStyle::ofCanvas(canvas_);
    const qint64 id = editor_.assignProperObjectId();
    const Point anchor = mode == 1 ? regendFollowedPointOfTarget(target, indexOfPBlock)
                                   : target.properChildPointOfPBlock(*p, PLOptionCode::kCurveLabel);
    auto label = std::make_shared<PLTextObject>(PLSign::kText, id, gid, PLOptionCode::kCurveLabel,
        indexOfPBlock, style.backGroundColor, seedFrame(old ? *old->origin : anchor), name, style.font,
        style.foreColor, false, true);
    if (style.angle != 0)
        label->changeAngle(style.angle);
    // A first label stands on its curve's anchor with its lower edge.
    if (!old && mode != 1)
        label->offsetHeight();
    appendChild(label);
}

void PLGraphChildren::moveTextObjectOfDataLabelOfTarget(PLGraphObject& target, qint64 indexOfPBlock)
{
    const auto p = target.pBlockAtIndex(indexOfPBlock);
    if (!p)
        return;
    const auto position
        = editor_.findFirstVisible(target.fObjectId(), PLOptionCode::kCurveLabel, indexOfPBlock);
    if (!position)
        return;
    PLObject& label = *editor_.objectAt(*position);
    const qint64 mode = target.fShowRegendDataLabel();
    const Point anchor = mode == 1 ? regendFollowedPointOfTarget(target, indexOfPBlock)
                                   : target.properChildPointOfPBlock(*p, PLOptionCode::kCurveLabel);
    canvas_.invalObject(label);
    // Beside its legend the label is the entry's text: laid out upright, so it reads
    // along its symbol and stays out of the entries below it.
    if (auto* turnable = dynamic_cast<PLRotatableObject*>(&label); turnable && mode == 1)
        turnable->clearAngle();
    moveChildTo(label, anchor);
    if (mode != 1)
        if (auto* text = dynamic_cast<PLTextObject*>(&label))
            text->offsetHeight();
    canvas_.invalObject(label);
}

// --- Regression coefficients -----------------------------------------------------------

void PLGraphChildren::displayTextObjectOfRegressCoeffOfTarget(PLGraphObject& target, qint64 indexOfPBlock)
{
    const auto p = target.pBlockAtIndex(indexOfPBlock);
    if (!p)
        return;
    const qint64 gid = target.fObjectId();
    const bool shown = p->fFlg() && p->fKindRegress() != 0 && p->fIsDrawRegress();
    QString text;
    if (shown) {
        text = PLRegressionAnalysis::coeffStrFromTarget(target, indexOfPBlock);
        if (const auto position
            = editor_.findLast(gid, PLOptionCode::kRegressionCoefficients, indexOfPBlock)) {
            const PLObject& old = *editor_.objectAt(*position);
            if (textOfChild(old) == text) {
                canvas_.invalObject(old);
                return;
            }
        }
    }
    const std::optional<PLChildStyle> old
        = takeOldChild(gid, PLOptionCode::kRegressionCoefficients, indexOfPBlock, shown);
    if (!shown)
        return;
    const PLChildStyle style = old ? *old : PLChildStyle::ofCanvas(canvas_);
    const qint64 id = editor_.assignProperObjectId();
    const Point origin
        = old ? *old->origin : target.properChildPointOfPBlock(*p, PLOptionCode::kRegressionCoefficients);
    auto coefficients = std::make_shared<PLTextObject>(PLSign::kText, id, gid,
        PLOptionCode::kRegressionCoefficients, indexOfPBlock, style.backGroundColor, seedFrame(origin), text,
        style.font, style.foreColor, true, true);
    if (style.angle != 0)
        coefficients->changeAngle(style.angle);
    appendChild(coefficients);
}

void PLGraphChildren::moveTextObjectOfRegressCoeffOfTarget(PLGraphObject& target, qint64 indexOfPBlock)
{
    const auto p = target.pBlockAtIndex(indexOfPBlock);
    if (!p)
        return;
    const auto position
        = editor_.findFirstVisible(target.fObjectId(), PLOptionCode::kRegressionCoefficients, indexOfPBlock);
    if (!position)
        return;
    PLObject& coefficients = *editor_.objectAt(*position);
    canvas_.invalObject(coefficients);
    moveChildTo(coefficients, target.properChildPointOfPBlock(*p, PLOptionCode::kRegressionCoefficients));
    canvas_.invalObject(coefficients);
}

// --- Exponent parts and titles -----------------------------------------------------------

void PLGraphChildren::makeExpPart(
    PLGraphObject& target, qint64 optionCode, qint64 service, const QString& text, const PLChildStyle& style)
{
    qint64 handedBack = optionCode;
    qint64 xAxisPos = 0;
    bool rotateLeft = false;
    const Point anchor = target.properExpPartPointOfChild(handedBack, service, xAxisPos, rotateLeft);
    if (anchor == Point())
        return;
    const qint64 id = editor_.assignProperObjectId();
    auto part = std::make_shared<PLExpPartObject>(PLSign::kExpPart, id, target.fObjectId(), optionCode,
        service, style.backGroundColor, seedFrame(anchor), text, style.font, style.foreColor);
    if (rotateLeft)
        part->changeAngle(90);
    part->alignObjectRectOfOptionCode(handedBack, xAxisPos, rotateLeft);
    appendChild(part);
}

void PLGraphChildren::makeTitle(
    PLGraphObject& target, qint64 optionCode, qint64 service, const QString& text, const PLChildStyle& style)
{
    qint64 handedBack = optionCode;
    qint64 xAxisPos = 0;
    bool rotateLeft = false;
    const Point anchor = target.properOthersPointOfChild(handedBack, service, xAxisPos, rotateLeft);
    if (anchor == Point())
        return;
    const qint64 id = editor_.assignProperObjectId();
    auto title = std::make_shared<PLTextObject>(PLSign::kText, id, target.fObjectId(), optionCode, service,
        style.backGroundColor, seedFrame(style.origin.value_or(anchor)), text, style.font, style.foreColor,
        true, true);
    if (style.origin) {
        // A replacement stays where the user had the old title, at its angle.
        if (style.angle != 0)
            title->changeAngle(style.angle);
    } else {
        if (rotateLeft)
            title->changeAngle(90);
        title->alignObjectRectOfOptionCode(handedBack, xAxisPos, rotateLeft);
    }
    appendChild(title);
}

void PLGraphChildren::displayExpPartObjectOfTarget(PLGraphObject& target, qint64 axis)
{
    const qint64 e = target.fExpOfAxis(axis);
    // Labels with SI prefixes carry the factor themselves.
    const bool shown = e != 0 && target.fNumLTypeOfAxis(axis) != 2;
    const QString text = QString::number(e);
    const qint64 count = axis == 0 ? 1 : target.countOfMultipleGraphs();
    const qint64 role = PLOptionCode::kExpPartX + axis;
    const qint64 gid = target.fObjectId();
    for (qint64 k = 0; k < count; ++k) {
        if (shown) {
            if (const auto position = editor_.findLast(gid, role, k)) {
                const PLObject& old = *editor_.objectAt(*position);
                if (textOfChild(old) == text) {
                    canvas_.invalObject(old);
                    return;
                }
            }
        }
        const std::optional<PLChildStyle> old = takeOldChild(gid, role, k, shown);
        if (!shown)
            continue;
        // Only the colours and the font pass on: a part always stands at its anchor.
        PLChildStyle style = old ? *old : PLChildStyle::ofCanvas(canvas_);
        style.origin.reset();
        style.angle = 0;
        makeExpPart(target, role, k, text, style);
    }
}

void PLGraphChildren::displayTextObjectOfOthersOfTarget(
    PLGraphObject& target, qint64 optionCode, const QString& str)
{
    const bool perSubGraph
        = optionCode == PLOptionCode::kYAxisTitle || optionCode == PLOptionCode::kY2AxisTitle;
    const qint64 count = perSubGraph ? target.countOfMultipleGraphs() : 1;
    const bool shown = !str.isEmpty();
    const qint64 gid = target.fObjectId();
    for (qint64 k = 0; k < count; ++k) {
        if (shown) {
            if (const auto position = editor_.findLast(gid, optionCode, k)) {
                const PLObject& old = *editor_.objectAt(*position);
                if (textOfChild(old) == str) {
                    canvas_.invalObject(old);
                    return;
                }
            }
        }
        const std::optional<PLChildStyle> old = takeOldChild(gid, optionCode, k, shown);
        if (!shown)
            continue;
        makeTitle(target, optionCode, k, str, old ? *old : PLChildStyle::ofCanvas(canvas_));
    }
}
