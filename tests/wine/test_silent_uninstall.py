#!/usr/bin/env python3
"""The uninstall as a deployment tool runs it: the command it reads from the
uninstall entry's QuietUninstallString, without any window and without a
language library, on Windows NT 6.x and before it, gone whole before its
exit code; a refused one that keeps everything and
says why in its log; and one while another copy runs."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import installation  # noqa: E402
from uninstallation import (INSTALL_DIR, HeldFile, files_in_private_folders, install,  # noqa: E402
                            private_folders, product_traces, record_standins, service_calls, wait_for_script_end)


class QuietUninstallTest(unittest.TestCase):
    def assert_entry_for_deployment_tools(self, session):
        entry = installation.uninstall_entry(session)
        uninstaller = INSTALL_DIR + r"\Uninstall\setup.exe"
        self.assertEqual(f'"{uninstaller}" SilentDel', entry["QuietUninstallString"])
        self.assertEqual(f'"{uninstaller}" delpkg', entry["UninstallString"])
        self.assertEqual(INSTALL_DIR, entry["InstallLocation"])
        self.assertEqual("0x1", entry["NoModify"])
        self.assertEqual("0x1", entry["NoRepair"])
        # Kilobytes of the installed files, rounded up.
        root = session.host_path(INSTALL_DIR)
        size = sum(os.path.getsize(os.path.join(folder, name))
                   for folder, _folders, files in os.walk(root) for name in files)
        self.assertEqual((size + 1023) // 1024, int(entry["EstimatedSize"], 16))
        return entry

    def run_course(self, winver, nt6):
        with harness.WineSession(winver=winver) as session:
            record_standins(session)
            install(session)
            entry = self.assert_entry_for_deployment_tools(session)
            command = entry["QuietUninstallString"]
            # The silent uninstall needs no language library.
            uninstall_dir = session.host_path(INSTALL_DIR + r"\Uninstall")
            for name in os.listdir(uninstall_dir):
                if name.lower().endswith(".dll"):
                    os.remove(os.path.join(uninstall_dir, name))

            # The uninstaller's setup.ini is held a moment, as a virus scanner
            # does: the uninstaller waits for it, and ends only once its own
            # files have gone.
            held = HeldFile(session, INSTALL_DIR + r"\Uninstall\setup.ini", 8)
            try:
                with installation.FailBoxWatch(session) as watch:
                    code, log = installation.logged_run(session, command)
            finally:
                held.release()
            self.assertEqual((0, []), (code, watch.texts()))
            self.assertEqual(["-i", "-k", "-u"] if nt6 else [], service_calls(session))
            self.assertIn("Course: silent uninstall", log)
            [private] = private_folders(session)
            self.assertIn(f"Move {INSTALL_DIR}\\Uninstall\\setup.exe to {private}\\setup.exe: done", log)
            self.assertIn(f"Start self-removal script {private}\\QvUninst.bat: done", log)
            self.assertEqual("Run ended with exit code 0: done", log[-1])
            # Everything went before the exit code.
            self.assertEqual([], product_traces(session))
            self.assertTrue(wait_for_script_end(session, timeout=60))
            self.assertEqual([], files_in_private_folders(session))

            # Run again, as a deployment tool may: the uninstaller is gone, so
            # the command cannot start at all.
            result = session.run([harness.testkit("runwait"), command], timeout=60)
            self.assertIn("start-failed=", result.stdout)

    def test_nt6(self):
        self.run_course("win7", nt6=True)

    def test_nt6_on_windows_10(self):
        # Windows 10 and 11 tell the setup, which declares no later Windows, 6.2.
        self.run_course("win10", nt6=True)

    def test_before_nt6(self):
        self.run_course("xp64", nt6=False)


class RefusedQuietUninstallTest(unittest.TestCase):
    def test_tampered_configuration_touches_nothing_and_keeps_the_uninstaller(self):
        with harness.WineSession() as session:
            record_standins(session)
            install(session)
            command = installation.uninstall_entry(session)["QuietUninstallString"]
            # The uninstaller's own setup.ini names a file outside the installation.
            with open(session.host_path(INSTALL_DIR + r"\Uninstall\setup.ini"), "w", encoding="utf-16",
                      newline="\r\n") as ini:
                ini.write(installation.sample_ini(APPFileName=r"..\RIDoreDizor.exe"))
            installed = product_traces(session)
            calls = service_calls(session)

            # Whether the refusal also shows a box is the refusal's own
            # affair; a box is dismissed here, so that the run can end.
            with installation.FailBoxWatch(session):
                code, log = installation.logged_run(session, command + " delpkg")
            self.assertEqual(1603, code)
            self.assertIn('Shown: box "Fail": The value of "APPFileName" in setup.ini cannot be used as a file or '
                          "folder name: it must be one plain name, without \\ / : * ? \" < > |, not \".\" or "
                          '"..\" and not empty. Nothing was removed.', log)
            self.assertIn("Self-removal script not written: the uninstall did not complete, the uninstaller stays",
                          log)
            self.assertIn("Run ended with exit code 1603: a failure was met", log)
            self.assertEqual(calls, service_calls(session))
            self.assertEqual(installed, product_traces(session))

            # While another copy runs, the uninstall does not start at all.
            holder = installation.HeldSetupObject(session, seconds=30)
            try:
                code, log = installation.logged_run(session, command)
            finally:
                holder.release()
            self.assertEqual(1618, code)
            self.assertIn("Run ended with exit code 1618: another copy of the setup is running", log)
            self.assertEqual(installed, product_traces(session))


if __name__ == "__main__":
    unittest.main()
