// Alert dispatch and the scripted recorder used by tests.
#include "platform/runtime/Alerts.h"

#include "platform/runtime/Installations.h"

#include <QDebug>

namespace platform {

namespace {
// The presenter the program installs, and the recorders of scopes above it: the latest
// scope still alive answers, whatever order the scopes end in.
std::shared_ptr<AlertPresenter>& installed()
{
    static std::shared_ptr<AlertPresenter> presenter;
    return presenter;
}
Installations<AlertPresenter>& scoped()
{
    static Installations<AlertPresenter> list;
    return list;
}
AlertPresenter* current()
{
    AlertPresenter* p = scoped().current();
    return p ? p : installed().get();
}
} // namespace

int Alerts::run(const AlertRequest& request)
{
    if (AlertPresenter* p = current())
        return p->run(request);
    qWarning().noquote() << "alert:" << request.title << "-" << request.text;
    return 0;
}

void Alerts::install(std::shared_ptr<AlertPresenter> presenter)
{
    installed() = std::move(presenter);
}

AlertPresenter* Alerts::presenter()
{
    return current();
}

int ScriptedAlerts::run(const AlertRequest& request)
{
    shown_.push_back(request);
    if (script_.empty())
        return 0;
    const int answer = script_.front();
    script_.pop_front();
    return answer;
}

ScopedScriptedAlerts::ScopedScriptedAlerts()
    : recorder_(std::make_shared<ScriptedAlerts>())
{
    scoped().install(recorder_.get());
}

ScopedScriptedAlerts::~ScopedScriptedAlerts()
{
    scoped().remove(recorder_.get());
}

} // namespace platform
