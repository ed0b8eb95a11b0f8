#!/usr/bin/env python3
"""An upgrade as SYSTEM ended abruptly (the test build ends itself at an
operation, as a deployment tool's TerminateProcess does) after its journal
names SYSTEM's desktop link: another administrator's silent install of the
new version finishes or undoes it and succeeds, and so does the entry's quiet
uninstall; afterwards no desktop keeps a link to a program that is gone.
Accounts as accounts.py stands for them; each case prints what each desktop
holds before and after each run."""

import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import installation as inst  # noqa: E402
from accounts import APP, DIST1, DIST2, FAULTS2, LINK_NAME, AccountsTestCase  # noqa: E402


class KilledSystemUpgradeTest(AccountsTestCase):
    def test_killed_system_upgrade_is_finished_or_undone_by_another_administrator(self):
        session = self.session
        system, second = self.system, self.second
        self.clean_machine()
        self.set_system_desktop(True)
        self.run_as(system, f'"{DIST1}setup.exe" s')
        log = self.run_as(system, f'"{FAULTS2}setup.exe" s')
        link = re.escape(r"config\systemprofile\Desktop" + "\\" + LINK_NAME)
        saved = inst.operation_numbers(log, rf"^save link .*{link}")
        placed = inst.operation_numbers(log, rf"^move file .*{link}\.~qvnew -> ")
        dropped = inst.operation_numbers(log, rf"^delete file .*{link}\.~qvold$")
        self.assertEqual((1, 1, 1), (len(saved), len(placed), len(dropped)), log)
        # Ended while the link is saved and while it is put in place (the
        # next run undoes the upgrade), and while its old copy goes after the
        # commit (the next run finishes it); then another administrator runs
        # the new distribution's silent install, or the entry's quiet uninstall.
        for number, what, then in ((saved[0], "saving SYSTEM's link", "install"),
                                   (placed[0], "placing SYSTEM's link", "uninstall"),
                                   (dropped[0], "deleting the old copy of SYSTEM's link", "install")):
            with self.subTest(operation=number, then=then):
                self.clean_machine()
                self.run_as(system, f'"{DIST1}setup.exe" s')
                session.env["SETUP_FAULT_AT"] = str(number)
                session.env["SETUP_FAULT"] = "kill"
                self.become(system)
                self.assertEqual(inst.KILLED_EXIT_CODE,
                                 inst.hidden_station_run(session, f'"{FAULTS2}setup.exe" s'))
                del session.env["SETUP_FAULT_AT"], session.env["SETUP_FAULT"]
                self.assertTrue(os.path.exists(session.host_path(inst.INSTALL_DIR + ".setup-journal")))
                before = self.desktops()
                if then == "install":
                    log = self.run_as(second, f'"{DIST2}setup.exe" s')
                    after = self.desktops()
                    self.report(f"SYSTEM's upgrade ended at operation {number} ({what}); "
                                f"administrator B installs version 2 (exit 0)", before, after)
                    self.assertTrue(any(line.startswith("Journal of an interrupted run found") for line in log))
                    self.assertEqual("2.00.00", inst.uninstall_entry(session)["DisplayVersion"])
                    self.assertEqual({system.name: APP, self.admin.name: "no link", second.name: APP}, after)
                    before = after
                log = self.uninstall_as(second)
                self.report(("" if then == "install" else f"SYSTEM's upgrade ended at operation {number} ({what}); ")
                            + "administrator B removes it with the quiet uninstall (exit 0)", before, self.desktops())
                if then == "uninstall":
                    self.assertTrue(any(line.startswith("Journal of an interrupted run found") for line in log))
                self.assert_no_product()
                self.assertEqual([], inst.installed_files(session, system.disk_desktop))


if __name__ == "__main__":
    unittest.main()
