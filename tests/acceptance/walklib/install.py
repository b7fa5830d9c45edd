"""The README's Install section, run as written with only the prefix changed."""

import os
import re
import subprocess

README_PREFIX = "/usr/local"


def install_commands(readme_path):
    """The command lines of the first code block under the README's "## Install" heading."""
    text = open(readme_path, encoding="utf-8").read()
    section = re.search(r"^## Install\s*$(.*?)(?=^## |\Z)", text, re.M | re.S)
    if not section:
        raise AssertionError("the README has no Install section")
    block = re.search(r"^```[^\n]*\n(.*?)^```", section.group(1), re.M | re.S)
    if not block:
        raise AssertionError("the README's Install section has no commands")
    lines = [line.strip() for line in block.group(1).splitlines()]
    commands = [line for line in lines if line and not line.startswith("#")]
    if not any(README_PREFIX in c for c in commands):
        raise AssertionError("the Install commands name no %s prefix to replace" % README_PREFIX)
    return commands


def install(root, prefix, log_path, env=None):
    """Runs each Install command from the checkout's root with `prefix` in place of the
    README's, stopping at the first that fails. Returns the commands run."""
    commands = [c.replace(README_PREFIX, prefix) for c in install_commands(os.path.join(root, "README.md"))]
    with open(log_path, "w") as log:
        for command in commands:
            log.write("$ %s\n" % command)
            log.flush()
            done = subprocess.run(["bash", "-c", command], cwd=root, env=env, stdout=log,
                                  stderr=subprocess.STDOUT)
            if done.returncode != 0:
                raise AssertionError("Install command failed (%d): %s; see %s"
                                     % (done.returncode, command, log_path))
    return commands
