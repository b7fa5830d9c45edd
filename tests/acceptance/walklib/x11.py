"""The windows of a display as the window manager keeps them, and input as a person gives
it: xprop and xwininfo read, xdotool moves the pointer and presses keys through XTEST, so
the program receives the same events a keyboard and a mouse make.
"""

import re
import subprocess
import time


class Window:
    """A top-level client window: its id, title and where it is on the screen."""

    def __init__(self, desk, wid):
        self.desk = desk
        self.id = wid

    def __repr__(self):
        return "<window 0x%x %r>" % (self.id, self.title())

    def __eq__(self, other):
        return isinstance(other, Window) and other.id == self.id

    def __hash__(self):
        return self.id

    def title(self):
        return self.desk.run(["xdotool", "getwindowname", str(self.id)], check=False).rstrip("\n")

    def info(self):
        out = self.desk.run(["xwininfo", "-id", str(self.id)], check=False)

        def field(name):
            m = re.search(r"%s:\s+(-?\d+)" % re.escape(name), out)
            return int(m.group(1)) if m else 0
        state = re.search(r"Map State:\s+(\w+)", out)
        return {
            "x": field("Absolute upper-left X"), "y": field("Absolute upper-left Y"),
            "width": field("Width"), "height": field("Height"),
            "viewable": bool(state and state.group(1) == "IsViewable"),
        }

    def rect(self):
        i = self.info()
        return i["x"], i["y"], i["width"], i["height"]

    def frame(self):
        """The window with the window manager's frame around it (title bar, borders)."""
        out = self.desk.run(["xprop", "-id", str(self.id), "_NET_FRAME_EXTENTS"], check=False)
        m = re.search(r"=\s*(\d+), (\d+), (\d+), (\d+)", out)
        left, right, top, bottom = map(int, m.groups()) if m else (0, 0, 0, 0)
        x, y, width, height = self.rect()
        return x - left, y - top, width + left + right, height + top + bottom

    def is_viewable(self):
        return self.info()["viewable"]

    def on_screen(self):
        """Mapped, and wholly inside the screen."""
        i = self.info()
        return (i["viewable"] and i["x"] >= 0 and i["y"] >= 0
                and i["x"] + i["width"] <= self.desk.width and i["y"] + i["height"] <= self.desk.height)

    def activate(self):
        if self.desk.managed:
            self.desk.xdotool("windowactivate", "--sync", str(self.id))
        else:
            # Nothing to ask for activation: the window is raised and given the focus.
            self.desk.xdotool("windowraise", str(self.id))
            self.desk.xdotool("windowfocus", "--sync", str(self.id))
        time.sleep(0.2)

    def click(self, x, y, button=1):
        """Clicks at (x, y) inside the window's client area."""
        wx, wy, _, _ = self.rect()
        self.desk.click(wx + x, wy + y, button)

    def state(self):
        return self.desk.run(["xprop", "-id", str(self.id), "_NET_WM_STATE"], check=False)


class Desk:
    """One display: its windows, their stacking order, and the keyboard and the mouse."""

    def __init__(self, display):
        self.display = display
        self.width, self.height = display.width, display.height
        self.managed = display.window_manager

    def run(self, argv, check=True):
        done = subprocess.run(argv, env=self.display.env(), capture_output=True, text=True, timeout=30)
        if check and done.returncode != 0:
            raise RuntimeError("%s failed: %s" % (" ".join(argv), done.stderr.strip()))
        return done.stdout

    def xdotool(self, *args):
        return self.run(["xdotool"] + list(args))

    def _root_windows(self, atom):
        out = self.run(["xprop", "-root", atom], check=False)
        return [int(w, 16) for w in re.findall(r"0x[0-9a-fA-F]+", out.split("#", 1)[-1])] if "#" in out else []

    def stacking(self):
        """The client windows from the bottom of the stack to its top, as the window
        manager stacks them (without one, the server's mapped top-level windows that have
        a title)."""
        if not self.managed:
            out = self.run(["xwininfo", "-root", "-children"], check=False)
            # Listed from the top of the stack down.
            ids = [int(m.group(1), 16) for m in re.finditer(r"^\s+(0x[0-9a-fA-F]+) \"", out, re.M)]
            return [w for w in (Window(self, i) for i in reversed(ids)) if w.is_viewable()]
        return [Window(self, w) for w in self._root_windows("_NET_CLIENT_LIST_STACKING")]

    def windows(self):
        return self.stacking()

    def _covering(self, window):
        """The frames of the windows stacked above `window` (its own frame first)."""
        order = self.stacking()
        above = order[order.index(window) + 1:] if window in order else []
        return window.rect(), [w.frame() for w in above if w.is_viewable()]

    def uncovered_points(self, window, step=10):
        """Points of `window`'s client area that no window above it covers, in screen
        pixels: where a person sees it, and can click it."""
        (x, y, width, height), frames = self._covering(window)
        points = []
        for py in range(y + step // 2, y + height, step):
            for px in range(x + step // 2, x + width, step):
                if not any(fx <= px < fx + fw and fy <= py < fy + fh for fx, fy, fw, fh in frames):
                    points.append((px, py))
        return points

    def visible_fraction(self, window, step=10):
        _, _, width, height = window.rect()
        total = max(1, len(range(step // 2, width, step)) * len(range(step // 2, height, step)))
        return len(self.uncovered_points(window, step)) / total

    def active(self):
        ids = self._root_windows("_NET_ACTIVE_WINDOW")
        return Window(self, ids[0]) if ids and ids[0] else None

    def titles(self):
        return [w.title() for w in self.stacking()]

    def find(self, title, timeout=0.0):
        """The client window whose title matches `title` (a regular expression matched
        whole), waiting up to `timeout` seconds for it to be mapped."""
        pattern = re.compile(title)
        deadline = time.monotonic() + timeout
        while True:
            for w in self.stacking():
                if pattern.fullmatch(w.title()) and w.is_viewable():
                    return w
            if time.monotonic() >= deadline:
                return None
            time.sleep(0.1)

    def wait_for(self, title, timeout=30.0):
        w = self.find(title, timeout)
        if w is None:
            raise AssertionError("no window titled %r appeared within %.0f s; windows: %r"
                                 % (title, timeout, self.titles()))
        return w

    def wait_gone(self, title, timeout=30.0):
        pattern = re.compile(title)
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if not any(pattern.fullmatch(w.title()) for w in self.stacking()):
                return
            time.sleep(0.1)
        raise AssertionError("window %r still there after %.0f s" % (title, timeout))

    # --- input -------------------------------------------------------------------------

    def move_to(self, x, y):
        """Moves the pointer and waits until it is there (xdotool's --sync waits for a
        motion, which never comes when the pointer is already there)."""
        here = self.xdotool("getmouselocation", "--shell")
        if "X=%d\n" % x in here and "Y=%d\n" % y in here:
            return
        self.xdotool("mousemove", "--sync", str(x), str(y))

    def click(self, x, y, button=1):
        self.move_to(x, y)
        self.xdotool("click", str(button))
        time.sleep(0.15)

    def park_pointer(self):
        """Moves the pointer to the screen's lower right corner, off the windows."""
        self.move_to(self.width - 1, self.height - 1)

    def drag(self, start, end, steps=8):
        """Presses at `start`, moves in steps to `end` and releases there."""
        self.move_to(*start)
        self.xdotool("mousedown", "1")
        for i in range(1, steps + 1):
            x = start[0] + (end[0] - start[0]) * i // steps
            y = start[1] + (end[1] - start[1]) * i // steps
            self.move_to(x, y)
            time.sleep(0.03)
        self.xdotool("mouseup", "1")
        time.sleep(0.15)

    def key(self, *keys):
        """Presses each key or chord in turn ("ctrl+s", "Return", "Tab")."""
        self.xdotool("key", "--delay", "40", *keys)
        time.sleep(0.15)

    def type(self, text):
        """Types text as keys; a newline is the Return key."""
        lines = text.split("\n")
        for i, line in enumerate(lines):
            if line:
                self.xdotool("type", "--delay", "12", line)
            if i + 1 < len(lines):
                self.xdotool("key", "Return")
        time.sleep(0.15)
