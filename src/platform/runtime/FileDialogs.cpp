// File-panel dispatch and the scripted presenter used by tests.
#include "platform/runtime/FileDialogs.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {

namespace {
std::shared_ptr<FilePanelPresenter>& installed()
{
    static std::shared_ptr<FilePanelPresenter> presenter;
    return presenter;
}

FileDialogs::DocumentFolderResolver& resolver()
{
    static FileDialogs::DocumentFolderResolver r;
    return r;
}

QString& remembered()
{
    static QString folder;
    return folder;
}

bool isFolder(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

FilePanelRequest withStartingFolder(const FilePanelRequest& request)
{
    FilePanelRequest resolved = request;
    resolved.directory = FileDialogs::startingFolder(request);
    return resolved;
}

void rememberFolderOf(const QString& chosen)
{
    if (!chosen.isEmpty())
        remembered() = QFileInfo(chosen).absolutePath();
}
} // namespace

QStringList FileDialogs::runOpenPanel(const FilePanelRequest& request)
{
    FilePanelPresenter* p = installed().get();
    if (!p) {
        qWarning().noquote() << "open panel without a presenter:" << request.title;
        return {};
    }
    const QStringList chosen = p->runOpenPanel(withStartingFolder(request));
    rememberFolderOf(chosen.value(0));
    return chosen;
}

QString FileDialogs::runSavePanel(const FilePanelRequest& request)
{
    FilePanelPresenter* p = installed().get();
    if (!p) {
        qWarning().noquote() << "save panel without a presenter:" << request.title;
        return {};
    }
    const QString chosen = p->runSavePanel(withStartingFolder(request));
    rememberFolderOf(chosen);
    return chosen;
}

void FileDialogs::setDocumentFolderResolver(DocumentFolderResolver r)
{
    resolver() = std::move(r);
}

QString FileDialogs::startingFolder(const FilePanelRequest& request)
{
    if (!request.directory.isEmpty())
        return request.directory;
    if (resolver()) {
        const QString documentFolder = resolver()(request.parentWindow);
        if (isFolder(documentFolder))
            return documentFolder;
    }
    if (isFolder(remembered()))
        return remembered();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return isFolder(documents) ? documents : QDir::homePath();
}

QString FileDialogs::lastFolder()
{
    return remembered();
}

void FileDialogs::setLastFolder(const QString& folder)
{
    remembered() = folder;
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
    FileDialogs::setLastFolder(QString());
}

ScopedScriptedFileDialogs::~ScopedScriptedFileDialogs()
{
    FileDialogs::install(previous_);
    FileDialogs::setLastFolder(QString());
}

} // namespace platform
