// In-place text editing on the canvas: the text tool's click, the sizing of a new box,
// and the start and end of editing, each undoable by its opposite. The editing always
// acts on the text being edited, whatever else is selected.
#include "document/widgets/PLGraphView.h"

#include "document/editing/PLGestureGeometry.h"
#include "graph/objects/PLTextObject.h"
#include "document/widgets/PLTextView.h"
#include "document/editing/PLToolKind.h"
#include "document/PloriaDoc.h"
#include "platform/document/UndoManager.h"

#include <QPointer>

using platform::Point;
using platform::Rect;

namespace {

template <typename Call> void registerInverse(PLGraphView& view, Call call)
{
    view.undoManager().registerUndo([guard = QPointer<PLGraphView>(&view), call] {
        if (guard)
            call(*guard);
    });
}

platform::AttributedString::Attributes typingAttributesOf(const PLGraphView& view)
{
    return { view.fCurrentFont().value_or(platform::Font()),
        view.fCurrentColor().value_or(platform::Color::blackColor()) };
}

} // namespace

PLTextView* PLGraphView::sharedEditor()
{
    if (!fSharedEditor_) {
        fSharedEditor_ = new PLTextView(this);
        connect(fSharedEditor_, &PLTextView::textDidChange, this, &PLGraphView::textDidChange);
    }
    return fSharedEditor_;
}

void PLGraphView::clickContentsInTEModeWithEvent(const PLPointerDown& event)
{
    const PLObjectRef object = objectUnderPoint(event.location);
    if (object && object->fSelectState() == PLSelectState::kSelected)
        return;
    closeTextEditing();
    if (object && object->textEditAvailable()) {
        textEditingExistObject(object);
        return;
    }
    startTextEditingWithDownPt(event.location);
}

void PLGraphView::textEditingExistObject(const PLObjectRef& text)
{
    startTEModeWithObject(text);
}

void PLGraphView::startTextEditingWithDownPt(const Point& point)
{
    startTextBoxGesture(point, fCurrentFont().value_or(platform::Font()).lineHeight());
}

void PLGraphView::startTEModeWithObject(const PLObjectRef& object)
{
    auto* text = dynamic_cast<PLTextObject*>(object.get());
    if (!text)
        return;
    // One text is edited at a time.
    if (fEditingObject_ && fEditingObject_ != object)
        closeTextEditing();
    registerInverse(*this, [object](PLGraphView& view) { view.closeTEModeWithObject(object); });
    const Rect r = text->fObjectRect();
    text->setFSelectState(PLSelectState::kSelected);
    text->setFIsInvisible(true);
    invalObject(object);
    PLTextView* editor = sharedEditor();
    editor->attachToTextObject(*text, r, typingAttributesOf(*this), true);
    fEditingObject_ = object;
    editor->setFNowEditing(true);
    editor->setFocus(Qt::OtherFocusReason);
    setNeedsDisplayInRect(r.insetBy(-2, -2));
}

void PLGraphView::startTEModeCreatingTextObjectInRect(const Rect& rect)
{
    if (fEditingObject_)
        closeTextEditing();
    registerInverse(*this, [rect](PLGraphView& view) { view.closeTEModeAndDeleteTextObjectInRect(rect); });
    const platform::AttributedString::Attributes typing = typingAttributesOf(*this);
    auto text = std::make_shared<PLTextObject>(PLSign::kText, assignProperObjectId(),
        tellGraphMotherIdContainingRect(rect), 0, 0, fBackGroundColor(), rect, QString(), typing.font,
        typing.color, true, false);
    text->setFSelectState(PLSelectState::kSelected);
    text->setFIsInvisible(true);
    objects().push_back(text);
    PLTextView* editor = sharedEditor();
    editor->attachToTextObject(*text, rect, typing, false);
    fEditingObject_ = text;
    editor->setFNowEditing(true);
    editor->setFocus(Qt::OtherFocusReason);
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
    registerInverse(*this, [object](PLGraphView& view) { view.startTEModeWithObject(object); });
    const Rect r = fSharedEditor_ ? fSharedEditor_->frameRect() : text->fObjectRect();
    if (fSharedEditor_ && fSharedEditor_->attachedObject() == text)
        finishEditor();
    text->setFSelectState(PLSelectState::kNotSelected);
    text->setFIsInvisible(false);
    invalObject(object);
    if (fEditingObject_ == object)
        fEditingObject_.reset();
    setNeedsDisplayInRect(r.insetBy(-2, -2));
}

void PLGraphView::closeTEModeAndDeleteTextObjectInRect(const Rect& rect)
{
    registerInverse(*this, [rect](PLGraphView& view) { view.startTEModeCreatingTextObjectInRect(rect); });
    const PLObjectRef object = fEditingObject_;
    finishEditor();
    if (object) {
        invalObject(object);
        std::erase(objects(), object);
        fMarqueeObjects_.erase(object);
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
