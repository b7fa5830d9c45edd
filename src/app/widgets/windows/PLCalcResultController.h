// The calculation-result window: the main document's computed expression table written
// as data-source text, which the user may edit and save as plain text or RTF. It runs as
// a modal sheet on the worksheet.
#pragma once

#include <QDialog>

class PloriaDoc;
class QPlainTextEdit;
class QPushButton;

class PLCalcResultController : public QDialog {
    Q_OBJECT

public:
    static PLCalcResultController* sharedPLCalcResultController();
    explicit PLCalcResultController(QWidget* parent = nullptr);

    bool hasLoaded() const { return fLoaded_; }
    // Takes the document whose expression source is shown (none when the main window
    // shows no document) and writes its table into the text.
    void presetParameters(PloriaDoc* document);
    void transResults();
    void pushSaveAsButton();
    void pushCloseButton();

    PloriaDoc* fTargetDocument() const { return fTargetDocument_; }

    QPlainTextEdit* resultTextView = nullptr;
    QPushButton* saveResultsAsButton = nullptr;
    QPushButton* closeButton = nullptr;

private:
    PloriaDoc* fTargetDocument_ = nullptr;
    bool fLoaded_ = false;
};
