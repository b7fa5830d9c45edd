// The field is never edited or selected by the click itself.
#include "app/widgets/windows/PLFontInfoField.h"

#include "app/widgets/windows/PLMainTextView.h"
#include "app/widgets/windows/PLWindowSeams.h"

PLFontInfoField::PLFontInfoField(QWidget* parent)
    : QLineEdit(parent)
{
    setReadOnly(true);
    setFocusPolicy(Qt::NoFocus);
}

void PLFontInfoField::showFont(const QFont& font)
{
    setText(font.family() + QString::asprintf(" %.1f pt.", font.pointSizeF()));
}

void PLFontInfoField::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (!mainTextView_)
        return;
    mainTextView_->setFocus(Qt::MouseFocusReason);
    if (const std::optional<QFont> font = PLWindowSeams::chooseFont(mainTextView_->font(), window()))
        mainTextView_->changeFont(*font);
}
