// The worksheet's text view: one font for the whole text, remembered for the next launch;
// pasted or dropped text cleaned for data sources on a copy, so the user's clipboard stays
// as it was; and the keypad's keys, taken only while this view has the keyboard focus.
#pragma once

#include <QPlainTextEdit>
#include <QString>

#include <functional>

class PLFontInfoField;
class QTimer;

namespace platform {
class ProgressMonitor;
struct Notification;
}

class PLMainTextView : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit PLMainTextView(QWidget* parent = nullptr);
    ~PLMainTextView() override;

    void setFontInfoField(PLFontInfoField* field);
    // The slot whose text is shown (0 to 2 data sources, 3 the expression source).
    void setCurrentSlotProvider(std::function<int()> provider) { currentSlot_ = std::move(provider); }

    // Applies `font` (name and size) to the whole text, shows it and stores it under
    // PLMainEditingFieldDefaultFontKey.
    void changeFont(const QFont& font);
    // The font the preferences hold for the worksheet text.
    static QFont preferredFont();

    // The text a paste or drop of `mime` inserts; for a data source with any of the
    // clean-up preferences on, the first plain text cleaned as data text. Null when the
    // data is taken as it is.
    QString sourceFilterText(const QMimeData* mime) const;

    // Shows `text` as the view's whole content. Qt's text document takes about 5
    // microseconds a line, seconds for a file of a million lines, so a long text shows its
    // first lines at once and the rest in steps between events, the view read-only until
    // the last step: the window is painted in a moment and stays responsive.
    void showText(QStringView text);
    // Shows the first `length` characters of `text`, keeping `text` shared while the rest
    // comes in place of a copy of it (a million rows are some 50 MB whose copy would hold
    // the event loop for tens of milliseconds).
    void showText(const QString& text, qsizetype length);
    // Whether the view shows `text` or is on its way to showing it.
    bool shows(QStringView text) const;
    // Whether part of a text given to showText is still to come.
    bool isFilling() const { return fillPos_ < fillEnd_; }
    // The whole text, also while it is still coming.
    QString wholeText() const;
    // Its length, without making it.
    qsizetype wholeLength() const;
    // Adds what is still to come at once, polling the installed progress monitor between
    // steps (platform/runtime/Progress); false when that was cancelled, and the rest then
    // still comes in steps. Whatever edits the text calls this first.
    bool finishFilling();
    // The monitor finishFilling installs; none runs it without one.
    void setProgressMonitor(platform::ProgressMonitor* monitor) { progressMonitor_ = monitor; }

    // Lines shown at once; later steps add lines for about kStepMs each.
    static constexpr qsizetype kFirstLines = 2000;
    static constexpr qint64 kStepMs = 20;

protected:
    // Tab types a tab (it separates columns of data); Ctrl+Tab and Ctrl+Shift+Tab move the
    // keyboard focus on to the next or back to the previous control, as in Qt's other
    // text editors.
    bool event(QEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void keypadNote(const platform::Notification& note);
    bool takesKeypad() const;
    // Adds lines of the text still to come for about `budgetMs`.
    void fillStep(qint64 budgetMs);
    void stopFilling();
    QStringView filled() const { return QStringView(fill_).first(fillEnd_); }

    PLFontInfoField* fontInfoField_ = nullptr;
    // The text being shown (its first fillEnd_ characters) and how much of it the document
    // holds.
    QString fill_;
    qsizetype fillEnd_ = 0;
    qsizetype fillPos_ = 0;
    QTimer* fillTimer_ = nullptr;
    platform::ProgressMonitor* progressMonitor_ = nullptr;
    std::function<int()> currentSlot_;
};
