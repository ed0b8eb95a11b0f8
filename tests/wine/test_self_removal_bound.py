#!/usr/bin/env python3
"""The uninstaller waits a bounded time for its own files: one that another
program holds for good makes it give up after about half a minute, with a
warning that names the file and exit code 1603; it keeps its own program then,
and once the file is free, running it again removes the rest, also when the
installation's folder is not the default one (the uninstaller still reads its
own setup.ini on the second run, also when its own program was the file held)."""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import installation  # noqa: E402
from uninstallation import (UNINSTALL_ROOT, HeldFile, files_in_private_folders, install,  # noqa: E402
                            install_dir, private_folders, product_traces, record_standins, wait_for_script_end)

# The uninstaller's wait, and the time Wine takes to start and end it.
SHORTEST_RUN_SECONDS = 25
LONGEST_RUN_SECONDS = 90

# (the folder setup.ini names, the uninstaller's file another program holds)
CASES = [
    ("ZTA470", "setup.ini"),
    ("ZTA999", "setupCHT.dll"),
    ("ZTA999", "setup.exe"),
]


class SelfRemovalBoundTest(unittest.TestCase):
    def test_gives_up_on_a_file_that_never_goes_and_finishes_when_run_again(self):
        for folder_name, held_name in CASES:
            with self.subTest(folder=folder_name, held=held_name):
                self.run_case(folder_name, held_name)

    def run_case(self, folder_name, held_name):
        with harness.WineSession(winver="xp64", display=True) as session:
            record_standins(session)
            install_folder = install(session, folder_name)
            entry = installation.uninstall_entry(session, UNINSTALL_ROOT + "\\" + folder_name)
            command = entry["QuietUninstallString"]
            held_path = install_folder + "\\Uninstall\\" + held_name
            held = HeldFile(session, held_path, 300)
            try:
                started = time.monotonic()
                with installation.FailBoxWatch(session) as watch:
                    code, log = installation.logged_run(session, command, timeout=LONGEST_RUN_SECONDS)
                elapsed = time.monotonic() - started
                self.assertEqual(1603, code)
                # Not at once: the tries are paced rather than spun.
                self.assertGreater(elapsed, SHORTEST_RUN_SECONDS)
                self.assertEqual([f"The product was removed, but the uninstaller's file \"{held_path}\" could not "
                                  "be removed: a program may still use it. Delete it and its folder once it is "
                                  "free."], watch.texts())
                self.assertEqual("Run ended with exit code 1603: a failure was met", log[-1])
                # The uninstaller stays with the held file and its own
                # setup.ini; no private folder was made.
                left = product_traces(session, folder_name)
                self.assertIn(install_folder + r"\Uninstall\setup.exe", left)
                self.assertIn(install_folder + r"\Uninstall\setup.ini", left)
                self.assertIn(held_path, left)
                self.assertEqual([], private_folders(session))
            finally:
                held.release()

            # Run again once the file is free: the rest goes.
            code, _log = installation.logged_run(session, command)
            self.assertEqual(0, code)
            self.assertEqual([], product_traces(session, folder_name))
            self.assertFalse(os.path.exists(session.host_path(install_dir(folder_name))))
            self.assertTrue(wait_for_script_end(session, timeout=30))
            self.assertEqual([], files_in_private_folders(session))
            print(f"{folder_name}, {held_name} held: the uninstaller gave up after {elapsed:.0f} s")


if __name__ == "__main__":
    unittest.main()
