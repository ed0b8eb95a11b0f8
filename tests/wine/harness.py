"""Helpers of the whole-program tests: a Wine session with the distribution in
it, setup.exe runs with their full exit codes, registry and file read-backs.

Every test runs against one build, named by SETUP_ARCH: x64, or x86 (the
product) under WoW64. Each sees 64-bit Windows through its own view, below:
the folders and registry keys it writes to, and those of the other view, which
it must leave alone. Where x86 programs cannot run under Wine here, an x86
test ends at its import with the exit code that ctest shows as skipped."""

import functools
import os
import re
import shutil
import subprocess
import sys
import time
import unittest

SOURCE = os.environ.get("SETUP_SOURCE_DIR") or os.path.dirname(
    os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ARCH = os.environ.get("SETUP_ARCH", "x64")
BUILD = os.environ.get("SETUP_BUILD_DIR") or os.path.join(SOURCE, "build", ARCH)
sys.path.insert(0, os.path.join(SOURCE, "tools"))

import winerun  # noqa: E402

if ARCH == "x86" and winerun.x86_unavailable_reason():
    print(f"skipped: the x86 build cannot run here: {winerun.x86_unavailable_reason()}")
    sys.exit(winerun.SKIPPED)

# (Program Files folder, HKLM software key) a program of each build sees.
VIEWS = {
    "x64": (r"C:\Program Files", r"HKLM\SOFTWARE"),
    "x86": (r"C:\Program Files (x86)", r"HKLM\SOFTWARE\Wow6432Node"),
}
PROGRAM_FILES, SOFTWARE = VIEWS[ARCH]
OTHER_PROGRAM_FILES, OTHER_SOFTWARE = VIEWS["x64" if ARCH == "x86" else "x86"]

WineSession = functools.partial(winerun.WineSession, arch=ARCH)

DIST = os.path.join(BUILD, "dist")
# What is built for the program under test to load (a language library of
# its own bitness).
TESTKIT = os.path.join(BUILD, "testkit")
# The probes (tools/testkit) are instruments, not the product: the x64 ones
# serve the tests of both builds. A 32-bit probe would only add a start of the
# 32-bit loader to every read-back, seconds each where 32-bit code runs
# emulated.
PROBES = os.environ.get("SETUP_PROBES_DIR") or os.path.join(SOURCE, "build", "x64", "testkit")


def testkit(name, loads_the_build=False):
    """Windows path of a test probe program; of the build's own bitness for
    a probe that loads the build's modules into itself or its own hook
    library into the program under test."""
    folder = TESTKIT if loads_the_build else PROBES
    return winerun.WineSession.windows_path(os.path.join(folder, name + ".exe"))


def copy_distribution(session, folder=r"C:\dist", ini_text=None, omit=()):
    """Copies the sample distribution into the prefix; returns its folder with a
    final backslash. ini_text replaces setup.ini; omit names files to leave out
    (paths relative to the distribution folder, with forward slashes)."""
    target = session.host_path(folder)
    shutil.rmtree(target, ignore_errors=True)
    shutil.copytree(DIST, target)
    for relative in omit:
        os.remove(os.path.join(target, relative))
    if ini_text is not None:
        with open(os.path.join(target, "setup.ini"), "w", encoding="utf-8") as ini:
            ini.write(ini_text)
    return folder.rstrip("\\") + "\\"


def run_for_exit_code(session, command_line, timeout=180, folder=None):
    """Runs a Windows command line to its end, in a Windows working folder
    when given (where a command such as "setup.exe s" finds its program);
    returns its full exit code."""
    cwd = session.host_path(folder) if folder else None
    result = session.run([testkit("runwait")] + [command_line], timeout=timeout, cwd=cwd)
    match = re.search(r"exit=(\d+)", result.stdout)
    if not match:
        raise AssertionError(f"no exit code from {command_line!r}: {result.stdout!r} {result.stderr!r}")
    return int(match.group(1))


# Registry read-backs name the 32-bit view's keys in full (Wow6432Node) and
# read the 64-bit registry: under WoW64, "wine reg" starts the 32-bit reg.exe,
# which would otherwise see the 32-bit view under the 64-bit names.
REG_VIEW = "/reg:64"


def reg_query_output(session, key, *switches):
    """What "reg query key switches..." prints; None when the key is missing.
    On a loaded machine Wine now and then fails to start reg.exe at all: only
    its own answer that the key is not there means a missing key (in the
    session's language, so it is told by reg's own "reg:" prefix), and a reg
    that keeps failing raises."""
    for _attempt in range(3):
        result = session.run(["reg", "query", key, *switches], timeout=60)
        if result.returncode == 0:
            return result.stdout
        if result.returncode == 1 and result.stdout.startswith("reg:"):
            return None
        time.sleep(1)
    raise AssertionError(f"reg query {key} failed: exit {result.returncode}: {result.stderr.strip()[-200:]}")


def reg_change(session, *arguments):
    """Runs "reg arguments..." (add, delete or import) to change the registry,
    tried again where Wine failed to start reg.exe at all (no answer of its
    own); raises with reg's answer when it refused the change."""
    for _attempt in range(3):
        result = session.run(["reg", *arguments], timeout=120)
        if result.returncode == 0:
            return
        if result.stdout.startswith("reg:"):
            break
        time.sleep(1)
    raise AssertionError(f"reg {' '.join(arguments)} failed: exit {result.returncode}: "
                         f"{result.stdout.strip()} {result.stderr.strip()[-200:]}")


def reg_query(session, key, value=None, view=REG_VIEW):
    """Values of a registry key as {name: data}; None when the key is missing.
    With value, only that value's data, or None when it is missing. view
    "/reg:32" reads the 32-bit view under the key's own name, as a 32-bit
    program (or a tool's 32-bit switch) sees it."""
    output = reg_query_output(session, key, view)
    if output is None:
        return None
    values = {}
    for line in output.splitlines():
        match = re.match(r"^\s{4}(.*?)\s{4}(REG_\w+)\s{4}(.*)$", line)
        if match:
            values[match.group(1)] = match.group(3)
        else:
            match = re.match(r"^\s{4}(.*?)\s{4}(REG_\w+)$", line)
            if match:
                values[match.group(1)] = ""
    if value is None:
        return values
    return values.get(value)


def readback(session, requests):
    """Many read-backs by one start of the readback probe, in place of a
    start of reg.exe for each. requests: [(word, name)], word
    "tree" (a key and all below it), "values" (a key's own values; both read
    as reg query's /reg:64 reads them) or "link" (a shell link). Returns one
    answer for each, in order: for a key {subkey path below it ("" for the
    key itself): {value name: (REG_TYPE, data as reg query shows it)}}, for
    a link {"target": ..., "arguments": ...} or {"unreadable": why}; None
    when it is not there. As with reg.exe, a probe that Wine failed to start
    (no "end" line) is started again, and one that keeps failing raises."""
    if not requests:
        return []
    argv = [testkit("readback")]
    for word, name in requests:
        argv += [word, name]
    for _attempt in range(3):
        result = session.run(argv, timeout=60)
        lines = result.stdout.splitlines()
        if result.returncode == 0 and lines and lines[-1] == "end":
            break
        time.sleep(1)
    else:
        raise AssertionError(f"readback {requests} failed: exit {result.returncode}: {result.stderr.strip()[-200:]}")
    answers = []
    current = None
    for line in lines[:-1]:
        field, _, text = line.partition("=")
        if field in ("tree", "values", "link") and len(answers) < len(requests) and \
                (field, text) == requests[len(answers)]:
            answers.append({})
            current = None
        elif line == "missing":
            answers[-1] = None
        elif line == "unreadable":
            answers[-1] = {"unreadable": "the link does not load"}
        elif field == "key":
            current = answers[-1].setdefault(text, {})
        elif field == "value" and current is not None:
            name, value_type, data = text.split("\t", 2)
            current[name] = (value_type, data)
        elif field in ("target", "arguments"):
            answers[-1][field] = text
        else:
            raise AssertionError(f"readback: a line it does not know: {line!r}")
    if len(answers) != len(requests):
        raise AssertionError(f"readback answered {len(answers)} of {len(requests)} requests: {result.stdout!r}")
    return answers


def wait_for(predicate, timeout=30, interval=0.2):
    """Polls until predicate() is true; returns its last value."""
    deadline = time.time() + timeout
    value = predicate()
    while not value and time.time() < deadline:
        time.sleep(interval)
        value = predicate()
    return value


class SessionTestCase(unittest.TestCase):
    """A test class whose tests share one Wine session, made before its first
    test and closed after its last; session_options are the session's
    arguments (Windows version, display, locale). A class that prepares more
    extends setUpClass after calling it."""

    session_options = {}

    @classmethod
    def setUpClass(cls):
        cls.session = WineSession(**cls.session_options)

    @classmethod
    def tearDownClass(cls):
        cls.session.close()
