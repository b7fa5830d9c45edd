"""The main job: type a table into slot A, check, auto-scale and plot; save; quit; start
again on the saved document and find the graph."""

import os

from walklib import ploria
from walklib.walk import check

TABLE = "0 1\n1 3\n2 2\n3 5\n4 4"


def walk(w):
    saved = w.path("Documents", "Walk.plox")
    with w.step("the program starts with an untitled document"):
        s = ploria.start(w)

    with w.step("a table typed into slot A"):
        s.type_data(TABLE)
        s.document("Untitled\\*")  # an edit marks the document edited

    with w.step("check, auto scale and plot"):
        s.press("check")
        s.press("auto scale")
        s.press("plot")
        s.wait_for_graph()

    with w.step("save as a new document"):
        s.save_as(saved)
        with open(saved, "rb") as f:
            head = f.read(3)
        check(head == b"\xd9\xd9\xf7", "the saved file is a document: %r" % head)
        check(os.path.getsize(saved) > 1000, "the document holds the graph")

    with w.step("quit"):
        status = s.quit()
        check(status == 0, "the program ends normally on Quit, status %s" % status)

    with w.step("start again on the saved document"):
        s = ploria.start(w, saved)
        s.wait_for_graph()
        check(s.document().title() == "Walk.plox", "the reopened document is not edited")

    with w.step("quit again"):
        check(s.quit() == 0, "the program ends normally")
