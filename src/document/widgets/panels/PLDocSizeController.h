// The document-size sheet: shows the drawing area of the main window's document in whole
// points, offers the visible size of the window's canvas area, and applies a typed size
// within the page bounds. It runs window-modal on the document window.
#pragma once

#include <QDialog>
#include <QPointer>

class PloriaDoc;
class PLDocumentWindow;
class QLineEdit;
class QPushButton;

class PLDocSizeController : public QDialog {
public:
    PLDocSizeController();

    static PLDocSizeController& sharedPLDocSizeController();
    // The document's menu command: targets the main window's document, runs the sheet on
    // `window` and orders it out when the run ends.
    static void showDocumentSize(PLDocumentWindow& window);

    bool hasLoaded() const { return fLoaded_; }
    // Takes the main window's document and shows its drawing area, truncated.
    void presetParameters();
    // The document of `window` when it is a document window, else none.
    void setMainWindow(QWidget* window);
    PloriaDoc* fTargetDocument() const { return fTargetDocument_; }
    // Fills the fields with the visible size of the canvas area; nothing is applied.
    void fitItIntoWindow();
    // OK applies the typed size and answers true; a text that is no finite number keeps
    // the sheet open with an alert and answers false. Cancel applies nothing. Both end
    // the run when they answer true.
    bool pushButton(QPushButton* sender);

    QPushButton* doCancelButton() const { return doCancelButton_; }
    QPushButton* doOkButton() const { return doOkButton_; }
    QPushButton* fitButton() const { return fitButton_; }
    QLineEdit* heightTextField() const { return heightTextField_; }
    QLineEdit* widthTextField() const { return widthTextField_; }

private:
    QPushButton* doCancelButton_;
    QPushButton* doOkButton_;
    QPushButton* fitButton_;
    QLineEdit* heightTextField_;
    QLineEdit* widthTextField_;
    PloriaDoc* fTargetDocument_ = nullptr;
    QPointer<PLDocumentWindow> targetWindow_;
    bool fLoaded_ = false;
};
