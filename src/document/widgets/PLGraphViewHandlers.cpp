// The canvas's side of the panels: the tool palette's and the attributes panel's changes
// handed to the editor when this canvas's window is main, the editor's changes turned into
// the panels' reports, the font panel, and the modal graph-attributes panel.
#include "document/widgets/PLGraphView.h"

#include "document/editing/PLToolKind.h"
#include "document/panels/PLPanelNotifications.h"
#include "document/widgets/panels/PLAttributesController.h"
#include "document/widgets/panels/PLFontPanel.h"
#include "document/widgets/panels/PLGraphAttributesController.h"
#include "document/widgets/panels/PLToolPaletteController.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/widgets/MainWindowTracker.h"
#include "shared/PLPrefKeys.h"

#include <QPointer>

void PLGraphView::registerPanelObservers()
{
    auto& center = platform::NotificationCenter::defaultCenter();
    using Panel = const PLAttributesController&;
    const auto observe = [this, &center](const QString& name, std::function<void(Panel)> take) {
        center.addObserver(this, name, nullptr, [this, take](const platform::Notification& note) {
            if (isMainCanvas())
                take(*static_cast<const PLAttributesController*>(note.object));
        });
    };
    PLCanvasEditor& e = *editor_;
    observe(PLAttributesColorDidChangeNotification,
        [&e](Panel p) { e.attributesColorChanged(p.fSelectedColor()); });
    observe(PLAttributesBGColorDidChangeNotification,
        [&e](Panel p) { e.attributesBGColorChanged(p.fSelectedBGColor()); });
    observe(PLAttributesLineWidthDidChangeNotification,
        [&e](Panel p) { e.attributesLineWidthChanged(p.fSelectedLineWidth()); });
    observe(PLAttributesArrowDidChangeNotification,
        [&e](Panel p) { e.attributesArrowChanged(p.fSelectedArrowType(), p.fSelectedArrowOnLine()); });
    observe(PLAttributesLineTypeDidChangeNotification,
        [&e](Panel p) { e.attributesLineTypeChanged(p.fSelectedLineType()); });
    observe(PLAttributesRoundRectDidChangeNotification,
        [&e](Panel p) { e.attributesRoundRectChanged(p.fSelectedRoundRect()); });
    center.addObserver(
        this, PLToolPaletteToolDidChangeNotification, nullptr, [this](const platform::Notification& note) {
            if (isMainCanvas())
                editor_->doChangeTool(
                    static_cast<const PLToolPaletteController*>(note.object)->fSelectedTool());
        });
    center.addObserver(this, PLFontAttrsChangeNotification, nullptr,
        [this](const platform::Notification&) { editor_->fontAttrsChanged(); });
    // A window that becomes main shows its canvas's tool and attributes in the panels.
    center.addObserver(
        this, platform::WindowDidBecomeMainNotification, nullptr, [this](const platform::Notification& note) {
            if (note.object != window())
                return;
            editor_->noteChangeToToolPaletteWithSpecifiedKey(PLPanelKey::sSelectedTool);
            editor_->noteAttributesToAttPalette();
        });
    connect(&e, &PLCanvasEditor::toolDidChange, this, [this](qint64 tool) {
        if (tool >= PLToolKind::kLine && tool <= PLToolKind::kDiamond)
            setCursor(Qt::CrossCursor);
        else
            setCursor(tool == PLToolKind::kText ? Qt::IBeamCursor : Qt::ArrowCursor);
        editor_->noteChangeToToolPaletteWithSpecifiedKey(PLPanelKey::sSelectedTool);
    });
    connect(&e, &PLCanvasEditor::attributesDidChange, this, [this](bool selectionChanged) {
        editor_->noteAttributesToAttPalette();
        PLFontPanel& fonts = PLFontPanel::sharedFontPanel();
        if (!selectionChanged || !fonts.isVisible() || !isMainCanvas())
            return;
        const PLObjectRef only = editor_->selectedOnlyOneObject();
        fonts.setSelectedFont(only && only->fontChageAvailable()
                ? only->currentFont()
                : editor_->fCurrentFont().value_or(platform::Font()));
    });
}

bool PLGraphView::isMainCanvas() const
{
    return platform::MainWindowTracker::shared().mainWindow() == window();
}

void PLGraphView::orderFrontFontPanel()
{
    const PLObjectRef only = editor_->selectedOnlyOneObject();
    const platform::Font shown = only && only->fontChageAvailable()
        ? only->currentFont()
        : editor_->fCurrentFont().value_or(platform::Font());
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
    const platform::Font f = sender.convertFont(editor_->fCurrentFont().value_or(platform::Font()));
    for (const PLObjectRef& o : editor_->objectsSelectingCurrently())
        if (o->fontChageAvailable())
            editor_->fontChangeObject(o, f);
}

namespace {

void runGraphAttributes(PLCanvasEditor& editor, int pane)
{
    editor.prepareGraphAttributesPanel();
    PLGraphAttributesController& panel = PLGraphAttributesController::sharedPLGraphAttributesController();
    panel.runOnCanvas(editor, pane);
    // The panel must not keep the editor once the run is over.
    if (panel.fTargetView() == &editor)
        panel.setFTargetView(nullptr);
}

} // namespace

void PLGraphView::showAxisDetails()
{
    runGraphAttributes(*editor_, PLGraphAttributesController::kAxisPane);
}

void PLGraphView::showSymbolLine()
{
    runGraphAttributes(*editor_, PLGraphAttributesController::kSymbolLinePane);
}
