// The program ended by exit() from inside its event loop, as the windowing system's client
// library ends it when the display goes away: with two documents, their windows, the
// worksheet and the panels open, the process ends with the status it was given. A memory
// fault in what the exit destroys (a window removing itself from a centre already gone)
// would end it with the sanitizer's status instead.
#include "app/widgets/PLDelegate.h"

#include "TestSupport.h"
#include "platform/document/DocumentController.h"
#include "platform/widgets/MainWindowTracker.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

constexpr int kExitStatus = 42;

[[noreturn]] void runProgramThenExit()
{
    // exit() runs no destructor of this frame but those of statics: made first, the support
    // folder is removed after everything the program made.
    static QTemporaryDir support;
    PLDelegate delegate(QStringLiteral(PLORIA_TEST_SHARE), support.path());
    PLAppLifecycle::launch(delegate, {});
    platform::DocumentController::sharedDocumentController().openUntitledDocument();
    if (platform::DocumentController::sharedDocumentController().documents().size() != 2
        || !platform::MainWindowTracker::shared().mainWindow())
        std::exit(1);
    QTimer::singleShot(0, [] { std::exit(kExitStatus); });
    QApplication::exec();
    std::exit(2);
}

TEST(ProcessExitTest, ExitFromTheEventLoopWithWindowsOpenEndsWithItsStatus)
{
    // The child process starts afresh, so it makes the process-wide objects as the
    // program does; a forked copy would inherit this process's.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(runProgramThenExit(), ::testing::ExitedWithCode(kExitStatus), "");
}

} // namespace
