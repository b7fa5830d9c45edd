// The text view's font, paste and drop filter and keypad handling.
#include "app/widgets/windows/PLMainTextView.h"

#include "app/widgets/windows/PLFontInfoField.h"
#include "app/widgets/windows/PLToolPalleteView.h"
#include "language/datasource/PLDataSource.h"
#include "platform/runtime/NotificationCenter.h"
#include "shared/PLPrefModel.h"

#include "platform/runtime/Progress.h"
#include <QKeyEvent>

#include <QElapsedTimer>
#include <QMimeData>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTimer>

#include <algorithm>

namespace {

// The position of the line end that closes the `lines`-th line from `from` (1 or more), or
// the end of the text. A piece after the first starts on the line end of the line before.
qsizetype afterLines(QStringView text, qsizetype from, qsizetype lines)
{
    qsizetype at = from < text.size() && text[from] == u'\n' ? from + 1 : from;
    for (qsizetype i = 1;; ++i) {
        const qsizetype end = text.indexOf(u'\n', at);
        if (end < 0)
            return text.size();
        if (i >= lines)
            return end;
        at = end + 1;
    }
}

// Lines a step adds between looks at the clock.
constexpr qsizetype kLinesPerLook = 500;

} // namespace

PLMainTextView::PLMainTextView(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setFont(preferredFont());
    fillTimer_ = new QTimer(this);
    fillTimer_->setInterval(0);
    connect(fillTimer_, &QTimer::timeout, this, [this] {
        // Long work that lets the event loop turn (the check of the text being shown) goes
        // first: a step here would add its own time to the time the loop waits for a turn.
        if (!platform::progressWatched())
            fillStep(kStepMs);
    });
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

void PLMainTextView::showText(QStringView text)
{
    showText(text.toString(), text.size());
}

void PLMainTextView::showText(const QString& text, qsizetype length)
{
    stopFilling();
    const QSignalBlocker block(this);
    fill_ = text;
    fillEnd_ = std::clamp<qsizetype>(length, 0, text.size());
    fillPos_ = afterLines(filled(), 0, kFirstLines);
    setPlainText(fill_.left(fillPos_));
    if (!isFilling()) {
        fill_.clear();
        fillEnd_ = 0;
        fillPos_ = 0;
        return;
    }
    setReadOnly(true);
    // The steps must not become edits the user could undo.
    document()->setUndoRedoEnabled(false);
    fillTimer_->start();
}

bool PLMainTextView::shows(QStringView text) const
{
    if (isFilling())
        return filled() == text;
    return document()->characterCount() - 1 == text.size() && toPlainText() == text;
}

qsizetype PLMainTextView::wholeLength() const
{
    // A plain text's document holds one character more than the text: the last block's end.
    return isFilling() ? fillEnd_ : document()->characterCount() - 1;
}

QString PLMainTextView::wholeText() const
{
    return isFilling() ? filled().toString() : toPlainText();
}

void PLMainTextView::fillStep(qint64 budgetMs)
{
    if (!isFilling()) {
        stopFilling();
        return;
    }
    const QSignalBlocker block(this);
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    QElapsedTimer clock;
    clock.start();
    do {
        // Each piece starts with the line end before its first line, so the document
        // always holds whole lines of the text.
        const qsizetype to = afterLines(filled(), fillPos_, kLinesPerLook);
        end.insertText(fill_.mid(fillPos_, to - fillPos_));
        fillPos_ = to;
    } while (isFilling() && clock.elapsed() < budgetMs);
    if (!isFilling())
        stopFilling();
}

bool PLMainTextView::finishFilling()
{
    if (!isFilling())
        return true;
    const platform::ProgressScope scope(progressMonitor_);
    while (isFilling()) {
        if (!platform::reportProgress(double(fillPos_) / double(fillEnd_)))
            return false;
        fillStep(kStepMs);
    }
    return true;
}

void PLMainTextView::stopFilling()
{
    fillTimer_->stop();
    const bool was = !fill_.isNull();
    fill_ = QString();
    fillEnd_ = 0;
    fillPos_ = 0;
    if (was) {
        setReadOnly(false);
        document()->setUndoRedoEnabled(true);
    }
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
    if (isFilling() && window()->isActiveWindow() && hasFocus() && !finishFilling())
        return;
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
