// The canvas's life cycle, its drawing, its drawing settings and its part of the
// application-wide actions.
#include "document/widgets/PLGraphView.h"

#include "platform/runtime/NotificationCenter.h"

#include "platform/drawing/DrawingContext.h"
#include "platform/runtime/NotificationCenter.h"
#include "document/widgets/PLCanvasActions.h"
#include "document/PLCanvasSettings.h"
#include "graph/objects/PLFigureObject.h"
#include "graph/graph/PLGraphObject.h"
#include "graph/objects/PLLineObject.h"
#include "document/clipboard/PLPasteboardContents.h"
#include "graph/render/PLPathFlip.h"
#include "document/widgets/PLTextView.h"
#include "document/PloriaDoc.h"
#include "platform/document/UndoManager.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

PLGraphView::PLGraphView(PloriaDoc& ownerDocument, QWidget* parent)
    : QWidget(parent)
    , ownerDocument_(&ownerDocument)
{
    setObjectName(QStringLiteral("graphView"));
    // The page is painted whole by paintEvent; nothing behind it needs drawing.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    const platform::Size area = ownerDocument.drawArea();
    resize(int(std::lround(area.width)), int(std::lround(area.height)));
    ownerDocument.setGraphView(this, this);
    // The concerns of the canvas register their notification handlers here, each
    // removed by the destructor.
    observePlotExecution();
    registerPanelObservers();
}

PLGraphView::~PLGraphView()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    if (ownerDocument_->graphView() == this)
        ownerDocument_->setGraphView(nullptr, nullptr);
}

platform::UndoManager& PLGraphView::undoManager() const
{
    return ownerDocument_->undoManager();
}

PLObjectArray& PLGraphView::objects() const
{
    return ownerDocument_->mutableObjectArray();
}

PLCanvasSettings& PLGraphView::settings() const
{
    return ownerDocument_->canvasSettings();
}

QColor PLGraphView::knobColor() const
{
    return platform::Color::knobColor().toQColor();
}

// --- Drawing ---------------------------------------------------------------------------

void PLGraphView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    platform::DrawingContext ctx(painter, true);
    drawRect(ctx, platform::Rect(QRectF(event->rect())));
}

void PLGraphView::drawRect(platform::DrawingContext& ctx, const platform::Rect& dirtyRect)
{
    ctx.saveGraphicsState();
    ctx.setFillColor(platform::Color::whiteColor());
    ctx.fillRect(platform::Rect(QRectF(rect())));
    for (const PLObjectRef& object : objects()) {
        if (!object || object->fSelectState() == PLSelectState::kHidden)
            continue;
        const platform::Rect bounds = object->drawingBounds();
        if (!bounds.intersects(dirtyRect))
            continue;
        if (drawMovingObject(ctx, object))
            continue;
        const bool isSelect = !fHandlesHidden_
            && (object->fSelectState() == PLSelectState::kSelected || fMarqueeObjects_.contains(object));
        ctx.saveGraphicsState();
        object->drawObjectInRect(ctx, bounds, isSelect);
        ctx.restoreGraphicsState();
    }
    const platform::Color knob = platform::Color::knobColor();
    if (fMarqueeRect_ != platform::Rect()) {
        const qint64 tool = fKindOfTool();
        const platform::Color fore = fCurrentColor().value_or(platform::Color::blackColor());
        if (tool >= PLFigureTool::kOval && tool <= PLFigureTool::kDiamond) {
            ctx.setStrokeColor(fore);
            PLFigureObject::drawTempObjectInRect(
                ctx, fMarqueeRect_, tool, fLineType(), fRoundRect(), fLineWidth());
        } else if (tool == 2) {
            ctx.setStrokeColor(fore);
            PLLineObject::drawTempObjectFromPt(ctx, fDownPt_, fCurrentPt_, fLineType(), fLineWidth());
        } else {
            platform::BezierPath frame = platform::BezierPath::pathWithRect(fMarqueeRect_);
            frame.setLineWidth(1.0);
            ctx.setStrokeColor(knob);
            ctx.strokePath(frame);
        }
    }
    auto strokeFrame = [&ctx, &knob](const platform::Rect& r, double width) {
        platform::BezierPath frame = platform::BezierPath::pathWithRect(r);
        frame.setLineWidth(width);
        ctx.setStrokeColor(knob);
        ctx.strokePath(frame);
    };
    if (fEditingObject_ && fSharedEditor_) {
        const QRectF editor = QRectF(fSharedEditor_->geometry()).adjusted(-1.5, -1.5, 1.5, 1.5);
        strokeFrame(platform::Rect(editor), 1.0);
    }
    if (fHighlighted_) {
        // The part of the page the scroll view shows; all of it while it is not on screen.
        QRect shown = visibleRegion().boundingRect();
        if (shown.isEmpty())
            shown = rect();
        const QRectF visible = QRectF(shown).adjusted(1, 1, -1, -1);
        strokeFrame(platform::Rect(visible), 2.0);
    }
    ctx.restoreGraphicsState();
}

void PLGraphView::setNeedsDisplayInRect(const platform::Rect& rect)
{
    const platform::Rect r = rect.standardized();
    if (r.isEmpty() || !std::isfinite(r.x()) || !std::isfinite(r.y()) || !std::isfinite(r.width())
        || !std::isfinite(r.height()))
        return;
    // Only the canvas itself is ever repainted, so the area is cut to it before it becomes
    // whole pixels: an object far off the page cannot overflow them.
    const QRectF area = r.toQRectF() & QRectF(this->rect()).adjusted(-2, -2, 2, 2);
    if (area.isEmpty())
        return;
    // Anti-aliased edges reach into the pixel beyond a fractional edge.
    update(area.toAlignedRect().adjusted(-1, -1, 1, 1));
}

void PLGraphView::invalObject(const PLObjectRef& object)
{
    if (object)
        setNeedsDisplayInRect(object->drawingBounds());
}

void PLGraphView::setNeedsDisplay()
{
    update();
}

platform::BezierPath PLGraphView::flipCodinateOfPath(
    const platform::BezierPath& path, const platform::Rect& inRect)
{
    return ::flipCodinateOfPath(path, inRect);
}

// --- What the document asks of its canvas ------------------------------------------------

platform::Size PLGraphView::viewFrameSize() const
{
    // The size given, not its rounding, so a drawing area of 574.6 points stays one.
    const QSize shown(int(std::lround(frameSize_.width)), int(std::lround(frameSize_.height)));
    return size() == shown ? frameSize_ : platform::Size(width(), height());
}

void PLGraphView::setViewFrameSize(const platform::Size& size)
{
    frameSize_ = size;
    resize(int(std::lround(size.width)), int(std::lround(size.height)));
    update();
}

void PLGraphView::documentWillWrite()
{
    closeTextEditing();
}

void PLGraphView::documentDidApplyArchive()
{
    // What the canvas held of the old objects refers to objects no longer shown.
    fMarqueeObjects_.clear();
    fMarqueeRect_ = platform::Rect();
    // The editor lets go of a text that is no longer the document's.
    finishEditor();
    fEditingObject_.reset();
    update();
}

void PLGraphView::clearAllHideObjects()
{
    ownerDocument_->clearAllHideObjects();
    std::erase_if(
        fMarqueeObjects_, [](const PLObjectRef& o) { return o->fSelectState() == PLSelectState::kHidden; });
    update();
}

// --- Drawing settings ------------------------------------------------------------------

bool PLGraphView::fIsDirect() const
{
    return settings().fIsDirect;
}
void PLGraphView::setFIsDirect(bool direct)
{
    settings().fIsDirect = direct;
}
qint64 PLGraphView::fKindOfTool() const
{
    return settings().fKindOfTool;
}
void PLGraphView::setFKindOfTool(qint64 tool)
{
    settings().fKindOfTool = tool;
}
std::optional<platform::Color> PLGraphView::fCurrentColor() const
{
    return settings().fCurrentColor;
}
void PLGraphView::setFCurrentColor(const std::optional<platform::Color>& color)
{
    settings().fCurrentColor = color;
}
std::optional<platform::Font> PLGraphView::fCurrentFont() const
{
    return settings().fCurrentFont;
}
void PLGraphView::setFCurrentFont(const std::optional<platform::Font>& font)
{
    settings().fCurrentFont = font;
}
double PLGraphView::fLineWidth() const
{
    return settings().fLineWidth;
}
void PLGraphView::setFLineWidth(double width)
{
    settings().fLineWidth = width;
}
qint64 PLGraphView::fArrowOnLine() const
{
    return settings().fArrowOnLine;
}
void PLGraphView::setFArrowOnLine(qint64 arrowOnLine)
{
    settings().fArrowOnLine = arrowOnLine;
}
qint64 PLGraphView::fArrowType() const
{
    return settings().fArrowType;
}
void PLGraphView::setFArrowType(qint64 arrowType)
{
    settings().fArrowType = arrowType;
}
std::optional<platform::Color> PLGraphView::fBackGroundColor() const
{
    return settings().fBackGroundColor;
}
void PLGraphView::setFBackGroundColor(const std::optional<platform::Color>& color)
{
    settings().fBackGroundColor = color;
}
qint64 PLGraphView::fLineType() const
{
    return settings().fLineType;
}
void PLGraphView::setFLineType(qint64 lineType)
{
    settings().fLineType = lineType;
}
qint64 PLGraphView::fRoundRect() const
{
    return settings().fRoundRect;
}
void PLGraphView::setFRoundRect(qint64 roundRect)
{
    settings().fRoundRect = roundRect;
}

// --- Actions ---------------------------------------------------------------------------

namespace {

using Handler = void (*)(PLGraphView&, QAction&);

// A menu title without its mnemonic marks and trailing ellipsis.
QString menuTitleWithoutMarks(QString title)
{
    title.remove(u'&');
    if (title.endsWith(QStringLiteral("...")))
        title.chop(3);
    else if (title.endsWith(QChar(0x2026)))
        title.chop(1);
    return title.trimmed();
}

// The actions the canvas performs. Other concerns of the canvas add their rows here.
const QHash<QString, Handler>& actionHandlers()
{
    static const QHash<QString, Handler> handlers {
        { PLCanvasAction::kBringToFront, [](PLGraphView& view, QAction&) { view.bringToFront(); } },
        { PLCanvasAction::kSendToBack, [](PLGraphView& view, QAction&) { view.sendToBack(); } },
        { PLCanvasAction::kRotateLeft,
            [](PLGraphView& view, QAction& a) { view.rotateLeft(a.data().toInt()); } },
        { PLCanvasAction::kPutLinesVertically,
            [](PLGraphView& view, QAction& a) { view.putLinesVertically(a.data().toInt()); } },
        { PLCanvasAction::kUndo, [](PLGraphView& view, QAction&) { view.undoManager().undo(); } },
        { PLCanvasAction::kRedo, [](PLGraphView& view, QAction&) { view.undoManager().redo(); } },
        { PLCanvasAction::kCut, [](PLGraphView& view, QAction&) { view.cut(); } },
        { PLCanvasAction::kCopy, [](PLGraphView& view, QAction&) { view.copy(); } },
        { PLCanvasAction::kPaste, [](PLGraphView& view, QAction&) { view.paste(); } },
        { PLCanvasAction::kDelete, [](PLGraphView& view, QAction&) { view.deleteSelectedObjects(); } },
        { PLCanvasAction::kDuplicate, [](PLGraphView& view, QAction&) { view.duplicate(); } },
        { PLCanvasAction::kSelectAll, [](PLGraphView& view, QAction&) { view.selectAll(); } },
        { PLCanvasAction::kOrderFrontFontPanel,
            [](PLGraphView& view, QAction&) { view.orderFrontFontPanel(); } },
        // Only the export item titled "EPS" writes EPS; every other one writes PDF.
        { PLCanvasAction::kExportAs,
            [](PLGraphView& view, QAction& a) {
                view.exportAs(menuTitleWithoutMarks(a.text()) == QLatin1String("EPS"));
            } },
        { PLCanvasAction::kShowRegendsDataLabels,
            [](PLGraphView& view, QAction& a) { view.showRegendsDataLabels(a.data().toLongLong()); } },
        { PLCanvasAction::kShowAxisDetails, [](PLGraphView& view, QAction&) { view.showAxisDetails(); } },
        { PLCanvasAction::kShowSymbolLine, [](PLGraphView& view, QAction&) { view.showSymbolLine(); } },
    };
    return handlers;
}

bool pasteboardHasCanvasData()
{
    return PLPasteboardContents::readableFlavour(QApplication::clipboard()->mimeData())
        != PLPasteboardContents::Flavour::None;
}

} // namespace

bool PLGraphView::respondsToAction(const QString& id) const
{
    return actionHandlers().contains(id);
}

bool PLGraphView::validateAction(const QString& id, QAction& action)
{
    return validateMenuItem(id, action);
}

void PLGraphView::performAction(const QString& id, QAction& action)
{
    if (deferWhileGesture(id, action))
        return;
    if (const Handler handler = actionHandlers().value(id))
        handler(*this, action);
}

bool PLGraphView::validateMenuItem(const QString& id, QAction& action) const
{
    using namespace PLCanvasAction;
    if (id == kShowRegendsDataLabels) {
        const auto graph = std::dynamic_pointer_cast<PLGraphObject>(searchSelectedGraphObject());
        action.setCheckable(true);
        action.setChecked(graph && action.data().toLongLong() == graph->fShowRegendDataLabel());
        return graph != nullptr;
    }
    if (id == kUndo)
        return undoManager().canUndo();
    if (id == kRedo)
        return undoManager().canRedo();
    if (id == kPaste)
        return pasteboardHasCanvasData();
    if (id == kDelete || id == kCopy || id == kCut || id == kDuplicate || id == kBringToFront
        || id == kSendToBack)
        return selectedAnyObjects();
    if (id == kExportAs || id == kSelectAll)
        return fKindOfTool() == 0 && ownerDocument_->countRealObjects() > 0;
    if (id == kRotateLeft)
        return rotationAvailableForSelectedObjects();
    if (id == kPutLinesVertically)
        return anyLineObjectsInSelectedObjects();
    if (id == kShowAxisDetails)
        return searchSelectedGraphObject() != nullptr;
    if (id == kShowSymbolLine) {
        const auto graph = std::dynamic_pointer_cast<PLGraphObject>(searchSelectedGraphObject());
        return graph && graph->numOfPBlocks() > 0;
    }
    return true;
}
