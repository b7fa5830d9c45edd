// The program: a second start hands its documents to the running one; otherwise the
// delegate starts the application in order, the event loop runs, and the quit order ends
// it, also when the session asks the program to end with a termination signal.
#include "app/shell/PLSingleInstance.h"
#include "app/widgets/PLDelegate.h"
#include "app/widgets/PLFirstPaintProbe.h"
#include "app/widgets/PLLoopGapProbe.h"
#include "document/widgets/PLDocumentWindow.h"

#include "platform/drawing/FontSetUp.h"
#include "platform/drawing/ImagePlugins.h"
#include "platform/runtime/ProcessObjects.h"
#include "platform/runtime/ResourceFolder.h"
#include "platform/widgets/FirstPaint.h"
#include "platform/widgets/ProcessObjectsOrder.h"
#include "platform/widgets/WidgetPresenters.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int gSignalPipe[2] = { -1, -1 };

// Should no document window be painted by then, the image plug-ins come back anyway.
constexpr int kLatestPluginRestoreMs = 2000;

void onTerminationSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(gSignalPipe[1], &byte, 1);
}

// SIGTERM and SIGINT become a quit request on the event loop, so the store is saved and
// edited documents are asked about, as for the Quit command.
void routeTerminationSignals(PLDelegate& delegate)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, gSignalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, &delegate);
    QObject::connect(notifier, &QSocketNotifier::activated, &delegate, [&delegate] {
        char byte = 0;
        [[maybe_unused]] const ssize_t read = ::read(gSignalPipe[0], &byte, 1);
        delegate.requestTermination();
    });
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

} // namespace

int main(int argc, char** argv)
{
    QElapsedTimer started;
    started.start();
    // A write to a peer that has gone (the X server ended under us, a second start that
    // gave up waiting) must fail as an error the code reports, not end the process
    // before the display loss is handled.
    std::signal(SIGPIPE, SIG_IGN);
    platform::startFontSetUp();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ploria"));
    QApplication::setOrganizationName(QStringLiteral("Ploria"));
    QApplication::setApplicationVersion(QStringLiteral(PLORIA_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("ploria"));
    // Without a global menu bar a program with no window is out of reach, so closing the
    // last window is a quit request, which still runs the quit order.
    QApplication::setQuitOnLastWindowClosed(false);

    const QStringList paths = app.arguments().mid(1);
    PLSingleInstance instance;
    if (instance.start(paths) == PLSingleInstance::Role::Forwarded)
        return 0;

    // The first windows need no image-format plug-in; they come back once the first
    // document window has been painted (the style, which a plug-in could provide, is
    // made before they go).
    QApplication::style();
    platform::ImagePlugins::hide();
    platform::afterFirstPaint(
        &app, [](QWidget* window) { return PLDocumentWindow::windowOf(window) != nullptr; },
        [] { platform::ImagePlugins::restore(); }, kLatestPluginRestoreMs);

    platform::installWidgetPresenters();
    platform::makeProcessObjects();
    int result = 0;
    {
        PLDelegate delegate(platform::resourceFolder(QStringLiteral("ploria")));
        QObject::connect(&instance, &PLSingleInstance::openRequested, &delegate, &PLDelegate::openRequested);
        QObject::connect(
            &app, &QGuiApplication::lastWindowClosed, &delegate, &PLDelegate::requestTermination);
        routeTerminationSignals(delegate);

        const QByteArray snapshot = qgetenv(PLFirstPaintProbe::kSnapshotVariable);
        if (!snapshot.isEmpty())
            new PLFirstPaintProbe(started, QString::fromLocal8Bit(snapshot), &delegate);
        const QByteArray gaps = qgetenv(PLLoopGapProbe::kFileVariable);
        if (!gaps.isEmpty())
            new PLLoopGapProbe(QString::fromLocal8Bit(gaps), &delegate);

        PLAppLifecycle::launch(delegate, paths);
        result = QApplication::exec();
        PLAppLifecycle::terminate(delegate);
    }
    // The preferences went at terminate and the expression store with the delegate; the
    // documents with their windows, then the registry, the tracker and the centre go now,
    // while the application object still exists. A process ended by exit() elsewhere (the
    // display lost) skips this and destroys none of them.
    platform::ProcessObjects::release();
    return result;
}
