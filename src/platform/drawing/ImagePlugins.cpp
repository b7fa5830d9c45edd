// Hiding is an empty list of library folders; restoring the saved list makes Qt search
// again with every plug-in loader it has made, so none stays without its plug-ins.
#include "platform/drawing/ImagePlugins.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QIcon>
#include <QStringList>

#include <atomic>
#include <mutex>

namespace platform::ImagePlugins {
namespace {

std::mutex gMutex;
std::atomic<bool> gHidden { false };
QStringList gFolders;

} // namespace

void hide()
{
    const std::lock_guard<std::mutex> lock(gMutex);
    if (gHidden.load() || !QCoreApplication::instance())
        return;
    // Some searches Qt makes once and remembers: whether icon themes may use SVG, which
    // accessibility bridges and interfaces there are. They are made now, in full sight.
    QIcon::themeName();
    QAccessible::queryAccessibleInterface(QCoreApplication::instance());
    QAccessible::setRootObject(QCoreApplication::instance());
    gFolders = QCoreApplication::libraryPaths();
    QCoreApplication::setLibraryPaths({});
    gHidden = true;
}

void restore()
{
    if (!gHidden.load())
        return;
    const std::lock_guard<std::mutex> lock(gMutex);
    if (!gHidden.load())
        return;
    QCoreApplication::setLibraryPaths(gFolders);
    gFolders.clear();
    gHidden = false;
}

bool hidden()
{
    return gHidden.load();
}

} // namespace platform::ImagePlugins
