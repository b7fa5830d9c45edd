// The stack of installed progress monitors (GUI thread only, like every process-wide object).
#include "platform/runtime/Progress.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <vector>

namespace platform {

namespace {
struct Installed {
    ProgressMonitor* monitor;
    bool cancelled;
};
std::vector<Installed>& monitors()
{
    static std::vector<Installed> list;
    return list;
}
} // namespace

ProgressScope::ProgressScope(ProgressMonitor* monitor)
    : monitor_(monitor)
{
    monitors().push_back({ monitor, false });
    if (monitor_)
        monitor_->scopeBegan();
}

ProgressScope::~ProgressScope()
{
    auto& list = monitors();
    auto it = std::find_if(
        list.rbegin(), list.rend(), [this](const Installed& entry) { return entry.monitor == monitor_; });
    if (it != list.rend()) {
        // A step of a job that was cancelled cancels the job: the scope below of the same
        // monitor answers as cancelled from now on.
        const auto below = std::next(it);
        if (it->cancelled && monitor_ && below != list.rend() && below->monitor == monitor_)
            below->cancelled = true;
        list.erase(std::next(it).base());
    }
    if (monitor_)
        monitor_->scopeEnded();
}

namespace {
bool onGuiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

template <typename Ask> bool askTop(Ask ask)
{
    if (!onGuiThread())
        return true;
    auto& list = monitors();
    if (list.empty() || !list.back().monitor)
        return true;
    Installed& top = list.back();
    if (top.cancelled)
        return false;
    if (!ask(*top.monitor))
        top.cancelled = true;
    return !top.cancelled;
}
} // namespace

bool reportProgress(double fraction)
{
    return askTop([fraction](ProgressMonitor& monitor) { return monitor.progress(fraction); });
}

bool pollProgress()
{
    return askTop([](ProgressMonitor& monitor) { return monitor.poll(); });
}

bool progressWatched()
{
    const auto& list = monitors();
    return onGuiThread() && !list.empty() && list.back().monitor;
}

bool progressCancelled()
{
    if (!onGuiThread())
        return false;
    const auto& list = monitors();
    return !list.empty() && list.back().cancelled;
}

} // namespace platform
