// Where windows go on the screen: a first place for a window that has none of its own
// (beside the main window, or cascaded from it), and every frame, restored or new, kept
// inside the available area of its screen once the window manager has framed it, so no
// title bar or button ends up below the screen's edge on small screens or at large scale
// factors.
#pragma once

#include <QList>
#include <QMargins>
#include <QRect>
#include <QSize>

#include <functional>

class QWidget;

namespace platform {

// Where a window's frame is, or is about to be: `frame` once the window manager has framed
// the window (the frame differs from the `client` area), else the client area with the
// `expected` decoration around it.
QRect expectedFrame(const QRect& frame, const QRect& client, const QMargins& expected);
// `frame` moved into `available` and, where larger, shrunk to it.
QRect clampedInto(const QRect& frame, const QRect& available);
// A frame of `size` beside `anchor` within `available`: to the right of it, else to
// its left, at the anchor's top or below one of the `taken` frames (other panels); the
// place that covers the least of the taken frames, and then of the anchor, and of those
// the highest.
QRect placeBeside(
    const QSize& size, const QRect& anchor, const QRect& available, const QList<QRect>& taken = {});
// A frame of `size` a step down and right of `anchor` within `available`, or at the
// area's top left when there is no anchor.
QRect placeCascaded(const QSize& size, const QRect& anchor, const QRect& available);

enum class FirstPlace {
    BesideMainWindow, // panels and secondary windows (at the screen's right while no
                      // document window is shown)
    CascadeFromMainWindow, // document windows
};

// From its next showing on, `window` is placed by `firstPlace` when `hasOwnPlace` (asked
// as it is shown) says it has no place of its own yet, and, every time it is shown, kept
// wholly inside its screen's available area.
void keepOnScreen(QWidget* window, FirstPlace firstPlace, std::function<bool()> hasOwnPlace = {});

} // namespace platform
