"""Long work with feedback: Add Files with a data file of a million rows (about 27 MB); the
worksheet shows the file checked ("Ok") with the first rows in its editor, stays usable
while the editor takes in the rest, and plots the million points. All the while the
program's event loop keeps turning: its loop-gap probe writes down every late turn."""

import math
import os
import time

from walklib import ploria
from walklib.program import wait_until
from walklib.walk import check

ROWS = 1000000
# The longest a person may see the program frozen, whatever the machine's load. The tenth
# of a second the GUI thread may hold its loop is measured by bench_window_add_file: with
# the other walks running beside this one a loaded machine stretches a gap, its own work
# included, past that bound now and then, so here the gaps are only written down.
FROZEN_MS = 1000


def write_rows(path):
    """x and a damped sine of x, tab separated, as the timing against other programs reads
    them."""
    with open(path, "w", encoding="ascii", newline="\n") as out:
        for start in range(0, ROWS, 100000):
            out.write("".join("%.6f\t%.12g\n" % (i * 0.001, math.exp(-i * 0.001 / 300.0) * math.sin(i * 0.001))
                              for i in range(start, min(start + 100000, ROWS))))


def gaps_since(path, since):
    """The probe's gaps that ended after `since` (time.monotonic()): (wall ms, work ms)."""
    if not os.path.exists(path):
        return []
    found = []
    with open(path, encoding="ascii") as lines:
        for line in lines:
            end, wall, cpu = line.split()
            if float(end) / 1000.0 >= since:
                found.append((float(wall), float(cpu)))
    return found


def check_turning(w, path, since, what, strict=True):
    """Notes the late turns of the loop since `since`; unless `strict` is false, fails
    when the program was frozen."""
    gaps = gaps_since(path, since)
    if not gaps:
        w.note("%s: the event loop never waited 40 ms for a turn" % what)
        return
    wall = max(g[0] for g in gaps)
    w.note("%s: %d late turns, the longest %.0f ms (%.0f ms of the GUI thread's own work); "
           "the most work between two turns %.0f ms"
           % (what, len(gaps), wall, max(g[1] for g in gaps if g[0] == wall), max(g[1] for g in gaps)))
    if strict:
        check(wall <= FROZEN_MS, "%s: the program was never frozen for %d ms (%.0f ms)" % (what, FROZEN_MS, wall))


def blue(r, g, b):
    return b > 150 and r < 120 and g < 160


def walk(w):
    data = w.path("Documents", "damped-sine.txt")
    write_rows(data)
    check(os.path.getsize(data) > 20e6, "the data file holds a million rows")

    # Kept with the walk's screenshots, for a look at every late turn.
    gaps = os.path.join(w.out, "loop-gaps.txt")
    with w.step("the program starts with an untitled document"):
        s = ploria.start(w, env={"PLORIA_LOOP_GAPS": gaps})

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

    with w.step("the event loop kept turning from the panel's OK on"):
        # The editor takes in the rest of the rows meanwhile, a step between turns.
        time.sleep(1.0)
        check_turning(w, gaps, chosen, "Add Files")

    with w.step("plot the million points"):
        pressed = time.monotonic()
        s.press("plot")
        # A million points of a damped sine fill the graph's frame with their colour, over
        # the axes; the tick labels stay dark beside it.
        wait_until(lambda: s.canvas_image().count(blue) > 20000, 120, "the canvas shows the series")
        check(s.canvas_image().dark_pixels() > 300, "the canvas shows the tick labels")
        check_turning(w, gaps, pressed, "Plot", strict=False)
