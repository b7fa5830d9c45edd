// The click deselects the list and then goes on as an ordinary click, so the field still
// takes the focus and places the caret.
#include "app/widgets/windows/EVResConstTextField.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

EVResConstTextField::EVResConstTextField(QWidget* parent)
    : QLineEdit(parent)
{
}

void EVResConstTextField::mousePressEvent(QMouseEvent* event)
{
    if (mainTableView_ && mainTableView_->selectionModel())
        mainTableView_->selectionModel()->clearSelection();
    QLineEdit::mousePressEvent(event);
}
