"""Editing undone and redone: a text typed in place, a second click with the text tool
still on, a rectangle whose line width is typed into the attributes panel's field; Ctrl+Z
takes every step back to the blank page, and Ctrl+Shift+Z brings every one back."""

import time

from walklib import ploria
from walklib.walk import check

TEXT_AT = (60, 60)
ELSEWHERE = (60, 330)
RECTANGLE = ((120, 160), (320, 260))
# The line-width field in the attributes panel's client area, from its right edge.
WIDTH_FIELD = (-34, 83)


def text_ink(s):
    return s.canvas_image().crop(TEXT_AT[0] - 10, TEXT_AT[1] - 10, 200, 40).dark_pixels()


def side_width(s):
    """How many dark pixels the rectangle's left side is across, half way down."""
    (x0, y0), (_, y1) = RECTANGLE
    row = s.canvas_image().crop(x0 - 12, (y0 + y1) // 2, 24, 1)
    return row.dark_pixels()


def walk(w):
    with w.step("an untitled document"):
        s = ploria.start(w)
        check(s.canvas_image().crop(20, 20, 460, 360).ink() == 0, "the new page is blank")

    with w.step("a text typed in place, then a click elsewhere with the text tool"):
        s.tool("text")
        s.desk.click(*s.canvas_point(*TEXT_AT))
        s.desk.type("Hello text")
        s.desk.click(*s.canvas_point(*ELSEWHERE))
        time.sleep(0.3)
        check(text_ink(s) > 40, "the text is on the page")

    with w.step("a rectangle, its line width typed into the attributes panel"):
        s.tool("rectangle")
        s.desk.drag(s.canvas_point(*RECTANGLE[0]), s.canvas_point(*RECTANGLE[1]))
        thin = side_width(s)
        panel = s.window(ploria.ATTRIBUTES)
        _, _, panel_width, _ = panel.rect()
        panel.click(panel_width + WIDTH_FIELD[0], WIDTH_FIELD[1])
        s.desk.key("ctrl+a")
        s.desk.type("6")
        s.desk.key("Return")
        time.sleep(0.3)
        w.screenshot("width typed")
        s.tool("select")
        s.desk.click(*s.canvas_point(400, 420))
        time.sleep(0.3)
        wide = side_width(s)
        check(wide >= thin + 3, "the typed width reaches the rectangle (%d pixels across, was %d)" % (wide, thin))
        drawn_text = text_ink(s)

    with w.step("Ctrl+Z back to the blank page"):
        s.document().activate()
        # More presses than steps: the last ones find nothing left to undo.
        for _ in range(25):
            s.desk.key("ctrl+z")
            time.sleep(0.2)
        w.screenshot("undone")
        check(s.canvas_image().crop(20, 20, 460, 360).ink() == 0, "undo takes every step back to the blank page")

    with w.step("Ctrl+Shift+Z brings every step back"):
        for _ in range(25):
            s.desk.key("ctrl+shift+z")
            time.sleep(0.2)
        s.desk.click(*s.canvas_point(400, 420))
        time.sleep(0.3)
        w.screenshot("redone")
        check(text_ink(s) >= drawn_text // 2, "the text is back")
        check(side_width(s) >= wide - 1, "the rectangle is back with its typed width")

    with w.step("saved and quit"):
        s.save_as(w.path("Documents", "Edited.plox"))
        check(s.quit() == 0, "the program ends normally")
