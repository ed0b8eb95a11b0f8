#!/usr/bin/env python3
"""One copy of setup.exe on the machine: a second copy ends at once with 1618
while a first one runs, in the same session (the mutex "ZTA410_INSTALL") and
across sessions (the same name in the global namespace, which a deployment
running as SYSTEM in session 0 shares with a person's wizard); a run that
cannot take that lock does nothing and ends with a warning; and a name that an
account other than an administrator made first keeps no run out.

Wine 8 has no private namespaces (kernel32 exports none of their functions
but a stub of CreateBoundaryDescriptorW): the lock is taken by the two names
with the owner check, as on Windows before NT 6.0."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import installation  # noqa: E402
import machine  # noqa: E402
import wizard  # noqa: E402
from uninstallation import output_of  # noqa: E402

INSTALL_WIZARD_TITLE = installation.APP_NAME + " - Installation Wizard"
SESSION_NAME = "ZTA410_INSTALL"
GLOBAL_NAME = r"Global\ZTA410_INSTALL"
# Permissions of a mutex as a copy of the setup makes it, with its owner.
MADE_BY_ADMINISTRATORS = "O:BAD:P(A;;GA;;;SY)(A;;GA;;;BA)"
MADE_BY_SYSTEM = "O:SYD:(A;;GA;;;SY)(A;;GRGX;;;BA)"
# Made first by another user of the machine, who is no administrator: open to
# everyone, or shut to everyone but its owner (its owner cannot be read then).
MADE_BY_ANOTHER_USER = "O:S-1-5-21-0-0-0-1001D:(A;;GA;;;WD)"
SHUT_BY_ANOTHER_USER = "O:S-1-5-21-0-0-0-1001D:P"


class SingleInstanceTest(harness.SessionTestCase):
    session_options = dict(display=True)

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.dist = harness.copy_distribution(cls.session)

    def assert_nothing_installed(self):
        self.assertFalse(os.path.exists(self.session.host_path(installation.INSTALL_DIR)))
        self.assertIsNone(installation.uninstall_entry(self.session))

    def run_while_held(self, name, kind="mutex"):
        """Runs `setup.exe s` in a window station nobody sees (a box would
        only go to the log) while a probe holds an object of that name;
        returns the exit code and the run's log."""
        holder = installation.HeldSetupObject(self.session, name, kind=kind)
        try:
            return installation.logged_run(self.session, f'"{self.dist}setup.exe" s', timeout=60,
                                           hidden_station=True)
        finally:
            holder.release()

    def test_mutex_of_either_namespace_keeps_a_second_copy_out(self):
        # Under Wine a mutex made without permissions has no owner: it may be
        # a copy's, as is one that SYSTEM or the Administrators own.
        for name, kind in ((SESSION_NAME, "mutex"), (GLOBAL_NAME, "mutex"), (GLOBAL_NAME, MADE_BY_ADMINISTRATORS),
                           (SESSION_NAME, MADE_BY_SYSTEM)):
            with self.subTest(name=name, kind=kind):
                code, log = self.run_while_held(name, kind)
                self.assertEqual(1618, code)
                self.assertEqual("Run ended with exit code 1618: another copy of the setup is running", log[-1])
                self.assert_nothing_installed()

    def test_a_lock_that_cannot_be_taken_ends_the_run_with_a_warning(self):
        # An object of another kind holds the global name: no mutex can be
        # made of it, and the run does not go on unguarded.
        code, log = self.run_while_held(r"Global\ZTA410_INSTALL", "event")
        self.assertEqual(1603, code)
        # Error 6, ERROR_INVALID_HANDLE; the system's words for it vary.
        self.assertTrue(any(line.startswith(r"Create mutex Global\ZTA410_INSTALL: failed, error 6: ")
                            for line in log), log)
        self.assertIn('Not shown, the window station is not visible: box "Fail": The setup could not take the '
                      "lock that keeps a second copy of it from running, so it did nothing.", log)
        self.assert_nothing_installed()

    def test_names_no_administrator_made_keep_neither_install_nor_uninstall_out(self):
        session = self.session
        # The stand-ins record outside the install folder, which the
        # uninstall then leaves as it was before.
        installation.record_standins(session)
        before = machine.snapshot(session)
        squatters = [installation.HeldSetupObject(session, SESSION_NAME, kind=MADE_BY_ANOTHER_USER)]
        try:
            squatters.append(installation.HeldSetupObject(session, GLOBAL_NAME, kind=SHUT_BY_ANOTHER_USER))
            code, log = installation.logged_run(session, f'"{self.dist}setup.exe" s', timeout=120,
                                                hidden_station=True)
            self.assertEqual(0, code, log)
            self.assertIn("Single-instance lock: by the session's and global names alone, past one no administrator "
                          "made", log)
            self.assertIn("Create mutex ZTA410_INSTALL: made by the account S-1-5-21-0-0-0-1001, no administrator, "
                          "not by a copy of the setup: the run goes on without it", log)
            self.assertIn(r"Create mutex Global\ZTA410_INSTALL: made by an account that shuts out the "
                          "Administrators, not by a copy of the setup: the run goes on without it", log)
            entry = installation.uninstall_entry(session)
            self.assertIsNotNone(entry)
            self.assertEqual(0, harness.run_for_exit_code(session, entry["QuietUninstallString"], timeout=120))
            self.assertEqual([], machine.differences(before, machine.snapshot(session)))
        finally:
            for squatter in squatters:
                squatter.release()

    def test_a_wizard_on_its_first_page_keeps_a_silent_install_out(self):
        session = self.session
        run = wizard.Wizard(session, f'"{self.dist}setup.exe"')
        try:
            self.assertIsNotNone(wizard.snapshot(session), "no install wizard")
            self.assertEqual(1618, harness.run_for_exit_code(session, f'"{self.dist}setup.exe" s', timeout=60))
            self.assert_nothing_installed()
            self.assertEqual("closed", output_of(session, [harness.testkit("closewindow"), INSTALL_WIZARD_TITLE])
                             .strip())
            self.assertEqual(1602, run.exit_code())
        finally:
            run.end()


if __name__ == "__main__":
    unittest.main()
