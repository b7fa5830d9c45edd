// The stack of installed progress monitors (GUI thread only, like every process-wide object).
#include "platform/runtime/Progress.h"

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
    if (it != list.rend())
        list.erase(std::next(it).base());
    if (monitor_)
        monitor_->scopeEnded();
}

bool reportProgress(double fraction)
{
    auto& list = monitors();
    if (list.empty() || !list.back().monitor)
        return true;
    Installed& top = list.back();
    if (top.cancelled)
        return false;
    if (!top.monitor->progress(fraction))
        top.cancelled = true;
    return !top.cancelled;
}

bool progressCancelled()
{
    const auto& list = monitors();
    return !list.empty() && list.back().cancelled;
}

} // namespace platform
