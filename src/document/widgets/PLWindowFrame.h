// Window frames kept between sessions under a window's autosave name, in the preferences
// domain, so each window opens where the user left it.
#pragma once

#include <QString>

class QWidget;

namespace PLWindowFrame {

// Restores the frame saved under `name` when `window` is first shown and saves it again
// whenever the window is hidden; a window without a saved frame opens beside the main
// window, and every frame is kept on the screen. Without preferences nothing is kept.
void autosave(QWidget* window, const QString& name);

// The preference key of a frame.
QString keyOfFrame(const QString& name);
// The key earlier versions saved a frame under; read when the frame has no key of its own.
QString legacyKeyOfFrame(const QString& name);

} // namespace PLWindowFrame
