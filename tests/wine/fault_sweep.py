#!/usr/bin/env python3
"""The fault sweep: the test build of setup.exe (build/<arch>/faults) run under
Wine once for every operation that changes the machine, with that operation
made to fail, and once more with the process ended abruptly there, for the
courses: a fresh install, an upgrade from version 1 to version 2, the silent
uninstall of version 1, a fresh install through the wizard, the upgrade and
the uninstall on Windows before NT 6.x, and the three silent courses on
Windows 10.

Each course starts from each state of a table that applies to it: the plain
sample, read-only, hidden and system files, an uninstall entry with subkeys
and values of every type, a product renamed between the versions, an
installation made before the install record existed, user files in every
folder, and the journal an abrupt end of the same course left behind.

A failed run must end with 1603, say in its log which step failed and with
which error, warn, and leave the machine as it was before it (the files with
their bytes, the uninstall entry, the Run value, the links and their targets,
the service as the stand-in's record tells it; the run's log aside). A run
ended abruptly is followed by the same command once more, which must succeed
and leave the machine as after one whole run.

The errors go round access denied, sharing violation and disk full as N
grows, so every kind of operation meets each of them somewhere. A sharing
violation at a file's move or deletion is a file held for a moment: the run
waits for it and must end as a whole run does. An error the run waits out
has not tested the operation's failure at all (the uninstaller's own files
are waited for on access denied too), so the same operation is then run
again with the next error, until one is not waited out: every operation
meets a failure, whatever number it has (a change that adds an operation
before it must not move it onto an error that is only waited for).

    fault_sweep.py [--whole] [--workers N] [--course NAME]... [--state NAME]... [--at N]...

prints the table of states, a table (state and course, operation number,
operation, outcome, differences) and a summary per state and course. With
--whole, the plain state's silent courses run every operation, and every
other state and course a spread: the first and the last operation, the
first of each kind and the quarters. Without it the courses share one
sample (sample_plan): every kind of operation that any course has, and the
last operation of a fresh install, of an upgrade and of an uninstall (where
each commits), is made to fail once and ended abruptly once, each at the
first operation of that kind in a course, the two in different courses
where two have the kind, and the courses that have a kind take turns, so
that no course meets a kind again while another that has it has met it in
no run; every course runs at least one failure and one abrupt end (at its
last operation, where the kinds gave it none). SETUP_ARCH names the build (x64, or x86 under WoW64). The runs share prefixes: one Wine prefix
per worker, restored between runs from a saved copy of the few places the
setup touches (the registry files, Program Files, ProgramData, the users'
folders, the distribution and the stand-in's record) while Wine is down."""

import argparse
import concurrent.futures
import os
import queue
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import installation as inst  # noqa: E402
import machine  # noqa: E402
import sweep_states  # noqa: E402
import wizard  # noqa: E402

UNINSTALLER = inst.INSTALL_DIR + r"\Uninstall\setup.exe"

# The test build's words for the errors, with the Win32 code each gives.
ERRORS = (("denied", 5), ("sharing", 32), ("full", 112))
FAILED_EXIT_CODE = 1603
# The outcome of an error the run waited out as a file held for a moment.
WAITED_OUT = "held for a moment, waited for"

# Below the prefix: what a run may change, saved once per course and put
# back before every run.
PLACES = ("system.reg", "user.reg", "userdef.reg", "drive_c/Program Files", "drive_c/Program Files (x86)",
          "drive_c/ProgramData", "drive_c/users", "drive_c/dist", "drive_c/standin.log")
# The names the test build gives its operations in the log, longest first.
OPERATION_KINDS = sorted(("make folder", "remove folder", "write file", "copy file", "move file", "delete file",
                          "write value", "delete value", "create key", "delete key", "save link",
                          "start program"), key=len, reverse=True)
WARNING_LINE = 'Not shown, the window station is not visible: box "Fail": '
JOURNAL = inst.INSTALL_DIR + ".setup-journal"
# The warning of an uninstaller that could not remove its own files.
UNINSTALLER_KEPT = "but the uninstaller's file"
# The log's line of the uninstaller's program moved out of the installation.
MOVED_AWAY = r"^Move " + re.escape(UNINSTALLER) + r" to .*: done$"
# What an abrupt end just after that move leaves: the emptied folders of the
# installation and the setup.ini set aside under the private folder's name.
LEFT_AFTER_MOVE = (re.escape(inst.INSTALL_DIR) + r"(\\Uninstall|\\Images|\\Uninstall\\QvUninst-[0-9a-f]{16}\.ini)?"
                   r": missing before, there after$")


# The small distributions: every kind of file the setup installs (the
# uninstaller, setup.ini, a language library, the application, its library,
# the service setup program, a picture of each format), and few of them.
# Every file of version 2 has bytes of its own; version 2 leaves out a
# picture version 1 had and brings one version 1 had not.

def _left_out(version):
    """What a version's distribution leaves out of the sample distribution,
    as paths relative to it."""
    by_format = {}
    for row in inst.image_rows():
        by_format.setdefault(row.rsplit(".", 1)[1].lower(), []).append(row)
    kept = {rows[0] for rows in by_format.values()}
    kept.add(by_format["bmp"][1] if version == 1 else by_format["bmp"][2])
    left_out = ["Application/" + row.replace("\\", "/") for row in inst.image_rows() if row not in kept]
    languages = [name for name in os.listdir(inst.FAULTS_DIST)
                 if name.lower().startswith("setup") and name.lower().endswith(".dll") and name != "setupENU.dll"]
    return left_out + languages


def place_distribution(session, version, names=None):
    """The distribution of a version (1 or 2) at C:\\dist, around the test
    build; names: its product's name and application file, when not the
    sample's."""
    inst.version_distribution(session, r"C:\dist", f"{version}.00.00", f"v{version}", faults=True,
                              omit=_left_out(version),
                              ini_changes=names and {"AppName": names[0], "APPFileName": names[1]})
    if names:
        application = session.host_path(r"C:\dist\Application")
        os.rename(os.path.join(application, "RIDoreDizor.exe"), os.path.join(application, names[1]))


class Prefix:
    """A Wine prefix of the sweep's: made once from the template, then
    restored from a saved course before every run."""

    def __init__(self, root):
        # A display of its own for the wizard's runs; the silent ones do not use it.
        self.session = harness.WineSession(keep=root, display=True)
        inst.record_standins(self.session)
        self.drive = os.path.join(self.session.prefix, "drive_c")
        self.drive_names = set(os.listdir(self.drive))

    def stop(self):
        """Ends everything in the prefix (the registry files are then no
        longer written); its display stays for the next run."""
        subprocess.run(["wineserver", "-k"], env=self.session.env, check=False,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(["wineserver", "-w"], env=self.session.env, check=False)

    def close(self):
        """Ends everything in the prefix and its display."""
        self.session.close()

    def save(self, store):
        """Saves the places once every program has ended by itself, so that
        the registry is on the disk."""
        self.session.wait_idle()
        self.stop()
        shutil.rmtree(store, ignore_errors=True)
        os.makedirs(store)
        for place in PLACES:
            source = os.path.join(self.session.prefix, place)
            target = os.path.join(store, place)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            if os.path.isdir(source):
                shutil.copytree(source, target, symlinks=True)
            elif os.path.exists(source):
                shutil.copy2(source, target)

    def restore(self, store):
        self.stop()
        # Whatever a run put at the top of C:\ goes as well.
        for name in set(os.listdir(self.drive)) - self.drive_names:
            path = os.path.join(self.drive, name)
            if os.path.isdir(path) and not os.path.islink(path):
                shutil.rmtree(path)
            else:
                os.remove(path)
        for place in PLACES:
            target = os.path.join(self.session.prefix, place)
            if os.path.isdir(target) and not os.path.islink(target):
                shutil.rmtree(target)
            elif os.path.lexists(target):
                os.remove(target)
            source = os.path.join(store, place)
            if os.path.isdir(source):
                shutil.copytree(source, target, symlinks=True)
            elif os.path.exists(source):
                shutil.copy2(source, target)

    def run(self, course, fault_at=None, fault=None):
        """Runs a course's command line as a deployment tool does (no visible
        window station, so every warning goes to the log only), or through
        its wizard; returns its exit code, its log's lines and the texts of
        the warnings it gave."""
        env = self.session.env
        if fault_at is not None:
            env["SETUP_FAULT_AT"], env["SETUP_FAULT"] = str(fault_at), fault
        try:
            if course.wizard:
                return self.run_wizard(course.command)
            code, lines = inst.logged_run(self.session, course.command, hidden_station=True)
            return code, lines, [line for line in lines if line.startswith(WARNING_LINE)]
        finally:
            env.pop("SETUP_FAULT_AT", None)
            env.pop("SETUP_FAULT", None)

    def run_wizard(self, command):
        """A user's run: the action button, the warning boxes answered, then
        Finish on the last page (which starts the application, as the
        launch box stands at first), unless the run ended before."""
        session = self.session
        before = inst.run_logs(session)
        with inst.FailBoxWatch(session) as boxes:
            run = wizard.Wizard(session, command)
            try:
                # An end at an operation before the wizard shows (the
                # compatibility mark) ends the run without a window.
                shown = harness.wait_for(lambda: run.process.poll() is not None or wizard.wait_for_setup_window(
                    session, timeout=2), timeout=60)
                if not shown:
                    raise AssertionError(f"no wizard from {command}")
                if run.process.poll() is None:
                    wizard.post(session, wizard.WM_COMMAND, wizard.ACTION, 0)

                def ended_or_finish_shown():
                    if run.process.poll() is not None:
                        return True
                    shown = wizard.snapshot(session, wait_seconds=5)
                    # A window still being made has no Finish button yet.
                    return shown is not None and wizard.FINISH in shown.controls and shown[wizard.FINISH].visible

                if not harness.wait_for(ended_or_finish_shown, timeout=180, interval=0.5):
                    raise AssertionError(f"the wizard of {command} did not finish")
                if run.process.poll() is None:
                    wizard.post(session, wizard.WM_COMMAND, wizard.FINISH, 0)
                code = run.exit_code()
            finally:
                run.end()
            warnings = boxes.texts()
        new = sorted(inst.run_logs(session) - before)
        if len(new) != 1:
            raise AssertionError(f"{command!r} left {len(new)} new logs: {new}")
        return code, inst.read_log(session, inst.temp_folder(session) + "\\" + new[0]), warnings

    def snapshot(self, course, settle=True):
        """The machine; with settle, once every program a successful run
        left behind (the uninstaller's self-removal script) has ended."""
        if settle:
            self.session.wait_idle()
        return machine.snapshot(self.session, other_names=course.state.other_names)


# What a course's name says of the Windows it runs on: NT 6.1 by default;
# Windows 10 tells an undeclared program 6.2, on the same NT 6 course.
WINDOWS_NAMES = {"win7": "", "xp64": " (NT 5.2)", "win10": " (Windows 10)"}


class Course:
    """One course of the sweep from one starting state: its saved starting
    machine, its command, and what one whole run of it does."""

    def __init__(self, kind, state, winver="win7", through_wizard=False):
        self.kind = kind         # "fresh install", "upgrade" or "uninstall"
        self.state = state
        self.winver = winver
        self.wizard = through_wizard
        self.name = ("wizard " + kind.split()[-1] if through_wizard else kind) + WINDOWS_NAMES[winver]
        self.command = f'"{UNINSTALLER}" SilentDel' if kind == "uninstall" else r'"C:\dist\setup.exe"' + (
            "" if through_wizard else " s")
        self.leaves_script = kind == "uninstall"  # a whole run ends with the self-removal script running
        self.store = None
        self.before = None       # the snapshot before a run
        self.whole = None        # the snapshot after a whole run
        self.operations = []     # "kind target" of each operation of a whole run
        self.findings = []       # what the whole run itself got wrong

    @property
    def label(self):
        return f"{self.state.name}: {self.name}"


def parse_operations(lines):
    operations = []
    for line in lines:
        match = re.match(r"^Operation (\d+): (.*)$", line)
        if match:
            if int(match.group(1)) != len(operations) + 1:
                raise AssertionError(f"operations out of order: {line}")
            operations.append(match.group(2))
    return operations


def operation_kind(operation):
    return next(kind for kind in OPERATION_KINDS if operation.startswith(kind))


def make_starting_machine(prefix, course, work):
    """The course's starting machine in a prefix, before its state's own
    change: version 1 installed where the course needs it (and upgraded to
    the sample's names, for the renamed product's uninstall), version 2's
    distribution for an upgrade."""
    prefix.restore(work["clean-" + course.winver])
    session = prefix.session
    old_names = course.state.old_names
    place_distribution(session, 1, old_names)
    if course.kind == "fresh install":
        return
    code, lines, _warnings = prefix.run(Course("fresh install", course.state))
    if code:
        raise AssertionError(f"{course.label}: the install of version 1 ended with {code}: {lines}")
    if course.kind == "upgrade" or old_names:
        place_distribution(session, 2)
    if course.kind == "uninstall":
        if old_names:
            code, lines, _warnings = prefix.run(Course("upgrade", course.state))
            if code:
                raise AssertionError(f"{course.label}: the upgrade to version 2 ended with {code}: {lines}")
        # The application's own settings, which the uninstall removes too.
        with open(session.host_path(inst.INSTALL_DIR + r"\Cfg.QV"), "w") as settings:
            settings.write("[settings]\r\n")


def prepare(prefix, course, work):
    """Makes the course's starting machine in a prefix, saves it, and runs
    the course once whole to learn its operations and its end. For the
    journal state the saved machine is the one an abrupt end at the middle
    operation left; a failed run must then leave it as it was before that
    ended run (or keep the journal, for the next run to finish)."""
    make_starting_machine(prefix, course, work)
    if course.state.make:
        course.state.make(prefix, course)
    course.store = os.path.join(work["root"], "store-" + re.sub(r"\W+", "-", course.label))
    prefix.save(course.store)
    prefix.restore(course.store)
    course.before = prefix.snapshot(course, settle=False)
    if course.state.journal:
        code, lines, _warnings = prefix.run(course)
        middle = (len(parse_operations(lines)) + 1) // 2
        prefix.restore(course.store)
        code, lines, _warnings = prefix.run(course, middle, "kill")
        if code != inst.KILLED_EXIT_CODE:
            raise AssertionError(f"{course.label}: not ended at operation {middle}: exit {code}")
        prefix.save(course.store)
    prefix.restore(course.store)
    code, lines, _warnings = prefix.run(course)
    if code != 0:
        raise AssertionError(f"{course.label}: the whole run ended with {code}: {lines}")
    course.operations = parse_operations(lines)
    course.whole = prefix.snapshot(course, settle=course.leaves_script)
    if course.state.keeps_user_files:
        course.findings = [f"{path}: the whole run did not keep it" for path, digest in course.before["files"].items()
                           if path.endswith("\\" + sweep_states.USER_FILE) and course.whole["files"].get(path) != digest]


def why_it_ended(lines, warnings):
    """What a run that ended otherwise than planned said of why: the lines
    of its log that name a failed step, and its warnings."""
    failed = [line for line in lines if ": failed" in line and not line.startswith("Operation ")]
    return [f"its log: {line}" for line in failed[:5]] + [f"its warning: {text}" for text in warnings]


def check_fault(prefix, course, number, fault, error):
    """One run with operation number made to fail; the problems found."""
    prefix.restore(course.store)
    code, lines, warnings = prefix.run(course, number, fault)
    problems = []
    marker = f"Operation {number} made to fail"
    at = next((index for index, line in enumerate(lines) if line.startswith(marker)), None)
    if at is None:
        return "not reached", [f"operation {number} was not reached (exit {code})"] + why_it_ended(lines, warnings)
    after = lines[at + 1:]
    if after and after[0].startswith("Compatibility mark for ") and after[0].endswith(": not set"):
        # The mark only spares the user the compatibility assistant: the run
        # goes on without it and ends as a whole run does.
        problems = [] if code == 0 else [f"exit {code} without the compatibility mark"]
        problems += machine.differences(course.whole, prefix.snapshot(course, course.leaves_script))
        return f"{fault}: the mark not set, the run went on", problems
    if any(f"error {error}" in line and line.endswith("tried again") for line in after):
        # A file held for a moment (a sharing violation) is waited for: the
        # run goes on as a whole run does.
        problems = [] if code == 0 else [f"exit {code} after a held file was waited for"]
        problems += machine.differences(course.whole, prefix.snapshot(course, course.leaves_script))
        return f"{fault}: {WAITED_OUT}", problems
    if not any(f"error {error}" in line and "failed" in line for line in after):
        problems.append(f"no log line says a step failed with error {error}")
    if any(line.startswith("Committed") for line in lines):
        # Past the commit point nothing is undone: the run is a success. A
        # file it could not delete goes when the system starts next; what
        # else it could not clean up, the next run finishes.
        if code == FAILED_EXIT_CODE and any(UNINSTALLER_KEPT in warning for warning in warnings):
            # The uninstaller could not remove its own files: it says which
            # stays, and its next run finishes the removal.
            return f"{fault}: after the commit, exit {code}, a kept file named; the next run finished it", \
                problems + check_rerun(prefix, course)
        if code != 0:
            problems.append(f"exit {code} after the commit")
        at_restart = [match.group(2) or match.group(1) for match in
                      (re.match(r"^(?:Delete|Remove folder|Folder) (.*?): .*?(?:renamed (.*), )?"
                                r"it goes at the next restart", line) for line in after) if match]
        after_run = prefix.snapshot(course, course.leaves_script)
        left = [difference for difference in machine.differences(course.whole, after_run)
                if not any(difference.startswith(path + ":") for path in at_restart)]
        if left and any(line.endswith("stays for the next run to finish it") for line in after):
            return f"{fault}: after the commit, exit {code}; the next run finished it", \
                problems + check_rerun(prefix, course)
        return f"{fault}: after the commit, exit {code}", problems + left
    if code != FAILED_EXIT_CODE:
        problems.append(f"exit {code}")
    if not warnings:
        problems.append("no warning")
    if any(line.startswith("Commit not made durable") for line in after):
        # The commit line may be on the disk all the same: every change and
        # backup stays, and the next run finishes or undoes the run.
        return f"{fault}: commit not durable, exit {code}; the next run finished it", \
            problems + check_rerun(prefix, course)
    after_run = prefix.snapshot(course, settle=False)
    left = machine.differences(course.before, after_run)
    if left and course.state.journal and JOURNAL in after_run["files"]:
        # It failed while it undid what the ended run left: the journal
        # stays, and the next run finishes that and its own work.
        return f"{fault}: exit {code}, the journal kept; the next run finished it", \
            problems + check_rerun(prefix, course)
    return f"{fault}: exit {code}, rolled back", problems + left


def check_failure(prefix, course, number):
    """The operation made to fail with the error of its turn, and, while the
    run only waits that error out, with the next one; the outcomes joined."""
    first = (number - 1) % len(ERRORS)
    outcomes = []
    problems = []
    for turn in range(len(ERRORS)):
        fault, error = ERRORS[(first + turn) % len(ERRORS)]
        outcome, found = check_fault(prefix, course, number, fault, error)
        outcomes.append(outcome)
        problems.extend(found)
        if not outcome.endswith(WAITED_OUT):
            break
    return "; ".join(outcomes), problems


def check_rerun(prefix, course):
    """The same command once more: it succeeds and the machine is as after a
    whole run."""
    code, lines, warnings = prefix.run(course)
    problems = [] if code == 0 else [f"the next run ended with {code}"] + why_it_ended(lines, warnings)
    return problems + machine.differences(course.whole, prefix.snapshot(course, course.leaves_script))


def check_kill(prefix, course, number):
    prefix.restore(course.store)
    code, lines, warnings = prefix.run(course, number, "kill")
    problems = [] if code == inst.KILLED_EXIT_CODE else [f"not ended at the operation: exit {code}"] + why_it_ended(
        lines, warnings)
    if any(re.match(MOVED_AWAY, line) for line in lines):
        # The uninstaller's program has left the installation: nothing is
        # there to run again, and nothing needs it. What an end at that
        # moment may leave are the emptied folders and the set-aside
        # setup.ini, which the table names.
        left = machine.differences(course.whole, prefix.snapshot(course, course.leaves_script))
        emptied = [difference for difference in left if re.match(LEFT_AFTER_MOVE, difference)]
        problems.extend(difference for difference in left if difference not in emptied)
        return f"kill: after the program moved itself, {len(emptied)} left" + (
            ", see below" if problems else ""), problems
    problems.extend(check_rerun(prefix, course))
    return "kill: the next run converged" if not problems else "kill: see below", problems


def sample_numbers(operations):
    """The first and the last operation and the first of each kind."""
    numbers = {1, len(operations)}
    seen = set()
    for number, operation in enumerate(operations, 1):
        kind = operation_kind(operation)
        if kind not in seen:
            seen.add(kind)
            numbers.add(number)
    return sorted(numbers)


def spread_numbers(operations):
    """The sample and three between: at a quarter, the half and three quarters."""
    count = len(operations)
    return sorted(set(sample_numbers(operations)) | {max(1, count * part // 4) for part in (1, 2, 3)})


def first_of_each_kind(operations):
    """{kind: the number of its first operation}."""
    found = {}
    for number, operation in enumerate(operations, 1):
        found.setdefault(operation_kind(operation), number)
    return found


def sample_plan(operations_by_label, ends_by_label=None):
    """The sample the courses share, from {course label: its operations} (in
    the courses' order): {label: [(number, "failure" or "kill"), ...]}.
    ends_by_label: {label: what the course does}, where the last operation
    of each such deed (the commit of an install, an upgrade, an uninstall)
    counts as a kind of its own.

    Every kind of operation meets a failure once and an abrupt end once, at
    the first operation of that kind in the course that has been given the
    fewest runs so far among those that have the kind (the earlier course on
    a tie), the end in another course than the failure wherever another has
    the kind. The rarest kinds are placed first, as they have the fewest
    courses to go to. A course the kinds left without a failure or without
    an end gets it at its last operation."""
    labels = list(operations_by_label)
    firsts = {label: first_of_each_kind(operations_by_label[label]) for label in labels}
    for label, deed in (ends_by_label or {}).items():
        if operations_by_label[label]:
            firsts[label]["the last operation of " + deed] = len(operations_by_label[label])
    kinds = sorted({kind for found in firsts.values() for kind in found},
                   key=lambda kind: (sum(kind in firsts[label] for label in labels), kind))
    plan = {label: set() for label in labels}

    def least_used(candidates):
        return min(candidates, key=lambda label: (len(plan[label]), labels.index(label)))

    for kind in kinds:
        having = [label for label in labels if kind in firsts[label]]
        failed = least_used(having)
        plan[failed].add((firsts[failed][kind], "failure"))
        ended = least_used([label for label in having if label != failed] or having)
        plan[ended].add((firsts[ended][kind], "kill"))
    for label in labels:
        last = len(operations_by_label[label])
        for run in ("failure", "kill"):
            if last and not any(planned == run for _number, planned in plan[label]):
                plan[label].add((last, run))
    return {label: sorted(runs) for label, runs in plan.items()}


def build_courses(state_names=None):
    """Every state's courses, then the plain state's on Windows XP, on
    Windows 10 and through the wizard."""
    states = [state for state in sweep_states.STATES if not state_names or state.name in state_names]
    courses = [Course(kind, state) for state in states for kind in state.courses]
    if any(state.name == "plain" for state in states):
        plain = sweep_states.state_named("plain")
        courses += [Course("fresh install", plain, through_wizard=True),
                    Course("upgrade", plain, winver="xp64"), Course("uninstall", plain, winver="xp64")]
        courses += [Course(kind, plain, winver="win10") for kind in plain.courses]
    return courses


def course_runs(courses, whole):
    """{course label: [(number, "failure" or "kill"), ...]}: with whole,
    both at every operation of the plain state's silent courses on Windows 7
    and at the spread of every other; otherwise the shared sample."""
    if not whole:
        return sample_plan({course.label: course.operations for course in courses},
                           {course.label: course.kind for course in courses})
    runs = {}
    for course in courses:
        if course.state.name == "plain" and course.winver == "win7" and not course.wizard:
            numbers = range(1, len(course.operations) + 1)
        else:
            numbers = spread_numbers(course.operations)
        runs[course.label] = [(number, run) for number in numbers for run in ("failure", "kill")]
    return runs


def make_clean_stores(prefix, work, winvers):
    """The untouched prefix, saved once for each Windows version the courses
    run on (Wine's version setting lies in the user's registry, which is
    restored); Windows 7's is always saved, as the others start from it."""
    prefix.save(work["clean-win7"])
    for winver in ("xp64", "win10"):
        if winver not in winvers:
            continue
        prefix.restore(work["clean-win7"])
        prefix.session.run(["reg", "add", r"HKCU\Software\Wine", "/v", "Version", "/d",
                            harness.winerun.WINDOWS_VERSIONS[winver], "/f"], timeout=120)
        prefix.save(work["clean-" + winver])


def sweep(whole, workers, course_names=None, out=sys.stdout, only=None, state_names=None, labels=None):
    """Runs the sweep (only: these operation numbers; labels: only the courses
    of these "state: course" labels); returns the rows: (state and course,
    number, operation, outcome, problems)."""
    root = tempfile.mkdtemp(prefix="faultsweep-")
    prefixes = queue.Queue()
    made = []
    try:
        started = time.time()
        for index in range(workers):
            made.append(Prefix(os.path.join(root, f"worker-{index}")))
            prefixes.put(made[-1])
        courses = [course for course in build_courses(state_names) if not course_names or course.name in course_names]
        courses = [course for course in courses if not labels or course.label in labels]
        work = {"root": root}
        work.update({"clean-" + winver: os.path.join(root, "store-clean-" + winver) for winver in WINDOWS_NAMES})
        make_clean_stores(made[0], work, {course.winver for course in courses})
        sweep_states.print_table(out)

        def with_prefix(job, *arguments):
            prefix = prefixes.get()
            try:
                try:
                    return job(prefix, *arguments)
                except (AssertionError, OSError, subprocess.TimeoutExpired) as failure:
                    # Wine on a loaded machine now and then loses a probe's
                    # output or outlasts a wait's limit; every job starts from
                    # a restored prefix, so it can be had once more.
                    print(f"once more after: {failure}", file=out, flush=True)
                    return job(prefix, *arguments)
            finally:
                prefixes.put(prefix)

        rows = []
        with concurrent.futures.ThreadPoolExecutor(workers) as pool:
            prepared = {pool.submit(with_prefix, prepare, course, work): course for course in courses}
            for job in concurrent.futures.as_completed(prepared):
                course = prepared[job]
                try:
                    job.result()
                    problems = course.findings
                except Exception as failure:  # a course that cannot be made is a finding too
                    problems = [f"{type(failure).__name__}: {failure}"]
                if problems:
                    row = (course.label, 0, "the whole run", "whole run", problems)
                    print_row(row, out)
                    rows.append(row)
            ready = [course for course in courses if course.operations]
            print(f"prepared in {time.time() - started:.0f} s: " +
                  ", ".join(f"{course.label} {len(course.operations)} operations" for course in ready),
                  file=out, flush=True)
            # The courses take turns, so that a sweep cut short has seen each.
            runs = course_runs(ready, whole)
            if only:
                runs = {course.label: [(number, run) for number in sorted(only) if number <= len(course.operations)
                                       for run in ("failure", "kill")] for course in ready}
            jobs = {}
            for turn in range(max((len(listed) for listed in runs.values()), default=0)):
                for course in ready:
                    if turn >= len(runs[course.label]):
                        continue
                    number, run = runs[course.label][turn]
                    if run == "failure":
                        fault = ERRORS[(number - 1) % len(ERRORS)][0]
                        jobs[pool.submit(with_prefix, check_failure, course, number)] = (course, number, fault)
                    else:
                        jobs[pool.submit(with_prefix, check_kill, course, number)] = (course, number, "kill")
            for job in concurrent.futures.as_completed(jobs):
                course, number, kind = jobs[job]
                try:
                    outcome, problems = job.result()
                except Exception as failure:  # a run that could not be had is a finding too
                    outcome, problems = f"{kind}: error", [f"{type(failure).__name__}: {failure}"]
                row = (course.label, number, course.operations[number - 1], outcome, problems)
                print_row(row, out)
                rows.append(row)
        order = [course.label for course in courses]
        rows.sort(key=lambda row: (order.index(row[0]), row[1], row[3].startswith("kill")))
        print("\nthe table:", file=out)
        for row in rows:
            print_row(row, out)
        print_summary(courses, rows, time.time() - started, out)
        return rows
    finally:
        for prefix in made:
            prefix.close()
        shutil.rmtree(root, ignore_errors=True)


def print_row(row, out):
    label, number, operation, outcome, problems = row
    shown = operation if len(operation) <= 80 else operation[:35] + " ... " + operation[-40:]
    print(f"{label:36} {number:4}  {shown:80}  {outcome:40}  {len(problems)}", file=out, flush=True)
    for problem in problems:
        print(f"{'':42}! {problem}", file=out, flush=True)


def print_summary(courses, rows, seconds, out):
    print(f"\nsummary ({harness.ARCH}, {seconds:.0f} s):", file=out)
    for course in courses:
        own = [row for row in rows if row[0] == course.label and row[1]]
        failures = sum(1 for row in own if not row[3].startswith("kill"))
        kills = len(own) - failures
        differing = sum(1 for row in rows if row[0] == course.label and row[4])
        print(f"  {course.label:36} {len(course.operations):4} operations, {failures:3} failures injected, "
              f"{kills:3} abrupt ends, {differing} runs with differences", file=out)
    print(f"  differences found: {sum(len(row[4]) for row in rows) or 'none'}", file=out, flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--whole", action="store_true", help="every operation of the plain state, not the sample")
    parser.add_argument("--workers", type=int, default=int(os.environ.get("FAULT_SWEEP_WORKERS", "3")))
    parser.add_argument("--course", action="append", choices=sorted({course.name for course in build_courses()}))
    parser.add_argument("--state", action="append", choices=[state.name for state in sweep_states.STATES])
    parser.add_argument("--at", type=int, action="append", help="only this operation number (again for more)")
    options = parser.parse_args()
    rows = sweep(options.whole or bool(options.at), options.workers, options.course, only=options.at,
                 state_names=options.state)
    return 1 if any(row[4] for row in rows) else 0


if __name__ == "__main__":
    sys.exit(main())
