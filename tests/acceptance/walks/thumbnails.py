"""Thumbnails through the desktop's thumbnail service: Debian's tumbler, on a session bus
of the walk's own, finds the installed thumbnailer entry, takes a job queued over D-Bus,
and writes the document's picture into the user's thumbnail cache; the file manager thunar,
opened on a folder of saved documents, shows their pictures through it."""

import glob
import hashlib
import os
import shutil
import subprocess
import time
import urllib.parse

from walklib import screen
from walklib.walk import check

NEEDS_INSTALL = True

SERVICE = "org.freedesktop.thumbnails.Thumbnailer1"
PATH = "/org/freedesktop/thumbnails/Thumbnailer1"


def tumblerd():
    found = glob.glob("/usr/lib/*/tumbler-1/tumblerd")
    check(found, "tumbler is installed (scripts/setup installs it)")
    return found[0]


def tail(path, lines=15):
    try:
        with open(path, errors="replace") as f:
            return "".join(f.readlines()[-lines:])
    except OSError as e:
        return str(e)


def what_happened(w, monitor_log):
    """What a failed wait leaves to read: the cache, the bus traffic, the clients' words."""
    cache = os.path.join(w.home, ".cache", "thumbnails")
    found = []
    for folder, _, files in os.walk(cache):
        found += [os.path.relpath(os.path.join(folder, f), cache) for f in files]
    with open(monitor_log, errors="replace") as f:
        calls = [line.strip() for line in f if "member=" in line]
    return "cache: %s\nbus: %s\nthunar.log:\n%s\ntumblerd.log:\n%s" % (
        sorted(found), "\n  ".join(calls[-12:]), tail(os.path.join(w.out, "thunar.log")),
        tail(os.path.join(w.out, "tumblerd.log")))


def walk(w):
    env = {k: v for k, v in os.environ.items() if not k.startswith(("QT_", "DBUS_"))}
    env.update({
        "HOME": w.home,
        "XDG_CACHE_HOME": os.path.join(w.home, ".cache"),
        "XDG_CONFIG_HOME": os.path.join(w.home, ".config"),
        "XDG_DATA_HOME": os.path.join(w.home, ".local/share"),
        "XDG_DATA_DIRS": "%s:/usr/share" % w.installed.share,
        # The entry names the command, found on the PATH as /usr/local/bin is.
        "PATH": "%s:%s" % (os.path.join(w.installed.base, "bin"), os.environ.get("PATH", "/usr/bin:/bin")),
    })
    document = w.path("Documents", "Power Law.plox")
    shutil.copyfile(w.installed.example("Power Law"), document)
    uri = "file://" + urllib.parse.quote(document)
    cached = os.path.join(w.home, ".cache", "thumbnails", "normal", hashlib.md5(uri.encode()).hexdigest() + ".png")

    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"], env=env,
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    processes = [bus]
    try:
        env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().strip()
        check(env["DBUS_SESSION_BUS_ADDRESS"], "the session bus started")

        def gdbus(*args, timeout=30):
            return subprocess.run(["gdbus"] + list(args), env=env, capture_output=True, text=True,
                                  timeout=timeout)

        with w.step("tumbler starts on the session bus"):
            log = open(os.path.join(w.out, "tumblerd.log"), "w")
            processes.append(subprocess.Popen([tumblerd()], env=env, stdout=log, stderr=subprocess.STDOUT))
            # Tumbler sends a job's signals to the client that queued it alone, so only a
            # monitor of the whole bus sees them.
            monitor_log = os.path.join(w.out, "thumbnailer-signals.log")
            processes.append(subprocess.Popen(
                ["dbus-monitor", "--session", "type='signal',interface='%s'" % SERVICE,
                 "type='method_call',interface='%s'" % SERVICE], env=env,
                stdout=open(monitor_log, "w"), stderr=subprocess.STDOUT))
            deadline = time.monotonic() + 30
            while "true" not in gdbus("call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
                                      "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.NameHasOwner",
                                      SERVICE).stdout:
                check(time.monotonic() < deadline, "tumbler took its bus name within 30 s")
                time.sleep(0.2)
            schemes = gdbus("call", "--session", "--dest", SERVICE, "--object-path", PATH, "--method",
                            SERVICE + ".GetSupported").stdout
            check("application/x-ploria" in schemes, "tumbler offers thumbnails of the document type: %s"
                  % schemes[:300])

        with w.step("a thumbnail job queued over D-Bus is written to the cache"):
            queued = gdbus("call", "--session", "--dest", SERVICE, "--object-path", PATH, "--method",
                           SERVICE + ".Queue", "['%s']" % uri, "['application/x-ploria']", "normal",
                           "default", "0")
            check(queued.returncode == 0, "the job was queued: %s" % queued.stderr)
            deadline = time.monotonic() + 60
            signals = ""
            while time.monotonic() < deadline:
                signals = open(monitor_log).read()
                if "member=Finished" in signals:
                    break
                time.sleep(0.2)
            check("member=Error" not in signals, "tumbler reported an error:\n%s" % signals)
            check("member=Ready" in signals and uri in signals, "tumbler announced the thumbnail ready:\n%s"
                  % signals)
            check(os.path.exists(cached), "the thumbnail is in the cache: %s" % cached)
            image = screen.read_png(cached)
            image.save(os.path.join(w.out, "tumbler-thumbnail.png"))
            check(max(image.width, image.height) == 128, "a normal thumbnail: %dx%d" % (image.width, image.height))
            check(len(image.colours()) > 8 and image.ink() > 256, "the thumbnail shows the graph")
        with w.step("thunar shows the folder's documents with their pictures"):
            shown = w.path("Shown")
            os.makedirs(shown)
            names = []
            for title in ("Growth with Error Bars", "Rainfall Bars"):
                target = os.path.join(shown, title + ".plox")
                shutil.copyfile(w.installed.example(title), target)
                names.append(hashlib.md5(("file://" + urllib.parse.quote(target)).encode()).hexdigest() + ".png")
            cache = os.path.dirname(os.path.dirname(cached))

            def drawn():
                # Thunar asks for the size its icons need: any of the cache's sizes will do.
                return all(any(os.path.exists(os.path.join(cache, size, n))
                               for size in ("normal", "large", "x-large", "xx-large")) for n in names)

            desk = w.start_display()
            thunar_env = dict(env)
            thunar_env.update(w.display.env(env))
            thunar = subprocess.Popen(["thunar", shown], env=thunar_env, stdin=subprocess.DEVNULL,
                                      stdout=open(os.path.join(w.out, "thunar.log"), "w"),
                                      stderr=subprocess.STDOUT)
            processes.append(thunar)
            window = desk.wait_for(".*Shown.*", 60)
            window.activate()
            started = time.monotonic()
            reloaded = started
            while not drawn():
                waited = time.monotonic() - started
                check(waited < 60, "thunar had tumbler draw both documents (thunar %s)\n%s"
                      % ("running" if thunar.poll() is None else "ended with %s" % thunar.returncode,
                         what_happened(w, monitor_log)))
                if time.monotonic() - reloaded > 10:
                    # A view that asked before the service was ready asks again when the
                    # folder is reloaded, as a person would press Ctrl+R.
                    window.activate()
                    desk.key("ctrl+r")
                    reloaded = time.monotonic()
                    w.note("reloaded the folder after %.0f s" % waited)
                time.sleep(0.2)
            time.sleep(1.0)  # the icons redrawn with their pictures
            x, y, width, height = window.rect()
            view = w.grab().crop(x, y, width, height)
            # A document's picture holds the graph's blue and red marks; the type's icon
            # holds neither.
            coloured = view.count(lambda r, g, b: (b > 150 and r < 100) or (r > 150 and g < 100 and b < 100))
            check(coloured > 20, "the documents show their pictures in thunar (%d coloured pixels)" % coloured)
    finally:
        for p in reversed(processes):
            p.terminate()
            try:
                p.wait(10)
            except subprocess.TimeoutExpired:
                p.kill()
