// The canvas widget of a document window: paints the document's objects on a white page
// with the state of a gesture in progress, takes pointer and key events and hands each
// press to the current tool's object (tools/), performs the canvas's actions, and holds
// the in-place text editor, the clipboard, drag and drop and the export panel. What the
// canvas holds and every edit of it belong to its window-free PLCanvasEditor. Further
// concerns live in PLGraphView<Concern>.cpp files beside this one.
#pragma once

#include "document/PLDocumentView.h"
#include "document/editing/PLCanvasEditor.h"
#include "document/editing/PLCanvasHost.h"
#include "platform/widgets/ActionTarget.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

class PloriaDoc;
class PLFontPanel;
class PLTextObject;
class PLTextView;
class QMimeData;
class QPixmap;
class QThreadPool;
struct PLPointerDown;
struct PLPointerGesture;

namespace platform {
class UndoManager;
class DrawingContext;
} // namespace platform

class PLGraphView : public QWidget,
                    public PLDocumentView,
                    public PLCanvasHost,
                    public platform::ActionTarget {
    Q_OBJECT
public:
    // The canvas of `ownerDocument`, connected to it as its graphView until it goes.
    explicit PLGraphView(PloriaDoc& ownerDocument, QWidget* parent = nullptr);
    ~PLGraphView() override;

    PloriaDoc& ownerDocument() const { return editor_->ownerDocument(); }
    PLCanvasEditor& editor() const { return *editor_; }
    platform::UndoManager& undoManager() const;

    // --- Drawing --------------------------------------------------------------------
    // Paints the page: white, then every visible object whose drawing bounds meet
    // `dirtyRect` (objects wholly outside it would paint nothing there), then the marquee
    // or the figure being made, the editor's frame and the drop frame.
    void drawRect(platform::DrawingContext& ctx, const platform::Rect& dirtyRect);
    // The objects meeting `rect` may have changed.
    void setNeedsDisplayInRect(const platform::Rect& rect) override;
    void setNeedsDisplayOfMarksInRect(const platform::Rect& rect) override;
    void setNeedsDisplay() override;
    void objectDrawingChanged(const PLObject& object) override;
    // The colour of handles, the marquee, the editor's frame and the drop frame.
    QColor knobColor() const;
    // A drop is offered: the visible part of the page is framed.
    bool fHighlighted() const { return fHighlighted_; }
    void setFHighlighted(bool highlighted)
    {
        fHighlighted_ = highlighted;
        preparedPage_ = QImage();
        pageChanged_ = true;
    }

    // --- Pointer and keyboard (PLGraphViewPointer.cpp) ---------------------------------
    void keyEnteredWithEvent(QKeyEvent& event);
    void deleteBackward();
    // The gesture the press's tool starts; what waited for the press stays with it.
    void startGesture(std::shared_ptr<PLPointerGesture> gesture);
    // A command the press asks for, run once the press's undo step is closed.
    void runAfterPress(const QString& id);
    // A gesture runs from a press to its release; keys and canvas commands wait for it.
    bool gestureInProgress() const;
    // Keeps a command for after the gesture; false when none runs.
    bool deferWhileGesture(const QString& id, QAction& action);

    // --- In-place text editing (PLGraphViewTextEditing.cpp) ------------------------------
    void textEditingExistObject(const PLObjectRef& text);
    void startTEModeWithObject(const PLObjectRef& text);
    void closeTEModeWithObject(const PLObjectRef& text);
    void startTEModeCreatingTextObjectInRect(const platform::Rect& rect);
    void closeTEModeAndDeleteTextObjectInRect(const platform::Rect& rect);
    // Edits `text` as a new text in `rect`, put into the array at `atIndex` (the undo of
    // its deletion puts it back where it was).
    void startTEModeAddingTextObject(const PLObjectRef& text, const platform::Rect& rect, qsizetype atIndex);
    bool closeTextEditing() override;
    void textDidChange();
    // The canvas's one editor, made on first use.
    PLTextView* sharedEditor();
    PLTextView* fSharedEditor() const { return fSharedEditor_; }
    const PLObjectRef& fEditingObject() const { return fEditingObject_; }

    // --- Clipboard, drag and drop, export (PLGraphViewClipboard.cpp) ---------------------
    void cut();
    void copy();
    void paste();
    // Writes all visible objects to an EPS (`eps`) or PDF file chosen in the save panel.
    void exportAs(bool eps);
    // Hands the selection to a drag (the move leaves the canvas at `atPt`).
    void doDraggingWithEvent(const platform::Point& atPt);
    // The centre of the visible part of the canvas; the part goes to `visibleRect`.
    platform::Point centerPointOnViewFrame(platform::Rect& visibleRect, double& offset) const;
    // Starts a drag of `data` showing `picture`; none installed runs the platform's drag
    // (tests install one, since a real drag needs a window system).
    using DragStarter = std::function<void(
        PLGraphView& source, std::unique_ptr<QMimeData> data, const QPixmap& picture, const QPoint& hotSpot)>;
    static void setDragStarter(DragStarter starter);

    // --- Panels (PLGraphViewHandlers.cpp) --------------------------------------------------
    // The graph-attributes panel on the selected graph, modally on one of its panes.
    void showAxisDetails();
    void showSymbolLine();
    // Brings the font panel to the front with this canvas as the receiver of its picks.
    void orderFrontFontPanel();
    // A font panel pick converts the current font for each selected object taking a font.
    void changeFont(PLFontPanel& sender);
    // Only the canvas of the main window acts on a panel's change.
    bool isMainCanvas() const;

    // --- Actions and their validation ---------------------------------------------------
    bool respondsToAction(const QString& id) const override;
    bool validateAction(const QString& id, QAction& action) override;
    void performAction(const QString& id, QAction& action) override;
    // The enabled state of an action of the canvas (its checked state set on `action`).
    bool validateMenuItem(const QString& id, QAction& action) const;

    // --- What the document asks of its canvas --------------------------------------------
    platform::Size viewFrameSize() const override;
    void setViewFrameSize(const platform::Size& size) override;
    void documentWillWrite() override;
    void documentDidApplyArchive() override;
    // A page that takes long to draw (a hundred thousand objects, a million points) is
    // drawn here into an image, polling between objects and marks, and the first paint
    // shows that image; any change to the page before that paint drops it. Only what a
    // window first shows is drawn: the top left, a screen of it at most.
    bool prepareFirstPaint() override;
    // Pages drawn faster than this are left to their first paint.
    static constexpr qint64 kPreparedPageMs = 30;

    // --- Pictures of objects slow to draw (PLGraphViewPictures.cpp) ----------------------
    // An object whose drawing on the screen takes at least this long is shown from a
    // picture of it at the screen's pixel ratio, made again only once the object changed
    // (or may have); pictures give the pixels drawing the object there gives, and an
    // object that has another below it, or that would land between pixels, is drawn.
    // A picture to be made again is made on a worker thread from a copy of its object,
    // where the object's kind makes copies, and the canvas shows the picture it had, at the
    // object's place, until the new one is done.
    void setPicturedDrawMs(double ms) { picturedDrawMs_ = ms; }
    static constexpr double kPicturedDrawMs = 12;
    // Whether a picture is being made on a worker thread.
    bool picturesPending() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Observes the panels and the default font; the editor's changes become reports.
    void registerPanelObservers();
    void pressWithClickCount(QMouseEvent& event, int clickCount);
    void endGesture(const platform::Point& point);
    void abandonDragGesture();
    void autoscrollTo(const platform::Point& point);
    void finishEditor();
    // The typing of the edited text is recorded as undo steps, one per run of typing.
    void startTypingRecord(const PLTextObject& text);
    void restoreTextOfObject(const PLObjectRef& object, const platform::AttributedString& string);
    QByteArray dragToken();
    bool isOwnDrag(const QDropEvent& event) const;

    std::unique_ptr<PLCanvasEditor> editor_;
    // Draws one object of the page (at `index` in the array), from its picture where it
    // has a usable one.
    void drawObject(platform::DrawingContext& ctx, const PLObjectRef& object, std::size_t index,
        const platform::Rect& bounds, bool isSelect);
    void forgetPicturesMeeting(const platform::Rect& rect);
    // Lets go of the pictures of objects gone or hidden.
    void prunePictures();
    // An object found slow to draw, with its picture once made: `area` is the whole pixels
    // it covers on the page; a stale picture no longer shows the object as it is.
    struct ObjectPicture {
        std::weak_ptr<PLObject> object;
        QImage image;
        platform::Rect area;
        bool stale = true;
        // Counts the times the picture went stale; a picture made on a worker is current
        // only when none passed while it was made.
        quint64 changes = 0;
        bool making = false;
        // Tells this object's entry from an earlier one at the same address.
        quint64 serial = 0;
    };
    quint64 pictureSerial_ = 0;
    // Starts making the picture of `object` on the worker, from a copy; false when the
    // object's kind makes no copies.
    bool startPicture(
        const PLObjectRef& object, ObjectPicture& picture, const platform::Rect& area, qreal ratio);
    void pictureMade(
        const PLObject* key, quint64 serial, quint64 changes, QImage image, const platform::Rect& area);
    void markStale(ObjectPicture& picture);
    // Where pictures are made off the GUI thread; the view waits for it as it goes, and so
    // does the process as it ends.
    std::unique_ptr<QThreadPool> picturePool_;
    void enlistPicturePool(bool on);
    std::unordered_map<const PLObject*, ObjectPicture> pictures_;
    double picturedDrawMs_ = kPicturedDrawMs;
    // Set while a paint event draws the screen, the one drawing pictures serve.
    bool paintingScreen_ = false;
    // The drawing area as given, in points; the widget takes it rounded to whole pixels.
    platform::Size frameSize_;
    PLTextView* fSharedEditor_ = nullptr;
    PLObjectRef fEditingObject_;
    bool fHighlighted_ = false;
    QImage preparedPage_;
    bool pageChanged_ = false; // since prepareFirstPaint began
    // Marks `rect` (all of the canvas when null) to be painted again.
    void repaintArea(const QRect& rect = QRect());
    // The gesture in progress (shared so that its type may stay private to its tool).
    std::shared_ptr<PLPointerGesture> fGesture_;
    platform::Point fGestureLastPoint_;
    QByteArray fDragToken_;
    // The edited text as of its last change, and the history's generation when the open
    // run of typing registered its step (none: the next change starts a run).
    platform::AttributedString fTypedText_;
    std::optional<quint64> fTypingGeneration_;
};
