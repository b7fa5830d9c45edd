"""One walk: a display, a home and an output folder of its own, numbered steps that each
leave a screenshot, and the installed files it drives.

A walk file defines `walk(w)` and receives a Walk. Each `with w.step("what"):` block is one
step; when it ends (passed or failed) the screen is saved as NN-what.png in the walk's
output folder, for a person to look at. A walk fails on a failed check, and also when one
of its programs printed a sanitizer's or the C library's fault report.

A walk that sets NEEDS_INSTALL = True needs the installed prefix (the thumbnailer's entry,
the document type); the others also run in the sanitized build's tests, with the program
of that build (tests/acceptance/run --program).
"""

import os
import re
import shutil
import tempfile
import time
import traceback

from . import display as display_mod
from . import program as program_mod
from . import screen
from . import x11


class Installed:
    """Where the installed (or, for a test build, the built) files are."""

    def __init__(self, prefix=None, program=None):
        self.prefix = prefix
        if program:
            self.program = os.path.abspath(program)
            base = os.path.dirname(os.path.dirname(self.program))
        else:
            self.program = os.path.join(prefix, "bin", "ploria")
            base = prefix
        self.base = base
        self.thumbnailer = os.path.join(base, "bin", "ploria-thumbnailer")
        self.share = os.path.join(base, "share")
        self.resources = os.path.join(base, "share", "ploria")

    def example(self, title):
        return os.path.join(self.resources, "Examples", title + ".plox")


class Walk:
    def __init__(self, name, out_dir, installed):
        self.name = name
        self.out = out_dir
        self.installed = installed
        self.scratch = tempfile.mkdtemp(prefix="ploria-walk-")
        self.home = program_mod.make_home(os.path.join(self.scratch, "home"))
        self.display = None
        self.desk = None
        self.programs = []
        self._step = 0
        self.log_lines = []
        os.makedirs(out_dir, exist_ok=True)
        for old in os.listdir(out_dir):
            if old.endswith((".png", ".log")):
                os.remove(os.path.join(out_dir, old))

    # --- the display and the program -------------------------------------------------

    def start_display(self, width=1920, height=1080, window_manager=True):
        self.display = display_mod.Display(self.out, width, height, home=self.home,
                                           window_manager=window_manager).start()
        self.desk = x11.Desk(self.display)
        return self.desk

    def end_display(self):
        """Ends the programs still running and the display, so the walk can start another
        one (another screen size, another person's home)."""
        for p in self.programs:
            p.stop()
        if self.display:
            self.display.stop()
        self.display = self.desk = None

    def fresh_home(self):
        """A new, empty home for the programs started from now on: a person starting the
        program for the first time."""
        self.home = program_mod.make_home(os.path.join(self.scratch, "home-%d" % (len(self.programs) + 1)))
        return self.home

    def env(self):
        return program_mod.user_env(self.display, self.home, [self.installed.share],
                                    os.path.join(self.installed.base, "bin"))

    def start_program(self, *arguments, argv0=None, env=None):
        """Starts the program on `arguments` (documents), as from a terminal in the home;
        `env` adds variables to the person's environment (the program's probes)."""
        if self.desk is None:
            self.start_display()
        log = os.path.join(self.out, "program-%d.log" % (len(self.programs) + 1))
        environment = self.env()
        environment.update(env or {})
        p = program_mod.Program([argv0 or self.installed.program] + list(arguments), environment, log,
                                cwd=self.home)
        self.programs.append(p)
        return p

    # --- steps and what they leave ---------------------------------------------------

    def note(self, text):
        line = "  [%s] %s" % (self.name, text)
        self.log_lines.append(line)
        print(line, flush=True)

    class _Step:
        def __init__(self, walk, title):
            self.walk, self.title = walk, title

        def __enter__(self):
            self.walk._step += 1
            self.started = time.monotonic()
            self.walk.note("step %d: %s" % (self.walk._step, self.title))
            return self

        def __exit__(self, kind, value, tb):
            slug = re.sub(r"[^a-z0-9]+", "-", self.title.lower()).strip("-")[:60]
            name = "%02d-%s%s" % (self.walk._step, slug, "-FAILED" if kind else "")
            if self.walk.desk is not None and self.walk.display.server.poll() is None:
                try:
                    self.walk.screenshot(name)
                except Exception as e:  # the screenshot must not hide the step's own fault
                    self.walk.note("no screenshot: %s" % e)
            self.walk.note("  %s (%.1f s)" % ("FAILED" if kind else "done", time.monotonic() - self.started))
            return False

    def step(self, title):
        return Walk._Step(self, title)

    def screenshot(self, name):
        image = screen.grab(self.display)
        image.save(os.path.join(self.out, name + ".png"))
        return image

    def grab(self):
        return screen.grab(self.display)

    def window_image(self, window):
        x, y, width, height = window.rect()
        return self.grab().crop(x, y, width, height)

    def path(self, *parts):
        """A path in the walk's home (the person's files)."""
        return os.path.join(self.home, *parts)

    def close(self):
        for p in self.programs:
            p.stop()
        if self.display:
            self.display.stop()
        shutil.rmtree(self.scratch, ignore_errors=True)


# What a sanitizer or the C library prints when a program faults; a walk fails on any of
# them in its programs' output, whatever its steps saw.
FAULT_MARKS = ("AddressSanitizer", "LeakSanitizer", "runtime error:", "munmap_chunk", "double free",
               "free(): invalid", "Segmentation fault")


def faults_in(text):
    return [mark for mark in FAULT_MARKS if mark in text]


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def run_walk(name, function, out_dir, installed):
    """Runs one walk; returns (passed, seconds, failure text)."""
    w = Walk(name, out_dir, installed)
    started = time.monotonic()
    failure = None
    try:
        function(w)
    except Exception:
        failure = traceback.format_exc()
    finally:
        w.close()
    for p in w.programs:
        found = faults_in(p.output())
        if found and failure is None:
            failure = "%s reported %s:\n%s" % (os.path.basename(p.log_path), ", ".join(found),
                                                p.output()[-6000:])
    seconds = time.monotonic() - started
    with open(os.path.join(out_dir, "walk.log"), "w") as f:
        f.write("\n".join(w.log_lines) + "\n")
        if failure:
            f.write(failure)
    return failure is None, seconds, failure
