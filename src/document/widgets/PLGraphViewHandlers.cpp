// The canvas's side of the tool palette and the attributes panel: the handlers that take a
// panel's change into the current settings and, as undoable edits, into the selected
// objects; the seven attribute primitives; the reports to the panels; the font panel's
// conversion; and the default font preference.
#include "document/widgets/PLGraphView.h"

#include "document/widgets/panels/PLAttributesController.h"
#include "document/widgets/panels/PLFontPanel.h"
#include "document/widgets/panels/PLPanelNotifications.h"
#include "document/widgets/panels/PLToolPaletteController.h"

#include "platform/widgets/MainWindowTracker.h"
#include "platform/runtime/NotificationCenter.h"
#include "document/PLCanvasSettings.h"
#include "shared/PLPrefModel.h"
#include "graph/objects/PLRotatableObject.h"
#include "document/PloriaDoc.h"
#include "platform/document/UndoManager.h"

#include <QPointer>
#include <QVariant>

namespace {

template <typename Call> void registerInverse(PLGraphView& view, Call call)
{
    view.undoManager().registerUndo([guard = QPointer<PLGraphView>(&view), call] {
        if (guard)
            call(*guard);
    });
}

const PLAttributesController& attributesPanel(const platform::Notification& note)
{
    return *static_cast<const PLAttributesController*>(note.object);
}

} // namespace

void PLGraphView::registerPanelObservers()
{
    auto& center = platform::NotificationCenter::defaultCenter();
    const auto observe
        = [this, &center](const QString& name, void (PLGraphView::*handler)(const platform::Notification&)) {
              center.addObserver(this, name, nullptr,
                  [this, handler](const platform::Notification& note) { (this->*handler)(note); });
          };
    observe(PLToolPaletteToolDidChangeNotification, &PLGraphView::toolPaletteToolChanged);
    observe(PLAttributesColorDidChangeNotification, &PLGraphView::attributesColorChanged);
    observe(PLAttributesBGColorDidChangeNotification, &PLGraphView::attributesBGColorChanged);
    observe(PLAttributesLineWidthDidChangeNotification, &PLGraphView::attributesLineWidthChanged);
    observe(PLAttributesArrowDidChangeNotification, &PLGraphView::attributesArrowChanged);
    observe(PLAttributesLineTypeDidChangeNotification, &PLGraphView::attributesLineTypeChanged);
    observe(PLAttributesRoundRectDidChangeNotification, &PLGraphView::attributesRoundRectChanged);
    observe(PLFontAttrsChangeNotification, &PLGraphView::fontAttrsChanged);
    // A window that becomes main shows its canvas's tool and attributes in the panels.
    center.addObserver(
        this, platform::WindowDidBecomeMainNotification, nullptr, [this](const platform::Notification& note) {
            if (note.object != window())
                return;
            noteChangeToToolPaletteWithSpecifiedKey(PLPanelKey::sSelectedTool);
            noteAttributesToAttPalette();
        });
    connect(this, &PLGraphView::toolDidChange, this,
        [this] { noteChangeToToolPaletteWithSpecifiedKey(PLPanelKey::sSelectedTool); });
    connect(this, &PLGraphView::attributesDidChange, this, [this](bool selectionChanged) {
        const PLObjectRef only = noteAttributesToAttPalette();
        PLFontPanel& fonts = PLFontPanel::sharedFontPanel();
        if (selectionChanged && fonts.isVisible() && isMainCanvas())
            fonts.setSelectedFont(only && only->fontChageAvailable()
                    ? only->currentFont()
                    : fCurrentFont().value_or(platform::Font()));
    });
}

bool PLGraphView::isMainCanvas() const
{
    return platform::MainWindowTracker::shared().mainWindow() == window();
}

void PLGraphView::toolPaletteToolChanged(const platform::Notification& note)
{
    if (!isMainCanvas())
        return;
    doChangeTool(static_cast<const PLToolPaletteController*>(note.object)->fSelectedTool());
}

void PLGraphView::attributesColorChanged(const platform::Notification& note)
{
    if (!isMainCanvas())
        return;
    const std::optional<platform::Color> old = fCurrentColor();
    const platform::Color value = attributesPanel(note).fSelectedColor();
    registerInverse(
        *this, [](PLGraphView& v) { v.noteChangeToAttPalleteWithSpecifiedKey(PLPanelKey::sSelectedColor); });
    registerInverse(*this, [old](PLGraphView& v) { v.setFCurrentColor(old); });
    setFCurrentColor(value);
    for (const PLObjectRef& o : objects())
        if (o->fSelectState() == PLSelectState::kSelected && o->foreColorAvailable())
            foreColorObject(o, value);
}

void PLGraphView::attributesBGColorChanged(const platform::Notification& note)
{
    if (!isMainCanvas())
        return;
    const std::optional<platform::Color> old = fBackGroundColor();
    const platform::Color value = attributesPanel(note).fSelectedBGColor();
    registerInverse(*this,
        [](PLGraphView& v) { v.noteChangeToAttPalleteWithSpecifiedKey(PLPanelKey::sSelectedBGColor); });
    registerInverse(*this, [old](PLGraphView& v) { v.setFBackGroundColor(old); });
    setFBackGroundColor(value);
    for (const PLObjectRef& o : objects())
        if (o->fSelectState() == PLSelectState::kSelected && o->bgkColorAvailable())
            bGColorObject(o, value);
}

void PLGraphView::attributesLineWidthChanged(const platform::Notification& note)
{
    if (!isMainCanvas())
        return;
    const double old = fLineWidth();
    const double value = attributesPanel(note).fSelectedLineWidth();
    registerInverse(*this,
        [](PLGraphView& v) { v.noteChangeToAttPalleteWithSpecifiedKey(PLPanelKey::sSelectedLineWidth); });
    registerInverse(*this, [old](PLGraphView& v) { v.setFLineWidth(old); });
    setFLineWidth(value);
    for (const PLObjectRef& o : objects())
        if (o->fSelectState() == PLSelectState::kSelected && o->lineWidthAvailable())
            lineWidthObject(o, value);
}

void PLGraphView::attributesArrowChanged(const platform::Notification& note)
{
    if (!isMainCanvas())
        return;
    const PLAttributesController& panel = attributesPanel(note);
    const qint64 oldType = fArrowType();
    const qint64 oldOnLine = fArrowOnLine();
    registerInverse(
        *this, [](PLGraphView& v) { v.noteChangeToAttPalleteWithSpecifiedKey(PLPanelKey::sSelectedArrow); });
    registerInverse(*this, [oldType](PLGraphView& v) { v.setFArrowType(oldType); });
    setFArrowType(panel.fSelectedArrowType());
    registerInverse(*this, [oldOnLine](PLGraphView& v) { v.setFArrowOnLine(oldOnLine); });
    setFArrowOnLine(panel.fSelectedArrowOnLine());
    for (const PLObjectRef& o : objects())
        if (o->fSelectState() == PLSelectState::kSelected && o->arrowAvailable())
            arrowObject(o, panel.fSelectedArrowType(), panel.fSelectedArrowOnLine());
}

void PLGraphView::attributesLineTypeChanged(const platform::Notification& note)
{
    if (!isMainCanvas())
        return;
    const qint64 old = fLineType();
    const qint64 value = attributesPanel(note).fSelectedLineType();
    registerInverse(*this,
        [](PLGraphView& v) { v.noteChangeToAttPalleteWithSpecifiedKey(PLPanelKey::sSelectedLineType); });
    registerInverse(*this, [old](PLGraphView& v) { v.setFLineType(old); });
    setFLineType(value);
    for (const PLObjectRef& o : objects())
        if (o->fSelectState() == PLSelectState::kSelected && o->lineTypeAvailable())
            lineTypeObject(o, value);
}

void PLGraphView::attributesRoundRectChanged(const platform::Notification& note)
{
    if (!isMainCanvas())
        return;
    const qint64 old = fRoundRect();
    const qint64 value = attributesPanel(note).fSelectedRoundRect();
    registerInverse(*this,
        [](PLGraphView& v) { v.noteChangeToAttPalleteWithSpecifiedKey(PLPanelKey::sSelectedRoundRect); });
    registerInverse(*this, [old](PLGraphView& v) { v.setFRoundRect(old); });
    setFRoundRect(value);
    for (const PLObjectRef& o : objects())
        if (o->fSelectState() == PLSelectState::kSelected && o->roundRectAvailable())
            roundRectObject(o, value);
}

void PLGraphView::fontAttrsChanged(const platform::Notification&)
{
    setFCurrentFont(PLCanvasSettings::newCanvas().fCurrentFont);
    ownerDocument().updateChangeCount(platform::ChangeKind::Done);
}

void PLGraphView::orderFrontFontPanel()
{
    const PLObjectRef only = selectedOnlyOneObject();
    const platform::Font shown = only && only->fontChageAvailable()
        ? only->currentFont()
        : fCurrentFont().value_or(platform::Font());
    PLFontPanel::sharedFontPanel().orderFrontWithFont(
        window(), shown,
        [guard = QPointer<PLGraphView>(this)](PLFontPanel& panel) {
            if (guard)
                guard->changeFont(panel);
        },
        this);
}

void PLGraphView::changeFont(PLFontPanel& sender)
{
    // The conversion starts from the canvas's font, not from each object's own.
    const platform::Font f = sender.convertFont(fCurrentFont().value_or(platform::Font()));
    for (const PLObjectRef& o : std::vector<PLObjectRef>(objects()))
        if (o->fSelectState() == PLSelectState::kSelected && o->fontChageAvailable())
            fontChangeObject(o, f);
}

void PLGraphView::foreColorObject(const PLObjectRef& object, const platform::Color& newColor)
{
    const platform::Color old = object->currentForeColor();
    registerInverse(*this, [object, old](PLGraphView& v) { v.foreColorObject(object, old); });
    invalObject(object);
    object->setForeColor(newColor);
    invalObject(object);
}

void PLGraphView::bGColorObject(const PLObjectRef& object, const std::optional<platform::Color>& newBGColor)
{
    const std::optional<platform::Color> old = object->fBackGroundColor();
    registerInverse(*this, [object, old](PLGraphView& v) { v.bGColorObject(object, old); });
    invalObject(object);
    object->setFBackGroundColor(newBGColor);
    invalObject(object);
}

void PLGraphView::lineWidthObject(const PLObjectRef& object, double newLineWidth)
{
    const double old = object->fLineWidth();
    registerInverse(*this, [object, old](PLGraphView& v) { v.lineWidthObject(object, old); });
    invalObject(object);
    object->setFLineWidth(newLineWidth);
    invalObject(object);
}

void PLGraphView::arrowObject(const PLObjectRef& object, qint64 newArrowType, qint64 newArrowOnLine)
{
    const qint64 oldType = object->fArrowType();
    const qint64 oldOnLine = object->fArrowOnLine();
    registerInverse(
        *this, [object, oldType, oldOnLine](PLGraphView& v) { v.arrowObject(object, oldType, oldOnLine); });
    invalObject(object);
    object->setFArrowType(newArrowType);
    object->setFArrowOnLine(newArrowOnLine);
    invalObject(object);
}

void PLGraphView::lineTypeObject(const PLObjectRef& object, qint64 newLineType)
{
    const qint64 old = object->fLineType();
    registerInverse(*this, [object, old](PLGraphView& v) { v.lineTypeObject(object, old); });
    invalObject(object);
    object->setFLineType(newLineType);
    invalObject(object);
}

void PLGraphView::roundRectObject(const PLObjectRef& object, qint64 newRoundRect)
{
    const qint64 old = object->fRoundRect();
    registerInverse(*this, [object, old](PLGraphView& v) { v.roundRectObject(object, old); });
    invalObject(object);
    object->setFRoundRect(newRoundRect);
    invalObject(object);
}

void PLGraphView::fontChangeObject(const PLObjectRef& object, const platform::Font& newFont)
{
    const platform::Font old = object->currentFont();
    registerInverse(*this, [object, old](PLGraphView& v) { v.fontChangeObject(object, old); });
    invalObject(object);
    object->setCurrentFont(newFont);
    invalObject(object);
}

void PLGraphView::noteChangeToToolPaletteWithSpecifiedKey(const QString& key)
{
    if (key != PLPanelKey::sSelectedTool)
        return;
    platform::NotificationCenter::defaultCenter().postNotification(
        PLGraphToolChangedToolPaletteNotification, this, { { PLPanelKey::sSelectedTool, fKindOfTool() } });
}

void PLGraphView::noteChangeToAttPalleteWithSpecifiedKey(const QString& key)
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

PLObjectRef PLGraphView::noteAttributesToAttPalette()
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
    return o;
}
