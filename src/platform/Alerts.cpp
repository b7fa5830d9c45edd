// Alert dispatch and the scripted recorder used by tests.
#include "Alerts.h"

#include <QDebug>

namespace platform {

namespace {
std::shared_ptr<AlertPresenter>& installed()
{
    static std::shared_ptr<AlertPresenter> presenter;
    return presenter;
}
} // namespace

int Alerts::run(const AlertRequest& request)
{
    if (AlertPresenter* p = installed().get())
        return p->run(request);
    qWarning().noquote() << "alert:" << request.title << "-" << request.text;
    return 0;
}

void Alerts::install(std::shared_ptr<AlertPresenter> presenter) { installed() = std::move(presenter); }

AlertPresenter* Alerts::presenter() { return installed().get(); }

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
    , previous_(installed())
{
    Alerts::install(recorder_);
}

ScopedScriptedAlerts::~ScopedScriptedAlerts() { Alerts::install(previous_); }

} // namespace platform
