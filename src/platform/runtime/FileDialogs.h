// The open and save panels behind one interface: the application installs the file-dialog
// implementation of the widget half; tests install a scripted one that answers at once.
#pragma once

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class QObject;

namespace platform {

struct FilePanelRequest {
    QString title;
    // The folder the panel starts in. Left empty, the panel starts in the folder of the
    // document the panel is for, else in the folder last chosen in a panel, else in the
    // user's documents folder; never in the process's current folder.
    QString directory;
    // Filters as the dialogs take them, such as "Ploria documents (*.plox)".
    QStringList nameFilters;
    // The suggested file name of a save panel.
    QString fileName;
    bool allowsMultipleSelection = false;
    // The window the panel is attached to; none for an application-wide panel.
    QObject* parentWindow = nullptr;
};

class FilePanelPresenter {
public:
    virtual ~FilePanelPresenter() = default;
    // The chosen files; empty when cancelled.
    virtual QStringList runOpenPanel(const FilePanelRequest& request) = 0;
    // The chosen path; empty when cancelled.
    virtual QString runSavePanel(const FilePanelRequest& request) = 0;
};

class FileDialogs {
public:
    // Without an installed presenter the panels answer as cancelled.
    static QStringList runOpenPanel(const FilePanelRequest& request);
    static QString runSavePanel(const FilePanelRequest& request);
    static void install(std::shared_ptr<FilePanelPresenter> presenter);
    static FilePanelPresenter* presenter();

    // The folder of the document a panel attached to `parentWindow` is for (empty when
    // that document has none); the application says which document a window shows.
    using DocumentFolderResolver = std::function<QString(QObject* parentWindow)>;
    static void setDocumentFolderResolver(DocumentFolderResolver resolver);
    // Where a request that names no folder starts (see FilePanelRequest::directory).
    static QString startingFolder(const FilePanelRequest& request);
    // The folder of the last file chosen in a panel of this process; empty before any.
    static QString lastFolder();
    static void setLastFolder(const QString& folder);
};

// A presenter for tests: records every request and answers from a script of paths (an
// empty answer cancels; an empty script cancels too).
class ScriptedFileDialogs : public FilePanelPresenter {
public:
    QStringList runOpenPanel(const FilePanelRequest& request) override;
    QString runSavePanel(const FilePanelRequest& request) override;
    void answerNext(const QStringList& paths) { script_.push_back(paths); }
    const std::vector<FilePanelRequest>& shown() const { return shown_; }

private:
    std::deque<QStringList> script_;
    std::vector<FilePanelRequest> shown_;
};

// Installs a scripted presenter for one scope, which also starts and ends with no folder
// remembered from earlier panels.
class ScopedScriptedFileDialogs {
public:
    ScopedScriptedFileDialogs();
    ~ScopedScriptedFileDialogs();
    ScriptedFileDialogs& operator*() { return *presenter_; }
    ScriptedFileDialogs* operator->() { return presenter_.get(); }

private:
    std::shared_ptr<ScriptedFileDialogs> presenter_;
    std::shared_ptr<FilePanelPresenter> previous_;
};

} // namespace platform
