// A lock between processes on a file: the kernel holds it on the open file and lets it go
// when the holder ends in any way, so no lock is ever left stale, and taking it writes
// nothing, so it costs no disk flush.
#pragma once

#include <QString>

namespace platform {

class FileLock {
public:
    FileLock() = default;
    ~FileLock() { unlock(); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Takes the lock on `path` (made, empty and readable by the user only, when it is
    // missing), waiting up to `timeoutMs` while another holds it. False when the file
    // cannot be opened or the wait ran out.
    bool lock(const QString& path, int timeoutMs);
    void unlock();
    bool isLocked() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

} // namespace platform
