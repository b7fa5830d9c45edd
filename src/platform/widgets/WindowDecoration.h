// What the window manager puts around a window (title bar, borders), asked of it before the
// window is mapped: a first place computed from a window's own size then allows for the
// frame it is about to get, instead of waiting for the manager to frame its neighbours.
#pragma once

#include <QMargins>

#include <optional>

class QWidget;

namespace platform {

// Whether a window manager frames the program's windows (false off X11, where Qt knows a
// window's frame as soon as it is shown).
bool windowManagerRunning();

// The decoration the window manager says it will give `window`, in the window's logical
// pixels; nothing off X11, without a window manager, or when the manager has not answered
// within a moment.
std::optional<QMargins> askedDecoration(QWidget* window);

} // namespace platform
