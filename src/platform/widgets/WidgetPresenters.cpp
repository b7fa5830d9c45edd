// Message boxes, modal dialog runs and file dialogs for the running program.
#include "platform/widgets/WidgetPresenters.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace platform {

namespace {
QWidget* widgetOf(QObject* object)
{
    QWidget* widget = qobject_cast<QWidget*>(object);
    return widget ? widget->window() : QApplication::activeWindow();
}
} // namespace

int MessageBoxAlertPresenter::run(const AlertRequest& request)
{
    QMessageBox box(QApplication::activeWindow());
    box.setIcon(QMessageBox::Warning);
    box.setText(request.title);
    box.setInformativeText(request.text);
    std::vector<QPushButton*> buttons;
    const QStringList titles
        = request.buttons.isEmpty() ? QStringList { QStringLiteral("OK") } : request.buttons;
    for (qsizetype i = 0; i < titles.size(); ++i) {
        // The first button is the default; the others keep their order after it.
        const auto role = i == 0 ? QMessageBox::AcceptRole : QMessageBox::ActionRole;
        buttons.push_back(box.addButton(titles.at(i), role));
    }
    box.setDefaultButton(buttons.front());
    box.exec();
    const auto it = std::find(buttons.begin(), buttons.end(), box.clickedButton());
    return it == buttons.end() ? 0 : int(it - buttons.begin());
}

int DialogModalRunner::runModal(QObject& window, bool sheet)
{
    auto* dialog = qobject_cast<QDialog*>(&window);
    if (!dialog)
        return modal::Rejected;
    dialog->setWindowModality(sheet ? Qt::WindowModal : Qt::ApplicationModal);
    return dialog->exec() == QDialog::Accepted ? modal::Accepted : modal::Rejected;
}

QStringList WidgetFilePanelPresenter::runOpenPanel(const FilePanelRequest& request)
{
    QFileDialog dialog(widgetOf(request.parentWindow), request.title, request.directory);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(
        request.allowsMultipleSelection ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    if (!request.nameFilters.isEmpty())
        dialog.setNameFilters(request.nameFilters + QStringList { QStringLiteral("All files (*)") });
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
}

QString WidgetFilePanelPresenter::runSavePanel(const FilePanelRequest& request)
{
    QFileDialog dialog(widgetOf(request.parentWindow), request.title, request.directory);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!request.nameFilters.isEmpty())
        dialog.setNameFilters(request.nameFilters);
    dialog.selectFile(request.fileName);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

void installWidgetPresenters()
{
    Alerts::install(std::make_shared<MessageBoxAlertPresenter>());
    Modal::install(std::make_shared<DialogModalRunner>());
    FileDialogs::install(std::make_shared<WidgetFilePanelPresenter>());
}

} // namespace platform
