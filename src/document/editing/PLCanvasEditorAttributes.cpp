// The editor's side of the tool palette and the attributes panel: a panel's value taken
// into the current settings and, as undoable edits, into the selected objects; the seven
// attribute primitives; and the reports that tell the panels what the canvas holds.
#include "document/editing/PLCanvasEditor.h"

#include "document/PloriaDoc.h"
#include "document/panels/PLPanelNotifications.h"
#include "graph/objects/PLRotatableObject.h"
#include "platform/runtime/NotificationCenter.h"

#include <QVariant>

// --- The panels' changes ---------------------------------------------------------------------
// Each registers the inverse of the setting first, so that undo restores the objects, then
// the setting, and last reports it; redo puts the new setting back and reports it too.

void PLCanvasEditor::registerSettingInverse(
    const QString& key, std::function<void(PLCanvasEditor&)> back, std::function<void(PLCanvasEditor&)> forth)
{
    registerInverse([key, back, forth](PLCanvasEditor& e) {
        e.registerSettingInverse(key, forth, back);
        back(e);
        e.noteChangeToAttPalleteWithSpecifiedKey(key);
    });
}

void PLCanvasEditor::attributesColorChanged(const platform::Color& value)
{
    const std::optional<platform::Color> old = fCurrentColor();
    registerSettingInverse(
        PLPanelKey::sSelectedColor, [old](PLCanvasEditor& e) { e.setFCurrentColor(old); },
        [value](PLCanvasEditor& e) { e.setFCurrentColor(value); });
    setFCurrentColor(value);
    for (const PLObjectRef& o : objects())
        if (o->fSelectState() == PLSelectState::kSelected && o->foreColorAvailable())
            foreColorObject(o, value);
}

void PLCanvasEditor::attributesBGColorChanged(const platform::Color& value)
{
    const std::optional<platform::Color> old = fBackGroundColor();
    registerSettingInverse(
        PLPanelKey::sSelectedBGColor, [old](PLCanvasEditor& e) { e.setFBackGroundColor(old); },
        [value](PLCanvasEditor& e) { e.setFBackGroundColor(value); });
    setFBackGroundColor(value);
    for (const PLObjectRef& o : objects())
        if (o->fSelectState() == PLSelectState::kSelected && o->bgkColorAvailable())
            bGColorObject(o, value);
}

void PLCanvasEditor::attributesLineWidthChanged(double value)
{
    const double old = fLineWidth();
    registerSettingInverse(
        PLPanelKey::sSelectedLineWidth, [old](PLCanvasEditor& e) { e.setFLineWidth(old); },
        [value](PLCanvasEditor& e) { e.setFLineWidth(value); });
    setFLineWidth(value);
    for (const PLObjectRef& o : objects())
        if (o->fSelectState() == PLSelectState::kSelected && o->lineWidthAvailable())
            lineWidthObject(o, value);
}

void PLCanvasEditor::attributesArrowChanged(qint64 arrowType, qint64 arrowOnLine)
{
    const qint64 oldType = fArrowType();
    const qint64 oldOnLine = fArrowOnLine();
    registerSettingInverse(
        PLPanelKey::sSelectedArrow,
        [oldType, oldOnLine](PLCanvasEditor& e) {
            e.setFArrowType(oldType);
            e.setFArrowOnLine(oldOnLine);
        },
        [arrowType, arrowOnLine](PLCanvasEditor& e) {
            e.setFArrowType(arrowType);
            e.setFArrowOnLine(arrowOnLine);
        });
    setFArrowType(arrowType);
    setFArrowOnLine(arrowOnLine);
    for (const PLObjectRef& o : objects())
        if (o->fSelectState() == PLSelectState::kSelected && o->arrowAvailable())
            arrowObject(o, arrowType, arrowOnLine);
}

void PLCanvasEditor::attributesLineTypeChanged(qint64 value)
{
    const qint64 old = fLineType();
    registerSettingInverse(
        PLPanelKey::sSelectedLineType, [old](PLCanvasEditor& e) { e.setFLineType(old); },
        [value](PLCanvasEditor& e) { e.setFLineType(value); });
    setFLineType(value);
    for (const PLObjectRef& o : objects())
        if (o->fSelectState() == PLSelectState::kSelected && o->lineTypeAvailable())
            lineTypeObject(o, value);
}

void PLCanvasEditor::attributesRoundRectChanged(qint64 value)
{
    const qint64 old = fRoundRect();
    registerSettingInverse(
        PLPanelKey::sSelectedRoundRect, [old](PLCanvasEditor& e) { e.setFRoundRect(old); },
        [value](PLCanvasEditor& e) { e.setFRoundRect(value); });
    setFRoundRect(value);
    for (const PLObjectRef& o : objects())
        if (o->fSelectState() == PLSelectState::kSelected && o->roundRectAvailable())
            roundRectObject(o, value);
}

void PLCanvasEditor::fontAttrsChanged()
{
    setFCurrentFont(PLCanvasSettings::newCanvas().fCurrentFont);
    document_->updateChangeCount(platform::ChangeKind::Done);
}

// --- Attribute primitives ----------------------------------------------------------------------

void PLCanvasEditor::foreColorObject(const PLObjectRef& object, const platform::Color& newColor)
{
    const platform::Color old = object->currentForeColor();
    registerInverse([object, old](PLCanvasEditor& e) { e.foreColorObject(object, old); });
    invalObject(object);
    object->setForeColor(newColor);
    invalObject(object);
}

void PLCanvasEditor::bGColorObject(
    const PLObjectRef& object, const std::optional<platform::Color>& newBGColor)
{
    const std::optional<platform::Color> old = object->fBackGroundColor();
    registerInverse([object, old](PLCanvasEditor& e) { e.bGColorObject(object, old); });
    invalObject(object);
    object->setFBackGroundColor(newBGColor);
    invalObject(object);
}

void PLCanvasEditor::lineWidthObject(const PLObjectRef& object, double newLineWidth)
{
    const double old = object->fLineWidth();
    registerInverse([object, old](PLCanvasEditor& e) { e.lineWidthObject(object, old); });
    invalObject(object);
    object->setFLineWidth(newLineWidth);
    invalObject(object);
}

void PLCanvasEditor::arrowObject(const PLObjectRef& object, qint64 newArrowType, qint64 newArrowOnLine)
{
    const qint64 oldType = object->fArrowType();
    const qint64 oldOnLine = object->fArrowOnLine();
    registerInverse(
        [object, oldType, oldOnLine](PLCanvasEditor& e) { e.arrowObject(object, oldType, oldOnLine); });
    invalObject(object);
    object->setFArrowType(newArrowType);
    object->setFArrowOnLine(newArrowOnLine);
    invalObject(object);
}

void PLCanvasEditor::lineTypeObject(const PLObjectRef& object, qint64 newLineType)
{
    const qint64 old = object->fLineType();
    registerInverse([object, old](PLCanvasEditor& e) { e.lineTypeObject(object, old); });
    invalObject(object);
    object->setFLineType(newLineType);
    invalObject(object);
}

void PLCanvasEditor::roundRectObject(const PLObjectRef& object, qint64 newRoundRect)
{
    const qint64 old = object->fRoundRect();
    registerInverse([object, old](PLCanvasEditor& e) { e.roundRectObject(object, old); });
    invalObject(object);
    object->setFRoundRect(newRoundRect);
    invalObject(object);
}

void PLCanvasEditor::fontChangeObject(const PLObjectRef& object, const platform::Font& newFont)
{
    const platform::Font old = object->currentFont();
    registerInverse([object, old](PLCanvasEditor& e) { e.fontChangeObject(object, old); });
    invalObject(object);
    object->setCurrentFont(newFont);
    invalObject(object);
}

// --- Reports -----------------------------------------------------------------------------------

void PLCanvasEditor::noteChangeToToolPaletteWithSpecifiedKey(const QString& key)
{
    if (key != PLPanelKey::sSelectedTool)
        return;
    platform::NotificationCenter::defaultCenter().postNotification(
        PLGraphToolChangedToolPaletteNotification, this, { { PLPanelKey::sSelectedTool, fKindOfTool() } });
}

void PLCanvasEditor::noteChangeToAttPalleteWithSpecifiedKey(const QString& key)
{
    QVariantMap info;
    if (key == PLPanelKey::sSelectedColor) {
        if (const auto c = fCurrentColor())
            info.insert(key, QVariant::fromValue(*c));
    } else if (key == PLPanelKey::sSelectedBGColor) {
        info.insert(key, QVariant::fromValue(fBackGroundColor().value_or(platform::Color::clearColor())));
    } else if (key == PLPanelKey::sSelectedLineWidth) {
        info.insert(key, fLineWidth());
    } else if (key == PLPanelKey::sSelectedArrow) {
        info.insert(key, fArrowType() * 10 + fArrowOnLine());
    } else if (key == PLPanelKey::sSelectedLineType) {
        info.insert(key, fLineType());
    } else if (key == PLPanelKey::sSelectedRoundRect) {
        info.insert(key, fRoundRect());
    } else {
        return;
    }
    platform::NotificationCenter::defaultCenter().postNotification(
        PLGraphViewChangedAttributesNotification, this, info);
}

void PLCanvasEditor::noteAttributesToAttPalette()
{
    const PLObjectRef o = selectedOnlyOneObject();
    QVariantMap info;
    if (!o) {
        if (const auto c = fCurrentColor())
            info.insert(PLPanelKey::sSelectedColor, QVariant::fromValue(*c));
        info.insert(PLPanelKey::sSelectedBGColor,
            QVariant::fromValue(fBackGroundColor().value_or(platform::Color::clearColor())));
        info.insert(PLPanelKey::sSelectedLineWidth, fLineWidth());
        info.insert(PLPanelKey::sSelectedArrow, fArrowType() * 10 + fArrowOnLine());
        info.insert(PLPanelKey::sSelectedLineType, fLineType());
        info.insert(PLPanelKey::sSelectedRoundRect, fRoundRect());
    } else {
        if (o->foreColorAvailable())
            info.insert(PLPanelKey::sSelectedColor, QVariant::fromValue(o->currentForeColor()));
        if (o->bgkColorAvailable())
            info.insert(PLPanelKey::sSelectedBGColor,
                QVariant::fromValue(o->fBackGroundColor().value_or(platform::Color::clearColor())));
        if (o->lineWidthAvailable())
            info.insert(PLPanelKey::sSelectedLineWidth, o->fLineWidth());
        if (o->arrowAvailable())
            info.insert(PLPanelKey::sSelectedArrow, o->fArrowType() * 10 + o->fArrowOnLine());
        if (o->lineTypeAvailable())
            info.insert(PLPanelKey::sSelectedLineType, o->fLineType());
        if (o->roundRectAvailable())
            info.insert(PLPanelKey::sSelectedRoundRect, o->fRoundRect());
        info.insert(PLPanelKey::sRectSize, QVariant::fromValue(o->fObjectRect().size));
        const auto* turnable = dynamic_cast<const PLRotatableObject*>(o.get());
        if (turnable && (o->rotationAvailable() || o->fSign() == PLSign::kGraph))
            info.insert(PLPanelKey::sAngle, turnable->fAngleByDeg());
    }
    info.insert(PLPanelKey::sExportedSize, QVariant::fromValue(sizeFromOneOfTheTwoRoutine()));
    platform::NotificationCenter::defaultCenter().postNotification(
        PLGraphViewObjectAttributesNotification, this, info);
}
