#!/usr/bin/env python3
"""Runs chained as deployment tools chain them: an upgrade is the quiet
uninstall and, the moment it exits 0, `setup.exe s` of the next version. The
new installation stays whole (its uninstaller byte for byte, the entry naming
it, the new version), also when a virus scanner holds the old uninstaller's
setup.ini for a few seconds and when somebody has planted a QvUninst.bat in
the temporary folder; and the new installation's own quiet uninstall then
removes everything."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import installation  # noqa: E402
from uninstallation import (INSTALL_DIR, SCRIPT_NAME, HeldFile, files_in_private_folders, install,  # noqa: E402
                            product_traces, record_standins, wait_for_script_end)

NEW_VERSION = "2.00.00"
NEW_DIST = r"C:\dist2"
PLANTED_MARK = r"C:\planted-ran.txt"


class ChainedRunsTest(harness.SessionTestCase):
    session_options = dict(winver="win7")

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        record_standins(cls.session)

    def new_distribution(self):
        """The next version's distribution: its own setup.ini, and a setup.exe
        that differs from the old one (a few bytes after its image), so that
        the installed uninstaller shows which distribution it came from."""
        session = self.session
        dist = harness.copy_distribution(session, NEW_DIST, ini_text=installation.sample_ini(Version=NEW_VERSION))
        with open(session.host_path(dist + "setup.exe"), "ab") as setup:
            setup.write(b"next version")
        return dist

    def assert_new_installation_whole(self, dist, installed_before):
        session = self.session
        uninstaller = INSTALL_DIR + r"\Uninstall\setup.exe"
        with open(session.host_path(uninstaller), "rb") as installed, \
                open(session.host_path(dist + "setup.exe"), "rb") as shipped:
            self.assertEqual(shipped.read(), installed.read())
        entry = installation.uninstall_entry(session)
        self.assertEqual(NEW_VERSION, entry["DisplayVersion"])
        self.assertEqual(f'"{uninstaller}" SilentDel', entry["QuietUninstallString"])
        self.assertEqual(f'"{uninstaller}" delpkg', entry["UninstallString"])
        # The same files as the first installation had, links and all.
        self.assertEqual(installed_before, installation.installed_files(session))
        self.assertEqual(uninstaller, installation.link_info(
            session, installation.group_folder() + r"\Uninstall.lnk")["target"])
        self.assertTrue(os.path.exists(session.host_path(installation.desktop_link(session))))
        print(f"after the chain: {entry['DisplayName']} {entry['DisplayVersion']}, uninstaller {uninstaller} "
              f"identical to {dist}setup.exe, {len(installed_before)} files in place")

    def upgrade(self, before_uninstall=None):
        """Installs the old version, uninstalls it quietly and installs the new
        one the moment the uninstall has exited; returns the new distribution
        and the first installation's files."""
        session = self.session
        install(session)
        installed_before = installation.installed_files(session)
        old_uninstall = installation.uninstall_entry(session)["QuietUninstallString"]
        dist = self.new_distribution()
        held = before_uninstall() if before_uninstall else None
        try:
            self.assertEqual(0, harness.run_for_exit_code(session, old_uninstall))
            self.assertEqual(0, harness.run_for_exit_code(session, f'"{dist}setup.exe" s'))
        finally:
            if held:
                held.release()
        # Whatever the old uninstall left to run after its exit has run.
        self.assertTrue(wait_for_script_end(session, timeout=90))
        return dist, installed_before

    def remove_new_installation(self):
        session = self.session
        command = installation.uninstall_entry(session)["QuietUninstallString"]
        self.assertEqual(0, harness.run_for_exit_code(session, command))
        self.assertEqual([], product_traces(session))
        self.assertTrue(wait_for_script_end(session, timeout=90))
        self.assertEqual([], files_in_private_folders(session))

    def test_1_uninstall_then_install_at_once(self):
        dist, installed_before = self.upgrade()
        self.assert_new_installation_whole(dist, installed_before)
        self.remove_new_installation()

    def test_2_held_setup_ini_and_a_planted_script(self):
        session = self.session
        planted = installation.temp_folder(session) + "\\" + SCRIPT_NAME
        planted_text = f"echo planted > {PLANTED_MARK}\r\n".encode()
        with open(session.host_path(planted), "wb") as script:
            script.write(planted_text)
        # Held without sharing for the whole chain, as by another account's
        # program that waits to change it.
        planted_holder = HeldFile(session, planted, 120)

        def hold_old_setup_ini():
            return HeldFile(session, INSTALL_DIR + r"\Uninstall\setup.ini", 5)

        try:
            dist, installed_before = self.upgrade(hold_old_setup_ini)
            self.assert_new_installation_whole(dist, installed_before)
            self.remove_new_installation()
        finally:
            planted_holder.release()
        # Never written to, never run.
        with open(session.host_path(planted), "rb") as script:
            self.assertEqual(planted_text, script.read())
        self.assertFalse(os.path.exists(session.host_path(PLANTED_MARK)))


if __name__ == "__main__":
    unittest.main()
