// The host side of the plug-in model: loads the PloriaPeek plug-in from the places the
// build and the installation put it (never from the working folder or the environment),
// asks its factory for a generator, queries the callbacks interface, and runs requests.
#pragma once

#include "preview/PloriaPeekInterface.h"

#include <QLibrary>
#include <QString>
#include <QStringList>

class PLPeekTarget;

class PLPeekHost {
public:
    PLPeekHost() = default;
    ~PLPeekHost();
    PLPeekHost(const PLPeekHost&) = delete;
    PLPeekHost& operator=(const PLPeekHost&) = delete;

    // Where the plug-in is looked for, relative to the folder of the running program.
    static QStringList pluginCandidates(const QString& programDir);
    // Loads the first candidate that is a plug-in with a generator; false when none is.
    bool load(const QString& programDir);
    QString errorString() const { return error_; }

    // Draws the document at `path` into `target`; the plug-in's answer.
    PLPeekStatus generateThumbnail(PLPeekTarget& target, const QString& path, int maxSide);
    PLPeekStatus generatePreview(PLPeekTarget& target, const QString& path);

private:
    QLibrary library_;
    void* instance_ = nullptr;
    QString error_;
};
