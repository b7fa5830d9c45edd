"""What the Install commands promise is in the prefix, and the installed thumbnailer draws
a document as a file browser asks for it: into a new file, and into a file the browser
made itself and holds open (it reads the picture back through its own descriptor)."""

import os
import subprocess

from walklib import screen
from walklib.walk import check

NEEDS_INSTALL = True

PROMISED = [
    "bin/ploria",
    "bin/ploria-thumbnailer",
    "lib/ploria/PloriaPeek.so",
    "lib/ploria/PloriaPdf.so",
    "lib/ploria/PloriaWeb.so",
    "share/thumbnailers/ploria.thumbnailer",
    "share/applications/ploria.desktop",
    "share/mime/packages/ploria.xml",
    "share/mime/application/x-ploria.xml",
    "share/icons/hicolor/scalable/apps/ploria.svg",
    "share/icons/hicolor/scalable/mimetypes/application-x-ploria.svg",
    "share/ploria/Manuals/Read Me.html",
    "share/ploria/Examples/Power Law.plox",
]


def drawn(w, png, side, name):
    """A thumbnail of `side` pixels on its larger side with a drawing on it."""
    image = screen.read_png(png)
    image.save(os.path.join(w.out, name))
    check(max(image.width, image.height) == side, "thumbnail is %dx%d, not %d on its larger side"
          % (image.width, image.height, side))
    check(len(image.colours()) > 8 and image.ink() > 2 * side, "the thumbnail shows a drawing")
    return image


def thumbnail(w, *args):
    done = subprocess.run([w.installed.thumbnailer] + list(args), capture_output=True, text=True, timeout=60,
                          env={k: v for k, v in os.environ.items() if not k.startswith("QT_")})
    return done.returncode, done.stderr


def walk(w):
    prefix = w.installed.prefix
    with w.step("the promised files are installed"):
        missing = [p for p in PROMISED if not os.path.exists(os.path.join(prefix, p))]
        check(not missing, "not installed: %s" % ", ".join(missing))
        entry = open(os.path.join(prefix, "share/thumbnailers/ploria.thumbnailer")).read()
        check("Exec=ploria-thumbnailer -s %s %i %o" in entry, "the thumbnailer entry runs the installed command")

    example = w.installed.example("Power Law")
    with w.step("the installed thumbnailer writes a new file"):
        out = w.path("new.png")
        code, errors = thumbnail(w, "-s", "128", example, out)
        check(code == 0, "thumbnailer exit %d: %s" % (code, errors))
        drawn(w, out, 128, "thumbnail-new.png")

    with w.step("a file the caller made and holds open receives the picture"):
        out = w.path("held.png")
        fd = os.open(out, os.O_RDWR | os.O_CREAT | os.O_EXCL, 0o600)
        try:
            code, errors = thumbnail(w, "-s", "256", example, out)
            check(code == 0, "thumbnailer exit %d: %s" % (code, errors))
            size = os.fstat(fd).st_size
            check(size > 0, "the descriptor held on the output still sees an empty file")
            picture = os.pread(fd, size, 0)
        finally:
            os.close(fd)
        drawn(w, picture, 256, "thumbnail-held.png")

    with w.step("a document that cannot be read leaves a held file empty"):
        bad = w.path("bad.plox")
        open(bad, "wb").write(b"\xd9\xd9\xf7 not a document")
        out = w.path("bad.png")
        fd = os.open(out, os.O_RDWR | os.O_CREAT | os.O_EXCL, 0o600)
        try:
            code, _ = thumbnail(w, "-s", "128", bad, out)
            check(code != 0, "the thumbnailer reports the unreadable document")
            check(os.fstat(fd).st_size == 0, "nothing is written for an unreadable document")
        finally:
            os.close(fd)
