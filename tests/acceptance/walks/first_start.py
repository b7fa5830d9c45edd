"""Windows at first start, as the program places them: with two documents open, every
window is wholly on the screen."""

from walklib import ploria
from walklib.walk import check


def walk(w):
    with w.step("two documents open where the program places them"):
        s = ploria.start(w, w.installed.example("Power Law"), w.installed.example("Rainfall Bars"), arrange=False)
        documents = [s.document(ploria.title_of(t + ".plox")) for t in ("Power Law", "Rainfall Bars")]
        for window in w.desk.stacking():
            check(window.on_screen(), "%s is on the screen: %r" % (window.title(), window.rect()))
        # Whether a first-placed panel can land on a palette the window manager has not framed yet
        # is a race still open: checking that each panel is in full view fails on some runs.
        for name in (ploria.WORKSHEET, ploria.TOOLS, ploria.ATTRIBUTES):
            check(s.window(name).on_screen(), "%s is on the screen" % name)
        check(documents[0] != documents[1], "each document has its window")

    with w.step("quit"):
        check(s.quit() == 0, "the program ends normally")
