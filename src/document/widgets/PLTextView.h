// The canvas's one in-place text editor. While a text object is edited the editor lies
// over it and works on that object's own text: every change is written straight back
// into the object's text storage. The box grows with the text up to 2048 points and never
// gets narrower than the widest it has been. Typing is undone in the document's history
// with every other change (the canvas records it), so Undo and Redo are the canvas's even
// while the editor has the focus.
#pragma once

#include "platform/widgets/ActionTarget.h"
#include "platform/drawing/AttributedString.h"
#include "platform/drawing/Geometry.h"

#include <QTextEdit>

class PLTextObject;

class PLTextView : public QTextEdit, public platform::ActionTarget {
    Q_OBJECT
public:
    // The limit of the text container, both ways.
    static constexpr double kMaxExtent = 2048.0;

    explicit PLTextView(QWidget* parent = nullptr);
    ~PLTextView() override;

    bool fNowEditing() const { return fNowEditing_; }
    void setFNowEditing(bool editing) { fNowEditing_ = editing; }

    // Attaches the editor to `object`'s text, in the canvas frame `frame` (which is also
    // its minimum size); an empty text is typed in `typingAttributes`. The caret goes to
    // the end or to the start of the text.
    void attachToTextObject(PLTextObject& object, const platform::Rect& frame,
        const platform::AttributedString::Attributes& typingAttributes, bool caretAtEnd);
    // Stops writing into the object; the editor keeps no text of its own afterwards.
    void detachFromTextObject();
    PLTextObject* attachedObject() const { return object_; }
    // Shows the attached object's text anew after it was set from outside (an undo of
    // typing), the caret at its end; announces no change.
    void reloadFromObject();

    // The frame in canvas coordinates (the canvas draws one point per pixel).
    platform::Rect frameRect() const;
    // Applies a font or a colour to the selection, or to what is typed next.
    void setFontOfSelection(const platform::Font& font);
    void setColorOfSelection(const platform::Color& color);

    // The editor's text as the object stores it, and the reverse.
    platform::AttributedString attributedText() const;

    bool respondsToAction(const QString& id) const override;
    bool validateAction(const QString& id, QAction& action) override;
    void performAction(const QString& id, QAction& action) override;

signals:
    // The text changed while an object is edited; the canvas redraws.
    void textDidChange();

protected:
    // Leaves the Undo and Redo keys to the application's commands.
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Pasted material arrives as plain text in the typing attributes: outside markup is
    // never interpreted.
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void setAttributedText(const platform::AttributedString& text);
    QTextCharFormat formatOf(const platform::AttributedString::Attributes& attributes) const;
    platform::AttributedString::Attributes attributesOf(const QTextCharFormat& format) const;
    void contentsDidChange();
    void growToText();

    bool fNowEditing_ = false;
    PLTextObject* object_ = nullptr;
    platform::Rect frame_;
    platform::AttributedString::Attributes typingAttributes_;
    bool loading_ = false;
};
