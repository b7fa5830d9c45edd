// The one way files are written: the bytes go to a temporary file beside the target,
// which replaces the target only once all of them are on disk, so a failed or interrupted
// write leaves the previous file as it was.
#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// Writes `data` to `path` atomically; on failure answers false with the system's reason
// in `reason` (when given) and leaves any file at `path` untouched.
bool writeFileAtomically(const QString& path, const QByteArray& data, QString* reason = nullptr);

} // namespace platform
