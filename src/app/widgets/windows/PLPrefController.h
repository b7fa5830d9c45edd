// The preferences window: every control shows one preference key and writes it back the
// moment it is used; Revert restores the registered defaults. Three changes are announced,
// after storing, so canvases and sources can follow them.
#pragma once

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class PLPrefController : public QWidget {
    Q_OBJECT

public:
    // The one window of the process, made on first use.
    static PLPrefController* sharedPLPrefController();
    explicit PLPrefController(QWidget* parent = nullptr);
    ~PLPrefController() override;

    void showWindow();
    // Sets every control from its key.
    void setPrefToPanel();
    void putStdDateFormat();
    // Stores `font` as the default font of new texts and announces it.
    void fontChanged(const QFont& font);
    void changeFontButton();
    void pushRevertButton();

    // The item of the encoding pop-up that shows a stored encoding number, and the number
    // an item stores. Item 0 stands for detection when reading, stored as 0.
    static int itemForEncoding(int encoding);
    static int encodingForItem(int item);

    // Controls, named as the layout names them; tests drive them.
    QButtonGroup* sourceFileTypeMatrix = nullptr;
    QComboBox* sourceEncoPopUpButton = nullptr;
    QCheckBox* sourceStringsTreatmentButton = nullptr;
    QCheckBox* sourceConvTabToSpaceButton = nullptr;
    QCheckBox* sourceConvNBSPToSpaceButton = nullptr;
    QCheckBox* sourceRemoveCommaButton = nullptr;
    QLabel* changeFontTextView = nullptr;
    QPushButton* changeFontPushButton = nullptr;
    QButtonGroup* axisTypeMatrix = nullptr;
    QCheckBox* zeroLineInFrameButton = nullptr;
    QCheckBox* setBackY2Button = nullptr;
    QButtonGroup* symbolLineMatrix = nullptr;
    QCheckBox* symbolLineColoredButton = nullptr;
    QComboBox* graphSizeTypeButton = nullptr;
    QLineEdit* cusGSizeWidthTextField = nullptr;
    QLineEdit* cusGSizeHeightTextField = nullptr;
    QComboBox* regendDataLabelInitShownButton = nullptr;
    QCheckBox* regendFixedSSizeButton = nullptr;
    QComboBox* dateFormatPopUpButton = nullptr;
    QComboBox* axisLabelDateFormatPopUpButton = nullptr;
    QComboBox* delimiterPopUpButton = nullptr;
    QComboBox* sigFiguresPopUpBuutton = nullptr;
    QCheckBox* attachHeadersButton = nullptr;
    QCheckBox* outPutBindingDoubleQuotButton = nullptr;
    QCheckBox* barUseButton = nullptr;
    QButtonGroup* barArrgtMatrix = nullptr;
    QCheckBox* valueOnBarButton = nullptr;
    QButtonGroup* IndexationValueMatrix = nullptr;
    QButtonGroup* IndexationRefPosMatrix = nullptr;
    QButtonGroup* dateFormatChoiceMatrix = nullptr;
    QComboBox* stdDateFormatStylePopUpButton = nullptr;
    QComboBox* stdTimeFormatStylePopUpButton = nullptr;
    QLabel* stdDateTimeFormatDispTextField = nullptr;
    QLineEdit* dataLabelDefaultStrTextField = nullptr;
    QCheckBox* dataLabelUseOnlyFirstSegmentButton = nullptr;
    QButtonGroup* multiGraphTypeMatrix = nullptr;
    QPushButton* revertButton = nullptr;

protected:
    bool event(QEvent* event) override;

private:
    void buildWindow();
    void connectControls();
    void controlTextDidEndEditing(QLineEdit* field);
    void showGraphSizeFields();
    void enableDateFormatControls(bool standardStyles);
    void showFont();

    // Set while the controls are filled, so that filling them stores nothing.
    bool filling_ = false;
};
