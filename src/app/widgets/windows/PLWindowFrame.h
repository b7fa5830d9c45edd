// Window frames kept between sessions under a window's autosave name, in the preferences
// domain, so each window opens where the user left it.
#pragma once

#include <QString>

class QWidget;

namespace PLWindowFrame {

// Restores the frame saved under `name` when `window` is first shown and saves it again
// whenever the window is hidden. Without preferences nothing is kept.
void autosave(QWidget* window, const QString& name);

// The preference key of a frame.
QString keyOfFrame(const QString& name);

} // namespace PLWindowFrame
