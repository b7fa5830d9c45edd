"""The display goes away under the running program (the X server ends, as when a remote
session drops): the program ends with an exit status of its own, not a signal, reports no
memory fault, and the document on disk is as it was saved (nothing written half)."""

import shutil

from walklib import ploria
from walklib.walk import check, faults_in


def walk(w):
    document = w.path("Documents", "Kept.plox")
    shutil.copyfile(w.installed.example("Power Law"), document)
    before = open(document, "rb").read()

    with w.step("a document open with unsaved changes"):
        s = ploria.start(w, document)
        s.wait_for_graph(timeout=60)
        s.type_data("0 1\n1 2")
        s.document(ploria.title_of(document))

    with w.step("the X server ends"):
        w.display.end_server()
        status = s.program.wait(60)
        output = s.program.output()
        check(status >= 0, "the program was killed by signal %d:\n%s" % (-status, output[-4000:]))
        faults = faults_in(output)
        check(not faults, "the program reported %s at exit:\n%s" % (", ".join(faults), output[-6000:]))
        w.note("exit status %d" % status)

    with w.step("the saved document is untouched"):
        check(open(document, "rb").read() == before, "the document on disk changed")
