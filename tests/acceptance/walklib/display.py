"""A display of its own for each walk: an Xvfb server and the openbox window manager
(or, for a walk that asks, no window manager at all).

The server picks a free display number itself (-displayfd), so walks and other users of
the machine never meet on one display.
"""

import os
import select
import shutil
import subprocess
import tempfile
import time


class Display:
    def __init__(self, log_dir, width=1600, height=1000, home=None, window_manager=True):
        self.log_dir = log_dir
        self.window_manager = window_manager
        self.fb_dir = tempfile.mkdtemp(prefix="ploria-fb-")
        self.width, self.height = width, height
        self.home = home
        self.name = None
        self.server = None
        self.wm = None

    def env(self, base=None):
        env = dict(base if base is not None else os.environ)
        env["DISPLAY"] = self.name
        env.pop("WAYLAND_DISPLAY", None)
        env.pop("QT_QPA_PLATFORM", None)
        return env

    def start(self):
        read_end, write_end = os.pipe()
        log = open(os.path.join(self.log_dir, "xvfb.log"), "wb")
        self.server = subprocess.Popen(
            # The screen's memory in a file: what the server shows, read directly. (Without
            # it this server answers a capture of the whole screen with black where some
            # dialogs stand, though they are drawn.)
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % (self.width, self.height),
             "-fbdir", self.fb_dir, "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 20
        while not number.endswith(b"\n"):
            ready, _, _ = select.select([read_end], [], [], max(0.0, deadline - time.monotonic()))
            if not ready:
                raise RuntimeError("Xvfb gave no display number within 20 s")
            chunk = os.read(read_end, 16)
            if not chunk:
                raise RuntimeError("Xvfb ended at start (see xvfb.log)")
            number += chunk
        os.close(read_end)
        self.name = ":" + number.decode().strip()
        env = self.env()
        if self.home:
            env["HOME"] = self.home
            env["XDG_CONFIG_HOME"] = os.path.join(self.home, ".config")
        if not self.window_manager:
            return self
        self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdin=subprocess.DEVNULL,
                                   stdout=open(os.path.join(self.log_dir, "openbox.log"), "wb"),
                                   stderr=subprocess.STDOUT)
        self._wait_for_window_manager()
        return self

    def _wait_for_window_manager(self):
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            out = subprocess.run(["xprop", "-display", self.name, "-root", "_NET_SUPPORTING_WM_CHECK"],
                                 capture_output=True, text=True).stdout
            if "window id #" in out:
                return
            if self.wm.poll() is not None:
                raise RuntimeError("openbox ended at start (see openbox.log)")
            time.sleep(0.1)
        raise RuntimeError("openbox did not take the display within 20 s")

    def end_server(self):
        """Ends the X server as a lost session does, leaving its clients to notice."""
        if self.server and self.server.poll() is None:
            self.server.terminate()
            self.server.wait(20)

    @property
    def framebuffer(self):
        """The file holding the screen's pixels (an XWD image the server keeps current)."""
        return os.path.join(self.fb_dir, "Xvfb_screen0")

    def stop(self):
        for process in (self.wm, self.server):
            if process and process.poll() is None:
                process.terminate()
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        shutil.rmtree(self.fb_dir, ignore_errors=True)

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()
