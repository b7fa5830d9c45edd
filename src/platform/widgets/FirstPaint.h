// Work that waits for the first windows: runs once, on the event loop's turn after the
// first paint of a window that counts, so that it comes after what the user sees first;
// at the latest after a time limit, should no such window be painted (one started
// minimised, say).
#pragma once

#include <functional>

class QObject;
class QWidget;

namespace platform {

// `counts` is asked of the top-level window of each painted widget until it answers true;
// `then` runs once, also when the limit of `latestMs` comes first. Both go when `owner`
// goes.
void afterFirstPaint(
    QObject* owner, std::function<bool(QWidget* window)> counts, std::function<void()> then, int latestMs);

} // namespace platform
