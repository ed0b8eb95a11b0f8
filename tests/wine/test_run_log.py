#!/usr/bin/env python3
"""The log every run leaves: by default a new UTF-8 file in the user's
temporary folder named after the product and the time; at a path given with
log=PATH, appended. Read by content: what an administrator needs to find the
cause of a successful and of a failed run, through the silent install and
through the uninstall wizard."""

import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import installation  # noqa: E402
from uninstallation import INSTALL_DIR, UNINSTALL_ROOT, record_standins, uninstall_from  # noqa: E402

APP_NAME = "Caf\u00e9 RAID Manager"
# The entry's key as the log names it: in the view of the build under test.
ENTRY_KEY = UNINSTALL_ROOT + r"\ZTA470"


def write_ini(session, dist, **changes):
    # UTF-16 with its byte-order mark, so that the name keeps its accent.
    with open(session.host_path(dist + "setup.ini"), "w", encoding="utf-16", newline="\r\n") as ini:
        ini.write(installation.sample_ini(AppName=APP_NAME, **changes))


class RunLogTest(harness.SessionTestCase):
    session_options = dict(winver="win7", display=True)

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        record_standins(cls.session)

    def assert_has(self, log, *expected):
        for line in expected:
            self.assertIn(line, log)

    def assert_has_match(self, log, pattern):
        self.assertTrue(any(re.fullmatch(pattern, line) for line in log), f"{pattern!r} not in the log")

    def test_1_successful_silent_install(self):
        session = self.session
        dist = harness.copy_distribution(session)
        write_ini(session, dist)
        before = installation.run_logs(session)
        code = harness.run_for_exit_code(session, f'"{dist}setup.exe" s')
        self.assertEqual(0, code)
        new = sorted(installation.run_logs(session) - before)
        self.assertEqual(1, len(new))
        self.assertRegex(new[0], r"^Caf\u00e9 RAID Manager setup \d{4}-\d\d-\d\d \d\d-\d\d-\d\d\.log$")
        log = installation.read_log(session, installation.temp_folder(session) + "\\" + new[0])

        self.assertEqual(r"setup.exe 1.0.0.1 at C:\dist\setup.exe", log[0])
        self.assertEqual(r'Command line: "C:\dist\setup.exe" s', log[1])
        wow64 = "yes" if harness.ARCH == "x86" else "no"
        self.assertRegex(log[2], r"^Windows 6\.1 build \d+; NT 6\.x course \(service instead of Run value\): yes; "
                                 rf"WOW64 \(32-bit view of 64-bit Windows\): {wow64}; visible window station: yes$")
        self.assert_has(
            log,
            r"Configuration read from C:\dist\setup.ini",
            f"  APPFolderName=ZTA470, APPFileName=RIDoreDizor.exe, AppName={APP_NAME}, "
            "CompanyName=Quorvel Technology Corp., Version=1.00.00, LaunchAPInSilentMode=0",
            "  install folder: " + INSTALL_DIR,
            "Course: silent install",
            r"Distribution C:\dist\: every required file is there",
            f'Application window "{APP_NAME}": not found, nothing to close',
            f"Make folder {INSTALL_DIR}: done",
            rf"Copy C:\dist\Application\RIDoreDizor.exe to {INSTALL_DIR}\RIDoreDizor.exe: done",
            rf'Write {ENTRY_KEY} value QuietUninstallString = "{INSTALL_DIR}\Uninstall\setup.exe" SilentDel: done',
            rf"Write {ENTRY_KEY} value NoRepair = 1 (REG_DWORD): done",
            rf'Start "{INSTALL_DIR}\NorSrvSetup.exe" -i: done',
        )
        self.assert_has_match(log, rf"Write link .*\\{re.escape(APP_NAME)}\.lnk to "
                                   rf"{re.escape(INSTALL_DIR)}\\RIDoreDizor\.exe: done")
        self.assertEqual("Run ended with exit code 0: done", log[-1])

    def test_2_failed_silent_install(self):
        """Over the installation, with the application running and a service
        setup program that cannot start."""
        session = self.session
        dist = harness.copy_distribution(session)
        write_ini(session, dist)
        with open(session.host_path(dist + r"Application\NorSrvSetup.exe"), "wb") as broken:
            broken.write(b"this is no program\r\n" * 64)
        application = session.start([INSTALL_DIR + r"\RIDoreDizor.exe"])
        self.assertTrue(installation.wait_for_line(session, "app window ready"))
        with installation.FailBoxWatch(session):
            code, log = installation.logged_run(session, f'"{dist}setup.exe" s')
        application.wait(timeout=30)
        self.assertEqual(1603, code)
        self.assert_has(
            log,
            f'Application window "{APP_NAME}": closed (it handled WM_CLOSE)',
            'Shown: box "Fail": Fail to install the service! Nothing was changed.',
            "Rollback complete: the machine is as it was before the run",
        )
        # The installed service setup program of the earlier install was
        # taken down; the new, broken one could not be started.
        self.assert_has_match(log, rf'Start "{re.escape(INSTALL_DIR)}\\NorSrvSetup\.exe" -k: done')
        self.assert_has_match(log, rf'Start "{re.escape(INSTALL_DIR)}\\NorSrvSetup\.exe" -i: failed, error \d+: .+')
        self.assertEqual("Run ended with exit code 1603: a failure was met", log[-1])

    def test_3_uninstall_wizard(self):
        session = self.session
        before = installation.run_logs(session)
        self.assertEqual({"uninstall": "ran", "script": "started", "warnings": []},
                         uninstall_from(session, INSTALL_DIR + r"\Uninstall"))
        new = sorted(installation.run_logs(session) - before)
        self.assertEqual(1, len(new))
        log = installation.read_log(session, installation.temp_folder(session) + "\\" + new[0])
        self.assert_has(
            log,
            "Course: uninstall wizard",
            rf"Delete {INSTALL_DIR}\RIDoreDizor.exe: done",
            rf"Delete {INSTALL_DIR}\Cfg.QV: not there",
            f"Delete {ENTRY_KEY}: done",
            rf"Remove folder {INSTALL_DIR}\Uninstall: done",
        )
        # The uninstaller's own file goes to a private folder of a fresh name,
        # where the script is written and started.
        private = re.escape(installation.temp_folder(session)) + r"\\QvUninst-[0-9a-f]{16}"
        self.assert_has_match(log, rf"Make private folder {private}: done")
        uninstaller = re.escape(INSTALL_DIR + r"\Uninstall\setup.exe")
        # Its setup.ini, which a second run would need, is set aside under the
        # private folder's name until the program has left, then deleted.
        uninstall_dir = re.escape(INSTALL_DIR + r"\Uninstall")
        aside = uninstall_dir + r"\\" + private.rsplit(r"\\", 1)[1] + r"\.ini"
        self.assert_has_match(log, rf"Move {uninstall_dir}\\setup\.ini to {aside}: done")
        self.assert_has_match(log, rf"Move {uninstaller} to {private}\\setup\.exe: done")
        self.assert_has_match(log, rf"Delete {aside}: done")
        self.assert_has_match(log, rf"Write self-removal script {private}\\QvUninst\.bat: done")
        self.assert_has_match(log, rf"Start self-removal script {private}\\QvUninst\.bat: done")
        # The library is named after the lower-cased path of the program.
        self.assertIn(rf"Language library: {INSTALL_DIR}\Uninstall\setupENU.dll".lower(),
                      [line.lower() for line in log])
        self.assertEqual("Run ended with exit code 0: done", log[-1])

    def test_4_log_at_a_given_path(self):
        session = self.session
        os.makedirs(session.host_path(r"C:\logs"), exist_ok=True)
        given = r"C:\logs\deploy run.log"
        harness.copy_distribution(session)
        before = installation.run_logs(session)
        for _ in range(2):
            self.assertEqual(0, harness.run_for_exit_code(session, rf'"C:\dist\setup.exe" s "log={given}"'))
        self.assertEqual(before, installation.run_logs(session))
        log = installation.read_log(session, given)
        # Both runs, one after the other, in the one file.
        self.assertEqual(2, log.count("Run ended with exit code 0: done"))
        self.assertEqual(2, sum(1 for line in log if line.startswith("setup.exe 1.0.0.1 at ")))

        # A path that cannot be written: the run does the same, and its log
        # goes to the default place, saying why.
        code, log = installation.logged_run(session, r'"C:\dist\setup.exe" s "log=C:\no such folder\x.log"')
        self.assertEqual(0, code)
        self.assert_has_match(log, r"The log could not be opened at C:\\no such folder\\x\.log \(error 3: .+\), "
                                   r"so it is here")


if __name__ == "__main__":
    unittest.main()
