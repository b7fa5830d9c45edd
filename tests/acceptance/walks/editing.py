"""Editing undone and redone: a text typed in place, a second click with the text tool
still on, a rectangle whose line width is typed into the attributes panel's field; Ctrl+Z
takes every step back to the blank page, with a click on the page between Undo and Redo
that keeps Redo, and Ctrl+Shift+Z brings every one back: the document then saved is the
one the same edits save when nothing was undone."""

import os
import time

from walklib import ploria
from walklib.walk import check

TEXT_AT = (60, 60)
ELSEWHERE = (60, 330)
RECTANGLE = ((120, 160), (320, 260))
# An empty part of the page.
EMPTY = (400, 420)
# The line-width field in the attributes panel's client area, from its right edge.
WIDTH_FIELD = (-34, 83)


def text_ink(s):
    return s.canvas_image().crop(TEXT_AT[0] - 10, TEXT_AT[1] - 10, 200, 40).dark_pixels()


def side_width(s):
    """How many dark pixels the rectangle's left side is across, half way down."""
    (x0, y0), (_, y1) = RECTANGLE
    row = s.canvas_image().crop(x0 - 12, (y0 + y1) // 2, 24, 1)
    return row.dark_pixels()


def without_window_frame(document):
    """A saved document with its window's frame blanked: where the window manager put the
    window is no part of the edits. The frame is stored under its key as an array of four
    doubles (a marker byte, then 1 + 8 bytes each)."""
    key = b"sWindowFrame"
    at = document.find(key)
    check(at >= 0, "the document holds a window frame")
    start = at + len(key) + 1
    return document[:start] + bytes(36) + document[start + 36:]


def edit(w, s):
    """The edits, from a blank page; answers the rectangle's side width before and after
    the typed width, and the text's ink."""
    s.tool("text")
    s.desk.click(*s.canvas_point(*TEXT_AT))
    s.desk.type("Hello text")
    s.desk.click(*s.canvas_point(*ELSEWHERE))
    time.sleep(0.3)
    check(text_ink(s) > 40, "the text is on the page")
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
    s.desk.click(*s.canvas_point(*EMPTY))
    time.sleep(0.3)
    wide = side_width(s)
    check(wide >= thin + 3, "the typed width reaches the rectangle (%d pixels across, was %d)" % (wide, thin))
    return thin, wide, text_ink(s)


def walk(w):
    straight = w.path("Documents", "Straight.plox")
    with w.step("the edits saved as they stand"):
        s = ploria.start(w)
        check(s.canvas_image().crop(20, 20, 460, 360).ink() == 0, "the new page is blank")
        edit(w, s)
        s.save_as(straight)
        check(s.quit() == 0, "the program ends normally")

    with w.step("the same edits in a new untitled document"):
        s = ploria.start(w)
        check(s.canvas_image().crop(20, 20, 460, 360).ink() == 0, "the new page is blank")
        thin, wide, drawn_text = edit(w, s)

    with w.step("Ctrl+Z takes the width back, and a click on the page keeps Redo"):
        s.document().activate()
        # The tool change with the click after it, then the typed width.
        s.desk.key("ctrl+z", "ctrl+z")
        time.sleep(0.3)
        check(side_width(s) <= thin + 1, "the rectangle is thin again (%d pixels across)" % side_width(s))
        s.desk.click(*s.canvas_point(*EMPTY))
        time.sleep(0.3)
        s.document().activate()
        s.desk.key("ctrl+shift+z")
        time.sleep(0.3)
        check(side_width(s) >= wide - 1, "Redo after the click brings the width back (%d pixels across)"
              % side_width(s))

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
        time.sleep(0.3)
        w.screenshot("redone")
        check(text_ink(s) >= drawn_text // 2, "the text is back")
        check(side_width(s) >= wide - 1, "the rectangle is back with its typed width")

    with w.step("saved: the document the edits saved without undo"):
        edited = w.path("Documents", "Edited.plox")
        s.save_as(edited)
        with open(straight, "rb") as f:
            expected = f.read()
        with open(edited, "rb") as f:
            got = f.read()
        # Both kept beside the screenshots, for a look at what differs.
        for path, data in ((straight, expected), (edited, got)):
            with open(os.path.join(w.out, os.path.basename(path)), "wb") as f:
                f.write(data)
        check(without_window_frame(got) == without_window_frame(expected),
              "undoing everything and redoing it saves the same document (%d bytes, %d expected)"
              % (len(got), len(expected)))
        check(s.quit() == 0, "the program ends normally")
