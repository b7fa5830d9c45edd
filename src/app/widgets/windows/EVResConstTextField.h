// An entry field of the constants panel: a click in it first clears the selection of the
// panel's list, so that typing a new constant never seems to edit the selected one.
#pragma once

#include <QLineEdit>

class QAbstractItemView;

class EVResConstTextField : public QLineEdit {
    Q_OBJECT

public:
    explicit EVResConstTextField(QWidget* parent = nullptr);
    void setMainTableView(QAbstractItemView* view) { mainTableView_ = view; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QAbstractItemView* mainTableView_ = nullptr;
};
