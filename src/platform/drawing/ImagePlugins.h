// Qt's image-format plug-ins, out of sight while the first windows are made. The first
// image Qt reads by its name (even a PNG it decodes itself, as the style does for the
// pictures of a menu bar and a group box) loads every one of those plug-ins and the
// libraries behind them (TIFF, JPEG, WebP, MNG, SVG and more): a few milliseconds of a
// start that reads no image of those formats. While they are hidden such reads use Qt's
// own decoders; they are back as soon as the program reads or writes an image of its own
// or its first window has been painted.
#pragma once

namespace platform::ImagePlugins {

// Hides the plug-in folders from every plug-in search made from now on (the platform,
// theme and style plug-ins, already loaded, stay). Call once the application object and
// its style exist; does nothing when already hidden.
void hide();
// Shows them again, to the searches made before as well; does nothing when not hidden.
// Safe from any thread.
void restore();
bool hidden();

} // namespace platform::ImagePlugins
