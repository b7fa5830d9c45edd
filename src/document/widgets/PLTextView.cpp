// The in-place editor: its set-up, the conversion between the editor's document and a
// text object's attributed text, the growing box and the edit commands it takes.
#include "document/widgets/PLTextView.h"

#include "document/widgets/PLCanvasActions.h"
#include "document/widgets/PLGraphView.h"
#include "graph/objects/PLTextObject.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

using platform::AttributedString;

namespace {

// The archived font and colour ride along in every character format, so the text
// written back names exactly the fonts and colours it was given.
constexpr int kFontNameProperty = QTextFormat::UserProperty + 1;
constexpr int kFontSizeProperty = QTextFormat::UserProperty + 2;
constexpr int kColorProperty = QTextFormat::UserProperty + 3;

} // namespace

PLTextView::PLTextView(QWidget* parent)
    : QTextEdit(parent)
{
    setGeometry(0, 0, 1, 1);
    setFrameStyle(QFrame::NoFrame);
    setLineWrapMode(QTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAcceptRichText(false);
    // The editor keeps no history of its own: the canvas records the typing in the
    // document's, so no step is lost when the editing ends or the box is undone.
    setUndoRedoEnabled(false);
    setAutoFillBackground(true);
    setMaximumSize(int(kMaxExtent), int(kMaxExtent));
    document()->setDocumentMargin(0);
    setFocusPolicy(Qt::StrongFocus);
    hide();
    connect(document(), &QTextDocument::contentsChanged, this, &PLTextView::contentsDidChange);
}

PLTextView::~PLTextView() = default;

QTextCharFormat PLTextView::formatOf(const AttributedString::Attributes& attributes) const
{
    QTextCharFormat format;
    // The family the object draws with, at one point per pixel whatever the screen's
    // resolution, since the canvas shows one point per pixel.
    QFont font = attributes.font.qfont();
    font.setFamily(attributes.font.resolvedFamily());
    font.setPointSizeF(attributes.font.pointSize() * 72.0 / std::max(1, logicalDpiY()));
    format.setFont(font);
    format.setForeground(attributes.color.toQColor());
    format.setProperty(kFontNameProperty, attributes.font.fontName());
    format.setProperty(kFontSizeProperty, attributes.font.pointSize());
    format.setProperty(kColorProperty, QVariant::fromValue(attributes.color));
    return format;
}

AttributedString::Attributes PLTextView::attributesOf(const QTextCharFormat& format) const
{
    AttributedString::Attributes attributes = typingAttributes_;
    if (format.hasProperty(kFontNameProperty))
        attributes.font = platform::Font(
            format.stringProperty(kFontNameProperty), format.doubleProperty(kFontSizeProperty));
    const QVariant color = format.property(kColorProperty);
    if (color.canConvert<platform::Color>())
        attributes.color = color.value<platform::Color>();
    return attributes;
}

void PLTextView::setAttributedText(const AttributedString& text)
{
    loading_ = true;
    QTextDocument* doc = document();
    doc->clear();
    QTextCursor cursor(doc);
    cursor.setCharFormat(formatOf(typingAttributes_));
    qsizetype start = 0;
    for (const AttributedString::Run& run : text.runs()) {
        QString part = text.string().mid(start, run.length);
        // Line breaks become paragraph breaks, which is how the document holds them.
        part.replace(u'\n', QChar::ParagraphSeparator);
        cursor.insertText(part, formatOf(run.attributes));
        start += run.length;
    }
    setCurrentCharFormat(
        formatOf(text.isEmpty() ? typingAttributes_ : text.attributesAtIndex(text.length() - 1)));
    doc->clearUndoRedoStacks();
    doc->setModified(false);
    loading_ = false;
}

AttributedString PLTextView::attributedText() const
{
    AttributedString text;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        AttributedString::Attributes last = attributesOf(block.charFormat());
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            last = attributesOf(fragment.charFormat());
            text.append(fragment.text(), last);
        }
        if (block.next().isValid())
            text.append(QStringLiteral("\n"), last);
    }
    return text;
}

void PLTextView::attachToTextObject(PLTextObject& object, const platform::Rect& frame,
    const AttributedString::Attributes& typingAttributes, bool caretAtEnd)
{
    object_ = nullptr;
    typingAttributes_ = typingAttributes;
    const int w = std::clamp(int(std::ceil(frame.width())), 1, int(kMaxExtent));
    const int h = std::clamp(int(std::ceil(frame.height())), 1, int(kMaxExtent));
    frame_ = frame;
    setMinimumSize(w, h);
    setGeometry(int(std::lround(frame.x())), int(std::lround(frame.y())), w, h);
    setAttributedText(object.fTextStorage());
    object_ = &object;
    QTextCursor cursor(document());
    cursor.movePosition(caretAtEnd ? QTextCursor::End : QTextCursor::Start);
    setTextCursor(cursor);
    growToText();
    show();
}

void PLTextView::reloadFromObject()
{
    if (!object_)
        return;
    setAttributedText(object_->fTextStorage());
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    setTextCursor(cursor);
    growToText();
}

void PLTextView::detachFromTextObject()
{
    object_ = nullptr;
    hide();
    loading_ = true;
    document()->clear();
    document()->clearUndoRedoStacks();
    loading_ = false;
    setMinimumSize(1, 1);
}

platform::Rect PLTextView::frameRect() const
{
    // The widget measures whole pixels; the frame keeps the fractions it was given until
    // the box grows beyond them.
    const QRect g = geometry();
    const double w = g.width() > std::ceil(frame_.width()) ? g.width() : frame_.width();
    const double h = g.height() > std::ceil(frame_.height()) ? g.height() : frame_.height();
    return platform::Rect(frame_.x(), frame_.y(), w, h);
}

void PLTextView::setFontOfSelection(const platform::Font& font)
{
    AttributedString::Attributes attributes = attributesOf(currentCharFormat());
    attributes.font = font;
    const QTextCharFormat format = formatOf(attributes);
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection())
        cursor.mergeCharFormat(format);
    mergeCurrentCharFormat(format);
    typingAttributes_.font = font;
}

void PLTextView::setColorOfSelection(const platform::Color& color)
{
    AttributedString::Attributes attributes = attributesOf(currentCharFormat());
    attributes.color = color;
    const QTextCharFormat format = formatOf(attributes);
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection())
        cursor.mergeCharFormat(format);
    mergeCurrentCharFormat(format);
    typingAttributes_.color = color;
}

void PLTextView::contentsDidChange()
{
    if (loading_ || !object_)
        return;
    object_->setFTextStorage(attributedText());
    growToText();
    emit textDidChange();
}

void PLTextView::growToText()
{
    QTextDocument* doc = document();
    const QSizeF used = doc->documentLayout()->documentSize();
    const int cursorRoom = cursorWidth() + 1;
    const int w = std::clamp(int(std::ceil(doc->idealWidth())) + cursorRoom, minimumWidth(), int(kMaxExtent));
    const int h = std::clamp(int(std::ceil(used.height())), minimumHeight(), int(kMaxExtent));
    if (w != width() || h != height())
        resize(w, h);
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
}

bool PLTextView::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)) {
            event->ignore();
            return true;
        }
    }
    return QTextEdit::event(event);
}

void PLTextView::keyPressEvent(QKeyEvent* event)
{
    // The box keeps the widest width it reached while the text is edited.
    if (fNowEditing_ && width() > minimumWidth()) {
        setMinimumWidth(width());
        if (auto* canvas = qobject_cast<PLGraphView*>(parentWidget()))
            canvas->setNeedsDisplay();
        else if (parentWidget())
            parentWidget()->update();
    }
    QTextEdit::keyPressEvent(event);
}

bool PLTextView::canInsertFromMimeData(const QMimeData* source) const
{
    return source && source->hasText();
}

void PLTextView::insertFromMimeData(const QMimeData* source)
{
    if (!source || !source->hasText())
        return;
    QTextCursor cursor = textCursor();
    cursor.insertText(source->text(), currentCharFormat());
    setTextCursor(cursor);
}

bool PLTextView::respondsToAction(const QString& id) const
{
    using namespace PLCanvasAction;
    return id == kCut || id == kCopy || id == kPaste || id == kDelete || id == kSelectAll;
}

bool PLTextView::validateAction(const QString& id, QAction&)
{
    using namespace PLCanvasAction;
    if (id == kCut || id == kCopy || id == kDelete)
        return textCursor().hasSelection();
    if (id == kPaste)
        return canPaste();
    return id == kSelectAll;
}

void PLTextView::performAction(const QString& id, QAction&)
{
    using namespace PLCanvasAction;
    if (id == kCut)
        cut();
    else if (id == kCopy)
        copy();
    else if (id == kPaste)
        paste();
    else if (id == kDelete)
        textCursor().removeSelectedText();
    else if (id == kSelectAll)
        selectAll();
}
