// The plot-settings panel: the outline of every non-empty source's curves and segments,
// run modally on the worksheet; OK writes the settings into the sources' headers and marks
// the document edited, Cancel leaves everything as it was.
#pragma once

#include "app/windows/PLConfigSettingModel.h"

#include <QDialog>

class PloriaDoc;
class QAbstractButton;
class QPushButton;
class QTreeView;

class PLConfigSettingController : public QDialog {
    Q_OBJECT

public:
    // The one panel of the process, made on first use.
    static PLConfigSettingController* sharedPLConfigSettingController();
    explicit PLConfigSettingController(QWidget* parent = nullptr);

    bool hasLoaded() const { return fLoaded_; }
    // Fills the outline from `document` (the main window's, or none) and opens every row.
    void presetParameters(PloriaDoc* document);
    PloriaDoc* fTargetDocument() const { return fTargetDocument_; }

    // OK or Cancel: OK marks the document edited and writes the outline back; both end
    // the modal run.
    void pushButton(QAbstractButton* sender);

    PLConfigSettingModel& model() { return model_; }

    QTreeView* configSettingOutlineView = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

private:
    PLConfigSettingModel model_;
    PloriaDoc* fTargetDocument_ = nullptr;
    bool fLoaded_ = false;
};
