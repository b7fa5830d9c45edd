// Start-up and quit order.
#include "app/shell/PLAppLifecycle.h"

namespace PLAppLifecycle {

void launch(PLLaunchSteps& steps, const QStringList& paths)
{
    steps.applicationWillFinishLaunching();
    steps.expressionAndConstantPreProcess();
    steps.openLaunchDocuments(paths);
    steps.showWorkSheet();
    steps.showToolPalette();
    steps.showAttributes();
    steps.copyQuickLookGenerator();
    steps.copyManualItems();
    steps.copyExamples();
}

bool shouldTerminate(PLLaunchSteps& steps)
{
    if (steps.beforeTermination() != 1)
        return false;
    return steps.reviewUnsavedDocuments();
}

void terminate(PLLaunchSteps& steps)
{
    steps.applicationWillTerminate();
}

} // namespace PLAppLifecycle
