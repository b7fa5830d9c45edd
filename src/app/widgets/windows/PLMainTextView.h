// The worksheet's text view: one font for the whole text, remembered for the next launch;
// pasted or dropped text cleaned for data sources on a copy, so the user's clipboard stays
// as it was; and the keypad's keys, taken only while this view has the keyboard focus.
#pragma once

#include <QPlainTextEdit>

#include <functional>

class PLFontInfoField;

namespace platform {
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

protected:
    // Tab types a tab (it separates columns of data); Ctrl+Tab and Ctrl+Shift+Tab move the
    // keyboard focus on to the next or back to the previous control, as in Qt's other
    // text editors.
    bool event(QEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void keypadNote(const platform::Notification& note);
    bool takesKeypad() const;

    PLFontInfoField* fontInfoField_ = nullptr;
    std::function<int()> currentSlot_;
};
