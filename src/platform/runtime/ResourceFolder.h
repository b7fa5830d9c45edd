// Where a program's installed files (manuals, examples, sample data) are: beside the
// program, so an installed copy and a build folder both find their own files.
#pragma once

#include <QString>

namespace platform {

// "<folder of the program>/../share/<name>", cleaned. The build lays its output out the
// same way (bin/ and share/ side by side).
QString resourceFolder(const QString& name);

} // namespace platform
