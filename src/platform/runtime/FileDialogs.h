// The open and save panels behind one interface: the application installs the file-dialog
// implementation of the widget half; tests install a scripted one that answers at once.
#pragma once

#include <QString>
#include <QStringList>

#include <deque>
#include <memory>
#include <vector>

class QObject;

namespace platform {

struct FilePanelRequest {
    QString title;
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
