// Opening a file named from outside (the command line, a second start, an open panel, a
// dropped or added file): only a regular file is opened, and the check never blocks. A
// FIFO, a device or a socket would block in open() or read without end, freezing the
// program; they are refused like a file that cannot be read.
#pragma once

#include <QFile>
#include <QString>

namespace platform {

// Opens `path` read-only into `file` when it names a regular file: the open does not
// wait (O_NONBLOCK) and the type is checked on the opened descriptor, so a file swapped
// for a FIFO between a check and the open is refused too. Answers false, leaving `file`
// closed, for anything else.
bool openRegularFile(const QString& path, QFile& file);

// The whole of a regular file of at most `maxBytes`; false for anything else, a larger
// file or a read error.
bool readRegularFile(const QString& path, qint64 maxBytes, QByteArray& out);

} // namespace platform
