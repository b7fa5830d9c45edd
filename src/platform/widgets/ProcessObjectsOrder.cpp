// The process-wide objects, made in the order their users need them.
#include "platform/widgets/ProcessObjectsOrder.h"

#include "platform/widgets/ActionRegistry.h"
#include "platform/widgets/MainWindowTracker.h"

#include "platform/document/DocumentController.h"
#include "platform/runtime/NotificationCenter.h"

namespace platform {

void makeProcessObjects()
{
    NotificationCenter::defaultCenter();
    MainWindowTracker::shared();
    ActionRegistry::shared();
    DocumentController::sharedDocumentController();
}

} // namespace platform
