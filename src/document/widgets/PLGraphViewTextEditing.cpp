// In-place text editing on the canvas: the start and end of editing an existing or a new
// text, each undoable by its opposite, and the typing, recorded in the same history. The
// editing always acts on the text being edited, whatever else is selected. The inverses
// run through the editor, which lives exactly as long as this view.
#include "document/widgets/PLGraphView.h"

#include "document/PloriaDoc.h"
#include "document/widgets/PLTextView.h"
#include "graph/objects/PLTextObject.h"
#include "platform/document/UndoManager.h"

#include <algorithm>

using platform::Point;
using platform::Rect;

PLTextView* PLGraphView::sharedEditor()
{
    if (!fSharedEditor_) {
        fSharedEditor_ = new PLTextView(this);
        connect(fSharedEditor_, &PLTextView::textDidChange, this, &PLGraphView::textDidChange);
    }
    return fSharedEditor_;
}

void PLGraphView::textEditingExistObject(const PLObjectRef& text)
{
    startTEModeWithObject(text);
}

void PLGraphView::startTEModeWithObject(const PLObjectRef& object)
{
    auto* text = dynamic_cast<PLTextObject*>(object.get());
    if (!text)
        return;
    // One text is edited at a time.
    if (fEditingObject_ && fEditingObject_ != object)
        closeTextEditing();
    editor_->registerInverse([this, object](PLCanvasEditor&) { closeTEModeWithObject(object); });
    const Rect r = text->fObjectRect();
    text->setFSelectState(PLSelectState::kSelected);
    text->setFIsInvisible(true);
    editor_->invalObject(object);
    PLTextView* textView = sharedEditor();
    textView->attachToTextObject(*text, r, editor_->typingAttributes(), true);
    fEditingObject_ = object;
    startTypingRecord(*text);
    textView->setFNowEditing(true);
    textView->setFocus(Qt::OtherFocusReason);
    setNeedsDisplayOfMarksInRect(r.insetBy(-2, -2));
}

void PLGraphView::startTEModeCreatingTextObjectInRect(const Rect& rect)
{
    if (fEditingObject_)
        closeTextEditing();
    const platform::AttributedString::Attributes typing = editor_->typingAttributes();
    startTEModeAddingTextObject(
        std::make_shared<PLTextObject>(PLSign::kText, editor_->assignProperObjectId(),
            editor_->tellGraphMotherIdContainingRect(rect), 0, 0, editor_->fBackGroundColor(), rect,
            QString(), typing.font, typing.color, true, false),
        rect, qsizetype(ownerDocument().fObjectArray().size()));
}

void PLGraphView::startTEModeAddingTextObject(const PLObjectRef& object, const Rect& rect, qsizetype atIndex)
{
    auto* text = dynamic_cast<PLTextObject*>(object.get());
    if (!text)
        return;
    if (fEditingObject_ && fEditingObject_ != object)
        closeTextEditing();
    editor_->registerInverse([this, rect](PLCanvasEditor&) { closeTEModeAndDeleteTextObjectInRect(rect); });
    text->setFSelectState(PLSelectState::kSelected);
    text->setFIsInvisible(true);
    PLObjectArray& array = ownerDocument().mutableObjectArray();
    if (std::find(array.begin(), array.end(), object) == array.end())
        array.insert(array.begin() + std::clamp<qsizetype>(atIndex, 0, qsizetype(array.size())), object);
    PLTextView* textView = sharedEditor();
    textView->attachToTextObject(*text, rect, editor_->typingAttributes(), false);
    fEditingObject_ = object;
    startTypingRecord(*text);
    textView->setFNowEditing(true);
    textView->setFocus(Qt::OtherFocusReason);
    setNeedsDisplayOfMarksInRect(rect.insetBy(-2, -2));
}

bool PLGraphView::closeTextEditing()
{
    const PLObjectRef object = fEditingObject_;
    auto* text = dynamic_cast<PLTextObject*>(object.get());
    if (!text || !fSharedEditor_)
        return false;
    QTextCursor cursor = fSharedEditor_->textCursor();
    cursor.clearSelection();
    cursor.setPosition(0);
    fSharedEditor_->setTextCursor(cursor);
    const Rect r = fSharedEditor_->frameRect();
    if (fSharedEditor_->document()->isEmpty()) {
        closeTEModeAndDeleteTextObjectInRect(r);
    } else {
        text->setCurrentFont(std::nullopt);
        closeTEModeWithObject(object);
    }
    return true;
}

void PLGraphView::closeTEModeWithObject(const PLObjectRef& object)
{
    auto* text = dynamic_cast<PLTextObject*>(object.get());
    if (!text)
        return;
    editor_->registerInverse([this, object](PLCanvasEditor&) { startTEModeWithObject(object); });
    const Rect r = fSharedEditor_ ? fSharedEditor_->frameRect() : text->fObjectRect();
    if (fSharedEditor_ && fSharedEditor_->attachedObject() == text)
        finishEditor();
    text->setFSelectState(PLSelectState::kNotSelected);
    text->setFIsInvisible(false);
    editor_->invalObject(object);
    if (fEditingObject_ == object)
        fEditingObject_.reset();
    setNeedsDisplayOfMarksInRect(r.insetBy(-2, -2));
}

void PLGraphView::closeTEModeAndDeleteTextObjectInRect(const Rect& rect)
{
    const PLObjectRef object = fEditingObject_;
    // Without an edited text there is nothing to remove, and nothing for an undo to do.
    if (!object)
        return;
    // The undo brings back this very object at its place in the stacking, so the steps
    // around it that name it (its typing, its editing) still find it as it was.
    PLObjectArray& array = ownerDocument().mutableObjectArray();
    const qsizetype index = std::find(array.begin(), array.end(), object) - array.begin();
    editor_->registerInverse(
        [this, object, rect, index](PLCanvasEditor&) { startTEModeAddingTextObject(object, rect, index); });
    finishEditor();
    editor_->invalObject(object);
    std::erase(array, object);
    editor_->forgetObject(object);
    fEditingObject_.reset();
    setNeedsDisplayOfMarksInRect(rect.insetBy(-2, -2));
}

void PLGraphView::finishEditor()
{
    if (!fSharedEditor_)
        return;
    const bool hadFocus = fSharedEditor_->hasFocus();
    fSharedEditor_->detachFromTextObject();
    fSharedEditor_->setFNowEditing(false);
    if (hadFocus)
        setFocus(Qt::OtherFocusReason);
}

void PLGraphView::startTypingRecord(const PLTextObject& text)
{
    fTypedText_ = text.fTextStorage();
    fTypingGeneration_.reset();
}

void PLGraphView::textDidChange()
{
    auto* text = dynamic_cast<PLTextObject*>(fEditingObject_.get());
    if (!text)
        return;
    // A run of typing with nothing else done in between is one step, whose undo gives back
    // the text as it was before the run.
    const platform::UndoManager& history = editor_->undoManager();
    if (fTypingGeneration_ != history.historyGeneration()) {
        editor_->registerInverse([this, object = fEditingObject_, before = fTypedText_](
                                     PLCanvasEditor&) { restoreTextOfObject(object, before); });
        fTypingGeneration_ = history.historyGeneration();
    }
    fTypedText_ = text->fTextStorage();
    repaintArea();
}

void PLGraphView::restoreTextOfObject(const PLObjectRef& object, const platform::AttributedString& string)
{
    auto* text = dynamic_cast<PLTextObject*>(object.get());
    if (!text)
        return;
    editor_->registerInverse(
        [this, object, now = text->fTextStorage()](PLCanvasEditor&) { restoreTextOfObject(object, now); });
    editor_->invalObject(object);
    text->setFTextStorage(string);
    if (fSharedEditor_ && fSharedEditor_->attachedObject() == text) {
        fSharedEditor_->reloadFromObject();
        startTypingRecord(*text);
    } else {
        // Fitted to the text it shows again, as ending the editing fits it.
        text->setCurrentFont(std::nullopt);
    }
    editor_->invalObject(object);
    repaintArea();
}
