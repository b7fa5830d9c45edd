"""A graph's curve label moved with the mouse, the move undone and redone (with a click on
the empty page between Undo and Redo), then the label turned with its handle, the turn
undone and redone."""

import time

from walklib import ploria
from walklib.walk import check

TABLE = "0 1\n1 3\n2 2\n3 5\n4 4"
# Where the plotted table's curve label stands on the page (canvas pixels), and where it
# is dragged to: an empty part of the page below the graph.
LABEL = (395, 144)
MOVED = (200, 420)
# The selected label's turning handle, from its centre, and where it is dragged to.
HANDLE = (6, 6)
TURNED = (10, 40)
# An empty part of the page, clicked to look at the page without handles.
EMPTY = (540, 500)


def page(s):
    return s.canvas_image().crop(0, 0, 560, 520)


def ink_at(image, at, half=18):
    return image.crop(at[0] - half, at[1] - half, 2 * half, 2 * half).dark_pixels()


def around(image, at, half=30):
    return image.crop(at[0] - half, at[1] - half, 2 * half, 2 * half)


def walk(w):
    with w.step("a plotted table"):
        s = ploria.start(w)
        s.type_data(TABLE)
        s.press("check")
        s.press("auto scale")
        s.press("plot")
        s.wait_for_graph()
        plotted = page(s)
        check(ink_at(plotted, LABEL) > 10, "the curve label stands where the walk expects it")
        check(ink_at(plotted, MOVED) == 0, "the place it goes to is empty")

    with w.step("the label dragged below the graph"):
        s.tool("select")
        s.desk.click(*s.canvas_point(*LABEL))
        s.desk.drag(s.canvas_point(*LABEL), s.canvas_point(*MOVED))
        time.sleep(0.3)
        moved = page(s)
        check(ink_at(moved, MOVED) > 10 and ink_at(moved, LABEL) < ink_at(plotted, LABEL),
              "the label moved to where it was dropped")

    with w.step("undo puts it back, redo moves it again"):
        s.document().activate()
        w.desk.key("ctrl+z")
        time.sleep(0.3)
        back = page(s)
        check(ink_at(back, MOVED) == 0 and ink_at(back, LABEL) > 10, "undo puts the label back")
        # A click on the empty page changes nothing that Redo needs.
        s.desk.click(*s.canvas_point(*EMPTY))
        time.sleep(0.3)
        s.document().activate()
        w.desk.key("ctrl+shift+z")
        time.sleep(0.3)
        again = page(s)
        check(ink_at(again, MOVED) > 10 and ink_at(again, LABEL) < ink_at(back, LABEL),
              "redo moves it again after a click on the empty page")
        # The label is selected again, as the walk's turn needs.
        s.desk.click(*s.canvas_point(*MOVED))
        time.sleep(0.3)
        selected = page(s)

    with w.step("the label turned with its handle"):
        s.desk.drag(s.canvas_point(MOVED[0] + HANDLE[0], MOVED[1] + HANDLE[1]),
                    s.canvas_point(MOVED[0] + TURNED[0], MOVED[1] + TURNED[1]))
        time.sleep(0.3)
        s.desk.click(*s.canvas_point(*EMPTY))
        time.sleep(0.3)
        turned = around(page(s), MOVED)
        upright = around(selected, MOVED)
        check(turned.differing(upright) > 10 and turned.dark_pixels() > 10, "the label turned in place")

    with w.step("undo brings the label upright, redo turns it again"):
        # The click that took the handles away goes back with the turn: one Undo.
        s.document().activate()
        w.desk.key("ctrl+z")
        time.sleep(0.3)
        w.screenshot("turn undone")
        undone = around(page(s), MOVED)
        check(undone.differing(upright) <= 3,
              "one Undo brings the label upright and selected as before the turn (%d pixels differ)"
              % undone.differing(upright))
        w.desk.key("ctrl+shift+z")
        time.sleep(0.3)
        redone = around(page(s), MOVED)
        check(redone.differing(turned) <= 3,
              "one Redo turns it again (%d pixels differ from the turned label)" % redone.differing(turned))

    with w.step("quit without saving"):
        check(s.quit_discarding() == 0, "the program ends normally")
