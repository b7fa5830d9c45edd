// In-place text editing on the canvas: the start and end of editing an existing or a new
// text, each undoable by its opposite. The editing always acts on the text being edited,
// whatever else is selected. The inverses run through the editor, which lives exactly as
// long as this view.
#include "document/widgets/PLGraphView.h"

#include "document/PloriaDoc.h"
#include "document/widgets/PLTextView.h"
#include "graph/objects/PLTextObject.h"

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
    textView->setFNowEditing(true);
    textView->setFocus(Qt::OtherFocusReason);
    setNeedsDisplayInRect(r.insetBy(-2, -2));
}

void PLGraphView::startTEModeCreatingTextObjectInRect(const Rect& rect)
{
    if (fEditingObject_)
        closeTextEditing();
    editor_->registerInverse([this, rect](PLCanvasEditor&) { closeTEModeAndDeleteTextObjectInRect(rect); });
    const platform::AttributedString::Attributes typing = editor_->typingAttributes();
    auto text = std::make_shared<PLTextObject>(PLSign::kText, editor_->assignProperObjectId(),
        editor_->tellGraphMotherIdContainingRect(rect), 0, 0, editor_->fBackGroundColor(), rect, QString(),
        typing.font, typing.color, true, false);
    text->setFSelectState(PLSelectState::kSelected);
    text->setFIsInvisible(true);
    ownerDocument().mutableObjectArray().push_back(text);
    PLTextView* textView = sharedEditor();
    textView->attachToTextObject(*text, rect, typing, false);
    fEditingObject_ = text;
    textView->setFNowEditing(true);
    textView->setFocus(Qt::OtherFocusReason);
    setNeedsDisplayInRect(rect.insetBy(-2, -2));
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
    setNeedsDisplayInRect(r.insetBy(-2, -2));
}

void PLGraphView::closeTEModeAndDeleteTextObjectInRect(const Rect& rect)
{
    editor_->registerInverse([this, rect](PLCanvasEditor&) { startTEModeCreatingTextObjectInRect(rect); });
    const PLObjectRef object = fEditingObject_;
    finishEditor();
    if (object) {
        editor_->invalObject(object);
        std::erase(ownerDocument().mutableObjectArray(), object);
        editor_->forgetObject(object);
    }
    fEditingObject_.reset();
    setNeedsDisplayInRect(rect.insetBy(-2, -2));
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

void PLGraphView::textDidChange()
{
    if (fEditingObject_)
        update();
}
