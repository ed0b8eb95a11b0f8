#!/usr/bin/env python3
"""Install with `setup.exe s`, then uninstall from the installation's own
Uninstall folder, on Windows NT 6.x and before it: everything of the product
goes before the uninstaller's exit code, its own files included (it waits
while another program holds one for a moment), and nothing the user added is
touched."""

import os
import shutil
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import installation  # noqa: E402
from uninstallation import (APP_NAME, INSTALL_DIR, RUN_KEY, UNINSTALL_ROOT, HeldFile,  # noqa: E402
                            files_in_private_folders, install, product_traces, record_standins, service_calls,
                            uninstall, uninstall_from, wait_for_script_end)


class UninstallCourseTest(unittest.TestCase):
    def assert_installed(self, session, nt6):
        host = session.host_path
        for path in (r"\Uninstall\setup.exe", r"\RIDoreDizor.exe", r"\mingwm10.dll", r"\Images"):
            self.assertTrue(os.path.exists(host(INSTALL_DIR + path)), path)
        self.assertIsNotNone(harness.reg_query(session, UNINSTALL_ROOT + r"\ZTA470"))
        self.assertTrue(os.path.exists(host(installation.desktop_link(session))))
        group = host(installation.group_folder())
        self.assertEqual([APP_NAME + ".lnk", "Uninstall.lnk"], sorted(os.listdir(group)))
        self.assertEqual(not nt6, harness.reg_query(session, RUN_KEY, APP_NAME) is not None)
        self.assertEqual(["-i"] if nt6 else [], service_calls(session))

    def run_course(self, winver, nt6, keep=()):
        """Install, start the application, uninstall while the uninstaller's
        executable is held for a moment, and return what is left afterwards."""
        with harness.WineSession(winver=winver, display=True) as session:
            self.session = session
            record_standins(session)
            install(session)
            self.assert_installed(session, nt6)
            for kept in keep:
                with open(session.host_path(kept), "w") as user_file:
                    user_file.write("the user's own\n")

            application = session.start([INSTALL_DIR + r"\RIDoreDizor.exe"])
            self.assertTrue(installation.wait_for_line(session, "app window ready"))

            # A virus scanner holds the uninstaller's executable for a moment,
            # from before the uninstaller's first try to move it until a
            # second after its last other file (setup.ini) has gone: it waits
            # for it before it ends.
            held = HeldFile(session, INSTALL_DIR + r"\Uninstall\setup.exe", 300)
            held.release_once_gone(session, INSTALL_DIR + r"\Uninstall\setup.ini")
            try:
                self.assertEqual({"uninstall": "ran", "script": "started", "warnings": []}, uninstall(session))
                self.assertEqual(["-i", "-k", "-u"] if nt6 else [], service_calls(session))
                # The running application was asked to close before its files went.
                self.assertIn("app WM_CLOSE closed", installation.standin_lines(session))
                application.wait(timeout=30)
            finally:
                held.release()
            # Gone before the exit code: only what the user added is left.
            left = product_traces(session)
            self.assertEqual(sorted(set(keep) | {kept.rsplit("\\", 1)[0] for kept in keep}), sorted(left))
            self.assertTrue(wait_for_script_end(session, timeout=30))
            self.assertEqual([], files_in_private_folders(session))

            # The distribution's setup.exe is no installation's uninstaller: it
            # refuses, says why and touches nothing.
            refused = uninstall_from(session, r"C:\dist")
            self.assertEqual(("refused", "none"), (refused["uninstall"], refused["script"]))
            self.assertEqual(1, len(refused["warnings"]), refused["warnings"])
            self.assertIn(r'"C:\dist\", which is not the Uninstall folder', refused["warnings"][0])
            self.assertEqual(left, product_traces(session))
            return left

    def test_nt6_takes_the_service_down_and_leaves_nothing(self):
        self.assertEqual([], self.run_course("win7", nt6=True))

    def test_before_nt6_removes_the_run_value_and_keeps_what_the_user_added(self):
        # A file of the user's in the install folder and one in the program
        # group: both folders stay, holding just that.
        group = installation.group_folder()
        keep = [INSTALL_DIR + r"\notes.txt", group + r"\readme.txt"]
        self.assertEqual([INSTALL_DIR, INSTALL_DIR + r"\notes.txt", group, group + r"\readme.txt"],
                         self.run_course("xp64", nt6=False, keep=keep))


if __name__ == "__main__":
    unittest.main()
