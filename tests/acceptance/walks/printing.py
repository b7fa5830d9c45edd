"""File > Print to a PDF file: the print dialog's file printer, the output named in the
dialog, and one page that shows the document's graph."""

import os
import subprocess

from walklib import ploria, screen
from walklib.program import wait_until
from walklib.walk import check


def walk(w):
    with w.step("an example document open"):
        s = ploria.start(w, w.installed.example("Power Law"))
        s.wait_for_graph()

    pdf = w.path("Documents", "Printed.pdf")
    with w.step("the print dialog, printing to a file"):
        s.document().activate()
        w.desk.key("ctrl+p")
        dialog = s.window("Print")
        dialog.activate()
        # "Output file", by its access key; the file printer is the one there is.
        w.desk.key("alt+f", "ctrl+a")
        w.desk.type(pdf)
        w.screenshot("print-dialog")
        # The field's path completer takes Return; the Print button has its access key.
        w.desk.key("alt+p")
        w.desk.wait_gone("Print", 60)
        wait_until(lambda: os.path.exists(pdf) and os.path.getsize(pdf) > 1000, 60, "the PDF is printed")

    with w.step("the printed page shows the graph"):
        info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True, timeout=30).stdout
        check("Pages:           1" in info, "one page: %s" % info)
        base = os.path.join(w.out, "printed-page")
        subprocess.run(["pdftoppm", "-png", "-r", "72", "-singlefile", pdf, base], check=True, timeout=60)
        page = screen.read_png(base + ".png")
        check(page.longest_dark_run(True) > 200 and page.longest_dark_run(False) > 100,
              "the printed page shows the graph's axes")

    with w.step("quit"):
        check(s.quit() == 0, "the program ends normally")
