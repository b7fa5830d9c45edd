"""File > Export: the visible objects of a document written as a PDF whose page is the
objects' export size, with the graph drawn on it, and as an EPS whose bounding box is that
same size."""

import os
import re
import subprocess

from walklib import ploria, screen
from walklib.walk import check


def pdf_page_size(path):
    info = subprocess.run(["pdfinfo", path], capture_output=True, text=True, timeout=30).stdout
    m = re.search(r"Page size:\s+([\d.]+) x ([\d.]+) pts", info)
    check(m and "Pages:           1" in info, "a one-page PDF: %s" % info)
    return float(m.group(1)), float(m.group(2))


def rendered(w, pdf, name):
    """The PDF's page as pixels, at 72 dots an inch (one pixel a point)."""
    base = os.path.join(w.out, name)
    subprocess.run(["pdftoppm", "-png", "-r", "72", "-singlefile", pdf, base], check=True, timeout=60)
    return screen.read_png(base + ".png")


def walk(w):
    with w.step("an example document open"):
        s = ploria.start(w, w.installed.example("Power Law"))
        s.wait_for_graph()

    pdf = w.path("Documents", "Power Law.pdf")
    with w.step("export as PDF"):
        s.export(pdf)
        check(open(pdf, "rb").read(5) == b"%PDF-", "the export is a PDF")

    with w.step("the PDF's page holds the graph"):
        width, height = pdf_page_size(pdf)
        # The example's graph with its labels, a little larger than its 397 x 206 pt frame.
        check(400 < width < 600 and 200 < height < 400, "the page is the objects' size: %g x %g" % (width, height))
        page = rendered(w, pdf, "exported-page")
        check(page.longest_dark_run(True) > 300 and page.longest_dark_run(False) > 150,
              "the page shows the graph's axes")

    eps = w.path("Documents", "Power Law.eps")
    with w.step("export as EPS"):
        s.through_save_panel("ctrl+shift+e", eps)
        head = open(eps, "rb").read(4096).decode("latin-1")
        check(head.startswith("%!PS-Adobe"), "the export is PostScript: %r" % head[:40])
        m = re.search(r"^%%BoundingBox:\s*(-?\d+) (-?\d+) (-?\d+) (-?\d+)", head, re.M)
        check(m, "the EPS has a bounding box")
        x0, y0, x1, y1 = map(int, m.groups())
        check(abs((x1 - x0) - width) <= 2 and abs((y1 - y0) - height) <= 2,
              "the bounding box %s is the PDF's page, %g x %g" % (m.group(0), width, height))

    with w.step("quit"):
        check(s.quit() == 0, "the program ends normally")
