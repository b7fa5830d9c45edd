// The attributes panel: a floating tool window with the fore colour, the background colour
// and its transparency, the line width, the arrow type and placement, the line type and
// the corner rounding, and the read-only size, angle and export size of the selection.
// Each change is posted for the canvas of the main window; the canvases' reports fill it.
#pragma once

#include "platform/drawing/Color.h"
#include "platform/drawing/Geometry.h"

#include <QWidget>

class PLColorWell;
class PLRadioMatrix;
class QComboBox;
class QLineEdit;
class QSlider;

namespace platform {
struct Notification;
}

class PLAttributesController : public QWidget {
public:
    PLAttributesController();
    ~PLAttributesController() override;

    static PLAttributesController& sharedPLAttributesController();

    // Actions of the controls.
    void clickForeColorWell();
    void clickColorWell();
    void moveSlider();
    void moveLineWidthSlider();
    // A number typed into the field beside a slider acts as the slider would, bounded to
    // its range; anything else is refused and the field shows the value it had.
    void enterTransparencyTextField();
    void enterLineWidthTextField();
    void selectArrowTypeMatrix();
    void selectArrowOnLineMatrix();
    void selectLineTypeMatrix();
    void selectRoundRectPopUpButton();
    // Reports of the canvases.
    void graphViewDidChange(const platform::Notification& note);
    void targetObjectDidChange(const platform::Notification& note);
    // Closes the panel when no window but the one resigning can become main.
    void mainWindowResigned(const void* resigning);
    // Asks the window's canvas for a full report when it is a document window.
    void setMainWindow(QWidget* window);

    const platform::Color& fSelectedColor() const { return fSelectedColor_; }
    void setFSelectedColor(const platform::Color& c) { fSelectedColor_ = c; }
    const platform::Color& fSelectedBGColor() const { return fSelectedBGColor_; }
    void setFSelectedBGColor(const platform::Color& c) { fSelectedBGColor_ = c; }
    double fSelectedLineWidth() const { return fSelectedLineWidth_; }
    void setFSelectedLineWidth(double w) { fSelectedLineWidth_ = w; }
    qint64 fSelectedArrowType() const { return fSelectedArrowType_; }
    void setFSelectedArrowType(qint64 v) { fSelectedArrowType_ = v; }
    qint64 fSelectedArrowOnLine() const { return fSelectedArrowOnLine_; }
    void setFSelectedArrowOnLine(qint64 v) { fSelectedArrowOnLine_ = v; }
    qint64 fSelectedLineType() const { return fSelectedLineType_; }
    void setFSelectedLineType(qint64 v) { fSelectedLineType_ = v; }
    qint64 fSelectedRoundRect() const { return fSelectedRoundRect_; }
    void setFSelectedRoundRect(qint64 v) { fSelectedRoundRect_ = v; }
    const platform::Size& fRectSize() const { return fRectSize_; }
    void setFRectSize(const platform::Size& s) { fRectSize_ = s; }
    qint64 fAngle() const { return fAngle_; }
    void setFAngle(qint64 a) { fAngle_ = a; }
    const platform::Size& fExportedSize() const { return fExportedSize_; }
    void setFExportedSize(const platform::Size& s) { fExportedSize_ = s; }

    PLColorWell* graphViewColorWell() const { return graphViewColorWell_; }
    PLColorWell* backgroundColorWell() const { return backgroundColorWell_; }
    QSlider* transparencySlider() const { return transparencySlider_; }
    QLineEdit* transparencyTextField() const { return transparencyTextField_; }
    QSlider* lineWidthSlider() const { return lineWidthSlider_; }
    QLineEdit* lineWidthTextField() const { return lineWidthTextField_; }
    PLRadioMatrix* arrowTypeMatrix() const { return arrowTypeMatrix_; }
    PLRadioMatrix* arrowOnLineMatrix() const { return arrowOnLineMatrix_; }
    PLRadioMatrix* lineTypeMatrix() const { return lineTypeMatrix_; }
    QComboBox* roundRectPopUpButton() const { return roundRectPopUpButton_; }
    QLineEdit* obectWidthTextField() const { return obectWidthTextField_; }
    QLineEdit* objectHeightTextField() const { return objectHeightTextField_; }
    QLineEdit* objectAngleTextField() const { return objectAngleTextField_; }
    QLineEdit* exportedWidthField() const { return exportedWidthField_; }
    QLineEdit* exportedHeightField() const { return exportedHeightField_; }

    // The slider of the line width works in tenths of a point, the transparency in
    // hundredths.
    static constexpr int kLineWidthSliderScale = 10;
    static constexpr int kTransparencySliderScale = 100;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void post(const QString& name);
    // The panel takes the keyboard only while one of its fields is typed into; Return
    // gives it back to the main document window.
    void takeKeyboardFor(QLineEdit* field);
    void giveKeyboardBack(bool activateMainWindow);
    void showBGColor(const platform::Color& color);
    void showLineWidth(double width);
    void showArrow(qint64 value);

    PLColorWell* graphViewColorWell_;
    PLColorWell* backgroundColorWell_;
    QSlider* transparencySlider_;
    QLineEdit* transparencyTextField_;
    QSlider* lineWidthSlider_;
    QLineEdit* lineWidthTextField_;
    PLRadioMatrix* arrowTypeMatrix_;
    PLRadioMatrix* arrowOnLineMatrix_;
    PLRadioMatrix* lineTypeMatrix_;
    QComboBox* roundRectPopUpButton_;
    QLineEdit* obectWidthTextField_;
    QLineEdit* objectHeightTextField_;
    QLineEdit* objectAngleTextField_;
    QLineEdit* exportedWidthField_;
    QLineEdit* exportedHeightField_;
    platform::Color fSelectedColor_ = platform::Color::blackColor();
    platform::Color fSelectedBGColor_ = platform::Color::whiteColor();
    double fSelectedLineWidth_ = 1.2;
    qint64 fSelectedArrowType_ = 0;
    qint64 fSelectedArrowOnLine_ = 1;
    qint64 fSelectedLineType_ = 0;
    qint64 fSelectedRoundRect_ = 0;
    platform::Size fRectSize_;
    qint64 fAngle_ = 0;
    platform::Size fExportedSize_;
};
