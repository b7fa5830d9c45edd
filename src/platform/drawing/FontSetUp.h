// The font library's one-time set-up (reading its configuration and font caches), which
// the first text a process lays out would otherwise wait for: started on a thread of its
// own as a process begins, it runs while the application starts and the data is read.
#pragma once

namespace platform {

// Starts the set-up on a worker thread and returns at once; later calls do nothing. Safe
// to call before the application object exists. Should the first text come before the
// set-up is done, that text sets the library up itself, as it would without this call.
void startFontSetUp();
// Waits for a set-up that was started and has not ended, so that the first text does not
// set fontconfig up a second time beside it; at once when there is none. Any thread.
void awaitFontSetUp();

} // namespace platform
