"""Helpers of the install tests and the demo: silent installs, the warning
boxes they show, and read-backs of what an install left on the machine (files,
registry values, shell links, what the stand-ins recorded)."""

import os
import re
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

# Where the build under test installs, and the same places in the other view,
# where nothing may land.
INSTALL_DIR = harness.PROGRAM_FILES + r"\ZTA470"
OTHER_INSTALL_DIR = harness.OTHER_PROGRAM_FILES + r"\ZTA470"
APP_NAME = "Quorvel HW RAID Manager"
UNINSTALL_ROOT = harness.SOFTWARE + r"\Microsoft\Windows\CurrentVersion\Uninstall"
UNINSTALL_KEY = UNINSTALL_ROOT + r"\ZTA470"
OTHER_UNINSTALL_KEY = harness.OTHER_SOFTWARE + r"\Microsoft\Windows\CurrentVersion\Uninstall\ZTA470"
RUN_KEY = harness.SOFTWARE + r"\Microsoft\Windows\CurrentVersion\Run"
OTHER_RUN_KEY = harness.OTHER_SOFTWARE + r"\Microsoft\Windows\CurrentVersion\Run"
COMPAT_KEY = (r"HKCU\SOFTWARE\Microsoft\Windows NT\CurrentVersion\AppCompatFlags"
              r"\Compatibility Assistant\Persisted")
DESKTOP = r"C:\users\{user}\Desktop"
PROGRAMS = r"C:\ProgramData\Microsoft\Windows\Start Menu\Programs"
STANDIN_LOG = r"C:\standin.log"
SAMPLE_INI = os.path.join(harness.SOURCE, "res", "sample", "setup.ini")


def sample_ini(**changes):
    """The sample setup.ini with some keys set to other values (None drops the key)."""
    with open(SAMPLE_INI, encoding="utf-8") as ini:
        lines = ini.read().splitlines()
    result = []
    for line in lines:
        key = line.split("=", 1)[0].strip()
        if "=" in line and key in changes:
            value = changes.pop(key)
            if value is not None:
                result.append(f"{key}={value}")
        else:
            result.append(line)
    if changes:
        raise KeyError(f"not in the sample setup.ini: {sorted(changes)}")
    return "\r\n".join(result) + "\r\n"


def record_standins(session, log=STANDIN_LOG):
    """Makes every program started in the session (the stand-ins among them)
    record into one log; the Windows environment follows the Linux one."""
    session.env["STANDIN_LOG"] = log


def plant_stray_program(session):
    """Puts a recording program at C:\\Program.exe, where Windows would find it
    first for an unquoted command line "C:\\Program Files\\...". If it ever
    runs, the stand-in log shows a line ending in the rest of such a path."""
    shutil.copyfile(os.path.join(harness.BUILD, "standins", "service_setup.exe"),
                    session.host_path(r"C:\Program.exe"))


def place_installed_application(session, dist):
    """Puts the distribution's application where an earlier install would
    have put it, unless one is there, and returns its Windows path: the
    install closes a running application only when it runs from there."""
    path = INSTALL_DIR + r"\RIDoreDizor.exe"
    if not os.path.exists(session.host_path(path)):
        os.makedirs(session.host_path(INSTALL_DIR), exist_ok=True)
        shutil.copyfile(session.host_path(dist + r"Application\RIDoreDizor.exe"), session.host_path(path))
    return path


def standin_lines(session, log=STANDIN_LOG):
    path = session.host_path(log)
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8", errors="replace") as lines:
        return [line.rstrip("\r\n") for line in lines]


def clear_standin_log(session, log=STANDIN_LOG):
    path = session.host_path(log)
    if os.path.exists(path):
        os.remove(path)


class FailBoxWatch:
    """Records and dismisses every warning box captioned "Fail" (or caption)
    while it runs. boxes() gives one dict per box: owner ("none"), icon
    ("warning"), buttons ("OK") and text."""

    def __init__(self, session, name="failwatch", caption="Fail"):
        self.session = session
        self.log = rf"C:\{name}.log"
        self.stop_file = rf"C:\{name}.stop"
        for path in (self.log, self.stop_file):
            if os.path.exists(session.host_path(path)):
                os.remove(session.host_path(path))
        self.process = session.start([harness.testkit("failwatch"), self.log, self.stop_file, caption])

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()

    def stop(self):
        if self.process is None:
            return
        open(self.session.host_path(self.stop_file), "w").close()
        try:
            self.process.wait(timeout=30)
        except Exception:
            self.process.kill()
        self.process = None

    def boxes(self):
        path = self.session.host_path(self.log)
        if not os.path.exists(path):
            return []
        result = []
        with open(path, encoding="utf-8") as log:
            for line in log:
                owner, icon, buttons, text = line.rstrip("\n").split("\t", 3)
                result.append({"owner": owner.split("=", 1)[1], "icon": icon.split("=", 1)[1],
                               "buttons": buttons.split("=", 1)[1], "text": text.replace("\\n", "\n")})
        return result

    def texts(self):
        return [box["text"] for box in self.boxes()]


class HeldSetupObject:
    """Another setup that runs: a probe holds a mutex (or an event) of the
    given name, as a running setup holds its single-instance mutex, until
    released. kind is "mutex", "event", or the text of a security descriptor
    to make the mutex with (its owner, its permissions). The probe's mark of
    an earlier hold is removed first, so the wait sees this probe's own."""

    def __init__(self, session, name="ZTA410_INSTALL", seconds=60, kind="mutex"):
        mark = session.host_path(r"C:\mutex-held")
        if os.path.exists(mark):
            os.remove(mark)
        self.process = session.start([harness.testkit("holdmutex"), name, str(seconds), kind])
        if not harness.wait_for(lambda: os.path.exists(mark)):
            self.release()
            raise AssertionError(f"{name} was not taken")

    def release(self):
        self.process.kill()
        self.process.wait(timeout=30)


def silent_install(session, dist, timeout=180):
    """Runs "{dist}setup.exe" s to its end; returns the exit code and the texts
    of the warning boxes it showed (dismissed as they came)."""
    with FailBoxWatch(session) as watch:
        # A box is recorded before it is dismissed, and the setup cannot end
        # before that: when it has ended, the log is complete.
        code = harness.run_for_exit_code(session, f'"{dist}setup.exe" s', timeout=timeout)
    return code, watch.texts()


def link_info(session, windows_path):
    """Target and arguments of a shell link, read through the shell-link
    object: {"target": ..., "arguments": ...}; {"unreadable": why} when the
    file is there but does not load; None when it is not there."""
    return link_infos(session, [windows_path])[0]


def link_infos(session, windows_paths, *requests):
    """link_info of several links, read by one start of the readback probe
    (with more of its requests after them, whose answers follow): [info of
    each link in order] + [answer of each request]. The probe itself tells
    a link that does not load ({"unreadable": ...}) from a missing one
    (None), and a probe Wine lost is started again (harness.readback)."""
    return harness.readback(session, [("link", path) for path in windows_paths] + list(requests))


def windows_user(session):
    users = os.path.join(session.prefix, "drive_c", "users")
    return next(name for name in sorted(os.listdir(users)) if name != "Public")


def desktop_link(session, app_name=APP_NAME):
    return DESKTOP.format(user=windows_user(session)) + "\\" + app_name + ".lnk"


def group_folder(app_name=APP_NAME):
    return PROGRAMS + "\\" + app_name


def installed_files(session, folder=INSTALL_DIR):
    """Every file below a Windows folder, as relative paths with backslashes, sorted."""
    root = session.host_path(folder)
    found = []
    for directory, _dirs, files in os.walk(root):
        for name in files:
            relative = os.path.relpath(os.path.join(directory, name), root)
            found.append(relative.replace("/", "\\"))
    return sorted(found, key=str.lower)


def other_view_traces(session):
    """What of the product landed in the view the build under test must leave
    alone: the other Program Files folder, uninstall entry and Run value."""
    traces = []
    if os.path.exists(session.host_path(OTHER_INSTALL_DIR)):
        traces.append(OTHER_INSTALL_DIR)
    # Both keys read back by one start of the probe.
    entry, run_key = harness.readback(session, [("values", OTHER_UNINSTALL_KEY), ("values", OTHER_RUN_KEY)])
    if entry is not None:
        traces.append(OTHER_UNINSTALL_KEY)
    if run_key is not None and APP_NAME in run_key[""]:
        traces.append(OTHER_RUN_KEY + " value " + APP_NAME)
    return traces


def uninstall_entry(session, key=UNINSTALL_KEY):
    return harness.reg_query(session, key)


def sample_entry():
    """The uninstall entry an install of the sample writes, without its
    EstimatedSize (the installed files' kilobytes, which the silent
    uninstall's test checks to the byte)."""
    uninstaller = INSTALL_DIR + r"\Uninstall\setup.exe"
    return {
        "UninstallString": f'"{uninstaller}" delpkg',
        "DisplayName": APP_NAME,
        "DisplayIcon": uninstaller,
        "Publisher": "Quorvel Technology Corp.",
        "DisplayVersion": "1.00.00",
        "QuietUninstallString": f'"{uninstaller}" SilentDel',
        "InstallLocation": INSTALL_DIR,
        "NoModify": "0x1",
        "NoRepair": "0x1",
    }


def compat_marks(session):
    return harness.reg_query(session, COMPAT_KEY) or {}


def image_rows():
    """The rows of the setup's image table ("Images\\name"), in table order."""
    sys.path.insert(0, os.path.join(harness.SOURCE, "tools"))
    import make_sample_payload
    return make_sample_payload.image_names()


def wait_for_line(session, pattern, count=1, timeout=30):
    """Waits until the stand-in log holds count lines matching pattern."""
    regex = re.compile(pattern)
    return harness.wait_for(
        lambda: sum(1 for line in standin_lines(session) if regex.search(line)) >= count, timeout)


def temp_folder(session):
    """The user's temporary folder, where every run's log goes by default."""
    return "C:\\users\\" + windows_user(session) + "\\Temp"


def run_logs(session):
    """The names of the run logs in the user's temporary folder."""
    folder = session.host_path(temp_folder(session))
    if not os.path.isdir(folder):
        return set()
    return {name for name in os.listdir(folder) if name.endswith(".log")}


def read_log(session, windows_path):
    """A run's log as text lines, each without its time stamp; asserts that
    every line has one."""
    with open(session.host_path(windows_path), encoding="utf-8", newline="") as log:
        lines = log.read().split("\r\n")
    if lines and lines[-1] == "":
        lines.pop()
    stamp = re.compile(r"^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}  ")
    for line in lines:
        if not stamp.match(line):
            raise AssertionError(f"a log line without its time stamp: {line!r}")
    return [line[25:] for line in lines]


def hidden_station_run(session, command_line, timeout=180):
    """Runs a command line to its end in a window station of its own that is
    not visible, as a service or a deployment tool running as SYSTEM does;
    returns its full exit code."""
    result = session.run([harness.testkit("hiddenstation"), command_line], timeout=timeout)
    match = re.search(r"exit=(\d+)", result.stdout)
    if not match:
        raise AssertionError(f"no exit code from {command_line!r}: {result.stdout!r} {result.stderr!r}")
    return int(match.group(1))


def logged_run(session, command_line, timeout=180, hidden_station=False):
    """Runs a command line to its end (in a window station that is not
    visible when asked); returns its exit code and the lines of the one log
    it left in the temporary folder."""
    before = run_logs(session)
    run = hidden_station_run if hidden_station else harness.run_for_exit_code
    code = run(session, command_line, timeout=timeout)
    new = sorted(run_logs(session) - before)
    if len(new) != 1:
        raise AssertionError(f"{command_line!r} left {len(new)} new logs: {new}")
    return code, read_log(session, temp_folder(session) + "\\" + new[0])


FAULTS_DIST = os.path.join(harness.BUILD, "faults", "dist")
# The test build of setup.exe ends the process at the chosen operation with this code.
KILLED_EXIT_CODE = 0xDEAD


def version_distribution(session, folder, version, mark, faults=False, ini_changes=None, omit=()):
    """A distribution of another version of the product at a Windows folder:
    every shipped file carries bytes of its own for the version (appended
    after a program's or picture's own bytes, which leaves it working), the
    service setup stand-in records the version mark with each call, and
    setup.ini names the version. faults: around the test build of setup.exe.
    Returns the folder with a final backslash."""
    target = session.host_path(folder)
    shutil.rmtree(target, ignore_errors=True)
    shutil.copytree(FAULTS_DIST if faults else harness.DIST, target)
    for relative in omit:
        os.remove(os.path.join(target, relative))
    for parent, _folders, names in os.walk(target):
        for name in names:
            if name.lower() == "setup.ini":
                continue
            with open(os.path.join(parent, name), "ab") as shipped:
                shipped.write(b"\0" * 8 + f"STANDIN-VERSION:{mark}".encode() + b"\0")
    changes = {"Version": version}
    changes.update(ini_changes or {})
    with open(os.path.join(target, "setup.ini"), "w", encoding="utf-8") as ini:
        ini.write(sample_ini(**changes))
    return folder.rstrip("\\") + "\\"


def operation_numbers(log, pattern):
    """The numbers of the operations a test build's run logged whose text
    ("write value KEY value NAME", "copy file PATH", ...) matches pattern."""
    regex = re.compile(pattern)
    found = []
    for line in log:
        match = re.match(r"^Operation (\d+): (.*)$", line)
        if match and regex.search(match.group(2)):
            found.append(int(match.group(1)))
    return found
