// A column (or row) of radio cells that stands for one code: the selected cell's index is
// the value, cells can be enabled, retitled, added and removed one by one, and only a
// click by the user runs the action, so filling the panel never feeds back into it.
#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

class QAbstractButton;
class QBoxLayout;
class QButtonGroup;
class QRadioButton;

class PLRadioMatrix : public QWidget {
public:
    PLRadioMatrix(const QStringList& titles, Qt::Orientation orientation, QWidget* parent = nullptr);

    // -1 when no cell is selected.
    int selectedRow() const;
    // Selects without running the action; an index outside the cells selects none.
    void selectCellAtRow(int row);
    int numberOfRows() const { return int(cells_.size()); }
    QAbstractButton* cellAtRow(int row) const;
    void setRowEnabled(int row, bool enabled);
    bool isRowEnabled(int row) const;
    void setRowTitle(int row, const QString& title);
    QString rowTitle(int row) const;
    void addRow(const QString& title);
    void removeLastRow();
    // Cells that never take the keyboard focus (a click leaves it where it was).
    void setCellsTakeFocus(bool takeFocus);
    void setAction(std::function<void()> action) { action_ = std::move(action); }

private:
    QBoxLayout* layout_;
    QButtonGroup* group_;
    std::vector<QRadioButton*> cells_;
    std::function<void()> action_;
};
