// The worksheet's auxiliary controls without widgets: the recall and constants pull-downs,
// the fread target, header templates, date and time insertion and the date-format
// pull-down, context help and the validation of the worksheet's menu items. It acts on the
// bound document through the worksheet's controller and shows through PLWorkSheetPopUpView.
#pragma once

#include "app/windows/PLHeaderTemplates.h"
#include "app/windows/PLRecallMenu.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class PLWorkSheetController;
class PLWorkSheetView;

// What the auxiliary controls show, implemented by the worksheet window.
class PLWorkSheetPopUpView {
public:
    virtual ~PLWorkSheetPopUpView() = default;
    virtual void setRecallItems(const std::vector<PLRecallEntry>& entries) = 0;
    virtual void setConstantItems(const QStringList& titles) = 0;
    // The titles of the added date-format items (indexes 10 to 18) and the index that
    // carries the check mark (-1 none).
    virtual void setDateFormatItems(const QStringList& addedTitles, int checkedIndex) = 0;
    // Inserts `text` in place of the editor's selection as typed text, then moves the
    // caret to `caret` units from the start of the inserted text.
    virtual void insertEditorText(const QString& text, qsizetype caret) = 0;
    virtual QString editorSelection() const = 0;
    virtual void openHelpAnchor(const QString& anchor) = 0;
};

// Menu items the worksheet validates, by identity.
enum class PLWorkSheetMenuItem { SaveAsTextFile, SaveData, AddFile, DoResults, DispPalette, Header, Other };

class PLWorkSheetPopUps {
public:
    PLWorkSheetPopUps(PLWorkSheetController& controller, PLWorkSheetView& view, PLWorkSheetPopUpView& popUps);

    // Refills, called just before the pull-down opens.
    void setExpToPopUp();
    void setConstToPopUp();
    void setDateAndTimeFormatToPopUp();

    // A recall entry chosen: the expression at the store position becomes the expression
    // source's text and is checked at once.
    void recallExp(int position);
    // Constant `index` (name order) chosen: its name replaces the selection.
    void selectConst(int index);
    // 0 none, 1 to 3 the data sources of slots 0 to 2, 4 the external file.
    void selectFreadTarget(int item);
    void selectHeader(PLHeaderTemplates::Id id);
    void putDateAndTime();
    // Date pull-down index chosen (1 to 18).
    void selectDateAndTimeFormat(int index);
    // The anchor context help opens for the editor's selection.
    QString helpAnchor() const;
    void doOpenHelpBook();

    // Whether an item is enabled; `header` names the template of a Header item.
    bool validateMenuItem(PLWorkSheetMenuItem item, bool worksheetVisible,
        std::optional<PLHeaderTemplates::Id> header = std::nullopt) const;
    // The title key of the keypad item ("menu_item0201" while the drawer is open).
    static QString paletteItemTitleKey(bool drawerOpen);

private:
    int currentSlot() const;

    PLWorkSheetController& controller_;
    PLWorkSheetView& view_;
    PLWorkSheetPopUpView& popUps_;
};
