// The symbol-and-line list of the graph-attributes panel: one row per series of the
// target graph (shown box, curve name, symbol, line, error-bar and regression samples),
// the cell selection with its stepper, regression pop-up and pattern palette, and the
// actions of every control that change the series and the graph. The operations are split
// over this file's source (rows, geometry, drawing, selection) and
// PLSymbolLineListViewActions.cpp (the controls' actions and the stacked-bar rescale).
#pragma once

#include "platform/drawing/BezierPath.h"
#include "platform/drawing/Geometry.h"

#include <QImage>
#include <QWidget>

#include <memory>
#include <vector>

class PLColorTableView;
class PLGraphAttributesCanvas;
class PLGraphAttributesController;
class PLGraphObject;
class PLPBlock;
class PLRadioMatrix;
class PLSymbolLinePane;
class PLSymbolLineSelectionView;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QSlider;
class QSpinBox;
class QTextEdit;

// The colour picker of the list announces its picks under this name.
inline const QString PLColorTableToSLListNotification = QStringLiteral("PLColorTableToSLListNotification");

class PLSymbolLineListView : public QWidget {
public:
    static constexpr int kColumnCount = 7;
    static constexpr double kRowHeight = 24.0;

    explicit PLSymbolLineListView(PLSymbolLinePane* owner, QWidget* parent = nullptr);
    ~PLSymbolLineListView() override;

    // Cell geometry: column 0 the shown box, 1 the curve name, 2 symbol, 3 line,
    // 4 error bars, 5 regression, 6 the place of the stepper or the regression pop-up.
    static platform::Rect rectAtColumnIndex(int column, qint64 row);
    static qint64 nRowOfRect(const platform::Rect& rect);

    void presetAttributes();
    void setDataParaToListAndOthers();
    void clearWhenClosed();
    void clickedOutOfTarget();
    void presetForStepperAndPopButton();
    void presetForRegressBox();
    void presetForDrawRegressButton();
    void treatRegressBoxWhenRegressNotSelected();
    void treatDrawRegressButtonWhenRegressNotSelected();
    void treatSymbolSizePopButtonWhenSymbolNotSelected();
    // Selects the cell under a point of the view, as a click does.
    void selectCellAtPoint(const platform::Point& point);

    // Actions of the controls.
    void controlTextDidEndEditing(QLineEdit* field);
    void symbolLineColorChanged();
    void symbolLineSelectionChanged(qint64 value);
    void changeSymbolLineStepper();
    void selectRegressPopButton();
    void checkEnableButton(QCheckBox* sender);
    void selectSymbolSizePopButton();
    void checkApplyForAllButton();
    void checkDrawRegCoeffsButton();
    void selectScatterSettingsPopButton();
    void checkAscendingOrderButton();
    void checkUseBarButton();
    void checkLineLikeStepsButton();
    void selectLegendDataLabelPopButton();
    void selectBarArrgtMatrix();
    void selectBarWidthSlider();
    void checkPlotValuesOnBarsButton();
    void checkPlaneAppearanceButton();
    void feedBackScaleValuesToWorkSheetYMin(double yMin, double yMax, qint64 div, qint64 scaleType);
    static bool checkStateOfBarWidthSliderForGraphObject(const PLGraphObject& graph);
    static bool checkStateOfValuesOnBarsForGraphObject(const PLGraphObject& graph);
    // The panel's tab view is about to show `index`: the axis tab clears the selection.
    void tabViewWillSelectTabViewItem(int index);

    qint64 fNLine() const { return fNLine_; }
    qint64 fSelectedRow() const { return fSelectedRow_; }
    int fSelectedColumn() const { return fSelectedColumn_; }
    const std::vector<QCheckBox*>& fEnableButtonArray() const { return fEnableButtonArray_; }
    const std::vector<QLineEdit*>& fDataLabelTextFieldArray() const { return fDataLabelTextFieldArray_; }
    std::vector<platform::BezierPath>& fSymbolPathArray() { return fSymbolPathArray_; }
    std::vector<platform::BezierPath>& fLinePathArray() { return fLinePathArray_; }
    std::vector<platform::BezierPath>& fErrorBarsPathArray() { return fErrorBarsPathArray_; }
    std::vector<bool>& fEBAvailableArray() { return fEBAvailableArray_; }
    const std::vector<QImage>& fRegressExpressArray() const { return fRegressExpressArray_; }

    QSpinBox* symbolLineStepper() const { return symbolLineStepper_; }
    QComboBox* regressionPopButton() const { return regressionPopButton_; }
    QLabel* selectTextField() const { return selectTextField_; }
    QComboBox* symbolSizePopButton() const { return symbolSizePopButton_; }
    QCheckBox* applyForAllButton() const { return applyForAllButton_; }
    PLColorTableView* colorTableView() const { return colorTableView_; }
    QTextEdit* regressTextView() const { return regressTextView_; }
    QProgressBar* regressProgressIndicator() const { return regressProgressIndicator_; }
    QCheckBox* drawRegCoeffsButton() const { return drawRegCoeffsButton_; }
    QComboBox* scatterStringsPopButton() const { return scatterStringsPopButton_; }
    QCheckBox* ascendingOrderButton() const { return ascendingOrderButton_; }
    QCheckBox* useBarButton() const { return useBarButton_; }
    QCheckBox* lineLikeStepsButton() const { return lineLikeStepsButton_; }
    QWidget* symbolLineDrawer() const { return symbolLineDrawer_; }
    PLSymbolLineSelectionView* selectionView() const { return selectionView_; }
    QComboBox* legendDataLabelPopButton() const { return legendDataLabelPopButton_; }
    PLRadioMatrix* barArrgtMatrix() const { return barArrgtMatrix_; }
    QSlider* barWidthSlider() const { return barWidthSlider_; }
    QLineEdit* barWidthTextField() const { return barWidthTextField_; }
    QCheckBox* plotValuesOnBarsButton() const { return plotValuesOnBarsButton_; }
    QCheckBox* planeAppearanceButton() const { return planeAppearanceButton_; }

    // The slider works in tenths.
    static constexpr int kBarWidthSliderScale = 10;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    PLGraphAttributesController* controller() const;
    std::shared_ptr<PLGraphObject> target() const;
    PLGraphAttributesCanvas* targetView() const;
    // The series of the selected row; null without a selection.
    std::shared_ptr<PLPBlock> selectedSeries() const;
    // Rows that can be drawn: the graph, the row count and every array agree on them.
    qint64 drawableRows() const;
    void invalidateCell(int column, qint64 row);
    void setStepperValue(qint64 value);
    void showDrawer(bool open);
    void disableSeriesBoxes();
    void countEdit();
    void refreshSeries(const std::shared_ptr<PLPBlock>& series);
    void refreshAllSeries();
    void rebuildGraph();
    void wrapStepperForColumn(qint64& v, const std::shared_ptr<PLPBlock>& series);
    void setSymbolSample(qint64 row, qint64 symbol);
    void setLineSample(qint64 row, qint64 line);
    void createControls();

    PLSymbolLinePane* ownerObject_;
    QSpinBox* symbolLineStepper_;
    QComboBox* regressionPopButton_;
    QLabel* selectTextField_;
    QComboBox* symbolSizePopButton_;
    QCheckBox* applyForAllButton_;
    PLColorTableView* colorTableView_;
    QTextEdit* regressTextView_;
    QProgressBar* regressProgressIndicator_;
    QCheckBox* drawRegCoeffsButton_;
    QComboBox* scatterStringsPopButton_;
    QCheckBox* ascendingOrderButton_;
    QCheckBox* useBarButton_;
    QCheckBox* lineLikeStepsButton_;
    QWidget* symbolLineDrawer_;
    PLSymbolLineSelectionView* selectionView_;
    QComboBox* legendDataLabelPopButton_;
    PLRadioMatrix* barArrgtMatrix_;
    QSlider* barWidthSlider_;
    QLineEdit* barWidthTextField_;
    QCheckBox* plotValuesOnBarsButton_;
    QCheckBox* planeAppearanceButton_;

    qint64 fNLine_ = 0;
    qint64 fSelectedRow_ = -1;
    int fSelectedColumn_ = -1;
    std::vector<QCheckBox*> fEnableButtonArray_;
    std::vector<QLineEdit*> fDataLabelTextFieldArray_;
    std::vector<platform::BezierPath> fSymbolPathArray_;
    std::vector<platform::BezierPath> fLinePathArray_;
    std::vector<platform::BezierPath> fErrorBarsPathArray_;
    std::vector<bool> fEBAvailableArray_;
    std::vector<QImage> fRegressExpressArray_;
};
