// The axis tab of the graph-attributes panel: axis style, grid, the label number type,
// interval and common exponent of each axis, the Y offsets of a double-Y graph, turning
// the graph, date labels, the spacing of stacked sub-graphs and the graph font. Every
// control changes the graph at once, rebuilds its paths and reconciles its children.
#pragma once

#include "platform/drawing/Font.h"

#include <QWidget>

#include <memory>

class PLFontSettingTextView;
class PLGraphAttributesController;
class PLGraphObject;
class PLRadioMatrix;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;

class PLAxisPane : public QWidget {
public:
    PLAxisPane(PLGraphAttributesController* controller, QWidget* parent = nullptr);
    ~PLAxisPane() override;

    PLGraphAttributesController* attributesContontroller() const { return attributesContontroller_; }

    void presetAttributes() { setGraphParaToPanelIsInit(true); }
    // Fills every control from the graph; `isInit` also brings the "Y2" item of the axis
    // pop-up in line with the graph.
    void setGraphParaToPanelIsInit(bool isInit);
    void clearWhenClosed() { }

    // Actions, one per control (the controls send them on a user's click).
    void selectAxisTypeMatrix();
    void selectGridPatternMatrix();
    void selectKindOfAxisPopButton();
    void selectLabelTypeMatrix(PLRadioMatrix* sender);
    void selectLabelOptMatrix(PLRadioMatrix* sender);
    void changeExpStepper();
    void checkEngSymbolButton();
    void selectYMaxOffsetPopButton();
    void selectY2MinOffsetPopButton();
    void rotateRight90Button();
    void selectAxisLabelDateFormatPopButton();
    void checkYearIndependentButton();
    void checkBrokenGridButton();
    void selectSpaceInMultiPopButton();
    void changeFontButton();
    void fontChanged(const platform::Font& font);

    // Puts the graph's titles and exponent parts at their anchors.
    void changePositionWithMotherObject(const std::shared_ptr<PLGraphObject>& graph);
    // Clears the Y offsets of a double-Y graph; true when the graph changed.
    bool clearYOffsetSettings();

    PLRadioMatrix* axisTypeMatrix() const { return axisTypeMatrix_; }
    PLRadioMatrix* gridPatternMatrix() const { return gridPatternMatrix_; }
    QStackedWidget* dummyBox() const { return dummyBox_; }
    QLineEdit* expPartTextField() const { return expPartTextField_; }
    PLFontSettingTextView* axisFontTextView() const { return axisFontTextView_; }
    QComboBox* kindOfAxisPopButton() const { return kindOfAxisPopButton_; }
    QLabel* scaleTypeDispTextField() const { return scaleTypeDispTextField_; }
    QGroupBox* axisLabelAttLinBox() const { return axisLabelAttLinBox_; }
    QGroupBox* axisLabelAttLogBox() const { return axisLabelAttLogBox_; }
    PLRadioMatrix* axisLabelTypeLinMatrix() const { return axisLabelTypeLinMatrix_; }
    PLRadioMatrix* axisLabelTypeLogMatrix() const { return axisLabelTypeLogMatrix_; }
    PLRadioMatrix* axisLabelIntervalLinMatrix() const { return axisLabelIntervalLinMatrix_; }
    PLRadioMatrix* axisLabelIntervalLogMatrix() const { return axisLabelIntervalLogMatrix_; }
    QSpinBox* expPartStepper() const { return expPartStepper_; }
    QCheckBox* engSymbolButton() const { return engSymbolButton_; }
    QComboBox* yMaxOffsetPopButton() const { return yMaxOffsetPopButton_; }
    QComboBox* y2MinOffsetPopButton() const { return y2MinOffsetPopButton_; }
    QCheckBox* rotateRight90() const { return rotateRight90_; }
    QComboBox* axisLabelDateFormatPopUpButton() const { return axisLabelDateFormatPopUpButton_; }
    QCheckBox* yearIndependentButton() const { return yearIndependentButton_; }
    QCheckBox* brokenGridButton() const { return brokenGridButton_; }
    QComboBox* spaceInMultiPopButton() const { return spaceInMultiPopButton_; }
    QPushButton* fontButton() const { return fontButton_; }

private:
    // The axis shown in the pop-up (0 X, 1 Y, 2 Y2).
    qint64 shownAxis() const;
    // The edit pattern: count, invalidate, apply, rebuild (all series with `plotting`),
    // invalidate again; null when there is no graph.
    std::shared_ptr<PLGraphObject> beginEdit();
    void rebuild(const std::shared_ptr<PLGraphObject>& graph, bool plotting);
    void reportToAttributes();
    void moveLabels(const std::shared_ptr<PLGraphObject>& graph);
    void displayExponentChildren(const std::shared_ptr<PLGraphObject>& graph, qint64 axis);
    void showIntervalRowsForType(qint64 u);
    void enableGridControls(const PLGraphObject& graph);
    void setExponentControls(qint64 exponent, qint64 u);
    void buildLayout();

    PLGraphAttributesController* attributesContontroller_;
    PLRadioMatrix* axisTypeMatrix_;
    PLRadioMatrix* gridPatternMatrix_;
    QStackedWidget* dummyBox_;
    QLineEdit* expPartTextField_;
    PLFontSettingTextView* axisFontTextView_;
    QComboBox* kindOfAxisPopButton_;
    QLabel* scaleTypeDispTextField_;
    QGroupBox* axisLabelAttLinBox_;
    QGroupBox* axisLabelAttLogBox_;
    PLRadioMatrix* axisLabelTypeLinMatrix_;
    PLRadioMatrix* axisLabelTypeLogMatrix_;
    PLRadioMatrix* axisLabelIntervalLinMatrix_;
    PLRadioMatrix* axisLabelIntervalLogMatrix_;
    QSpinBox* expPartStepper_;
    QCheckBox* engSymbolButton_;
    QComboBox* yMaxOffsetPopButton_;
    QComboBox* y2MinOffsetPopButton_;
    QCheckBox* rotateRight90_;
    QComboBox* axisLabelDateFormatPopUpButton_;
    QCheckBox* yearIndependentButton_;
    QCheckBox* brokenGridButton_;
    QComboBox* spaceInMultiPopButton_;
    QPushButton* fontButton_;
};
