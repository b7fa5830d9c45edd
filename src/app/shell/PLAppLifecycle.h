// The order in which the program starts and quits, kept apart from the windows that do
// the work, so the order itself can be checked without them.
#pragma once

#include <QStringList>

// What the application does at each step; the delegate does them with real windows.
class PLLaunchSteps {
public:
    virtual ~PLLaunchSteps() = default;

    // Creates the preferences model, registering every default.
    virtual void applicationWillFinishLaunching() = 0;
    // Opens or creates the expression store in the support folder, creating the folder.
    virtual void expressionAndConstantPreProcess() = 0;
    // The documents named at start (or one untitled document when none is named); the
    // last one opened becomes the main window.
    virtual void openLaunchDocuments(const QStringList& paths) = 0;
    // Shows the shared worksheet window for the main document.
    virtual void showWorkSheet() = 0;
    // Each shows its panel when it is hidden and a document window is main.
    virtual void showToolPalette() = 0;
    virtual void showAttributes() = 0;
    // Makes the desktop know the document type and the thumbnailer where it does not.
    virtual void copyQuickLookGenerator() = 0;
    virtual void copyManualItems() = 0;
    virtual void copyExamples() = 0;

    // The expression store's terminate reply: 1 terminate now, 0 cancel.
    virtual int beforeTermination() = 0;
    // Asks about every edited document; false when the user cancelled.
    virtual bool reviewUnsavedDocuments() = 0;
    // Releases the preferences model.
    virtual void applicationWillTerminate() = 0;
};

namespace PLAppLifecycle {

// Start-up: the preferences, then the store (which creates the support folder every later
// step copies into), then the documents, so that the worksheet and the panels see a main
// document window, then the desktop registration, then the Help menu's manuals and
// examples.
void launch(PLLaunchSteps& steps, const QStringList& paths);

// A quit request: the store saves first (a failed save lets the user cancel, with every
// document still open), then the edited documents are reviewed. True when the program
// may end; the caller then ends the event loop and calls terminate.
bool shouldTerminate(PLLaunchSteps& steps);

// After the event loop has ended.
void terminate(PLLaunchSteps& steps);

} // namespace PLAppLifecycle
