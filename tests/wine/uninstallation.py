"""Helpers of the uninstall tests and the demo: a real installation made by
`setup.exe s`, the uninstall run by the installation's own uninstaller through
its wizard, and read-backs of every trace the product leaves (files, registry,
links, service calls)."""

import os
import re
import subprocess
import tempfile
import threading
import time

import harness
import installation
import wizard
from installation import APP_NAME, INSTALL_DIR, PROGRAMS, RUN_KEY, UNINSTALL_ROOT, record_standins  # noqa: F401

SCRIPT_NAME = "QvUninst.bat"
PRIVATE_PREFIX = "QvUninst-"


def install_dir(folder_name="ZTA470"):
    return harness.PROGRAM_FILES + "\\" + folder_name


def service_calls(session):
    """The arguments the service stand-in was started with, in order."""
    return [line.split(" ", 1)[1].strip() for line in installation.standin_lines(session)
            if line.startswith("NorSrvSetup ")]


def install(session, folder_name="ZTA470"):
    """A silent install from a fresh copy of the distribution; returns the
    install folder (Windows path)."""
    dist = harness.copy_distribution(session)
    # UTF-16 with its byte-order mark: the profile reader takes any character
    # from such a file, while other files are read in the ANSI code page.
    with open(session.host_path(dist + "setup.ini"), "w", encoding="utf-16", newline="\r\n") as ini:
        ini.write(installation.sample_ini(APPFolderName=folder_name))
    code = harness.run_for_exit_code(session, f'"{dist}setup.exe" s')
    if code != 0:
        raise AssertionError(f"silent install ended with {code}")
    return install_dir(folder_name)


def output_of(session, argv, timeout=120):
    """Runs a Windows program to its end and returns its output. The output
    goes to a file, not a pipe: a process it starts (a script, Wine's desktop)
    inherits the output and would keep a pipe open long after."""
    with tempfile.TemporaryFile(mode="w+") as output:
        subprocess.run(["wine"] + list(argv), env=session.env, stdout=output,
                       stderr=subprocess.DEVNULL, timeout=timeout, check=False)
        output.seek(0)
        return output.read()


def uninstall_from(session, setup_folder, folder_name="ZTA470", script_wait=10):
    """Runs "{setup_folder}\\setup.exe" delpkg and clicks its wizard through to
    Finish, as an administrator does, dismissing the warnings it shows; returns
    what it did as seen from outside: {"uninstall": "ran" or "refused",
    "script": "started" or "none", "warnings": [texts of its "Fail" boxes]}.
    The procedure ran when the uninstaller ended with 0 (it ends with 1603
    when it refused the configuration or could not remove everything); the
    self-removal started when the uninstaller's own file has left its folder
    (moved into a private folder for the script) within script_wait seconds
    of the end."""
    with installation.FailBoxWatch(session, "uninstallwatch") as watch:
        run = wizard.Wizard(session, f'"{setup_folder}\\setup.exe" delpkg')
        try:
            ready = wizard.snapshot(session)
            if ready is None:
                raise AssertionError(f"no uninstall wizard from {setup_folder}")
            _samples, finished = wizard.run_work(session, ready)
            wizard.click_control(session, finished, wizard.FINISH)
            code = run.exit_code()
        finally:
            run.end()
    if code not in (0, 1603):
        raise AssertionError(f"the uninstaller ended with {code}")
    uninstaller = session.host_path(setup_folder + "\\setup.exe")
    started = harness.wait_for(lambda: not os.path.exists(uninstaller), timeout=script_wait, interval=0.2)
    return {"uninstall": "ran" if code == 0 else "refused", "script": "started" if started else "none",
            "warnings": watch.texts()}


def uninstall(session, folder="ZTA470"):
    """The uninstall by the installation's own uninstaller."""
    return uninstall_from(session, install_dir(folder) + r"\Uninstall", folder)


def private_folders(session):
    """The private folders uninstallers made in the temporary folder of the
    user who uninstalls (Windows paths); each holds the moved uninstaller and
    its self-removal script until the script has run."""
    temp = installation.temp_folder(session)
    host = session.host_path(temp)
    if not os.path.isdir(host):
        return []
    return sorted(temp + "\\" + name for name in os.listdir(host) if name.startswith(PRIVATE_PREFIX))


def files_in_private_folders(session):
    """The files left in those folders, as Windows paths."""
    return [folder + "\\" + name for folder in private_folders(session)
            for name in sorted(os.listdir(session.host_path(folder)))]


def wait_for_script_end(session, timeout=90):
    """Waits until every self-removal script has deleted the moved uninstaller
    and itself. True when they did within the timeout. Under Wine the emptied
    private folder itself stays: Wine's command interpreter keeps a script
    open until it ends, so the script's last "rd" of its own folder finds it
    still there (Windows closes the script between its lines)."""
    return bool(harness.wait_for(lambda: not files_in_private_folders(session), timeout=timeout, interval=0.5))


class HeldFile:
    """A process that holds a file the way a running program holds its
    executable: nobody can delete the file until the process ends."""

    def __init__(self, session, path, seconds, exclusive=False):
        self.mark = r"C:\held-" + str(time.monotonic_ns())
        self.process = session.start([harness.testkit("holdfile"), path, str(seconds), self.mark]
                                     + (["exclusive"] if exclusive else []))
        mark = session.host_path(self.mark)
        if not harness.wait_for(lambda: os.path.exists(mark), timeout=30):
            self.release()
            raise AssertionError(f"{path} could not be held")
        os.remove(mark)

    def release(self):
        """Ends the holding process and waits until it has gone."""
        self.process.kill()
        self.process.wait(timeout=30)

    def release_once_gone(self, session, path, pause=1.0):
        """Releases the file from a thread of its own, `pause` seconds after
        `path` (a Windows path) has gone, so that the hold surely meets what
        the program under test does right after deleting that file, however
        fast or slow the machine is."""
        gone = session.host_path(path)

        def release_later():
            harness.wait_for(lambda: not os.path.exists(gone), timeout=300, interval=0.1)
            time.sleep(pause)
            self.release()

        threading.Thread(target=release_later, daemon=True).start()

    def wait(self, timeout):
        self.process.wait(timeout=timeout)


def paths_below(session, folder):
    """The folder and everything in it, as Windows paths; empty when it is missing."""
    root = session.host_path(folder)
    if not os.path.isdir(root):
        return []
    paths = [folder]
    for parent, folders, files in os.walk(root):
        folders.sort()
        relative = os.path.relpath(parent, root)
        prefix = folder if relative == "." else folder + "\\" + relative.replace("/", "\\")
        paths.extend(prefix + "\\" + name for name in sorted(folders + files))
    return paths


def product_traces(session, folder_name="ZTA470", app_name=APP_NAME):
    """Everything of the product that is on the machine now: files and folders
    as Windows paths, registry entries and links."""
    traces = paths_below(session, install_dir(folder_name))
    # The entry and the Run key, read back by one start of the probe.
    entry, run_key = harness.readback(session, [("values", UNINSTALL_ROOT + "\\" + folder_name), ("values", RUN_KEY)])
    if entry is not None:
        traces.append(f"registry {UNINSTALL_ROOT}\\{folder_name}")
    if run_key is not None and app_name in run_key[""]:
        traces.append(f"registry {RUN_KEY} value {app_name}")
    desktop_link = installation.desktop_link(session, app_name)
    if os.path.exists(session.host_path(desktop_link)):
        traces.append(desktop_link)
    traces.extend(paths_below(session, installation.group_folder(app_name)))
    return traces


def file_tree(session, skip=("windows",)):
    """Every file and folder below C:\\ as Windows paths, leaving out the
    Windows folder, which Wine itself keeps changing."""
    drive = session.host_path("C:\\")
    tree = set()
    for parent, folders, files in os.walk(drive):
        relative_parent = os.path.relpath(parent, drive)
        if relative_parent == ".":
            folders[:] = [name for name in folders if name.lower() not in skip]
        for name in folders + files:
            tree.add("C:\\" + os.path.normpath(os.path.join(relative_parent, name)).replace("/", "\\"))
    return tree


def registry_tree(session, keys):
    """Every key and value below the given keys, one text each
    ("key" or "key : name REG_TYPE data", as reg query shows them). Read
    through an export to a file: listing HKLM\SOFTWARE with "reg query /s"
    takes Wine five times as long, writing forty thousand lines to its
    console output."""
    entries = set()
    with tempfile.TemporaryDirectory() as folder:
        for index, key in enumerate(keys):
            export = os.path.join(folder, f"{index}.reg")
            result = session.run(["reg", "export", key, harness.winerun.WineSession.windows_path(export), "/y",
                                  harness.REG_VIEW], timeout=300)
            if result.returncode != 0:
                raise AssertionError(f"reg export {key} failed: {result.stdout} {result.stderr}")
            with open(export, encoding="utf-16") as exported:
                entries |= exported_entries(exported.read())
    return entries


def exported_entries(text):
    """The keys and values of a .reg export as registry_tree names them."""
    entries = set()
    current = None
    for line in text.replace("\\\n  ", "").splitlines()[1:]:
        if line.startswith("[") and line.endswith("]"):
            current = line[1:-1]
            entries.add(current)
        elif current and "=" in line:
            name, data = _split_value_line(line)
            entries.add(f"{current} : {name} {_value_text(data)}")
    return entries


def _split_value_line(line):
    if line.startswith("@="):
        return "(Default)", line[2:]
    end = 1
    while line[end] != '"':
        end += 2 if line[end] == "\\" else 1
    return _unescape(line[1:end]), line[end + 2:]


def _unescape(text):
    return re.sub(r"\\(.)", r"\1", text)


def _value_text(data):
    """'REG_TYPE data' of one exported value."""
    if data.startswith('"'):
        return "REG_SZ " + _unescape(data[1:-1])
    if data.startswith("dword:"):
        return f"REG_DWORD 0x{int(data[6:], 16):x}"
    kind, _, hex_bytes = data.partition(":")
    raw = bytes.fromhex(hex_bytes.replace(",", ""))
    if kind == "hex(2)":
        return "REG_EXPAND_SZ " + raw.decode("utf-16-le").rstrip("\0")
    if kind == "hex(7)":
        return "REG_MULTI_SZ " + "\\0".join(raw.decode("utf-16-le").rstrip("\0").split("\0"))
    if kind == "hex(b)":
        return f"REG_QWORD 0x{int.from_bytes(raw, 'little'):x}"
    if kind == "hex":
        return "REG_BINARY " + raw.hex().upper()
    return f"REG_{kind} " + raw.hex().upper()


# The registry an install writes to, with everything around it.
MACHINE_KEYS = (r"HKLM\SOFTWARE", r"HKCU\Software")


def machine_state(session):
    """Files and registry, to compare before an install and after the uninstall."""
    return file_tree(session), registry_tree(session, MACHINE_KEYS)
