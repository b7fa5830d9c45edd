// The per-user support folder: where the expression store, the examples and the sample
// data live. One function, so every part of the program agrees on the path.
#pragma once

#include <QString>

namespace platform {

// <XDG data home>/Ploria (normally ~/.local/share/Ploria). It may not exist yet; when the
// platform reports no data folder the XDG default under the home folder is used, never a
// shared temporary folder.
QString supportFolder();

// Creates `folder` with any missing parents; answers whether it exists afterwards.
bool makeFolder(const QString& folder);

} // namespace platform
