// The order in which the program makes its process-wide objects, so that
// ProcessObjects::release() ends them in the reverse: the document controller first (its
// documents own the windows, which tell the main-window tracker and the notification
// centre as they go), then the action registry, the tracker, and the centre last.
#pragma once

namespace platform {

// Makes the notification centre, the main-window tracker, the action registry and the
// document controller, in that order, where they are not made yet.
void makeProcessObjects();

} // namespace platform
