// The canvas of a document without its window: the queries about its objects, the
// selection, every undoable primitive (select, hide, move, resize, rotate, order, colour,
// line, arrow, font) and the Arrange operations built on them, the drawing settings and
// the state of a gesture in progress, the Edit commands that need no clipboard, and the
// host of graph building and of the graph-attributes panel. The canvas view paints what
// it holds and hands it the events; it asks the view only for redisplay and for the end
// of text editing (PLCanvasHost), so every edit runs and is tested without windows.
#pragma once

#include "document/PLCanvasSettings.h"
#include "document/building/PLBuildingCanvas.h"
#include "document/panels/PLGraphAttributesCanvas.h"
#include "graph/objects/PLObject.h"
#include "platform/drawing/AttributedString.h"
#include "platform/drawing/Geometry.h"

#include <QMap>
#include <QObject>
#include <QPair>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

class PLCanvasHost;
class PLGraphObject;
class QMimeData;
struct PLScaleDictionary;

namespace platform {
class UndoManager;
struct Notification;
} // namespace platform

using PLObjectRef = std::shared_ptr<PLObject>;
using PLObjectSet = std::unordered_set<PLObjectRef>;

class PLCanvasEditor final : public QObject, public PLBuildingCanvas, public PLGraphAttributesCanvas {
    Q_OBJECT
public:
    // The editor of `document`'s canvas, shown by `host`; it answers the plot requests
    // that name its document until it goes.
    PLCanvasEditor(PloriaDoc& document, PLCanvasHost& host);
    ~PLCanvasEditor() override;

    PloriaDoc& ownerDocument() const override { return *document_; }
    platform::UndoManager& undoManager() const;
    // Registers `call` as an inverse that runs on this editor while it exists: the
    // document and its undo history may outlive the window by the time it closes.
    void registerInverse(std::function<void(PLCanvasEditor&)> call);
    // The same for the inverse of a change of selection alone, which keeps the redo steps
    // and is undone together with the change before it.
    void registerSelectionInverse(std::function<void(PLCanvasEditor&)> call);

    // --- Redisplay -----------------------------------------------------------------------
    // Marks the object's drawing bounds for redisplay (nothing for no object), its drawing
    // changed; the drawing of other objects there is as it was.
    void invalObject(const PLObjectRef& object);
    void invalObject(const PLObject& object) override;
    // Any object meeting `rect` may have changed.
    void setNeedsDisplayInRect(const platform::Rect& rect);
    // Only what is drawn over the objects changed there (handles, a marquee, a frame).
    void setNeedsDisplayOfMarksInRect(const platform::Rect& rect);
    void setNeedsDisplay() override;

    // --- Queries (a visible object is one that is not hidden; array order is back to front)
    PLObjectRef objectUnderPoint(const platform::Point& point) const;
    PLObjectSet objectsIntersectingRect(const platform::Rect& rect) const;
    std::vector<PLObjectRef> objectsSelectingCurrently() const;
    bool selectedAnyObjects() const;
    PLObjectRef selectedOnlyOneObject() const;
    // The single selected graph; null when none or more than one is selected.
    std::shared_ptr<PLGraphObject> searchSelectedGraphObject() const override;
    PLObjectRef searchSelectedEditableObject() const;
    // The one visible graph that holds exactly the series of the given sources: each
    // entry maps a source identification to its series count and data type.
    std::shared_ptr<PLGraphObject> searchGraphObjectWithFileInfo(
        const QMap<QString, QPair<qint64, qint64>>& fileInfo) const;
    qint64 tellGraphMotherIdContainingRect(const platform::Rect& rect) const;
    bool rotationAvailableForSelectedObjects() const;
    bool anyLineObjectsInSelectedObjects() const;
    // The identifier a new object takes: the smallest no object carries, hidden or not.
    qint64 assignProperObjectId() const;

    // --- Selection helpers (undoable through the primitives they use) --------------------
    void deselectObjects();
    void deselectObjectsExceptForGraphObject();
    void performSelector(
        void (PLCanvasEditor::*operation)(const PLObjectRef&), const PLObjectSet& withEachObjectInSet);

    // --- Undoable primitives: each registers its inverse, then changes the object -------
    void selectObject(const PLObjectRef& object);
    void deselectObject(const PLObjectRef& object);
    void showObject(const PLObjectRef& object);
    void hideObject(const PLObjectRef& object);
    void moveObject(const PLObjectRef& object, const platform::Point& by);
    void resizeObject(const PLObjectRef& object, int byMovingHandle, const platform::Point& toPoint);
    // The inverse of a resize: the handle that ended at the moved corner goes back to the
    // corner's first place, and the object takes back exactly the frame it had there (a
    // corner taken through a turn and back can miss it by a rounding error).
    void resizeObjectBack(
        const PLObjectRef& object, int handle, const platform::Point& corner, const platform::Rect& frame);
    void rotateObject(const PLObjectRef& object, qint64 newAngle);
    void straightenLines(const PLObjectRef& line, const platform::Point& newEndPt);
    // `toIndex` counts places before the object is taken out: 0 is the back, the array's
    // count the front.
    void changeOrderOfObject(const PLObjectRef& object, qsizetype toIndex);
    // A graph resized by a gesture rebuilds its paths, and its children keep their places
    // relative to its plot rectangle as it was before (`previousGraphRect`).
    void graphDidResize(PLGraphObject& graph, const platform::Rect& previousGraphRect);
    // Holds back the attribute announcements and the repaint areas of a bulk change (a
    // paste, a deletion, an undo) and makes one of each when the outermost batch ends.
    class AttributesAnnouncementBatch {
    public:
        explicit AttributesAnnouncementBatch(PLCanvasEditor& editor);
        ~AttributesAnnouncementBatch();
        AttributesAnnouncementBatch(const AttributesAnnouncementBatch&) = delete;
        AttributesAnnouncementBatch& operator=(const AttributesAnnouncementBatch&) = delete;

    private:
        PLCanvasEditor& editor_;
    };

    // Removes the hidden objects once the undo history that could show them is gone.
    void clearAllHideObjects() override;

    // --- Arrange ------------------------------------------------------------------------
    void bringToFront();
    void sendToBack();
    // Tag 0 turns left, any other tag right.
    void rotateLeft(int tag);
    // Tag 0 makes lines vertical, any other tag horizontal.
    void putLinesVertically(int tag);

    // --- Edit commands --------------------------------------------------------------------
    static constexpr double kDuplicateOffset = 15.0;
    void moveObjectsBy(const platform::Point& offset);
    // The Delete command (`delete:`): hides the selected objects.
    void deleteSelectedObjects();
    void selectAll();
    void duplicate();
    // The clipboard item of the selection; none when nothing is selected.
    std::unique_ptr<QMimeData> writeObjectsToPasteboard() const;
    // Adds the pasteboard's objects, text or picture at the point; false when nothing
    // could be read (every object has been deselected all the same).
    bool readObjectsFromPasteboard(const QMimeData* pasteboard, const platform::Point& drawPt, bool isCenter);
    platform::Rect rectForAllObjectsIncludeMargin(bool includeMargin) const;
    platform::Rect rectForSelectedObjectsWithMargin(bool withMargin) const;
    platform::Size sizeFromOneOfTheTwoRoutine() const;

    // --- New objects and the current tool --------------------------------------------------
    // The figure (tools 3 to 5) or line the drawing settings make in `frame`, with a new
    // identifier and the graph whose plot rectangle it meets as its owner.
    PLObjectRef newFigureObject(const platform::Rect& frame, qint64 tool) const;
    PLObjectRef newLineObject(const platform::Rect& frame, const platform::Point& startPt) const;
    // Adds a newly made object, selected, undoably.
    void addCreatedObject(const PLObjectRef& object);
    // Sets the current tool undoably, ends text editing when leaving the text tool and
    // deselects everything when taking it; announces the tool.
    void doChangeTool(qint64 tool);

    // --- The state of a gesture in progress, drawn by the view ----------------------------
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
    // The document's objects were replaced: what the gesture held of the old ones goes.
    void forgetObjects();
    // The object left the document.
    void forgetObject(const PLObjectRef& object) { fMarqueeObjects_.erase(object); }

    // --- Drawing settings for new objects (archived with the document) -------------------
    bool fIsDirect() const;
    void setFIsDirect(bool direct);
    qint64 fKindOfTool() const;
    void setFKindOfTool(qint64 tool);
    std::optional<platform::Color> fCurrentColor() const;
    void setFCurrentColor(const std::optional<platform::Color>& color);
    std::optional<platform::Font> fCurrentFont() const;
    // What a new or edited text takes: the current font and colour.
    platform::AttributedString::Attributes typingAttributes() const;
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

    // --- Attributes: the panels' changes and the undoable attribute primitives -------------
    // A value picked in the attributes panel becomes the current setting and goes to every
    // selected object that takes it; undo restores both and reports the old setting, redo
    // applies both again and reports the new one.
    void attributesColorChanged(const platform::Color& value);
    void attributesBGColorChanged(const platform::Color& value);
    void attributesLineWidthChanged(double value);
    void attributesArrowChanged(qint64 arrowType, qint64 arrowOnLine);
    void attributesLineTypeChanged(qint64 value);
    void attributesRoundRectChanged(qint64 value);
    // The default font preference changed: new texts take it.
    void fontAttrsChanged();
    void foreColorObject(const PLObjectRef& object, const platform::Color& newColor);
    void bGColorObject(const PLObjectRef& object, const std::optional<platform::Color>& newBGColor);
    void lineWidthObject(const PLObjectRef& object, double newLineWidth);
    void arrowObject(const PLObjectRef& object, qint64 newArrowType, qint64 newArrowOnLine);
    void lineTypeObject(const PLObjectRef& object, qint64 newLineType);
    void roundRectObject(const PLObjectRef& object, qint64 newRoundRect);
    void fontChangeObject(const PLObjectRef& object, const platform::Font& newFont);
    // Reports to the panels: one value ("sSelectedTool"; "sSelectedColor" and its five
    // twins), or every attribute of the single selected object (none: the current
    // settings) with its size, angle and the export size.
    void noteChangeToToolPaletteWithSpecifiedKey(const QString& key);
    void noteChangeToAttPalleteWithSpecifiedKey(const QString& key);
    void noteAttributesToAttPalette() override;

    // --- Graph building and child objects ---------------------------------------------
    // The plot request for a new graph: acted on only when it names this document.
    void makeObjects(const platform::Notification& notification);
    // Renews a graph of this canvas from the document's sources; the keys of the axes whose
    // scale did not change are removed from the dictionary.
    void renewObject(PLGraphObject* graph, QVariantMap& scaleDic);
    void renewObject(PLGraphObject* graph, PLScaleDictionary& scaleDic);
    static bool decisionOfScaleChangeOfObject(const PLGraphObject& graph, PLScaleDictionary& scale);
    void properGraphRect(platform::Rect& rect, bool isDoubleY, bool& isMulti, qint64 nGraph);
    void adjustDocumentToIncludeAllObjects();
    // Sets the legend and data-label mode (undoable: undo puts back the previous mode
    // and its children as they were).
    void regendOperationOfGraphObject(const std::shared_ptr<PLGraphObject>& graph, qint64 selectedMenuItem);
    // The mode item `tag` of the menu, on the selected graph.
    void showRegendsDataLabels(qint64 tag);
    // Before the graph-attributes panel runs on the selected graph: the undo history goes
    // (the panel's edits are not undoable) and only graphs stay selected.
    void prepareGraphAttributesPanel();
    void displayRegendObjectOfTarget(
        const std::shared_ptr<PLGraphObject>& target, qint64 indexOfPBlock) override;
    void displayTextObjectOfDataLabelOfTarget(
        const std::shared_ptr<PLGraphObject>& target, qint64 indexOfPBlock) override;
    void displayTextObjectOfRegressCoeffOfTarget(
        const std::shared_ptr<PLGraphObject>& target, qint64 indexOfPBlock) override;
    void displayExpPartObjectOfTarget(const std::shared_ptr<PLGraphObject>& target, qint64 axis) override;
    void displayTextObjectOfOthersOfTarget(
        const std::shared_ptr<PLGraphObject>& target, qint64 optionCode, const QString& str);
    void displayTextObjectOfScatterLabelOfTarget(
        const std::shared_ptr<PLGraphObject>& target, qint64 indexOfPBlock) override;
    void displayTextObjectOfBarLabelOfTarget(
        const std::shared_ptr<PLGraphObject>& target, qint64 indexOfPBlock) override;
    void moveLegendObjectOfTarget(
        const std::shared_ptr<PLGraphObject>& target, qint64 indexOfPBlock) override;
    void moveTextObjectOfDataLabelOfTarget(
        const std::shared_ptr<PLGraphObject>& target, qint64 indexOfPBlock) override;
    void moveTextObjectOfRegressCoeffOfTarget(
        const std::shared_ptr<PLGraphObject>& target, qint64 indexOfPBlock) override;
    void moveTextObjectOfSCLabelOfTarget(
        const std::shared_ptr<PLGraphObject>& target, qint64 indexOfPBlock) override;
    void moveTextObjectOfBarLabelOfTarget(
        const std::shared_ptr<PLGraphObject>& target, qint64 indexOfPBlock) override;
    platform::Point regendFollowedPointOfTarget(
        const std::shared_ptr<PLGraphObject>& target, qint64 indexOfPBlock);

    // --- What graph building asks of its canvas ------------------------------------------
    PLCanvasSettings drawingSettings() const override;
    void closeTextEditing() override;
    void removeAllUndoActions() override;
    void registerUndo(std::function<void(PLBuildingCanvas&)> inverse) override;
    platform::Rect canvasFrame() const override;
    void setDrawArea(const platform::Size& size) override;

signals:
    // The current tool changed (doChangeTool).
    void toolDidChange(qint64 tool);
    // The attributes of the selection may have changed: the panels read them anew.
    // `selectionChanged` is true after a select or deselect, when the font panel follows
    // the selection's font.
    void attributesDidChange(bool selectionChanged);

private:
    PLObjectArray& objects() const;
    PLCanvasSettings& settings() const;
    qsizetype indexOfObject(const PLObject* object) const;
    void addObjectsAtHome(PLObjectArray copies, const platform::Point& offset);
    // attributesDidChange, or its holding while a batch runs.
    void announceAttributesChange(bool selectionChanged);
    // Registers the undo of a change of drawing settings: it puts the old settings back
    // (`back`), reports the setting `key` to the attributes panel, and registers the same
    // with the new settings (`forth`) as the redo.
    void registerSettingInverse(const QString& key, std::function<void(PLCanvasEditor&)> back,
        std::function<void(PLCanvasEditor&)> forth);

    PloriaDoc* document_;
    PLCanvasHost& host_;
    platform::Rect fMarqueeRect_;
    platform::Point fDownPt_;
    platform::Point fCurrentPt_;
    PLObjectSet fMarqueeObjects_;
    bool fHandlesHidden_ = false;
    int fAnnouncementHolds_ = 0;
    std::optional<bool> fHeldAnnouncement_;
    std::optional<platform::Rect> fHeldRepaint_;
    std::optional<platform::Rect> fHeldMarks_;
};
