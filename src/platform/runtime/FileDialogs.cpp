// File-panel dispatch and the scripted presenter used by tests.
#include "platform/runtime/FileDialogs.h"

#include <QDebug>

namespace platform {

namespace {
std::shared_ptr<FilePanelPresenter>& installed()
{
    static std::shared_ptr<FilePanelPresenter> presenter;
    return presenter;
}
} // namespace

QStringList FileDialogs::runOpenPanel(const FilePanelRequest& request)
{
    if (FilePanelPresenter* p = installed().get())
        return p->runOpenPanel(request);
    qWarning().noquote() << "open panel without a presenter:" << request.title;
    return {};
}

QString FileDialogs::runSavePanel(const FilePanelRequest& request)
{
    if (FilePanelPresenter* p = installed().get())
        return p->runSavePanel(request);
    qWarning().noquote() << "save panel without a presenter:" << request.title;
    return {};
}

void FileDialogs::install(std::shared_ptr<FilePanelPresenter> presenter)
{
    installed() = std::move(presenter);
}

FilePanelPresenter* FileDialogs::presenter()
{
    return installed().get();
}

QStringList ScriptedFileDialogs::runOpenPanel(const FilePanelRequest& request)
{
    shown_.push_back(request);
    if (script_.empty())
        return {};
    QStringList answer = script_.front();
    script_.pop_front();
    answer.removeAll(QString());
    return answer;
}

QString ScriptedFileDialogs::runSavePanel(const FilePanelRequest& request)
{
    return runOpenPanel(request).value(0);
}

ScopedScriptedFileDialogs::ScopedScriptedFileDialogs()
    : presenter_(std::make_shared<ScriptedFileDialogs>())
    , previous_(installed())
{
    FileDialogs::install(presenter_);
}

ScopedScriptedFileDialogs::~ScopedScriptedFileDialogs()
{
    FileDialogs::install(previous_);
}

} // namespace platform
