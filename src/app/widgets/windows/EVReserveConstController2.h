// The constants panel: the named constants of the expression store by name, and the entry
// of a new one, checked with the expression engine's name and number rules; an existing
// name is replaced only after the user confirmed. At most 32 constants are kept.
#pragma once

#include <QWidget>

class EVResConstTextField;
class PLStoreListModel;
class PLCoreDataSta;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;

class EVReserveConstController2 : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMaxConstants = 32;

    // The one panel of the process, over gCoreData; made on first use.
    static EVReserveConstController2* sharedEVReserveConstController2();
    explicit EVReserveConstController2(PLCoreDataSta* store, QWidget* parent = nullptr);
    ~EVReserveConstController2() override;

    // Enables Add while a name and a value are typed and fewer than 32 constants exist.
    void controlTextDidChange();
    void pushAdd();
    void pushDelete();
    void pushRervertToDefaults();
    // Asks whether an existing constant may be replaced; 1 for the confirming button.
    int comfirmConstOverRiddenErrCode();
    // Selects the constant of `id` in the list and gives the list the focus.
    void changeSelectionWithObjects(quint64 id);
    // The first activation after opening or a revert clears the selection.
    void windowBecomeKeyNote();

    EVResConstTextField* newConstNameTextField = nullptr;
    EVResConstTextField* newConstValueTextField = nullptr;
    EVResConstTextField* newConstNoteTextField = nullptr;
    QTableView* constTableView = nullptr;
    QPushButton* addButton = nullptr;
    QPushButton* deleteButton = nullptr;
    QPushButton* revertButton = nullptr;
    QSortFilterProxyModel* constArrayController = nullptr;

protected:
    bool event(QEvent* event) override;

private:
    void clearFields();

    PLCoreDataSta* store_;
    PLStoreListModel* model_ = nullptr;
    bool prepared_ = false;
};
