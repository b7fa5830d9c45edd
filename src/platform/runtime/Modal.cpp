// Modal dispatch and the scripted runner used by tests.
#include "platform/runtime/Modal.h"

#include <QDebug>
#include <QObject>

namespace platform {

namespace {
std::shared_ptr<ModalRunner>& installed()
{
    static std::shared_ptr<ModalRunner> runner;
    return runner;
}
} // namespace

int Modal::runModal(QObject& window, bool sheet)
{
    if (ModalRunner* r = installed().get())
        return r->runModal(window, sheet);
    qWarning().noquote() << "modal run without a runner:" << window.objectName();
    return modal::Rejected;
}

void Modal::install(std::shared_ptr<ModalRunner> runner)
{
    installed() = std::move(runner);
}

ModalRunner* Modal::runner()
{
    return installed().get();
}

int ScriptedModal::runModal(QObject& window, bool sheet)
{
    shown_.push_back(window.objectName());
    sheets_.push_back(sheet);
    if (script_.empty())
        return modal::Rejected;
    Step step = std::move(script_.front());
    script_.pop_front();
    return step(window);
}

void ScriptedModal::answerNext(int result)
{
    script_.push_back([result](QObject&) { return result; });
}

ScopedScriptedModal::ScopedScriptedModal()
    : runner_(std::make_shared<ScriptedModal>())
    , previous_(installed())
{
    Modal::install(runner_);
}

ScopedScriptedModal::~ScopedScriptedModal()
{
    Modal::install(previous_);
}

} // namespace platform
