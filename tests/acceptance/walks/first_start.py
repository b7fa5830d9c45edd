"""Windows at first start, as the program places them: with two documents open, every
window is wholly on the screen, and nothing covers the worksheet or a palette. A person
starting it for the first time on a large screen, on a small one, at a scale factor of 2
and without a window manager; the panels keep their places for the next session."""

import time

from walklib import ploria
from walklib.walk import check

# (what the person has, the display, the environment the program starts in)
SETUPS = (
    ("a 1920 x 1080 screen", dict(width=1920, height=1080), {}),
    ("a 1366 x 768 screen", dict(width=1366, height=768), {}),
    # 1366 x 768 in the program's own pixels.
    ("a scale factor of 2", dict(width=2732, height=1536), {"QT_SCALE_FACTOR": "2"}),
    ("no window manager", dict(width=1920, height=1080, window_manager=False), {}),
)


def walk(w):
    for setup, display, env in SETUPS:
        w.fresh_home()
        w.start_display(**display)
        scale = int(env.get("QT_SCALE_FACTOR", "1"))
        with w.step("two documents open where the program places them, on %s" % setup):
            s = ploria.start(w, w.installed.example("Power Law"), w.installed.example("Rainfall Bars"),
                             arrange=False, env=env)
            documents = [s.document(ploria.title_of(t + ".plox")) for t in ("Power Law", "Rainfall Bars")]
            check(documents[0] != documents[1], "each document has its window")
            for window in w.desk.stacking():
                check(window.on_screen(), "%s is on the screen: %r" % (window.title(), window.rect()))
            for name in (ploria.WORKSHEET, ploria.TOOLS, ploria.ATTRIBUTES):
                shown = w.desk.visible_fraction(s.window(name))
                check(shown == 1.0, "%s is in full view: %.0f%% of it shows" % (name, 100 * shown))
            # The second document is placed a step from the first, not over it.
            first, second = (d.rect() for d in documents)
            check(first[:2] != second[:2], "the documents open apart: %r, %r" % (first, second))

        with w.step("a new document opens a step from the main one, on %s" % setup):
            main = documents[1]
            main.activate()
            w.desk.key("ctrl+n")
            new = s.window("Untitled\\*?")
            (x, y, _, _), (mx, my, _, _) = new.frame(), main.frame()
            step = 28 * scale
            check((x - mx, y - my) == (step, step) or (x, y) == (0, 0),
                  "the new document cascades from %r: it is at %r" % (main.frame(), new.frame()))
            check(new.on_screen(), "the new document is on the screen: %r" % (new.rect(),))

        with w.step("the panels keep the places they were moved to, on %s" % setup):
            # Moved as a person drags them, away from their first places.
            places = {ploria.TOOLS: (w.desk.width - 200, w.desk.height - 300),
                      ploria.ATTRIBUTES: (w.desk.width // 2, w.desk.height // 2),
                      ploria.WORKSHEET: (w.desk.width // 4, w.desk.height // 8)}
            for name, (x, y) in places.items():
                w.desk.xdotool("windowmove", "--sync", str(s.window(name).id), str(x), str(y))
            time.sleep(0.3)
            moved = {name: s.window(name).rect() for name in places}
            check(s.quit() == 0, "the program ends normally")
            s = ploria.start(w, arrange=False, env=env)
            # Within one of the program's pixels: at a scale of 2 an odd place on the screen
            # lies between two of them.
            for name, rect in moved.items():
                now = s.window(name).rect()
                check(all(abs(a - b) < scale for a, b in zip(now, rect)),
                      "%s is where it was left, %r: it is at %r" % (name, rect, now))

        with w.step("quit, on %s" % setup):
            check(s.quit() == 0, "the program ends normally")
        w.end_display()
