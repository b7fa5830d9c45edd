// The worksheet window: a tool window that never becomes main, with the four slot rows,
// the editor of the current slot, the title and scale fields and the buttons. It shows
// what its controller asks and hands every user edit to it; the rules live in the
// controller and its state object.
#pragma once

#include "app/widgets/worksheet/PLGraphViewPlotCanvas.h"
#include "app/widgets/worksheet/PLWorkSheetProgress.h"
#include "app/worksheet/PLWorkSheetController.h"
#include "app/worksheet/PLWorkSheetView.h"

#include "platform/widgets/ActionTarget.h"

#include <QWidget>

#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class PLFontInfoField;
class PLMainTextView;
class PLToolPalleteView;
class PLWorkSheetAccessories;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// The worksheet's menu commands.
namespace PLWorkSheetAction {
inline const QString kAddFile = QStringLiteral("addFile");
inline const QString kSaveAsTextFile = QStringLiteral("saveAsTextFile");
inline const QString kSaveData = QStringLiteral("saveData");
} // namespace PLWorkSheetAction

class PLWorkSheetWindow : public QWidget, public PLWorkSheetView, public platform::ActionTarget {
    Q_OBJECT
public:
    // The buttons of the window, by their outlet names.
    enum class Button {
        AddFile,
        AutoScale,
        Plot,
        Remove,
        Syntax,
        UpdateData,
        ScaleClear,
        RecallExp,
        ConstPop,
        Palette,
        Header,
        PutDateAndTime,
        DateAndTimeFormat,
        Results,
        OpenHelpBook,
        Config,
    };

    // The one worksheet of the process, made on first use; it follows the main window
    // from then on and writes pending text before the document controller saves.
    static PLWorkSheetWindow& sharedPLWorkSheetController();

    explicit PLWorkSheetWindow(QWidget* parent = nullptr);
    ~PLWorkSheetWindow() override;

    PLWorkSheetController& controller() { return controller_; }
    // Shows the window (without taking the focus from the document window when it is
    // already visible).
    void showWorkSheet();

    QPlainTextEdit* mainTextView() const;
    PLWorkSheetAccessories& accessories() const { return *accessories_; }
    QLineEdit* fieldWidget(PLWSField field) const { return fields_[std::size_t(field)]; }
    QPushButton* button(Button which) const { return buttons_[std::size_t(which)]; }
    QRadioButton* slotButton(int slot) const { return slotButtons_[std::size_t(slot)]; }
    QLabel* syntaxMark(int slot) const { return marks_[std::size_t(slot)]; }
    QLineEdit* dataName(int slot) const { return names_[std::size_t(slot)]; }
    QRadioButton* scaleButton(int axis, int column) const
    {
        return scaleButtons_[std::size_t(axis * 2 + column)];
    }
    QCheckBox* keepAttributesButton() const { return keepAttributesButton_; }
    QComboBox* freadPopButton() const { return freadPopButton_; }
    QComboBox* graphSizePopButton() const { return graphSizePopButton_; }
    QLineEdit* targetTextField() const { return targetTextField_; }
    PLWorkSheetProgress& progress() { return progress_; }

    // platform::ActionTarget: the worksheet's menu commands, offered while it is visible.
    bool respondsToAction(const QString& id) const override;
    bool validateAction(const QString& id, QAction& action) override;
    void performAction(const QString& id, QAction& action) override;

    // PLWorkSheetView
    void setFieldText(PLWSField field, const QString& text) override;
    void selectFieldText(PLWSField field) override;
    void showScaleType(int axis, qint64 type) override;
    void showGraphSize(qint64 index) override;
    void showTargetName(const QString& name) override;
    void showMark(int slot, const QString& text, PLMarkColor color) override;
    void showDataName(int slot, const QString& name, bool greyed) override;
    void showDateFormat(const QString& text) override;
    void showCurrentSlot(int slot) override;
    void showFreadItem(int item) override;
    void applyControls(const PLWorkSheetControls& controls) override;
    QString editorText() const override;
    qsizetype editorLength() const override;
    void setEditorText(const QString& text, qsizetype length) override;
    void selectEditorRange(platform::Range range) override;
    QByteArray editorRtf() const override;
    std::optional<QStringList> runOpenPanel(const QStringList& extensions) override;
    std::optional<QString> runSavePanel(
        const QString& proposedName, const QString& folder, const QString& extension) override;
    platform::ProgressMonitor* progressMonitor() override;
    void closeKeypadDrawer() override;
    void closeWindow() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void buildLayout();
    void connectControls();
    void setToolTips();
    void followMainWindow(QWidget* window);
    void documentWindowWillClose(QWidget* window);
    // Grows the window by the keypad drawer's width as it opens, and back as it closes.
    void fitKeypadDrawer(bool open);

    PLWorkSheetController controller_ { this };
    PLGraphViewPlotCanvas canvas_;
    PLWorkSheetProgress progress_ { this };

    QLineEdit* targetTextField_ = nullptr;
    std::array<QRadioButton*, 4> slotButtons_ {};
    std::array<QLineEdit*, 4> names_ {};
    std::array<QLabel*, 4> marks_ {};
    QButtonGroup* slotGroup_ = nullptr;
    QComboBox* freadPopButton_ = nullptr;
    QComboBox* graphSizePopButton_ = nullptr;
    PLMainTextView* mainTextView_ = nullptr;
    QLineEdit* currentDateFormatTextField_ = nullptr;
    PLFontInfoField* fontInfoField_ = nullptr;
    // The pull-downs, sheets, keypad drawer and help behind the auxiliary buttons.
    PLWorkSheetAccessories* accessories_ = nullptr;
    std::array<QLineEdit*, kPLWSFieldCount> fields_ {};
    std::array<QRadioButton*, 6> scaleButtons_ {};
    std::array<QButtonGroup*, 3> scaleGroups_ {};
    std::array<QPushButton*, 16> buttons_ {};
    QGroupBox* keepAttributesBox_ = nullptr;
    QCheckBox* keepAttributesButton_ = nullptr;
    // What the open keypad drawer added to the window's width; 0 while it is closed.
    int drawerWidth_ = 0;
};
