// The canvas of a document window: draws the document's objects on a white page, keeps the
// selection, marquee, editing and drop state and the drawing settings for new objects,
// answers the queries about its objects, and offers the undoable primitives through which
// every change of selection, visibility, place, size, angle, line end and stacking passes.
// Further concerns of the canvas live in PLGraphView<Concern>.cpp files beside this one.
#pragma once

#include "platform/widgets/ActionTarget.h"
#include "platform/drawing/BezierPath.h"
#include "platform/drawing/Color.h"
#include "platform/drawing/Font.h"
#include "platform/drawing/Geometry.h"
#include "document/PLDocumentView.h"
#include "graph/objects/PLObject.h"

#include <QMap>
#include <QPair>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

class PLGraphObject;
class PloriaDoc;
class PLTextView;
class QMimeData;
class QPixmap;
struct PLCanvasSettings;
struct PLPointerGesture;
struct PLScaleDictionary;

class PLFontPanel;

namespace platform {
class UndoManager;
class DrawingContext;
struct Notification;
} // namespace platform

using PLObjectRef = std::shared_ptr<PLObject>;
using PLObjectSet = std::unordered_set<PLObjectRef>;

class PLGraphView : public QWidget,
                    public PLDocumentView,
                    public PLDisplayTarget,
                    public platform::ActionTarget {
    Q_OBJECT
public:
    // The canvas of `ownerDocument`, connected to it as its graphView until it goes.
    explicit PLGraphView(PloriaDoc& ownerDocument, QWidget* parent = nullptr);
    ~PLGraphView() override;

    PloriaDoc& ownerDocument() const { return *ownerDocument_; }
    platform::UndoManager& undoManager() const;

    // --- Drawing --------------------------------------------------------------------
    // Paints the page: white, then every visible object whose drawing bounds meet
    // `dirtyRect` (objects wholly outside it would paint nothing there), then the marquee
    // or the figure being made, the editor's frame and the drop frame.
    void drawRect(platform::DrawingContext& ctx, const platform::Rect& dirtyRect);
    // Marks the object's drawing bounds for redisplay (nothing for no object).
    void invalObject(const PLObjectRef& object);
    void setNeedsDisplayInRect(const platform::Rect& rect) override;

    // --- Queries (a visible object is one that is not hidden; array order is back to front)
    PLObjectRef objectUnderPoint(const platform::Point& point) const;
    PLObjectSet objectsIntersectingRect(const platform::Rect& rect) const;
    std::vector<PLObjectRef> objectsSelectingCurrently() const;
    bool selectedAnyObjects() const;
    PLObjectRef selectedOnlyOneObject() const;
    PLObjectRef searchSelectedGraphObject() const;
    PLObjectRef searchSelectedEditableObject() const;
    // The one visible graph that holds exactly the series of the given sources: each
    // entry maps a source identification to its series count and data type.
    PLObjectRef searchGraphObjectWithFileInfo(const QMap<QString, QPair<qint64, qint64>>& fileInfo) const;
    qint64 tellGraphMotherIdContainingRect(const platform::Rect& rect) const;
    bool rotationAvailableForSelectedObjects() const;
    bool anyLineObjectsInSelectedObjects() const;
    qint64 assignProperObjectId() const;
    static platform::BezierPath flipCodinateOfPath(
        const platform::BezierPath& path, const platform::Rect& inRect);

    // --- Selection helpers (undoable through the primitives they use) --------------------
    void deselectObjects();
    void deselectObjectsExceptForGraphObject();
    void performSelector(
        void (PLGraphView::*operation)(const PLObjectRef&), const PLObjectSet& withEachObjectInSet);

    // --- Undoable primitives: each registers its inverse, then changes the object -------
    void selectObject(const PLObjectRef& object);
    void deselectObject(const PLObjectRef& object);
    void showObject(const PLObjectRef& object);
    void hideObject(const PLObjectRef& object);
    void moveObject(const PLObjectRef& object, const platform::Point& by);
    void resizeObject(const PLObjectRef& object, int byMovingHandle, const platform::Point& toPoint);
    void rotateObject(const PLObjectRef& object, qint64 newAngle);
    void straightenLines(const PLObjectRef& line, const platform::Point& newEndPt);
    // `toIndex` counts places before the object is taken out: 0 is the back, the array's
    // count the front.
    void changeOrderOfObject(const PLObjectRef& object, qsizetype toIndex);

    // Removes the hidden objects once the undo history that could show them is gone.
    void clearAllHideObjects();

    // --- Arrange ------------------------------------------------------------------------
    void bringToFront();
    void sendToBack();
    // Tag 0 turns left, any other tag right.
    void rotateLeft(int tag);
    // Tag 0 makes lines vertical, any other tag horizontal.
    void putLinesVertically(int tag);

    // --- Pointer and keyboard (PLGraphViewPointer.cpp) ---------------------------------
    // A press as the tools see it: where, with which modifiers, the how-manyth click.
    struct PLPointerDown {
        platform::Point location;
        Qt::KeyboardModifiers modifiers;
        int clickCount = 1;
    };
    // The press starts the current tool's gesture; the moves and the release drive it.
    void mouseDown(const PLPointerDown& event);
    void keyEnteredWithEvent(QKeyEvent& event);
    void deleteBackward();
    void moveObjectsBy(const platform::Point& offset);
    void clickContentsWithEvent(const PLPointerDown& event);
    void clickObject(const PLObjectRef& object, const PLPointerDown& withEvent);
    void trackHandle(int handle, const PLObjectRef& ofObject, const PLPointerDown& withEvent);
    void trackRotateHandle(int handle, const PLObjectRef& ofObject, const PLPointerDown& withEvent);
    void trackMarqueeAtStartPoint(const platform::Point& startPoint, const PLPointerDown& event);
    void moveSelectedObjectsWithEvent(const PLPointerDown& event, const platform::Point& fromPt);
    void startCreationOfFigureWithEvent(const PLPointerDown& event, qint64 kindOfTool);
    void startCreationOfLineWithEvent(const PLPointerDown& event);
    // Sets the current tool undoably, ends text editing when leaving the text tool,
    // sets the cursor and tells the tool palette.
    void doChangeTool(qint64 tool);
    // A gesture runs from a press to its release; keys and canvas commands wait for it.
    bool gestureInProgress() const;
    // Keeps a command for after the gesture; false when none runs.
    bool deferWhileGesture(const QString& id, QAction& action);
    // The figure (tools 3 to 5) or line the drawing settings make in `frame`, with a new
    // identifier and the graph whose plot rectangle it meets as its owner.
    PLObjectRef newFigureObject(const platform::Rect& frame, qint64 tool) const;
    PLObjectRef newLineObject(const platform::Rect& frame, const platform::Point& startPt) const;
    // Adds a newly made object, selected, undoably.
    void addCreatedObject(const PLObjectRef& object);
    // Draws an object that follows the pointer in a drag; false for any other object.
    bool drawMovingObject(platform::DrawingContext& ctx, const PLObjectRef& object);

    // --- In-place text editing (PLGraphViewTextEditing.cpp) ------------------------------
    void clickContentsInTEModeWithEvent(const PLPointerDown& event);
    void textEditingExistObject(const PLObjectRef& text);
    void startTextEditingWithDownPt(const platform::Point& point);
    void startTEModeWithObject(const PLObjectRef& text);
    void closeTEModeWithObject(const PLObjectRef& text);
    void startTEModeCreatingTextObjectInRect(const platform::Rect& rect);
    void closeTEModeAndDeleteTextObjectInRect(const platform::Rect& rect);
    // Ends in-place editing; answers whether a text was being edited.
    bool closeTextEditing();
    void textDidChange();
    // The canvas's one editor, made on first use.
    PLTextView* sharedEditor();
    PLTextView* fSharedEditor() const { return fSharedEditor_; }
    const PLObjectRef& fEditingObject() const { return fEditingObject_; }

    // --- Clipboard, drag and drop, export (PLGraphViewClipboard.cpp) ---------------------
    static constexpr double kDuplicateOffset = 15.0;
    void cut();
    void copy();
    void paste();
    // The Delete command (`delete:`): hides the selected objects.
    void deleteSelectedObjects();
    void selectAll();
    void duplicate();
    // Writes all visible objects to an EPS (`eps`) or PDF file chosen in the save panel.
    void exportAs(bool eps);
    // The clipboard item of the selection; none when nothing is selected.
    std::unique_ptr<QMimeData> writeObjectsToPasteboard() const;
    // Adds the pasteboard's objects, text or picture at the point; false when nothing
    // could be read (every object has been deselected all the same).
    bool readObjectsFromPasteboard(const QMimeData* pasteboard, const platform::Point& drawPt, bool isCenter);
    // Hands the selection to a drag (the move leaves the canvas at `atPt`).
    void doDraggingWithEvent(const platform::Point& atPt);
    platform::Rect rectForAllObjectsIncludeMargin(bool includeMargin) const;
    platform::Rect rectForSelectedObjectsWithMargin(bool withMargin) const;
    platform::Size sizeFromOneOfTheTwoRoutine() const;
    static platform::Point pointForSpecifiedObjects(const PLObjectArray& specifiedObjects, bool isCenter);
    QByteArray pdfDataForSelectedObjects(const PLObjectArray& selection) const;
    QByteArray tiffDataForSelectedObjects(const PLObjectArray& selection) const;
    // The centre of the visible part of the canvas; the part goes to `visibleRect`.
    platform::Point centerPointOnViewFrame(platform::Rect& visibleRect, double& offset) const;
    // Starts a drag of `data` showing `picture`; none installed (the default) runs the
    // platform's drag. Tests install one, since a real drag needs a window system.
    using DragStarter = std::function<void(
        PLGraphView& source, std::unique_ptr<QMimeData> data, const QPixmap& picture, const QPoint& hotSpot)>;
    static void setDragStarter(DragStarter starter);

    // --- Interaction state --------------------------------------------------------------
    const platform::Rect& fMarqueeRect() const { return fMarqueeRect_; }
    void setFMarqueeRect(const platform::Rect& rect) { fMarqueeRect_ = rect; }
    const platform::Point& fDownPt() const { return fDownPt_; }
    void setFDownPt(const platform::Point& point) { fDownPt_ = point; }
    const platform::Point& fCurrentPt() const { return fCurrentPt_; }
    void setFCurrentPt(const platform::Point& point) { fCurrentPt_ = point; }
    const PLObjectSet& fMarqueeObjects() const { return fMarqueeObjects_; }
    void setFMarqueeObjects(PLObjectSet objects) { fMarqueeObjects_ = std::move(objects); }
    bool fHandlesHidden() const { return fHandlesHidden_; }
    void setFHandlesHidden(bool hidden) { fHandlesHidden_ = hidden; }
    bool fHighlighted() const { return fHighlighted_; }
    void setFHighlighted(bool highlighted) { fHighlighted_ = highlighted; }

    // --- Drawing settings for new objects (archived with the document) -------------------
    bool fIsDirect() const;
    void setFIsDirect(bool direct);
    qint64 fKindOfTool() const;
    void setFKindOfTool(qint64 tool);
    std::optional<platform::Color> fCurrentColor() const;
    void setFCurrentColor(const std::optional<platform::Color>& color);
    std::optional<platform::Font> fCurrentFont() const;
    void setFCurrentFont(const std::optional<platform::Font>& font);
    double fLineWidth() const;
    void setFLineWidth(double width);
    qint64 fArrowOnLine() const;
    void setFArrowOnLine(qint64 arrowOnLine);
    qint64 fArrowType() const;
    void setFArrowType(qint64 arrowType);
    std::optional<platform::Color> fBackGroundColor() const;
    void setFBackGroundColor(const std::optional<platform::Color>& color);
    qint64 fLineType() const;
    void setFLineType(qint64 lineType);
    qint64 fRoundRect() const;
    void setFRoundRect(qint64 roundRect);

    // --- Graph building and child objects (PLGraphViewBuilding.cpp) ---------------------
    // The plot request for a new graph: acted on only when it names this canvas's document.
    void makeObjects(const platform::Notification& notification);
    // Renews a graph of this canvas from the document's sources; the keys of the axes whose
    // scale did not change are removed from the dictionary.
    void renewObject(PLGraphObject* graph, QVariantMap& scaleDic);
    void renewObject(PLGraphObject* graph, PLScaleDictionary& scaleDic);
    static bool decisionOfScaleChangeOfObject(const PLGraphObject& graph, PLScaleDictionary& scale);
    void properGraphRect(platform::Rect& rect, bool isDoubleY, bool& isMulti, qint64 nGraph);
    void adjustDocumentToIncludeAllObjects();
    // Sets the legend and data-label mode (undoable: undo sets the previous mode).
    void regendOperationOfGraphObject(const std::shared_ptr<PLGraphObject>& graph, qint64 selectedMenuItem);
    // The mode item `tag` of the menu, on the selected graph.
    void showRegendsDataLabels(qint64 tag);
    // The graph-attributes panel on the selected graph, run modally on its axis pane or
    // its symbol and line pane.
    void showAxisDetails();
    void showSymbolLine();
    // Reconcile or move the children of one series (or axis, or title role) of a graph.
    void displayRegendObjectOfTarget(const std::shared_ptr<PLGraphObject>& target, qint64 indexOfPBlock);
    void displayTextObjectOfDataLabelOfTarget(
        const std::shared_ptr<PLGraphObject>& target, qint64 indexOfPBlock);
    void displayTextObjectOfRegressCoeffOfTarget(
        const std::shared_ptr<PLGraphObject>& target, qint64 indexOfPBlock);
    void displayExpPartObjectOfTarget(const std::shared_ptr<PLGraphObject>& target, qint64 axis);
    void displayTextObjectOfOthersOfTarget(
        const std::shared_ptr<PLGraphObject>& target, qint64 optionCode, const QString& str);
    void displayTextObjectOfScatterLabelOfTarget(
        const std::shared_ptr<PLGraphObject>& target, qint64 indexOfPBlock);
    void displayTextObjectOfBarLabelOfTarget(
        const std::shared_ptr<PLGraphObject>& target, qint64 indexOfPBlock);
    void moveLegendObjectOfTarget(const std::shared_ptr<PLGraphObject>& target, qint64 indexOfPBlock);
    void moveTextObjectOfDataLabelOfTarget(
        const std::shared_ptr<PLGraphObject>& target, qint64 indexOfPBlock);
    void moveTextObjectOfRegressCoeffOfTarget(
        const std::shared_ptr<PLGraphObject>& target, qint64 indexOfPBlock);
    void moveTextObjectOfSCLabelOfTarget(const std::shared_ptr<PLGraphObject>& target, qint64 indexOfPBlock);
    void moveTextObjectOfBarLabelOfTarget(const std::shared_ptr<PLGraphObject>& target, qint64 indexOfPBlock);
    platform::Point regendFollowedPointOfTarget(
        const std::shared_ptr<PLGraphObject>& target, qint64 indexOfPBlock);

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
    void setNeedsDisplay() override;

    // The knob colour of handles, the marquee, the editor's and the drop frame (the
    // objects draw their handles in it too).
    QColor knobColor() const;

    // --- Tool palette, attributes panel and font panel (PLGraphViewHandlers.cpp) -----------
    // Observes the panels and the default font, and turns the canvas's own changes into
    // the panels' reports; the constructor calls it.
    void registerPanelObservers();
    // Only the canvas of the main window acts on a panel's change.
    bool isMainCanvas() const;
    void toolPaletteToolChanged(const platform::Notification& note);
    void attributesColorChanged(const platform::Notification& note);
    void attributesBGColorChanged(const platform::Notification& note);
    void attributesLineWidthChanged(const platform::Notification& note);
    void attributesArrowChanged(const platform::Notification& note);
    void attributesLineTypeChanged(const platform::Notification& note);
    void attributesRoundRectChanged(const platform::Notification& note);
    void fontAttrsChanged(const platform::Notification& note);
    // Brings the font panel to the front with this canvas as the receiver of its picks.
    void orderFrontFontPanel();
    // A pick in the font panel: the conversion of the canvas's current font goes to every
    // selected object that takes a font.
    void changeFont(PLFontPanel& sender);
    // Undoable attribute primitives: each registers its inverse, then sets the value.
    void foreColorObject(const PLObjectRef& object, const platform::Color& newColor);
    void bGColorObject(const PLObjectRef& object, const std::optional<platform::Color>& newBGColor);
    void lineWidthObject(const PLObjectRef& object, double newLineWidth);
    void arrowObject(const PLObjectRef& object, qint64 newArrowType, qint64 newArrowOnLine);
    void lineTypeObject(const PLObjectRef& object, qint64 newLineType);
    void roundRectObject(const PLObjectRef& object, qint64 newRoundRect);
    void fontChangeObject(const PLObjectRef& object, const platform::Font& newFont);
    // Reports: one value ("sSelectedTool"; "sSelectedColor" and its five twins), or every
    // attribute of the single selected object (none: the current settings) with its size,
    // angle and the export size; the full report answers that object.
    void noteChangeToToolPaletteWithSpecifiedKey(const QString& key);
    void noteChangeToAttPalleteWithSpecifiedKey(const QString& key);
    PLObjectRef noteAttributesToAttPalette();

signals:
    // The current tool changed (doChangeTool); the tool palette shows it.
    void toolDidChange(qint64 tool);
    // The attributes of the selection may have changed: the panels read them anew.
    // `selectionChanged` is true after a select or deselect, when the font panel follows
    // the selection's font.
    void attributesDidChange(bool selectionChanged);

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
    // Observes the plot request from any sender, until the canvas goes.
    void observePlotExecution();
    PLObjectArray& objects() const;
    PLCanvasSettings& settings() const;
    qsizetype indexOfObject(const PLObject* object) const;

    void pressWithClickCount(QMouseEvent& event, int clickCount);
    void startGesture(std::shared_ptr<PLPointerGesture> gesture);
    void endGesture(const platform::Point& point);
    void abandonDragGesture();
    void autoscrollTo(const platform::Point& point);
    void startTextBoxGesture(const platform::Point& point, double lineHeight);
    void finishEditor();
    void addObjectsAtHome(PLObjectArray copies, const platform::Point& offset);
    QByteArray dragToken();
    bool isOwnDrag(const QDropEvent& event) const;

    PloriaDoc* ownerDocument_;
    // The drawing area as given, in points; the widget takes it rounded to whole pixels.
    platform::Size frameSize_;
    platform::Rect fMarqueeRect_;
    platform::Point fDownPt_;
    platform::Point fCurrentPt_;
    PLObjectSet fMarqueeObjects_;
    bool fHandlesHidden_ = false;
    PLTextView* fSharedEditor_ = nullptr;
    PLObjectRef fEditingObject_;
    bool fHighlighted_ = false;
    // The gesture in progress (shared so its type may stay private to its source file).
    std::shared_ptr<PLPointerGesture> fGesture_;
    platform::Point fGestureLastPoint_;
    QByteArray fDragToken_;
};
