#!/usr/bin/env python3
"""The fault sweep: the test build of setup.exe (build/<arch>/faults) run under
Wine once for every operation that changes the machine, with that operation
made to fail, and once more with the process ended abruptly there, for three
courses: a fresh install, an upgrade from version 1 to version 2, and the
silent uninstall of version 1.

A failed run must end with 1603, say in its log which step failed and with
which error, warn, and leave the machine as it was before it (the files with
their bytes, the uninstall entry, the Run value, the links and their targets,
the service as the stand-in's record tells it; the run's log aside). A run
ended abruptly is followed by the same command once more, which must succeed
and leave the machine as after one whole run.

The errors go round access denied, sharing violation and disk full as N
grows, so every kind of operation meets each of them somewhere. A sharing
violation at a file's move or deletion is a file held for a moment: the run
waits for it and must end as a whole run does.

    fault_sweep.py [--whole] [--workers N] [--course NAME]... [--at N]...

prints a table (course, operation number, operation, outcome, differences)
and a summary; without --whole it runs a spread sample: the first and the
last operation of each course and the first of each kind. SETUP_ARCH names
the build (x64, or x86 under WoW64). The runs share prefixes: one Wine prefix
per worker, restored between runs from a saved copy of the few places the
setup touches (the registry files, Program Files, ProgramData, the users'
folders, the distribution and the stand-in's record) while Wine is down."""

import argparse
import concurrent.futures
import os
import queue
import re
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import installation as inst  # noqa: E402
import machine  # noqa: E402

UNINSTALLER = inst.INSTALL_DIR + r"\Uninstall\setup.exe"

# The test build's words for the errors, with the Win32 code each gives.
ERRORS = (("denied", 5), ("sharing", 32), ("full", 112))
FAILED_EXIT_CODE = 1603

# Below the prefix: what a run may change, saved once per course and put
# back before every run.
PLACES = ("system.reg", "user.reg", "userdef.reg", "drive_c/Program Files", "drive_c/Program Files (x86)",
          "drive_c/ProgramData", "drive_c/users", "drive_c/dist", "drive_c/standin.log")
# The names the test build gives its operations in the log, longest first.
OPERATION_KINDS = sorted(("make folder", "remove folder", "write file", "copy file", "move file", "delete file",
                          "write value", "delete value", "create key", "delete key", "save link",
                          "start program"), key=len, reverse=True)
WARNING_LINE = 'Not shown, the window station is not visible: box "Fail": '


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


def place_distribution(session, version):
    """The distribution of a version (1 or 2) at C:\\dist, around the test build."""
    inst.version_distribution(session, r"C:\dist", f"{version}.00.00", f"v{version}", faults=True,
                              omit=_left_out(version))


class Prefix:
    """A Wine prefix of the sweep's: made once from the template, then
    restored from a saved course before every run."""

    def __init__(self, root):
        self.session = harness.WineSession(keep=root)
        inst.record_standins(self.session)
        self.drive = os.path.join(self.session.prefix, "drive_c")
        self.drive_names = set(os.listdir(self.drive))

    def stop(self):
        """Ends everything in the prefix (the registry files are then no
        longer written)."""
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

    def run(self, command, fault_at=None, fault=None):
        """Runs a command line as a deployment tool does (no visible window
        station, so every warning goes to the log only); returns its exit
        code and its log's lines."""
        env = self.session.env
        if fault_at is not None:
            env["SETUP_FAULT_AT"], env["SETUP_FAULT"] = str(fault_at), fault
        try:
            return inst.logged_run(self.session, command, hidden_station=True)
        finally:
            env.pop("SETUP_FAULT_AT", None)
            env.pop("SETUP_FAULT", None)

    def snapshot(self, settle=True):
        """The machine; with settle, once every program a successful run
        left behind (the uninstaller's self-removal script) has ended."""
        if settle:
            self.session.wait_idle()
        return machine.snapshot(self.session)


class Course:
    """One course of the sweep: its saved starting machine, its command, and
    what one whole run of it does."""

    def __init__(self, name, command, leaves_script=False):
        self.name = name
        self.command = command
        self.leaves_script = leaves_script  # a whole run ends with the self-removal script running
        self.store = None
        self.before = None       # the snapshot before a run
        self.whole = None        # the snapshot after a whole run
        self.operations = []     # "kind target" of each operation of a whole run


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


def prepare(prefix, course, work):
    """Makes the course's starting machine in a prefix, saves it, and runs
    the course once whole to learn its operations and its end."""
    prefix.restore(work["clean"])
    session = prefix.session
    place_distribution(session, 1)
    if course.name != "fresh install":
        code, lines = prefix.run(r'"C:\dist\setup.exe" s')
        if code != 0:
            raise AssertionError(f"{course.name}: the install of version 1 ended with {code}: {lines}")
        if course.name == "upgrade":
            place_distribution(session, 2)
        else:
            # The application's own settings, which the uninstall removes too.
            with open(session.host_path(inst.INSTALL_DIR + r"\Cfg.QV"), "w") as settings:
                settings.write("[settings]\r\n")
    course.store = os.path.join(work["root"], "store-" + course.name.replace(" ", "-"))
    prefix.save(course.store)
    prefix.restore(course.store)
    course.before = prefix.snapshot(settle=False)
    prefix.restore(course.store)
    code, lines = prefix.run(course.command)
    if code != 0:
        raise AssertionError(f"{course.name}: the whole run ended with {code}: {lines}")
    course.operations = parse_operations(lines)
    course.whole = prefix.snapshot(settle=course.leaves_script)


def check_fault(prefix, course, number, fault, error):
    """One run with operation number made to fail; the problems found."""
    prefix.restore(course.store)
    code, lines = prefix.run(course.command, number, fault)
    problems = []
    marker = f"Operation {number} made to fail"
    at = next((index for index, line in enumerate(lines) if line.startswith(marker)), None)
    if at is None:
        return "not reached", [f"operation {number} was not reached (exit {code})"]
    after = lines[at + 1:]
    if any(f"error {error}" in line and line.endswith("tried again") for line in after):
        # A file held for a moment (a sharing violation) is waited for: the
        # run goes on as a whole run does.
        problems = [] if code == 0 else [f"exit {code} after a held file was waited for"]
        problems += machine.differences(course.whole, prefix.snapshot(course.leaves_script))
        return f"{fault}: held for a moment, waited for", problems
    if not any(f"error {error}" in line and "failed" in line for line in after):
        problems.append(f"no log line says a step failed with error {error}")
    if any(line.startswith("Committed") for line in lines):
        # Past the commit point nothing is undone: the run is a success. A
        # file it could not delete goes when the system starts next; what
        # else it could not clean up, the next run finishes.
        if code != 0:
            problems.append(f"exit {code} after the commit")
        at_restart = [match.group(2) or match.group(1) for match in
                      (re.match(r"^(?:Delete|Remove folder|Folder) (.*?): .*?(?:renamed (.*), )?"
                                r"it goes at the next restart", line) for line in after) if match]
        after_run = prefix.snapshot(course.leaves_script)
        left = [difference for difference in machine.differences(course.whole, after_run)
                if not any(difference.startswith(path + ":") for path in at_restart)]
        if left and any(line.endswith("stays for the next run to finish it") for line in after):
            return f"{fault}: after the commit, exit {code}; the next run finished it", \
                problems + check_rerun(prefix, course)
        return f"{fault}: after the commit, exit {code}", problems + left
    if code != FAILED_EXIT_CODE:
        problems.append(f"exit {code}")
    if not any(line.startswith(WARNING_LINE) for line in after):
        problems.append("no warning")
    if any(line.startswith("Commit not made durable") for line in after):
        # The commit line may be on the disk all the same: every change and
        # backup stays, and the next run finishes or undoes the run.
        return f"{fault}: commit not durable, exit {code}; the next run finished it", \
            problems + check_rerun(prefix, course)
    problems.extend(machine.differences(course.before, prefix.snapshot(settle=False)))
    return f"{fault}: exit {code}, rolled back", problems


def check_rerun(prefix, course):
    """The same command once more: it succeeds and the machine is as after a
    whole run."""
    code, _lines = prefix.run(course.command)
    problems = [] if code == 0 else [f"the next run ended with {code}"]
    return problems + machine.differences(course.whole, prefix.snapshot(course.leaves_script))


def check_kill(prefix, course, number):
    prefix.restore(course.store)
    code, _lines = prefix.run(course.command, number, "kill")
    problems = [] if code == inst.KILLED_EXIT_CODE else [f"not ended at the operation: exit {code}"]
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


def build_courses():
    return [
        Course("fresh install", r'"C:\dist\setup.exe" s'),
        Course("upgrade", r'"C:\dist\setup.exe" s'),
        Course("uninstall", f'"{UNINSTALLER}" SilentDel', leaves_script=True),
    ]


def sweep(whole, workers, course_names=None, out=sys.stdout, only=None):
    """Runs the sweep (only: these operation numbers); returns the rows:
    (course, number, operation, outcome, problems)."""
    root = tempfile.mkdtemp(prefix="faultsweep-")
    prefixes = queue.Queue()
    made = []
    try:
        started = time.time()
        for index in range(workers):
            made.append(Prefix(os.path.join(root, f"worker-{index}")))
            prefixes.put(made[-1])
        work = {"root": root, "clean": os.path.join(root, "store-clean")}
        made[0].save(work["clean"])
        courses = [course for course in build_courses() if not course_names or course.name in course_names]

        def with_prefix(job, *arguments):
            prefix = prefixes.get()
            try:
                try:
                    return job(prefix, *arguments)
                except (AssertionError, OSError) as failure:
                    # Wine on a loaded machine now and then loses a probe's
                    # output; every job starts from a restored prefix, so it
                    # can be had once more.
                    print(f"once more after: {failure}", file=out, flush=True)
                    return job(prefix, *arguments)
            finally:
                prefixes.put(prefix)

        with concurrent.futures.ThreadPoolExecutor(workers) as pool:
            list(pool.map(lambda course: with_prefix(prepare, course, work), courses))
            print(f"prepared in {time.time() - started:.0f} s: " +
                  ", ".join(f"{course.name} {len(course.operations)} operations" for course in courses),
                  file=out, flush=True)
            # The courses take turns, so that a sweep cut short has seen each.
            numbers = {course.name: list(range(1, len(course.operations) + 1)) if whole
                       else sample_numbers(course.operations) for course in courses}
            if only:
                numbers = {name: [number for number in listed if number in only]
                           for name, listed in numbers.items()}
            jobs = {}
            for turn in range(max(len(listed) for listed in numbers.values()) if courses else 0):
                for course in courses:
                    if turn >= len(numbers[course.name]):
                        continue
                    number = numbers[course.name][turn]
                    fault, error = ERRORS[(number - 1) % len(ERRORS)]
                    jobs[pool.submit(with_prefix, check_fault, course, number, fault, error)] = (course, number, fault)
                    jobs[pool.submit(with_prefix, check_kill, course, number)] = (course, number, "kill")
            rows = []
            for job in concurrent.futures.as_completed(jobs):
                course, number, kind = jobs[job]
                try:
                    outcome, problems = job.result()
                except Exception as failure:  # a run that could not be had is a finding too
                    outcome, problems = f"{kind}: error", [f"{type(failure).__name__}: {failure}"]
                row = (course.name, number, course.operations[number - 1], outcome, problems)
                print_row(row, out)
                rows.append(row)
        order = [course.name for course in courses]
        rows.sort(key=lambda row: (order.index(row[0]), row[1], row[3].startswith("kill")))
        print("\nthe table:", file=out)
        for row in rows:
            print_row(row, out)
        print_summary(courses, rows, time.time() - started, out)
        return rows
    finally:
        for prefix in made:
            prefix.stop()
        shutil.rmtree(root, ignore_errors=True)


def print_row(row, out):
    course, number, operation, outcome, problems = row
    shown = operation if len(operation) <= 90 else operation[:40] + " ... " + operation[-45:]
    print(f"{course:13} {number:4}  {shown:90}  {outcome:40}  {len(problems)}", file=out, flush=True)
    for problem in problems:
        print(f"{'':19}! {problem}", file=out, flush=True)


def print_summary(courses, rows, seconds, out):
    print(f"\nsummary ({harness.ARCH}, {seconds:.0f} s):", file=out)
    for course in courses:
        own = [row for row in rows if row[0] == course.name]
        failures = sum(1 for row in own if not row[3].startswith("kill"))
        kills = len(own) - failures
        differing = sum(1 for row in own if row[4])
        print(f"  {course.name}: {len(course.operations)} operations, {failures} failures injected, "
              f"{kills} abrupt ends, {differing} runs with differences", file=out)
    print(f"  differences found: {sum(len(row[4]) for row in rows) or 'none'}", file=out, flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--whole", action="store_true", help="every operation, not the sample")
    parser.add_argument("--workers", type=int, default=int(os.environ.get("FAULT_SWEEP_WORKERS", "3")))
    parser.add_argument("--course", action="append", choices=[course.name for course in build_courses()])
    parser.add_argument("--at", type=int, action="append", help="only this operation number (again for more)")
    options = parser.parse_args()
    rows = sweep(options.whole or bool(options.at), options.workers, options.course, only=options.at)
    return 1 if any(row[4] for row in rows) else 0


if __name__ == "__main__":
    sys.exit(main())
