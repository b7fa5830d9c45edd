// A list of the expressions panel: a click in it clears the other list's selection and
// shows the clicked list's selected expression.
#pragma once

#include <QTableView>

class EVReserveExpController2;

class EVResExpTableView2 : public QTableView {
    Q_OBJECT

public:
    explicit EVResExpTableView2(QWidget* parent = nullptr);
    void setAnotherTableView(EVResExpTableView2* other) { anotherTableView_ = other; }
    void setExpWinController(EVReserveExpController2* controller) { expWinController_ = controller; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    EVResExpTableView2* anotherTableView_ = nullptr;
    EVReserveExpController2* expWinController_ = nullptr;
};
