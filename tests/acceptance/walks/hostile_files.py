"""Damaged and hostile inputs, opened as a person opens them: each document handed to the
running program (a second start on it) and to the thumbnailer, the clipboard's own type
pasted from outside, and a FIFO named as a document. Each is refused with the read alert
or drawn, in under 2 s and 500 MB, never crashing or hanging. Besides the damaged files
kept under tests/, two big contents are made here: a PDF picture of 54 MB of path
operators in 131 KB, pasted, exported, saved and opened again (it draws as a crossed grey
box), and a text object of four million characters. Each input's time and peak memory are
written to figures.txt."""

import os
import re
import subprocess
import time
import zlib

from walklib import ploria, screen
from walklib.walk import check

# The bounds hold for the optimised program the Install commands build.
NEEDS_INSTALL = True

MAX_SECONDS = 2.0
MAX_MEGABYTES = 500

TESTS = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DOCUMENTS = [
    "fixtures/tallyrun/sibling-draw-area-1e9.plist",
    "fixtures/tallyrun/sibling-shared-offsets-98k.plist",
    "fuzz/corpus/tallyrun_keyed/sibling-dictionary-values-not-array.plist",
    "fuzz/corpus/tallyrun_keyed/sibling-shared-values-281b.plist",
    "fuzz/corpus/tallyrun_keyed/sibling-shared-values-313b.plist",
    "fuzz/corpus/tallyrun_positional/sibling-typed-empty-structs-141b.typedstream",
    "fuzz/corpus/tallyrun_positional/sibling-typed-empty-structs-146b.typedstream",
]
PASTED = "fixtures/clipboard/paste-graph-width-minus-1e300.cbor"
OWN_TYPE = "application/x-ploria-objects"
ALERT = "Ploria"

# The ground of the box a picture too costly to draw shows in its place.
PLACEHOLDER = (235, 235, 235)
# A text typed into a document, then made four million characters long in the saved file.
MARK = b"qzqzqz"
LONG_TEXT_CHARACTERS = 4000000


def costly_pdf(path, strokes=3000000, side=200):
    """A one-page PDF whose content strokes its diagonal `strokes` times (18 bytes each)."""
    content = zlib.compress(b"0 0 m %d %d l S\n" % (side, side) * strokes, 9)
    objects = [b"<< /Type /Catalog /Pages 2 0 R >>",
               b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
               b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 %d %d] /Contents 4 0 R >>" % (side, side),
               b"<< /Length %d /Filter /FlateDecode >>\nstream\n" % len(content) + content + b"\nendstream"]
    pdf = b"%PDF-1.4\n"
    offsets = []
    for number, body in enumerate(objects, 1):
        offsets.append(len(pdf))
        pdf += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    xref = len(pdf)
    pdf += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    pdf += b"".join(b"%010d 00000 n \n" % at for at in offsets)
    pdf += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
    with open(path, "wb") as f:
        f.write(pdf)
    return len(pdf)


def lengthen_text(path, mark, characters):
    """Replaces the typed text `mark` in the saved document by `characters` characters of
    words. A document is CBOR: a text is its head (major type 3 with its length) and its
    bytes, and a text object's runs may end before its text (the last run's attributes go
    on), so only the text's own head and bytes change."""
    data = open(path, "rb").read()
    typed = b"\x64text" + bytes([0x60 + len(mark)]) + mark
    check(data.count(typed) == 1, "the typed text is in the saved document once")
    words = (b"word " * (characters // 5 + 1))[:characters]
    data = data.replace(typed, b"\x64text\x7a" + len(words).to_bytes(4, "big") + words)
    with open(path, "wb") as f:
        f.write(data)


# --- the program's time and memory, from /proc --------------------------------------------

def cpu_ticks(pid):
    fields = open("/proc/%d/stat" % pid).read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime


def reset_peak(pid):
    with open("/proc/%d/clear_refs" % pid, "w") as f:
        f.write("5")  # the peak resident size starts again from the present one


def peak_megabytes(pid):
    for line in open("/proc/%d/status" % pid):
        if line.startswith("VmHWM:"):
            return int(line.split()[1]) / 1024.0
    return 0.0


def settle(pid, started, outcome, what, timeout=30.0):
    """Waits until `outcome()` holds and the program has gone quiet (under 30 ms of CPU in
    each of three tenths of a second: a frozen event loop takes all of it). Answers the
    seconds from `started` to the last busy moment or the outcome, whichever came later,
    and the outcome's value."""
    ticks = cpu_ticks(pid)
    busy_until = started
    seen = None
    quiet = 0
    while True:
        time.sleep(0.1)
        now = time.monotonic()
        t = cpu_ticks(pid)
        if t - ticks >= 3:
            busy_until, quiet = now, 0
        else:
            quiet += 1
        ticks = t
        if seen is None:
            value = outcome()
            if value:
                seen = (now, value)
        if seen and quiet >= 3:
            return max(busy_until, seen[0]) - started, seen[1]
        check(now - started < timeout, "%s: settled within %.0f s" % (what, timeout))


class Figures:
    def __init__(self, w):
        self.w = w
        self.rows = []

    def add(self, what, where, seconds, megabytes, outcome):
        self.rows.append("%-48s %-11s %6.2f s %6.0f MB  %s" % (what, where, seconds, megabytes, outcome))
        self.w.note("%s in %s: %.2f s, %.0f MB, %s" % (what, where, seconds, megabytes, outcome))
        with open(os.path.join(self.w.out, "figures.txt"), "w") as f:
            f.write("\n".join(self.rows) + "\n")
        check(seconds < MAX_SECONDS, "%s in %s took %.2f s" % (what, where, seconds))
        check(megabytes < MAX_MEGABYTES, "%s in %s took %.0f MB" % (what, where, megabytes))


# --- the program ----------------------------------------------------------------------------

def new_windows(s, before):
    return [x for x in s.desk.stacking() if x not in before and x.is_viewable()]


def open_in_program(w, s, figures, path, drawn=None):
    """Hands `path` to the running program as a second start does; answers "refused" or
    "drawn" once the program is quiet again, and closes what it showed."""
    pid = s.program.pid
    before = s.desk.stacking()
    reset_peak(pid)
    started = time.monotonic()
    w.start_program(path)

    def outcome():
        shown = new_windows(s, before)
        if any(x.title() == ALERT for x in shown):
            return "refused"
        documents = [x for x in shown if x.title() != ALERT]
        if documents and (drawn is None or drawn(s, documents[0])):
            return "drawn"
        return None

    seconds, result = settle(pid, started, outcome, os.path.basename(path))
    figures.add(os.path.basename(path), "program", seconds, peak_megabytes(pid), result)
    w.screenshot("%s-%s" % (os.path.basename(path), result))
    check(s.program.running(), "the program is still running")
    if result == "refused":
        s.window(ALERT).activate()
        s.desk.key("Return")
        s.desk.wait_gone(ALERT)
    else:
        window = new_windows(s, before)[0]
        window.activate()
        s.desk.key("ctrl+w")
        time.sleep(0.5)
        if s.desk.find(ALERT):  # an imported document asks whether to save it
            s.window(ALERT).activate()
            s.desk.key("Tab", "Tab", "space")  # Save, Cancel, Don't Save
        wait_gone_window(s, window)
    return result


def wait_gone_window(s, window, timeout=10.0):
    deadline = time.monotonic() + timeout
    while window in s.desk.stacking():
        check(time.monotonic() < deadline, "the document window closed")
        time.sleep(0.1)


def shows_placeholder(s, window):
    image = s.w.window_image(window)
    return image.count(lambda r, g, b: (r, g, b) == PLACEHOLDER) > 5000


def shows_text(s, window):
    """The text's first words where it was typed."""
    return s.w.window_image(window).crop(40, 70, 200, 40).dark_pixels() > 20


def new_document(s):
    """File > New from the worksheet; answers the new document's window. The first
    document stays open throughout: the program ends when its last document closes."""
    before = s.desk.stacking()
    s.worksheet().activate()
    s.desk.key("ctrl+n")
    deadline = time.monotonic() + 10
    while True:
        shown = [x for x in new_windows(s, before) if x.title().startswith("Untitled")]
        if shown:
            shown[0].activate()
            time.sleep(0.3)
            return shown[0]
        check(time.monotonic() < deadline, "File > New made a document")
        time.sleep(0.1)


def canvas_point(window, x, y):
    wx, wy, _, _ = window.rect()
    return wx + x, wy + 30 + y


def save_and_close(s, window, path):
    first = s.document_title
    s.save_as(path, re.escape(window.title()))
    s.document_title = first
    saved = s.document(ploria.title_of(path))
    saved.activate()
    s.desk.key("ctrl+w")
    wait_gone_window(s, saved)


# --- the thumbnailer ------------------------------------------------------------------------

def thumbnail(w, figures, path, name):
    """Runs the installed thumbnailer on `path`; answers "drawn" or "refused". Its peak
    memory is taken by GNU time, which starts it: a child's own figure from wait4 would
    include the memory of the Python process it was forked from."""
    out = os.path.join(w.out, name + "-thumbnail.png")
    if os.path.exists(out):
        os.remove(out)
    peak = os.path.join(w.scratch, "peak")
    env = {k: v for k, v in os.environ.items() if not k.startswith("QT_")}
    started = time.monotonic()
    with open(os.path.join(w.out, "thumbnailer.log"), "ab") as log:
        done = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", peak, w.installed.thumbnailer, "-s", "256",
                               path, out], env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=log, timeout=60)
    seconds = time.monotonic() - started
    code = done.returncode
    check(code in (0, 1), "the thumbnailer on %s ended with %s, neither drawn nor refused" % (name, code))
    result = "drawn" if code == 0 else "refused"
    if code == 0:
        check(os.path.exists(out), "the thumbnailer wrote %s" % out)
    kilobytes = int(open(peak).read().split()[-1])
    figures.add(name, "thumbnailer", seconds, kilobytes / 1024.0, result)
    return result


def clipboard(w, path, kind):
    """Serves `path` as the clipboard's `kind` until stopped, as another program would."""
    return subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard", "-t", kind, "-i", path],
                            env=w.display.env(), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=open(os.path.join(w.out, "xclip.log"), "ab"))


def paste(w, s, figures, path, kind, name, drawn, window):
    """Pastes `path` as `kind` into the document `window`."""
    server = clipboard(w, path, kind)
    try:
        time.sleep(0.5)  # xclip owns the selection
        window.activate()
        pid = s.program.pid
        reset_peak(pid)
        started = time.monotonic()
        s.desk.key("ctrl+v")
        seconds, _ = settle(pid, started, lambda: drawn(s, window), name)
        # A paste marks the document edited; a refused one leaves it as it was.
        figures.add(name, "paste", seconds, peak_megabytes(pid),
                    "pasted" if window.title().endswith("*") else "refused")
    finally:
        server.terminate()
        server.wait(10)
    check(s.program.running(), "the program is still running")


def walk(w):
    figures = Figures(w)
    with w.step("the program starts with an untitled document"):
        s = ploria.start(w)

    with w.step("the damaged documents, each refused or drawn"):
        for relative in DOCUMENTS:
            open_in_program(w, s, figures, os.path.join(TESTS, relative))

    with w.step("the damaged documents in the thumbnailer"):
        for relative in DOCUMENTS:
            thumbnail(w, figures, os.path.join(TESTS, relative), os.path.basename(relative))

    with w.step("a FIFO named as a document is refused, never waited on"):
        fifo = w.path("Documents", "waiting.plox")
        os.mkfifo(fifo)
        check(open_in_program(w, s, figures, fifo) == "refused", "the program refuses the FIFO")
        check(thumbnail(w, figures, fifo, "waiting.plox") == "refused", "the thumbnailer refuses it")

    with w.step("a graph of width -1e300 pasted in the own type"):
        paste(w, s, figures, os.path.join(TESTS, PASTED), OWN_TYPE, os.path.basename(PASTED),
              lambda s, window: True, s.document())
        s.document().activate()
        s.desk.key("ctrl+a", "Delete")

    pdf = w.path("Documents", "costly.pdf")
    picture = w.path("Documents", "Costly Picture.plox")
    with w.step("a PDF of 54 MB of path operators pasted: a crossed grey box"):
        w.note("the PDF is %d bytes" % costly_pdf(pdf))
        window = new_document(s)
        paste(w, s, figures, pdf, "application/pdf", "costly.pdf", shows_placeholder, window)

    exported = w.path("Documents", "Costly Picture.pdf")
    with w.step("the costly picture exported as PDF shows the box"):
        s.export(exported, re.escape(window.title()))
        page = os.path.join(w.out, "costly-export")
        subprocess.run(["pdftoppm", "-png", "-r", "72", "-singlefile", exported, page], check=True, timeout=60)
        image = screen.read_png(page + ".png")
        check(image.count(lambda r, g, b: abs(r - 235) < 4 and r == g == b) > 20000,
              "the exported page holds the box (%dx%d)" % (image.width, image.height))

    with w.step("the document with the costly picture saved and opened again"):
        save_and_close(s, window, picture)
        check(open_in_program(w, s, figures, picture, shows_placeholder) == "drawn",
              "the saved document opens and shows the box")
        check(thumbnail(w, figures, picture, "Costly Picture.plox") == "drawn", "the thumbnailer draws it")
        image = screen.read_png(os.path.join(w.out, "Costly Picture.plox-thumbnail.png"))
        check(image.count(lambda r, g, b: (r, g, b) == PLACEHOLDER) > 1000, "the thumbnail shows the box")

    text = w.path("Documents", "Long Text.plox")
    with w.step("a document whose text object holds four million characters"):
        window = new_document(s)
        s.tool("text")
        s.desk.click(*canvas_point(window, 60, 60))
        s.desk.type(MARK.decode())
        s.tool("select")
        s.desk.click(*canvas_point(window, 300, 400))
        save_and_close(s, window, text)
        lengthen_text(text, MARK, LONG_TEXT_CHARACTERS)
        w.note("the document is %d bytes" % os.path.getsize(text))

    with w.step("the four million characters open drawn"):
        check(open_in_program(w, s, figures, text, shows_text) == "drawn", "the document opens")
        check(thumbnail(w, figures, text, "Long Text.plox") == "drawn", "the thumbnailer draws it")
