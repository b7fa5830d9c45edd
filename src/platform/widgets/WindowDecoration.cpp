// The frame extents of a window not mapped yet, through the X11 connection Qt opened
// (_NET_REQUEST_FRAME_EXTENTS: the manager writes _NET_FRAME_EXTENTS on the window).
#include "platform/widgets/WindowDecoration.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

namespace platform {

namespace {

// A manager answers within a few milliseconds; a busy one that takes longer is not
// waited for, the placement then allows for a frame of its own estimate.
constexpr int kAnswerWithinMs = 150;

template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

xcb_connection_t* x11Connection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atomNamed(xcb_connection_t* connection, const char* name)
{
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

Reply<xcb_get_property_reply_t> propertyOf(
    xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t type, uint32_t length)
{
    return Reply<xcb_get_property_reply_t>(
        xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, property, type, 0, length), nullptr),
        &std::free);
}

xcb_window_t defaultRoot(xcb_connection_t* connection)
{
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    return screen ? screen->root : xcb_window_t(XCB_WINDOW_NONE);
}

bool managerSupports(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t hint)
{
    const xcb_atom_t supported = atomNamed(connection, "_NET_SUPPORTED");
    const auto reply = propertyOf(connection, root, supported, XCB_ATOM_ATOM, 4096);
    if (!reply || reply->format != 32)
        return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return std::find(atoms, atoms + count, hint) != atoms + count;
}

} // namespace

bool windowManagerRunning()
{
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return false;
    const auto reply = propertyOf(connection, defaultRoot(connection),
        atomNamed(connection, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 1);
    return reply && xcb_get_property_value_length(reply.get()) == 4;
}

std::optional<QMargins> askedDecoration(QWidget* window)
{
    // A manager that left one question unanswered is not asked again: each window would
    // wait its moment in vain, and the windows it has framed since tell the same.
    static bool unanswered = false;
    xcb_connection_t* connection = x11Connection();
    if (unanswered || !connection || !window || !windowManagerRunning())
        return std::nullopt;
    const xcb_window_t root = defaultRoot(connection);
    const xcb_atom_t request = atomNamed(connection, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = atomNamed(connection, "_NET_FRAME_EXTENTS");
    if (request == XCB_ATOM_NONE || extents == XCB_ATOM_NONE || !managerSupports(connection, root, request))
        return std::nullopt;
    const auto id = xcb_window_t(window->winId());
    xcb_client_message_event_t message {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = request;
    xcb_send_event(connection, 0, root,
        XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
    QElapsedTimer waited;
    waited.start();
    while (true) {
        const auto reply = propertyOf(connection, id, extents, XCB_ATOM_CARDINAL, 4);
        if (reply && reply->format == 32 && xcb_get_property_value_length(reply.get()) == 16) {
            // left, right, top, bottom, in the display's pixels.
            const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
            const double ratio = std::max(1.0, window->devicePixelRatioF());
            const auto logical = [ratio](uint32_t pixels) { return int(std::ceil(pixels / ratio)); };
            return QMargins(logical(v[0]), logical(v[2]), logical(v[1]), logical(v[3]));
        }
        if (waited.elapsed() >= kAnswerWithinMs) {
            unanswered = true;
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

} // namespace platform
