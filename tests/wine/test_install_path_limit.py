#!/usr/bin/env python3
"""The length limit of an installation is that of its final paths: with an
`APPFolderName` whose longest installed path has exactly 259 characters, the
install and the uninstall end 0 (the names the transaction gives its staged
and set-aside files, and those the uninstaller sets aside, are longer but
never make it fail), and nothing of the product is left; one character more
is refused before anything changes, with 1603 and a warning that names the
path and the limit."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import installation  # noqa: E402
import machine  # noqa: E402
from uninstallation import (install_dir, paths_below, product_traces, record_standins,  # noqa: E402
                            wait_for_script_end)

LIMIT = 259


def longest_below():
    """The length of the longest path below the install folder, with its
    backslash: a picture's, or the install record's."""
    pictures = os.listdir(os.path.join(harness.DIST, "Application", "Images"))
    return max(len(part) for part in ["\\Uninstall\\install-record.txt"] + ["\\Images\\" + name for name in pictures])


def folder_name_for(longest):
    """A folder name that makes the longest installed path this long."""
    length = longest - len(harness.PROGRAM_FILES) - 1 - longest_below()
    return ("Limit " + "0123456789" * 30)[:length]


class InstallPathLimitTest(unittest.TestCase):
    def test_final_paths_at_the_limit_install_and_one_more_is_refused(self):
        with harness.WineSession() as session:
            record_standins(session)
            dist = harness.copy_distribution(session)

            name = folder_name_for(LIMIT)
            self.write_ini(session, dist, name)
            code, log = installation.logged_run(session, f'"{dist}setup.exe" s')
            self.assertEqual(0, code, [line for line in log if "fail" in line or "refused" in line])
            installed = paths_below(session, install_dir(name))
            self.assertEqual(LIMIT, max(len(path) for path in installed))
            # Nothing staged or set aside is left.
            self.assertFalse([path for path in installed if ".~qv" in path], installed)
            self.assertFalse(os.path.exists(session.host_path(install_dir(name) + ".setup-journal")))

            code = harness.run_for_exit_code(session, f'"{install_dir(name)}\\Uninstall\\setup.exe" SilentDel')
            self.assertEqual(0, code)
            self.assertTrue(wait_for_script_end(session, timeout=60))
            self.assertEqual([], product_traces(session, name))

            name = folder_name_for(LIMIT + 1)
            self.write_ini(session, dist, name)
            before = machine.snapshot(session, name)
            code, log = installation.logged_run(session, f'"{dist}setup.exe" s')
            self.assertEqual(1603, code)
            refused = [line for line in log if line.startswith("Configuration refused: the path ")]
            self.assertEqual(1, len(refused), log[-5:])
            path = refused[0][len("Configuration refused: the path "):-len(" is longer than 259 characters")]
            self.assertTrue(path.startswith(install_dir(name) + "\\"), path)
            self.assertEqual(LIMIT + 1, len(path))
            # The warning (in the log alone: this session has no display).
            warning = f'box "Fail": The path "{path}" is longer than 259 characters. Nothing was installed.'
            self.assertEqual(1, sum(1 for line in log if line.endswith(warning)), log[-5:])
            self.assertEqual([], machine.differences(before, machine.snapshot(session, name)))
            self.assertFalse(os.path.exists(session.host_path(install_dir(name))))

    @staticmethod
    def write_ini(session, dist, name):
        with open(session.host_path(dist + "setup.ini"), "w", encoding="utf-16", newline="\r\n") as ini:
            ini.write(installation.sample_ini(APPFolderName=name))


if __name__ == "__main__":
    unittest.main()
