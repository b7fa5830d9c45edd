// Group transience through the X11 connection Qt opened, and ordering a panel front.
#include "platform/widgets/FloatingPanel.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace platform {

namespace {

xcb_connection_t* x11Connection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootOf(xcb_connection_t* connection, xcb_window_t window)
{
    const std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr), &std::free);
    return tree ? tree->root : xcb_window_t(XCB_WINDOW_NONE);
}

// ICCCM leaves WM_TRANSIENT_FOR = root undefined, and the managers of X11 desktops read
// it as "transient for every window of my group"; Qt writes its own value at each
// showing, so this is written after each one.
void declareGroupTransient(QWidget* panel)
{
    xcb_connection_t* connection = x11Connection();
    if (!connection || !panel->windowHandle())
        return;
    const auto window = xcb_window_t(panel->winId());
    const xcb_window_t root = rootOf(connection, window);
    if (root == XCB_WINDOW_NONE)
        return;
    xcb_change_property(
        connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &root);
    xcb_flush(connection);
}

} // namespace

void keepAboveDocuments(QWidget* panel)
{
    if (!panel || !x11Connection())
        return;
    panel->winId();
    QWindow* handle = panel->windowHandle();
    if (!handle)
        return;
    // The window announces its showing before Qt has written its own hints, so the
    // declaration waits for the showing to finish.
    QObject::connect(handle, &QWindow::visibleChanged, panel, [panel](bool visible) {
        if (visible)
            QMetaObject::invokeMethod(
                panel, [panel] { declareGroupTransient(panel); }, Qt::QueuedConnection);
    });
    if (panel->isVisible())
        declareGroupTransient(panel);
}

void orderFront(QWidget* panel, bool activate)
{
    if (!panel)
        return;
    if (!panel->isVisible())
        panel->show();
    panel->raise();
    if (activate)
        panel->activateWindow();
}

bool isGroupTransient(const QWidget* panel)
{
    xcb_connection_t* connection = x11Connection();
    if (!connection || !panel || !panel->windowHandle())
        return false;
    const auto window = xcb_window_t(panel->winId());
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection,
            xcb_get_property(connection, 0, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1),
            nullptr),
        &std::free);
    if (!reply || xcb_get_property_value_length(reply.get()) != 4)
        return false;
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()))
        == rootOf(connection, window);
}

} // namespace platform
