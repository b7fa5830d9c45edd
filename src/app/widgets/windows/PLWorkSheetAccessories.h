// The worksheet window's auxiliary controls as one strip of widgets: the recall, constants,
// header and date-format pull-downs (each refilled just before it opens), the date button,
// the result and plot-settings sheets, the keypad drawer and context help. The worksheet
// window places the strip and forwards its control states to it.
#pragma once

#include "PLWorkSheetPopUps.h"

#include <QWidget>

#include <functional>

class PLMainTextView;
class PLToolPalleteView;
class PLWorkSheetController;
class PLWorkSheetView;
struct PLWorkSheetControls;
class QMenu;
class QPushButton;

class PLWorkSheetAccessories : public QWidget, public PLWorkSheetPopUpView {
    Q_OBJECT

public:
    PLWorkSheetAccessories(PLWorkSheetController& controller, PLWorkSheetView& view, PLMainTextView* editor,
        QWidget* parent = nullptr);

    PLWorkSheetPopUps& popUps() { return popUps_; }
    // Enables the controls as the worksheet's rules say.
    void applyControls(const PLWorkSheetControls& controls);
    // How context help shows an anchor (the manual reader).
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

    QPushButton* recallExpPopButton = nullptr;
    QPushButton* constPopButton = nullptr;
    QPushButton* headerPopButton = nullptr;
    QPushButton* dateAndTimeFormatPopButton = nullptr;
    QPushButton* putDateAndTimeButton = nullptr;
    QPushButton* resultsButton = nullptr;
    QPushButton* configButton = nullptr;
    QPushButton* paletteButton = nullptr;
    QPushButton* openHelpBookButton = nullptr;
    PLToolPalleteView* keypad = nullptr;
    QWidget* toolPalleteDrawer = nullptr;

private:
    QPushButton* pullDown(const QString& title, QMenu*& menu, std::function<void()> beforeOpen);

    PLWorkSheetController& controller_;
    PLMainTextView* editor_;
    PLWorkSheetPopUps popUps_;
    QMenu* recallMenu_ = nullptr;
    QMenu* constMenu_ = nullptr;
    QMenu* headerMenu_ = nullptr;
    QMenu* dateMenu_ = nullptr;
    std::function<void(const QString&)> helpOpener_;
};
