// The field beside the worksheet text that shows its font and size; a click gives the
// text the keyboard focus and opens the font chooser for it.
#pragma once

#include <QLineEdit>

class PLMainTextView;

class PLFontInfoField : public QLineEdit {
    Q_OBJECT

public:
    explicit PLFontInfoField(QWidget* parent = nullptr);
    void setMainTextView(PLMainTextView* view) { mainTextView_ = view; }
    // Shows the font's name followed by its size (" %.1f pt.").
    void showFont(const QFont& font);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    PLMainTextView* mainTextView_ = nullptr;
};
