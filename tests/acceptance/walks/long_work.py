"""Long work with feedback: Add Files with a data file of a million rows (about 27 MB); the
worksheet shows the file checked ("Ok") with the first rows in its editor, stays usable
while the editor takes in the rest, and plots the million points."""

import math
import os
import time

from walklib import ploria
from walklib.program import wait_until
from walklib.walk import check

ROWS = 1000000


def write_rows(path):
    """x and a damped sine of x, tab separated, as the timing against other programs reads
    them."""
    with open(path, "w", encoding="ascii", newline="\n") as out:
        for start in range(0, ROWS, 100000):
            out.write("".join("%.6f\t%.12g\n" % (i * 0.001, math.exp(-i * 0.001 / 300.0) * math.sin(i * 0.001))
                              for i in range(start, min(start + 100000, ROWS))))


def blue(r, g, b):
    return b > 150 and r < 120 and g < 160


def walk(w):
    data = w.path("Documents", "damped-sine.txt")
    write_rows(data)
    check(os.path.getsize(data) > 20e6, "the data file holds a million rows")

    with w.step("the program starts with an untitled document"):
        s = ploria.start(w)

    with w.step("add files: the million-row file chosen in the open panel"):
        s.press("add files")
        panel = s.window("Add Data Files")
        panel.activate()
        w.desk.key("ctrl+a")
        w.desk.type(data)
        w.desk.key("Return")
        chosen = time.monotonic()
        w.desk.wait_gone("Add Data Files")

    with w.step("the worksheet shows the file checked"):
        wait_until(lambda: s.worksheet_pixels("mark A", 24, 16).count(blue) > 5, 60,
                   "slot A's mark reads Ok")
        w.note("the Ok mark showed %.2f s after the panel's OK" % (time.monotonic() - chosen))
        editor = s.worksheet_pixels("data text", 400, 120)
        check(editor.dark_pixels() > 200, "the editor shows the first rows")

    with w.step("plot the million points"):
        s.press("plot")
        # A million points of a damped sine fill the graph's frame with their colour, over
        # the axes; the tick labels stay dark beside it.
        wait_until(lambda: s.canvas_image().count(blue) > 20000, 120, "the canvas shows the series")
        check(s.canvas_image().dark_pixels() > 300, "the canvas shows the tick labels")
