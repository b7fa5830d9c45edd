// The one place that runs windows modally (dialogs, panels, sheets). The application
// installs the dialog runner of the widget half; tests install a scripted runner that
// answers at once, so no test ever waits in a modal loop.
#pragma once

#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class QObject;

namespace platform {

// Answers of a modal run, as a dialog ends.
namespace modal {
inline constexpr int Rejected = 0;
inline constexpr int Accepted = 1;
} // namespace modal

class ModalRunner {
public:
    virtual ~ModalRunner() = default;
    // Runs `window` (a dialog of the widget half) modally and answers how it ended. A
    // sheet is modal to its parent window only.
    virtual int runModal(QObject& window, bool sheet) = 0;
};

class Modal {
public:
    // Runs through the installed runner; without one (a headless tool) nothing is shown
    // and the run answers Rejected.
    static int runModal(QObject& window, bool sheet = false);
    static void install(std::shared_ptr<ModalRunner> runner);
    static ModalRunner* runner();
};

// A runner for tests: records the object name of every window run and answers from a
// script. A scripted step may work the window first (fill its fields, press its
// buttons), as a person would, and then answers; with an empty script the run answers
// Rejected.
class ScriptedModal : public ModalRunner {
public:
    using Step = std::function<int(QObject& window)>;
    int runModal(QObject& window, bool sheet) override;
    void answerNext(int result);
    void answerNext(Step step) { script_.push_back(std::move(step)); }
    const std::vector<QString>& shown() const { return shown_; }
    const std::vector<bool>& sheets() const { return sheets_; }

private:
    std::deque<Step> script_;
    std::vector<QString> shown_;
    std::vector<bool> sheets_;
};

// Installs a fresh scripted runner for the lifetime of a test and restores the previous one.
class ScopedScriptedModal {
public:
    ScopedScriptedModal();
    ~ScopedScriptedModal();
    ScriptedModal& operator*() { return *runner_; }
    ScriptedModal* operator->() { return runner_.get(); }

private:
    std::shared_ptr<ScriptedModal> runner_;
    std::shared_ptr<ModalRunner> previous_;
};

} // namespace platform
