// The one place that shows messages and asks questions. The application installs a
// message-box implementation; tests install the scripted recorder, so nothing blocks.
#pragma once

#include <QString>
#include <QStringList>

#include <deque>
#include <memory>
#include <vector>

namespace platform {

struct AlertRequest {
    QString title;
    QString text;
    QStringList buttons; // the first is the default button
};

class AlertPresenter {
public:
    virtual ~AlertPresenter() = default;
    // Shows the alert modally; answers the index of the chosen button (0 the first).
    virtual int run(const AlertRequest& request) = 0;
};

class Alerts {
public:
    // Shows an alert through the installed presenter. Without one (a headless tool) the
    // alert goes to the log and the default button is chosen.
    static int run(const AlertRequest& request);
    static void install(std::shared_ptr<AlertPresenter> presenter);
    static AlertPresenter* presenter();
};

// A presenter for tests: records every alert and answers from a script (the first
// button when the script is empty).
class ScriptedAlerts : public AlertPresenter {
public:
    int run(const AlertRequest& request) override;
    void answerNext(int buttonIndex) { script_.push_back(buttonIndex); }
    const std::vector<AlertRequest>& shown() const { return shown_; }
    void clear()
    {
        shown_.clear();
        script_.clear();
    }

private:
    std::deque<int> script_;
    std::vector<AlertRequest> shown_;
};

// Installs a fresh recorder for the lifetime of a test; scopes may end in any order.
class ScopedScriptedAlerts {
public:
    ScopedScriptedAlerts();
    ~ScopedScriptedAlerts();
    ScriptedAlerts& operator*() { return *recorder_; }
    ScriptedAlerts* operator->() { return recorder_.get(); }

private:
    std::shared_ptr<ScriptedAlerts> recorder_;
};

} // namespace platform
