// Progress and cancellation of long computations on the GUI thread: the computation
// polls reportProgress() every so many steps; whoever started it installs a monitor that
// shows progress, keeps the windows responsive and answers whether to go on.
#pragma once

namespace platform {

namespace code {
// A computation stopped because the user cancelled it; nothing it would change is changed.
inline constexpr int Cancelled = -32000;
} // namespace code

class ProgressMonitor {
public:
    virtual ~ProgressMonitor() = default;
    // fraction is the part done in 0..1, or a negative value when it is unknown.
    // Answers false when the computation is to stop.
    virtual bool progress(double fraction) = 0;
    // As progress(), for work that cannot tell how far it is (a wait for other threads):
    // what was last shown stays.
    virtual bool poll() { return progress(-1.0); }
    // A scope with this monitor was installed or removed. Scopes of one monitor nest when a
    // long job calls others that install it again; the outermost pair brackets the job.
    virtual void scopeBegan() { }
    virtual void scopeEnded() { }
};

// Installs a monitor for the lifetime of the scope. Scopes nest; the innermost monitor is
// asked. Removing scopes in any order leaves the remaining ones installed. A scope that
// was cancelled leaves the scope of the same monitor just below it cancelled as well: a
// step stopped, the job it belongs to stops.
class ProgressScope {
public:
    explicit ProgressScope(ProgressMonitor* monitor);
    ~ProgressScope();
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

private:
    ProgressMonitor* monitor_;
};

// Asks the innermost installed monitor; answers true (go on) when none is installed, and
// off the GUI thread, whose monitors these are. Cheap enough to call every few thousand
// steps.
bool reportProgress(double fraction);
// As reportProgress, without saying how far the work is.
bool pollProgress();
// Whether a monitor is installed that this thread may ask: long work then lets the
// monitor turn the event loop while it runs.
bool progressWatched();

// True once a monitor of the innermost scope has answered false.
bool progressCancelled();

} // namespace platform
