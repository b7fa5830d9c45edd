// One worksheet and one document without windows, driven as a person drives them: a data
// file added through the open panel, a program typed and checked, Plot pressed, then
// export, save or open. The row programs time whole processes built on it.
#pragma once

#include "document/PloriaDoc.h"
#include "platform/runtime/Alerts.h"
#include "shared/PLScopedPrefs.h"

#include <QElapsedTimer>
#include <QString>

#include <memory>

class PLDataSource;
class PLGraphBuilder;
class PLWorkSheetController;

namespace benchcanvas {
class QuietCanvas;
} // namespace benchcanvas
namespace benchview {
class WindowlessView;
} // namespace benchview

class PLRowSession {
public:
    PLRowSession();
    ~PLRowSession();
    PLRowSession(const PLRowSession&) = delete;
    PLRowSession& operator=(const PLRowSession&) = delete;

    PloriaDoc& document() { return *document_; }

    // The worksheet's "add file" with the open panel answering `path`: read, decoded,
    // parsed into slot A and auto-scaled. False with a message when it did not parse.
    bool addDataFile(const QString& path);
    // Types `text` into the expression slot and checks it. False when it did not run.
    bool checkProgram(const QString& text);
    // Gives the document a drawing area and chooses the graph size (2 fits the graph to
    // the area), as the page settings and the worksheet's pop-up do.
    void setPage(const platform::Size& drawArea, qint64 graphSize);
    // Presses Plot, auto-scaling first when the worksheet does not. False when no graph
    // was built.
    bool plot();

    // The slot's source, and its table's values count (rows times row width).
    const PLDataSource& source(int slot) const;
    qint64 tableValues(int slot) const;
    // The points of every series of every graph of the document.
    static qint64 seriesPoints(const PloriaDoc& document);

    // Writes `bytes` to `path` the way an export is written (atomically).
    static bool writeFile(const QByteArray& bytes, const QString& path);
    // Prints "<what> <milliseconds since the last mark>" and starts the next span.
    void mark(const char* what);
    // False, after printing them, when any alert was shown: a row must run clean.
    bool noAlerts();
    // Ends the process with `code` once what it printed is out. The throw-away preferences
    // folder is removed; the document, its tables and Qt go with the process instead of
    // piece by piece, which beside a short job is a good part of the whole process's time.
    [[noreturn]] void exitNow(int code);
    // Prints `message` with the program name and answers the exit code of a failure.
    static int fail(const char* program, const QString& message);

private:
    PLScopedPrefs prefs_;
    platform::ScopedScriptedAlerts alerts_;
    std::unique_ptr<PloriaDoc> document_;
    std::unique_ptr<benchview::WindowlessView> view_;
    std::unique_ptr<PLWorkSheetController> controller_;
    std::unique_ptr<benchcanvas::QuietCanvas> canvas_;
    std::unique_ptr<PLGraphBuilder> builder_;
    QElapsedTimer clock_;
};
