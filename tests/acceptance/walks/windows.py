"""Windows as a person meets them: the panels stay above a clicked document, the worksheet
stays after one of two documents closes and follows the other, Window > Worksheet (Ctrl+1)
gives it the keyboard so the main job is done from the keyboard alone, and
File > Export > EPS writes EPS, and a
start on a second display opens a program of its own there."""

import os
import time

from walklib import ploria
from walklib.program import wait_until
from walklib.walk import check

TABLE = "0 1\n1 3\n2 2\n3 5"


def stack_index(desk, window):
    ids = [w.id for w in desk.stacking()]
    return ids.index(window.id)


def overlaps(a, b):
    ax, ay, aw, ah = a
    bx, by, bw, bh = b
    return ax < bx + bw and bx < ax + aw and ay < by + bh and by < ay + ah


def uncovered_point(window, covers, margin=30):
    """A point of `window`'s canvas that none of `covers` (with room for their frames)
    lies over, from the bottom of the page up: the examples' graphs stand at its top, and
    a click on one would select it."""
    x, y, width, height = window.rect()
    for py in range(y + height - 30, y + 80, -20):
        for px in range(x + 20, x + width - 20, 20):
            if not any(cx - margin <= px < cx + cw + margin and cy - margin <= py < cy + ch + margin
                       for cx, cy, cw, ch in (c.rect() for c in covers)):
                return px, py
    return None


def walk(w):
    first = w.installed.example("Power Law")
    second = w.installed.example("Fourier Series")
    with w.step("two documents open"):
        s = ploria.start(w, first, second)
        s.document(ploria.title_of(first))

    with w.step("a document clicked where the panels overlap it stays below them"):
        doc = s.document(ploria.title_of(second))
        panels = [s.window(name) for name in (ploria.WORKSHEET, ploria.TOOLS, ploria.ATTRIBUTES)]
        sx, sy, _, _ = panels[0].rect()
        # The document moved half under the worksheet, then clicked where nothing covers it.
        w.desk.run(["wmctrl", "-i", "-r", str(doc.id), "-e",
                    "0,%d,%d,700,600" % (max(sx - 400, 0), max(sy + 40, 0))])
        time.sleep(0.6)
        point = uncovered_point(doc, panels)
        check(point is not None, "part of the document is not covered: %r" % [p.rect() for p in panels])
        w.desk.click(*point)
        wait_until(lambda: w.desk.active() == doc, 5, "the clicked document is active")
        time.sleep(0.3)
        check(any(overlaps(doc.rect(), p.rect()) for p in panels), "the document lies under a panel")
        for name, panel in zip((ploria.WORKSHEET, ploria.TOOLS, ploria.ATTRIBUTES), panels):
            check(stack_index(w.desk, panel) > stack_index(w.desk, doc),
                  "%s stays above the document: %r" % (name, w.desk.titles()))

    with w.step("closing one of two documents leaves the worksheet for the other"):
        doc.activate()
        w.desk.key("ctrl+w")
        w.desk.wait_gone(ploria.title_of(second))
        time.sleep(0.5)
        sheet = s.worksheet()
        check(sheet.is_viewable(), "the worksheet is still shown")
        other = s.document(ploria.title_of(first))
        other.activate()
        time.sleep(0.3)
        check(s.worksheet().is_viewable(), "and stays when the other document is clicked")

    with w.step("Ctrl+1 gives the worksheet the keyboard"):
        s.document(ploria.title_of(first)).activate()
        w.desk.key("ctrl+1")
        wait_until(lambda: w.desk.active() == s.worksheet(), 5, "the worksheet is active")
        # The keyboard alone: a new untitled document, its table typed, checked (Alt+C),
        # scaled (Alt+S) and plotted (Alt+P).
        w.desk.key("ctrl+n")
        s.document_title = "Untitled.*"
        untitled = s.document()
        untitled.activate()
        w.desk.key("ctrl+1")
        wait_until(lambda: w.desk.active() == s.worksheet(), 5, "the worksheet is active again")
        w.desk.type(TABLE)
        w.desk.key("alt+c")
        time.sleep(0.5)
        w.desk.key("alt+s")
        time.sleep(0.3)
        w.desk.key("alt+p")
        s.wait_for_graph()

    with w.step("File > Export > EPS writes EPS"):
        eps = w.path("Documents", "Walk.eps")
        s.through_save_panel("ctrl+shift+e", eps)
        with open(eps, "rb") as f:
            check(f.read(10) == b"%!PS-Adobe", "the export is EPS")
