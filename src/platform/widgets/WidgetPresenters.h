// The widget implementations of the alert, modal-run and file-panel seams: message boxes,
// QDialog::exec and file dialogs. The program installs them at start-up; tests do not.
#pragma once

#include "platform/runtime/Alerts.h"
#include "platform/runtime/FileDialogs.h"
#include "platform/runtime/Modal.h"

namespace platform {

class MessageBoxAlertPresenter : public AlertPresenter {
public:
    int run(const AlertRequest& request) override;
};

class DialogModalRunner : public ModalRunner {
public:
    // `window` must be a QDialog; anything else is not run and answers Rejected.
    int runModal(QObject& window, bool sheet) override;
};

class WidgetFilePanelPresenter : public FilePanelPresenter {
public:
    QStringList runOpenPanel(const FilePanelRequest& request) override;
    QString runSavePanel(const FilePanelRequest& request) override;
};

// Installs the three presenters above.
void installWidgetPresenters();

} // namespace platform
