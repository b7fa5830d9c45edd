"""The program's own steps, as a person takes them: its windows by their titles, the
worksheet's controls, the document's canvas and its menus' keys.

Where a control has no key of its own it is clicked at its place in the worksheet, taken
from the window's edges (WORKSHEET below), so a change of the worksheet's layout is
mended here once.
"""

import os
import time

from .program import wait_until
from .walk import check

WORKSHEET = "Worksheet"
TOOLS = "Tools"
ATTRIBUTES = "Attributes"

# Places in the worksheet's client area: (x, y), a negative value counted from the
# right or bottom edge.
WORKSHEET_PLACES = {
    "slot A": (18, 49),
    "mark A": (-24, 49),
    "add files": (51, 189),
    "check": (222, 189),
    "data text": (310, 306),
    "auto scale": (51, -23),
    "plot": (-52, -23),
}


# The tool palette's cells, two to a row: Select, Text; Line, Oval; Rectangle, Diamond.
TOOL_PLACES = {
    "select": (20, 19), "text": (53, 19),
    "line": (20, 52), "oval": (53, 52),
    "rectangle": (20, 84), "diamond": (53, 84),
}


# Fields of the attributes panel, in its client area.
ATTRIBUTE_PLACES = {
    "line width": (332, 81),
    "angle": (119, 275),
}


# Where arrange() puts the windows' frames, none over another on the walks' 1920 x 1080
# screen: the document at the left, the palettes beside it, the worksheet at the right.
ARRANGED = {ATTRIBUTES: (610, 25), TOOLS: (610, 410), WORKSHEET: (1000, 25)}


def title_of(path):
    """The title a document window shows for the file at `path` (edited or not)."""
    return "%s\\*?" % os.path.basename(path).replace(".", "\\.")


class Session:
    """A running program and the windows a person finds on the screen."""

    def __init__(self, w, program, document_title):
        self.w = w
        self.desk = w.desk
        self.program = program
        self.document_title = document_title

    def window(self, title, timeout=30.0):
        return self.desk.wait_for(title, timeout)

    def document(self, title=None, timeout=30.0):
        return self.window(title or self.document_title, timeout)

    def worksheet(self):
        return self.window(WORKSHEET)

    # --- the worksheet -------------------------------------------------------------

    def worksheet_place(self, name):
        sheet = self.worksheet()
        _, _, width, height = sheet.rect()
        x, y = WORKSHEET_PLACES[name]
        return sheet, (x if x >= 0 else width + x), (y if y >= 0 else height + y)

    def press(self, name):
        """Clicks a worksheet control."""
        sheet, x, y = self.worksheet_place(name)
        sheet.click(x, y)
        time.sleep(0.3)

    def worksheet_pixels(self, name, width, height):
        """The worksheet's pixels in a box of `width` x `height` centred on a place."""
        sheet, x, y = self.worksheet_place(name)
        return self.w.window_image(sheet).crop(x - width // 2, y - height // 2, width, height)

    def type_data(self, text, slot="slot A"):
        """Chooses a slot and replaces its data text by typing `text`."""
        self.press(slot)
        self.press("data text")
        self.desk.key("ctrl+a")
        self.desk.type(text)

    def tool(self, name):
        """Chooses a tool in the tool palette."""
        self.window(TOOLS).click(*TOOL_PLACES[name])

    def set_field(self, name, text):
        """Types into a field of the attributes panel and ends with Return."""
        self.window(ATTRIBUTES).click(*ATTRIBUTE_PLACES[name])
        self.desk.key("ctrl+a")
        self.desk.type(text)
        self.desk.key("Return")

    def arrange(self, title=None):
        """Moves the windows apart, as a person does to see the whole page."""
        places = dict(ARRANGED)
        places[title or self.document_title] = (0, 25)
        for name, (x, y) in places.items():
            self.desk.xdotool("windowmove", "--sync", str(self.window(name).id), str(x), str(y))
        time.sleep(0.3)
        for name in places:
            window = self.window(name)
            check(self.desk.visible_fraction(window) == 1.0, "%s is in full view after arranging" % name)

    # --- documents -------------------------------------------------------------------

    def canvas_point(self, x, y, title=None):
        """A point of the document's canvas in screen pixels, from the window's client
        area below its menu bar."""
        wx, wy, _, _ = self.document(title).rect()
        return wx + x, wy + 30 + y

    def canvas_image(self, title=None):
        """The document window's pixels, below its menu bar (the pointer moved off it
        first, since the server draws it into the screen)."""
        window = self.document(title)
        self.desk.park_pointer()
        image = self.w.window_image(window)
        return image.crop(0, 30, image.width, image.height - 30)

    def wait_for_graph(self, title=None, timeout=30.0):
        """Waits until the document shows a graph's frame: long straight dark lines across
        and down the canvas, which nothing else on a page draws."""
        def framed():
            image = self.canvas_image(title)
            return image.longest_dark_run(True) > 200 and image.longest_dark_run(False) > 120
        wait_until(framed, timeout, "the document shows a graph's axes", interval=0.5)

    def through_save_panel(self, keys, path, title=None):
        """A command that opens the save panel, given by its keys; the file's name typed
        into the panel, then Return; waits for the file to be written."""
        self.document(title).activate()
        self.desk.key(keys)
        panel = self.window("Save As")
        panel.activate()
        self.desk.key("ctrl+a")
        self.desk.type(path)
        self.desk.key("Return")
        self.desk.wait_gone("Save As")
        wait_until(lambda: os.path.exists(path) and os.path.getsize(path) > 0, 20, "%s is written" % path)

    def save_as(self, path, title=None):
        """File > Save As…"""
        self.through_save_panel("ctrl+shift+s", path, title)
        self.document_title = title_of(path)

    def export(self, path, title=None):
        """File > Export…"""
        self.through_save_panel("ctrl+e", path, title)

    def quit(self, timeout=30.0):
        """File > Quit with the keyboard; returns the program's exit status."""
        self.document().activate()
        self.desk.key("ctrl+q")
        return self.program.wait(timeout)

    def quit_discarding(self, timeout=30.0):
        """File > Quit, and Don't Save in the question about unsaved changes; returns the
        program's exit status."""
        self.document().activate()
        self.desk.key("ctrl+q")
        self.window("Ploria").activate()
        # Save has the focus; Cancel and then Don't Save follow it.
        self.desk.key("Tab", "Tab", "space")
        return self.program.wait(timeout)


def start(w, *documents, untitled="Untitled\\*?", arrange=True, env=None):
    """Starts the program on `documents` (or none) and waits for its windows: the last
    document's window, the worksheet, the tool palette and the attributes panel. Then,
    unless `arrange` is false, it moves them apart (see Session.arrange), so that what a
    walk looks at is in view wherever the program first places its windows. `env` adds
    variables to the program's environment."""
    program = w.start_program(*documents, env=env)
    title = title_of(documents[-1]) if documents else untitled
    session = Session(w, program, title)
    for name in (title, WORKSHEET, TOOLS, ATTRIBUTES):
        try:
            session.window(name, 60)
        except AssertionError:
            if not program.running():
                raise AssertionError("the program ended at start with status %s:\n%s"
                                     % (program.wait(1), program.output()[-3000:]))
            raise
    # The windows settle (placement, first paint) before anyone clicks them.
    time.sleep(0.5)
    check(program.running(), "the program is running")
    if arrange:
        session.arrange()
    return session
