#!/usr/bin/env python3
"""The uninstaller removes itself whatever its temporary folder and its
install folder are called: with a percent sign, an exclamation mark, a caret,
an ampersand, an apostrophe, a bracket and letters outside the console's code
page in both (TEMP and TMP pointed at such a folder through the user's
environment, as another account's profile would have them), `SilentDel` and
`delpkg` end 0, and once the self-removal script's passes have run nothing is
left of the installation and no file in the temporary folder. Where the
script cannot run at all (no command interpreter), the run still ends 0, says
in its log and in a box over the finished wizard that its moved copy goes at
the next restart, and that restart takes it and its folder."""

import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import installation  # noqa: E402
from uninstallation import (PRIVATE_PREFIX, install, install_dir, product_traces,  # noqa: E402
                            record_standins, uninstall_from)

# Every character the command interpreter or a code page could change.
AWKWARD = "Wartung J\u00fcrgen \u5b89\u88dd R&D 100%!^'(x)"
FOLDER_NAME = "ZTA " + AWKWARD
# The passes of the script once the uninstaller has ended, and Wine's start.
SCRIPT_SECONDS = 60
LEFT_CAPTION = "Uninstall"


def point_temp_at(session, windows_folder):
    """TEMP and TMP of the user's environment, which every program started
    afterwards takes (GetTempPathW follows them)."""
    os.makedirs(session.host_path(windows_folder), exist_ok=True)
    for name in ("TEMP", "TMP"):
        harness.reg_change(session, "add", r"HKCU\Environment", "/v", name, "/t", "REG_EXPAND_SZ", "/d",
                           windows_folder, "/f")


def listing(session, windows_folder):
    """Everything below a folder, relative to it, with a final backslash for
    a folder."""
    root = session.host_path(windows_folder)
    found = []
    for parent, folders, files in os.walk(root):
        relative = os.path.relpath(parent, root)
        for name in sorted(folders):
            found.append(os.path.normpath(os.path.join(relative, name)).replace("/", "\\") + "\\")
        for name in sorted(files):
            found.append(os.path.normpath(os.path.join(relative, name)).replace("/", "\\"))
    return sorted(found)


def files_in(session, windows_folder):
    return [path for path in listing(session, windows_folder) if not path.endswith("\\")]


def newest_log(session, windows_folder, before):
    names = sorted(set(name for name in listing(session, windows_folder) if name.endswith(".log")) - before)
    if len(names) != 1:
        raise AssertionError(f"{len(names)} new logs in {windows_folder}: {names}")
    return installation.read_log(session, windows_folder + "\\" + names[0])


class SelfRemovalPathsTest(unittest.TestCase):
    def test_every_path_and_a_script_that_cannot_run(self):
        with harness.WineSession(display=True) as session:
            record_standins(session)
            temp = installation.temp_folder(session) + "\\" + AWKWARD
            point_temp_at(session, temp)
            report = []

            for course in ("SilentDel", "delpkg"):
                with self.subTest(course=course):
                    report.append(self.remove(session, temp, course))

            # No command interpreter: the script cannot be started.
            renamed = []
            for folder in (r"C:\windows\system32", r"C:\windows\syswow64"):
                interpreter = session.host_path(folder + r"\cmd.exe")
                if os.path.exists(interpreter):
                    os.rename(interpreter, interpreter + ".away")
                    renamed.append(interpreter)
            try:
                # Through the wizard, which also says so in a box.
                with self.subTest(course="delpkg", interpreter="none"):
                    report.append(self.remove_without_script(session, temp, "delpkg"))
            finally:
                for interpreter in renamed:
                    os.rename(interpreter + ".away", interpreter)
            for line in report:
                print(line)

    def remove(self, session, temp, course):
        """Installs, then removes with the course; what the temporary folder
        held before and after."""
        install(session, FOLDER_NAME)
        before = listing(session, temp)
        logs = set(name for name in before if name.endswith(".log"))
        code = self.run_uninstall(session, course)
        self.assertEqual(0, code)
        log = newest_log(session, temp, logs)
        self.assertEqual("Run ended with exit code 0: done", log[-1])
        self.assertFalse([line for line in log if "Self-removal" in line and "not written" in line])
        # The script's passes end: nothing of the installation, no file of
        # the private folder. Under Wine the emptied private folder itself
        # stays: Wine's command interpreter keeps a script open until it
        # ends, so the script's "rd" of its own folder finds it still there.
        self.assertTrue(harness.wait_for(lambda: not product_traces(session, FOLDER_NAME) and not [
            path for path in files_in(session, temp) if path.startswith(PRIVATE_PREFIX)], timeout=SCRIPT_SECONDS),
            (product_traces(session, FOLDER_NAME), files_in(session, temp)))
        after = listing(session, temp)
        left = [path for path in after if path not in before and not path.endswith(".log")]
        self.assertTrue(all(path.startswith(PRIVATE_PREFIX) and path.endswith("\\") for path in left), left)
        return f"{course}: exit {code}; temporary folder before {before}, after {after}"

    def remove_without_script(self, session, temp, course):
        install(session, FOLDER_NAME)
        before = listing(session, temp)
        logs = set(name for name in before if name.endswith(".log"))
        with installation.FailBoxWatch(session, "leftwatch", caption=LEFT_CAPTION) as watch:
            code = self.run_uninstall(session, course)
        self.assertEqual(0, code)
        log = newest_log(session, temp, logs)
        self.assertEqual([], product_traces(session, FOLDER_NAME))
        moved = [line for line in log if line.startswith("Self-removal left to the next restart: ")]
        self.assertEqual(1, len(moved), log[-12:])
        program = moved[0].split(": ", 1)[1]
        self.assertTrue(program.startswith(temp + "\\" + PRIVATE_PREFIX) and program.endswith("\\setup.exe"), program)
        private = program.rsplit("\\", 1)[0]
        self.assertIn(f"Delete {program}: it goes at the next restart", log)
        self.assertIn(f"Delete {private}: it goes at the next restart", log)
        texts = [box["text"] for box in watch.boxes()]
        if course == "delpkg":
            self.assertEqual([f"The product was removed. The uninstaller's own copy \"{program}\" could not be "
                              "deleted now: Windows deletes it when it starts next."], texts)
        else:
            self.assertEqual([], texts)
        waiting = listing(session, temp)
        # The next start of Wine carries out what was left to the restart.
        restart(session)
        after = listing(session, temp)
        self.assertFalse([path for path in after if path.startswith(private.rsplit("\\", 1)[1])], after)
        return (f"{course} without an interpreter: exit {code}; temporary folder before {before}, "
                f"after the run {waiting}, after the restart {after}")

    def run_uninstall(self, session, course):
        folder = install_dir(FOLDER_NAME) + r"\Uninstall"
        if course == "SilentDel":
            # The entry's QuietUninstallString (reg query would print the
            # folder's name in code page 437).
            return harness.run_for_exit_code(session, f'"{folder}\\setup.exe" SilentDel')
        outcome = uninstall_from(session, folder, FOLDER_NAME, script_wait=30)
        self.assertEqual([], outcome["warnings"])
        return 0 if outcome["uninstall"] == "ran" else 1603


def restart(session):
    """Ends every program of the prefix and starts one: Wine then carries out
    the deletions marked for the next restart."""
    subprocess.run(["wineserver", "-k"], env=session.env, check=False)
    subprocess.run(["wineserver", "-w"], env=session.env, check=False, timeout=60)
    session.run(["reg", "query", r"HKCU\Environment"])


if __name__ == "__main__":
    unittest.main()
