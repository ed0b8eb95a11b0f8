#!/usr/bin/env python3
"""The install checks its distribution before it touches anything: run from
the installation's Uninstall folder with "s", or from a distribution that
lacks a required file, it ends with 1603, one warning naming the file, and
the machine as it was (the old service still up). A distribution without
setup.ini is whole: every value takes its default, at install and uninstall."""

import os
import shutil
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import installation  # noqa: E402
from uninstallation import (INSTALL_DIR, MACHINE_KEYS, file_tree, install, product_traces,  # noqa: E402
                            record_standins, registry_tree, wait_for_script_end)

WINE_KEY = r"HKEY_CURRENT_USER\Software\Wine"
COMPAT_MARKS = "HKEY_CURRENT_USER" + installation.COMPAT_KEY[len("HKCU"):] + " : "

# The files the install needs, as the warning names them.
REQUIRED = ["setup.exe", r"Application\mingwm10.dll", r"Application\RIDoreDizor.exe",
            r"Application\NorSrvSetup.exe"]


class IncompleteDistributionTest(harness.SessionTestCase):
    session_options = dict(winver="win7", display=True)

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        record_standins(cls.session)
        install(cls.session)
        # The service stand-in the install started is not waited for: its
        # record must be written before the machine is compared.
        if not installation.wait_for_line(cls.session, r"^NorSrvSetup -i$"):
            raise AssertionError("the install did not start the service setup program")

    def machine_state(self):
        """Files, registry and service calls, leaving out what every start of
        setup.exe may change: its own log in the temporary folder, the
        compatibility mark it writes for itself on NT 6.x, and Wine's own keys."""
        temp = installation.temp_folder(self.session).lower() + "\\"
        files = {path for path in file_tree(self.session)
                 if not path.lower().startswith(temp) and not path.startswith("C:\\failwatch.")}
        registry = {entry for entry in registry_tree(self.session, MACHINE_KEYS)
                    if not entry.startswith(WINE_KEY) and not self.is_own_mark(entry)}
        return files, registry, installation.standin_lines(self.session)

    def is_own_mark(self, entry):
        return (entry.lower().startswith(COMPAT_MARKS.lower())
                and entry.lower().endswith(self.program.lower() + " reg_dword 0x1"))

    def assert_refused(self, command_line, missing, dist):
        self.program = command_line.split('"')[1]
        before = self.machine_state()
        before_logs = installation.run_logs(self.session)
        with installation.FailBoxWatch(self.session) as watch:
            code = harness.run_for_exit_code(self.session, command_line)
            boxes = harness.wait_for(watch.boxes, timeout=5)
        self.assertEqual(1603, code)
        expected = f'The distribution in "{dist}" is incomplete: the file "{missing}" is missing. Nothing was installed.'
        self.assertEqual([expected], [box["text"] for box in boxes])
        # No file, key or value changed, and the service stand-in was not started.
        after = self.machine_state()
        for was, now in zip(before, after):
            self.assertEqual([], sorted(set(was) ^ set(now)))
        new_logs = sorted(installation.run_logs(self.session) - before_logs)
        self.assertEqual(1, len(new_logs))
        log = installation.read_log(self.session, installation.temp_folder(self.session) + "\\" + new_logs[0])
        self.assertIn('Shown: box "Fail": ' + expected, log)
        self.assertIn("Run ended with exit code 1603: a failure was met", log)

    def test_uninstaller_started_with_s(self):
        uninstall_dir = INSTALL_DIR + "\\Uninstall\\"
        self.assert_refused(f'"{uninstall_dir}setup.exe" s', r"Application\mingwm10.dll", uninstall_dir)

    def test_each_required_file_missing(self):
        for missing in REQUIRED:
            with self.subTest(missing=missing):
                dist = harness.copy_distribution(self.session, omit=[missing.replace("\\", "/")])
                program = "setup.exe"
                if missing == "setup.exe":
                    # The running copy under another name: the uninstaller is
                    # always the distribution's setup.exe.
                    program = "install.exe"
                    shutil.copyfile(os.path.join(harness.DIST, "setup.exe"),
                                    self.session.host_path(dist + program))
                self.assert_refused(f'"{dist}{program}" s', missing, dist)


class DistributionWithoutSetupIniTest(unittest.TestCase):
    def test_every_value_takes_its_default_at_install_and_uninstall(self):
        with harness.WineSession(winver="xp64") as session:
            record_standins(session)
            # An earlier install left its setup.ini copies; the new install
            # comes without one, so the uninstaller must not read the old ones.
            install(session)
            dist = harness.copy_distribution(session, omit=["setup.ini"])
            code, log = installation.logged_run(session, f'"{dist}setup.exe" s')
            self.assertEqual(0, code, log)
            self.assertIn(r"Configuration: no C:\dist\setup.ini, every value takes its default", log)
            for folder in (INSTALL_DIR, INSTALL_DIR + r"\Uninstall"):
                self.assertFalse(os.path.exists(session.host_path(folder + r"\setup.ini")), folder)
            entry = installation.uninstall_entry(session)
            self.assertEqual(("Quorvel HW RAID Manager", "1.00.00"), (entry["DisplayName"], entry["DisplayVersion"]))

            code, log = installation.logged_run(session, entry["QuietUninstallString"])
            self.assertEqual(0, code, log)
            self.assertIn(r"Configuration: no " + INSTALL_DIR + r"\Uninstall\setup.ini, every value takes its default",
                          log)
            self.assertTrue(wait_for_script_end(session, timeout=60))
            self.assertEqual([], product_traces(session))


if __name__ == "__main__":
    unittest.main()
