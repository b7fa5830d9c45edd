// The expressions panel: the registered expressions and the recent ones that plotting
// records, the text of the selected one, and moving, deleting and restoring entries.
#pragma once

#include <QWidget>

class EVResExpTableView2;
class PLCoreDataSta;
class PLExpressionListFilter;
class PLStoreListModel;
class QPlainTextEdit;
class QPushButton;

namespace platform {
struct Notification;
}

class EVReserveExpController2 : public QWidget {
    Q_OBJECT

public:
    // The one panel of the process, over gCoreData; made on first use.
    static EVReserveExpController2* sharedEVReserveExpController2();
    explicit EVReserveExpController2(PLCoreDataSta* store, QWidget* parent = nullptr);
    ~EVReserveExpController2() override;

    // Shows the text of the one selected entry of `list`, or nothing.
    void transExpressionTextFrom(EVResExpTableView2* list);
    void pushDelete();
    void pushReserve();
    void pushRevertToDefaults();
    // Selects the entries of `ids` in the registered list.
    void changeSelectionWithObjects(const std::vector<quint64>& ids);
    // The first activation after opening or a revert: registered list unselected, the
    // newest recent entry selected and shown.
    void windowBecomeKeyNote();
    void regExpAddedNote(const platform::Notification& note);

    EVResExpTableView2* resTabView = nullptr;
    EVResExpTableView2* tempTabView = nullptr;
    QPushButton* deleteButton = nullptr;
    QPushButton* reserveButton = nullptr;
    QPushButton* revertButton = nullptr;
    QPlainTextEdit* expressionTextView = nullptr;
    PLExpressionListFilter* reserveArrayController = nullptr;
    PLExpressionListFilter* tempArrayController = nullptr;

protected:
    bool event(QEvent* event) override;

private:
    PLExpressionListFilter* filterOf(EVResExpTableView2* list) const;
    std::vector<quint64> selectedIds(EVResExpTableView2* list) const;
    void selectRow(EVResExpTableView2* list, int row);
    void tabViewSelectionChanged(EVResExpTableView2* list);

    PLCoreDataSta* store_;
    PLStoreListModel* model_ = nullptr;
    bool prepared_ = false;
    bool resSelected_ = false;
    bool tempSelected_ = false;
};
