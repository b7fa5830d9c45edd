// The canvas's life cycle, its drawing and its part of the application-wide actions.
#include "document/widgets/PLGraphView.h"

#include "document/PloriaDoc.h"
#include "document/clipboard/PLPasteboardContents.h"
#include "document/widgets/PLCanvasActions.h"
#include "document/widgets/PLTextView.h"
#include "document/widgets/tools/PLCanvasTool.h"
#include "graph/graph/PLGraphObject.h"
#include "graph/objects/PLFigureObject.h"
#include "graph/objects/PLLineObject.h"
#include "platform/document/UndoManager.h"
#include "platform/drawing/DrawingContext.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/Progress.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QThreadPool>

#include <cmath>
#include <utility>

PLGraphView::PLGraphView(PloriaDoc& ownerDocument, QWidget* parent)
    : QWidget(parent)
    , editor_(std::make_unique<PLCanvasEditor>(ownerDocument, *this))
    , picturePool_(std::make_unique<QThreadPool>())
{
    picturePool_->setMaxThreadCount(1);
    enlistPicturePool(true);
    setObjectName(QStringLiteral("graphView"));
    // The page is painted whole by paintEvent; nothing behind it needs drawing.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    const platform::Size area = ownerDocument.drawArea();
    resize(int(std::lround(area.width)), int(std::lround(area.height)));
    ownerDocument.setGraphView(this, this);
    registerPanelObservers();
}

PLGraphView::~PLGraphView()
{
    // A picture being made calls back into the view.
    enlistPicturePool(false);
    picturePool_->clear();
    picturePool_->waitForDone();
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    if (ownerDocument().graphView() == this)
        ownerDocument().setGraphView(nullptr, nullptr);
}

platform::UndoManager& PLGraphView::undoManager() const
{
    return ownerDocument().undoManager();
}

QColor PLGraphView::knobColor() const
{
    return platform::Color::knobColor().toQColor();
}

// --- Drawing ---------------------------------------------------------------------------

void PLGraphView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // The page drawn while the document opened is shown once, where it covers the paint.
    const QImage prepared = std::exchange(preparedPage_, QImage());
    const QRect covered(QPoint(0, 0), prepared.deviceIndependentSize().toSize());
    if (!prepared.isNull() && prepared.devicePixelRatio() == devicePixelRatioF()
        && covered.contains(event->region().boundingRect())) {
        painter.setClipRegion(event->region());
        painter.drawImage(QPointF(0, 0), prepared);
        return;
    }
    platform::DrawingContext ctx(painter, true);
    paintingScreen_ = true;
    drawRect(ctx, platform::Rect(QRectF(event->rect())));
    paintingScreen_ = false;
}

void PLGraphView::repaintArea(const QRect& rect)
{
    preparedPage_ = QImage();
    pageChanged_ = true;
    if (rect.isNull())
        update();
    else
        update(rect);
}

bool PLGraphView::prepareFirstPaint()
{
    preparedPage_ = QImage();
    // What a window first shows of the page: its top left, at most a screen of it (the
    // page may be 16,384 points square).
    const QSize screenSize = screen() ? screen()->availableGeometry().size() : QSize(2048, 2048);
    const QRect area = rect() & QRect(QPoint(0, 0), screenSize);
    if (area.isEmpty())
        return true;
    const qreal ratio = devicePixelRatioF();
    QImage page(area.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    page.setDevicePixelRatio(ratio);
    QElapsedTimer clock;
    clock.start();
    pageChanged_ = false;
    {
        QPainter painter(&page);
        platform::DrawingContext ctx(painter, true);
        ctx.setReportsProgress(true);
        drawRect(ctx, platform::Rect(QRectF(area)));
    }
    if (platform::progressCancelled())
        return false;
    // A page its first paint draws in a moment needs no image kept for it; one changed
    // while it was drawn (the loop turned) is drawn again by that paint.
    if (clock.elapsed() >= kPreparedPageMs && !pageChanged_)
        preparedPage_ = std::move(page);
    return true;
}

void PLGraphView::drawRect(platform::DrawingContext& ctx, const platform::Rect& dirtyRect)
{
    const PLCanvasEditor& e = *editor_;
    ctx.saveGraphicsState();
    ctx.setFillColor(platform::Color::whiteColor());
    ctx.fillRect(platform::Rect(QRectF(rect())));
    if (paintingScreen_)
        prunePictures();
    std::size_t drawn = 0;
    const PLObjectArray& objects = ownerDocument().fObjectArray();
    for (std::size_t index = 0; index < objects.size(); ++index) {
        const PLObjectRef& object = objects[index];
        if (!object || object->fSelectState() == PLSelectState::kHidden)
            continue;
        const platform::Rect bounds = object->drawingBounds();
        if (!bounds.intersects(dirtyRect))
            continue;
        // Drawing a page outside a paint event lets the event loop turn now and then.
        if (ctx.reportsProgress() && ++drawn % 256 == 0 && !platform::pollProgress())
            break;
        if (fGesture_ && fGesture_->drawMovingObject(*this, ctx, object))
            continue;
        const bool isSelect = !e.fHandlesHidden()
            && (object->fSelectState() == PLSelectState::kSelected || e.fMarqueeObjects().contains(object));
        drawObject(ctx, object, index, bounds, isSelect);
    }
    const platform::Color knob = platform::Color::knobColor();
    if (e.fMarqueeRect() != platform::Rect()) {
        const qint64 tool = e.fKindOfTool();
        const platform::Color fore = e.fCurrentColor().value_or(platform::Color::blackColor());
        if (tool >= PLFigureTool::kOval && tool <= PLFigureTool::kDiamond) {
            ctx.setStrokeColor(fore);
            PLFigureObject::drawTempObjectInRect(
                ctx, e.fMarqueeRect(), tool, e.fLineType(), e.fRoundRect(), e.fLineWidth());
        } else if (tool == 2) {
            ctx.setStrokeColor(fore);
            PLLineObject::drawTempObjectFromPt(
                ctx, e.fDownPt(), e.fCurrentPt(), e.fLineType(), e.fLineWidth());
        } else {
            platform::BezierPath frame = platform::BezierPath::pathWithRect(e.fMarqueeRect());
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
    forgetPicturesMeeting(rect.standardized());
    setNeedsDisplayOfMarksInRect(rect);
}

void PLGraphView::setNeedsDisplayOfMarksInRect(const platform::Rect& rect)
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
    repaintArea(area.toAlignedRect().adjusted(-1, -1, 1, 1));
}

void PLGraphView::setNeedsDisplay()
{
    for (auto& [object, picture] : pictures_)
        markStale(picture);
    repaintArea();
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
    repaintArea();
}

void PLGraphView::documentWillWrite()
{
    closeTextEditing();
}

void PLGraphView::documentDidApplyArchive()
{
    // What the canvas held of the old objects refers to objects no longer shown.
    editor_->forgetObjects();
    pictures_.clear();
    // The editor lets go of a text that is no longer the document's.
    finishEditor();
    fEditingObject_.reset();
    repaintArea();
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

// The actions the canvas performs.
const QHash<QString, Handler>& actionHandlers()
{
    static const QHash<QString, Handler> handlers {
        { PLCanvasAction::kBringToFront, [](PLGraphView& view, QAction&) { view.editor().bringToFront(); } },
        { PLCanvasAction::kSendToBack, [](PLGraphView& view, QAction&) { view.editor().sendToBack(); } },
        { PLCanvasAction::kRotateLeft,
            [](PLGraphView& view, QAction& a) { view.editor().rotateLeft(a.data().toInt()); } },
        { PLCanvasAction::kPutLinesVertically,
            [](PLGraphView& view, QAction& a) { view.editor().putLinesVertically(a.data().toInt()); } },
        { PLCanvasAction::kUndo,
            [](PLGraphView& view, QAction&) {
                const PLCanvasEditor::AttributesAnnouncementBatch batch(view.editor());
                view.undoManager().undo();
            } },
        { PLCanvasAction::kRedo,
            [](PLGraphView& view, QAction&) {
                const PLCanvasEditor::AttributesAnnouncementBatch batch(view.editor());
                view.undoManager().redo();
            } },
        { PLCanvasAction::kCut, [](PLGraphView& view, QAction&) { view.cut(); } },
        { PLCanvasAction::kCopy, [](PLGraphView& view, QAction&) { view.copy(); } },
        { PLCanvasAction::kPaste, [](PLGraphView& view, QAction&) { view.paste(); } },
        { PLCanvasAction::kDelete,
            [](PLGraphView& view, QAction&) { view.editor().deleteSelectedObjects(); } },
        { PLCanvasAction::kDuplicate, [](PLGraphView& view, QAction&) { view.editor().duplicate(); } },
        { PLCanvasAction::kSelectAll, [](PLGraphView& view, QAction&) { view.editor().selectAll(); } },
        { PLCanvasAction::kOrderFrontFontPanel,
            [](PLGraphView& view, QAction&) { view.orderFrontFontPanel(); } },
        // Only the export item titled "EPS" writes EPS; every other one writes PDF.
        { PLCanvasAction::kExportAs,
            [](PLGraphView& view, QAction& a) {
                view.exportAs(menuTitleWithoutMarks(a.text()) == QLatin1String("EPS"));
            } },
        { PLCanvasAction::kShowRegendsDataLabels,
            [](PLGraphView& view, QAction& a) {
                view.editor().showRegendsDataLabels(a.data().toLongLong());
            } },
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
    const PLCanvasEditor& e = *editor_;
    if (id == kShowRegendsDataLabels) {
        const auto graph = e.searchSelectedGraphObject();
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
        return e.selectedAnyObjects();
    if (id == kExportAs || id == kSelectAll)
        return e.fKindOfTool() == 0 && ownerDocument().countRealObjects() > 0;
    if (id == kRotateLeft)
        return e.rotationAvailableForSelectedObjects();
    if (id == kPutLinesVertically)
        return e.anyLineObjectsInSelectedObjects();
    if (id == kShowAxisDetails)
        return e.searchSelectedGraphObject() != nullptr;
    if (id == kShowSymbolLine) {
        const auto graph = e.searchSelectedGraphObject();
        return graph && graph->numOfPBlocks() > 0;
    }
    return true;
}
