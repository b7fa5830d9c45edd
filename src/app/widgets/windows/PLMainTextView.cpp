// The text view's font, paste and drop filter and keypad handling.
#include "app/widgets/windows/PLMainTextView.h"

#include "app/widgets/windows/PLFontInfoField.h"
#include "app/widgets/windows/PLToolPalleteView.h"
#include "language/datasource/PLDataSource.h"
#include "platform/runtime/NotificationCenter.h"
#include "shared/PLPrefModel.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>

PLMainTextView::PLMainTextView(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setFont(preferredFont());
    auto& center = platform::NotificationCenter::defaultCenter();
    for (const QString& name :
        { EVPushFuncKeyNotification, EVPushDelKeyNotification, EVPushReturnNotification })
        center.addObserver(
            this, name, nullptr, [this](const platform::Notification& note) { keypadNote(note); });
}

PLMainTextView::~PLMainTextView()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

bool PLMainTextView::event(QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool control = key->modifiers().testFlag(Qt::ControlModifier);
        if (control && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
            const bool back = key->key() == Qt::Key_Backtab || key->modifiers().testFlag(Qt::ShiftModifier);
            // The text edit's own refusal to move the focus holds for plain Tab only.
            QWidget::focusNextPrevChild(!back);
            return true;
        }
    }
    return QPlainTextEdit::event(event);
}

void PLMainTextView::setFontInfoField(PLFontInfoField* field)
{
    fontInfoField_ = field;
    if (fontInfoField_)
        fontInfoField_->showFont(font());
}

QFont PLMainTextView::preferredFont()
{
    const PLFontSpec stored = gPrefs ? gPrefs->prefsFontForKey(PLMainEditingFieldDefaultFontKey)
                                     : PLFontSpec::userFixedPitchFont(11.0);
    QFont font = stored.toQFont();
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

void PLMainTextView::changeFont(const QFont& chosen)
{
    QFont font(chosen.family());
    font.setPointSizeF(chosen.pointSizeF() > 0 ? chosen.pointSizeF() : 11.0);
    setFont(font);
    // Character formats set by earlier pastes would keep their own fonts.
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    QTextCharFormat format;
    format.setFont(font);
    all.mergeCharFormat(format);
    if (fontInfoField_)
        fontInfoField_->showFont(font);
    if (gPrefs)
        gPrefs->setPrefsFont(
            PLFontSpec { font.family(), font.pointSizeF() }, PLMainEditingFieldDefaultFontKey);
}

QString PLMainTextView::sourceFilterText(const QMimeData* mime) const
{
    const int slot = currentSlot_ ? currentSlot_() : 0;
    if (!mime || slot == 3 || !gPrefs)
        return QString();
    if (!gPrefs->prefsBoolForKey(PLSourceTabConversionKey)
        && !gPrefs->prefsBoolForKey(PLSourceNBSPConversionKey)
        && !gPrefs->prefsBoolForKey(PLSourceRemoveComma))
        return QString();
    if (!mime->hasText())
        return QString();
    return PLDataSource::returnProcessForStr(mime->text());
}

void PLMainTextView::insertFromMimeData(const QMimeData* source)
{
    // Cleaned on a copy: the clipboard and the drag keep everything they held.
    const QString cleaned = sourceFilterText(source);
    if (cleaned.isNull()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QMimeData copy;
    copy.setText(cleaned);
    QPlainTextEdit::insertFromMimeData(&copy);
}

bool PLMainTextView::takesKeypad() const
{
    return window()->isActiveWindow() && hasFocus() && !isReadOnly();
}

void PLMainTextView::keypadNote(const platform::Notification& note)
{
    if (!takesKeypad())
        return;
    QTextCursor cursor = textCursor();
    if (note.name == EVPushFuncKeyNotification) {
        const auto* keypad = static_cast<const PLToolPalleteView*>(note.object);
        if (!keypad)
            return;
        cursor.insertText(keypad->selectedKeyString());
        const int target
            = std::clamp(cursor.position() + keypad->backSpace(), 0, int(document()->characterCount()) - 1);
        cursor.setPosition(target);
    } else if (note.name == EVPushDelKeyNotification) {
        if (!cursor.hasSelection())
            cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    } else if (note.name == EVPushReturnNotification) {
        cursor.insertText(QStringLiteral("\n"));
    }
    setTextCursor(cursor);
}
