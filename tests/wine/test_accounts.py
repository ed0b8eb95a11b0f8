#!/usr/bin/env python3
"""The installation is the machine's, whoever runs the setup (accounts.py
stands for them): a deployment as SYSTEM, whose profile has no Desktop folder
in either view of the system folder, makes it, the removal leaves it, and a
rollback takes it away again; and no desktop keeps a link to a program that
is gone, whichever account installed, upgraded or removed the product. Each
case prints what each desktop holds before and after each run."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import installation as inst  # noqa: E402
import machine  # noqa: E402
from accounts import APP, DIST1, DIST2, FAULTS1, LINK_NAME, AccountsTestCase  # noqa: E402


class AccountsTest(AccountsTestCase):
    def test_1_system_deployment_makes_the_missing_desktop_and_its_rollback_removes_it(self):
        session = self.session
        system = self.system
        self.clean_machine()
        self.set_system_desktop(False)
        before = self.desktops()
        log = self.run_as(system, f'"{FAULTS1}setup.exe" s')
        after = self.desktops()
        self.report("SYSTEM deploys, its profile without a Desktop folder (exit 0)", before, after)
        # Made in the build's own view of the system folder, and nowhere else.
        self.assertEqual([harness.ARCH], self.system_desktop_folders())
        self.assertEqual(APP, after[system.name])
        made = inst.operation_numbers(log, r"^make folder .*\\config\\systemprofile\\Desktop$")
        self.assertEqual(1, len(made), log)
        entry = inst.operation_numbers(log, r"^write value .*\\Uninstall\\ZTA470 value DisplayVersion$")
        self.assertEqual(1, len(entry))

        # The removal leaves the folder: it is the account's.
        self.uninstall_as(system)
        self.report("SYSTEM removes it (exit 0)", after, self.desktops())
        self.assert_no_product()
        self.assertEqual([harness.ARCH], self.system_desktop_folders())

        # A run that made the folder and then failed takes it away again.
        self.set_system_desktop(False)
        whole_before = self.snapshot()
        before = self.desktops()
        session.env["SETUP_FAULT_AT"] = str(entry[0])
        log = self.run_as(system, f'"{FAULTS1}setup.exe" s', expected=1603)
        self.report(f"SYSTEM deploys, operation {entry[0]} (the entry's version) fails (exit 1603)",
                    before, self.desktops())
        self.assertIn(f"Rollback: remove folder {system.desktop}: done", log)
        self.assertEqual([], self.system_desktop_folders())
        self.assertEqual([], machine.differences(whole_before, self.snapshot()))

    def test_2_no_desktop_keeps_a_link_to_a_program_that_is_gone(self):
        session = self.session
        system, admin, second = self.system, self.admin, self.second
        # Installed as SYSTEM, removed by an administrator.
        self.clean_machine()
        self.set_system_desktop(True)
        before = self.desktops()
        self.run_as(system, f'"{DIST1}setup.exe" s')
        installed = self.desktops()
        self.report("SYSTEM installs (exit 0)", before, installed)
        self.assertEqual({system.name: APP, admin.name: "no link", second.name: "no link"}, installed)
        self.uninstall_as(second)
        self.report("administrator B removes it with the quiet uninstall (exit 0)", installed, self.desktops())
        self.assert_no_product()

        # Installed by A, upgraded by B, removed by A.
        self.clean_machine()
        before = self.desktops()
        self.run_as(admin, f'"{DIST1}setup.exe" s')
        installed = self.desktops()
        self.report("administrator A installs version 1 (exit 0)", before, installed)
        self.run_as(second, f'"{DIST2}setup.exe" s')
        upgraded = self.desktops()
        self.report("administrator B upgrades to version 2 (exit 0)", installed, upgraded)
        # Both links lead to the installed program, and the record names both.
        self.assertEqual({system.name: "no link", admin.name: APP, second.name: APP}, upgraded)
        with open(session.host_path(inst.INSTALL_DIR + r"\Uninstall\install-record.txt"), encoding="utf-8") as file:
            record = file.read()
        for account in (admin, second):
            self.assertIn("link\t" + account.desktop + "\\" + LINK_NAME, record)
        self.uninstall_as(admin)
        self.report("administrator A removes it with the quiet uninstall (exit 0)", upgraded, self.desktops())
        self.assert_no_product()


if __name__ == "__main__":
    unittest.main()
