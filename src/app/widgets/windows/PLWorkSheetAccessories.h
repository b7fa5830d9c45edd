// The worksheet window's auxiliary controls: the recall, constants, header and date-format
// pull-downs (each refilled just before it opens), the date button, the result and
// plot-settings sheets, the keypad drawer and context help. The window hands over its
// buttons and places the drawer; this object gives the buttons their menus and actions.
#pragma once

#include "app/windows/PLWorkSheetPopUps.h"

#include <QObject>

#include <functional>

class PLMainTextView;
class PLToolPalleteView;
class PLWorkSheetController;
class PLWorkSheetView;
struct PLWorkSheetControls;
class QMenu;
class QPushButton;
class QWidget;

class PLWorkSheetAccessories : public QObject, public PLWorkSheetPopUpView {
    Q_OBJECT

public:
    // The window's buttons, by their outlet names.
    struct Buttons {
        QPushButton* recallExpPopButton = nullptr;
        QPushButton* constPopButton = nullptr;
        QPushButton* headerPopButton = nullptr;
        QPushButton* dateAndTimeFormatPopButton = nullptr;
        QPushButton* putDateAndTimeButton = nullptr;
        QPushButton* resultsButton = nullptr;
        QPushButton* configButton = nullptr;
        QPushButton* paletteButton = nullptr;
        QPushButton* openHelpBookButton = nullptr;
    };

    // `window` is the worksheet window: the sheets run on it. With a keypad button the
    // keypad drawer is made as its child, for the window to place (null otherwise).
    PLWorkSheetAccessories(PLWorkSheetController& controller, PLWorkSheetView& view, PLMainTextView* editor,
        const Buttons& buttons, QWidget* window);

    PLWorkSheetPopUps& popUps() { return popUps_; }
    const Buttons& buttons() const { return buttons_; }
    QWidget* toolPalleteDrawer() const { return toolPalleteDrawer_; }
    PLToolPalleteView* keypad() const { return keypad_; }
    // How context help shows an anchor; the manual reader unless replaced (tests).
    void setHelpOpener(std::function<void(const QString&)> opener) { helpOpener_ = std::move(opener); }

    void doResults();
    void pushConfigButton();
    void dispPalette();
    bool keypadDrawerOpen() const;
    void closeKeypadDrawer();

    // PLWorkSheetPopUpView
    void setRecallItems(const std::vector<PLRecallEntry>& entries) override;
    void setConstantItems(const QStringList& titles) override;
    void setDateFormatItems(const QStringList& addedTitles, int checkedIndex) override;
    void insertEditorText(const QString& text, qsizetype caret) override;
    QString editorSelection() const override;
    void openHelpAnchor(const QString& anchor) override;

private:
    QMenu* pullDown(QPushButton* button, std::function<void()> beforeOpen);

    PLWorkSheetController& controller_;
    PLMainTextView* editor_;
    Buttons buttons_;
    QWidget* window_;
    PLWorkSheetPopUps popUps_;
    QWidget* toolPalleteDrawer_ = nullptr;
    PLToolPalleteView* keypad_ = nullptr;
    QMenu* recallMenu_ = nullptr;
    QMenu* constMenu_ = nullptr;
    QMenu* headerMenu_ = nullptr;
    QMenu* dateMenu_ = nullptr;
    std::function<void(const QString&)> helpOpener_;
};
