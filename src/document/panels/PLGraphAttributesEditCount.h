// The number of edits made in the graph-attributes panel since it opened or was last
// reverted: Close marks the document edited only when it is above 0, and Revert acts only
// then. Both panes of the panel count into it.
#pragma once

#include <QtGlobal>

inline qint64 gGraphAttributesEditCount = 0;
