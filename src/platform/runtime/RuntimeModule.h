// Modules of this program loaded at run time (the PDF reader, the web fetch): what one
// links, and the libraries behind that, come into a process only when first needed. A
// module is looked for where an installation puts it beside the running program, then in
// the build tree; once loaded it stays.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace platform::RuntimeModule {

// The places the module file `fileName` is looked for, in order.
QStringList candidates(const QString& fileName);

// Loads the first candidate of `fileName` that loads and exports `tableFunction`, a
// function without arguments answering a table of operations that `accept` takes (its
// version, say), and answers that table; nullptr, with the reason in `error`, when no
// candidate does. Call it once per module (from any thread, under the caller's lock).
const void* loadTable(const QString& fileName, const char* tableFunction,
    const std::function<bool(const void* table)>& accept, QString& error);

} // namespace platform::RuntimeModule
