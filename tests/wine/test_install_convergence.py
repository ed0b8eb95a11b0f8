#!/usr/bin/env python3
"""Upgrades that converge, on Windows 7: an upgrade removes what the new
version no longer ships (a picture left out, an application renamed through
APPFileName) and the uninstall then leaves nothing; a service that takes
three seconds to stop is waited for; a setup.ini that cannot be read is
refused before anything is touched."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import installation as inst  # noqa: E402
import machine  # noqa: E402
import rollback  # noqa: E402
import uninstallation as un  # noqa: E402
from rollback import DIST1, DIST2  # noqa: E402


class ConvergenceTest(rollback.RollbackTestCase):
    def test_2_upgrade_drops_a_picture_and_renames_the_application(self):
        session = self.session
        self.install(DIST1)
        renamed = inst.version_distribution(session, r"C:\renamed2", "2.00.00", "v2",
                                            ini_changes={"APPFileName": "RIDoreDizor2.exe"},
                                            omit=[r"Application/Images/alarm.gif"])
        os.rename(session.host_path(renamed + r"Application\RIDoreDizor.exe"),
                  session.host_path(renamed + r"Application\RIDoreDizor2.exe"))
        self.install(renamed)
        files = inst.installed_files(session)
        self.assertNotIn("RIDoreDizor.exe", files)
        self.assertNotIn(r"Images\alarm.gif", files)
        self.assertIn("RIDoreDizor2.exe", files)
        self.assertEqual(len(inst.image_rows()) - 1, len([f for f in files if f.startswith("Images\\")]))
        self.assertEqual({"target": inst.INSTALL_DIR + r"\RIDoreDizor2.exe", "arguments": ""},
                         inst.link_info(session, inst.desktop_link(session)))

        command = inst.uninstall_entry(session)["QuietUninstallString"]
        code, _log = inst.logged_run(session, command)
        self.assertEqual(0, code)
        self.assertTrue(un.wait_for_script_end(session, timeout=60))
        self.assertEqual([], un.product_traces(session))
        self.assertFalse(os.path.exists(session.host_path(inst.INSTALL_DIR + ".setup-journal")))

    def test_3_a_service_slow_to_stop_is_waited_for(self):
        session = self.session
        self.install(DIST1)
        inst.clear_standin_log(session)
        # v1's -k holds mingwm10.dll for three seconds before it ends.
        session.env["STANDIN_SLOW_STOP"] = "3"
        self.install(DIST2)
        self.assertEqual(["NorSrvSetup -k v1", "NorSrvSetup -k ended", "NorSrvSetup -u v1", "NorSrvSetup -i v2"],
                         inst.standin_lines(session))
        with open(session.host_path(inst.INSTALL_DIR + r"\mingwm10.dll"), "rb") as installed, \
                open(session.host_path(DIST2 + r"Application\mingwm10.dll"), "rb") as shipped:
            self.assertEqual(shipped.read(), installed.read())
        self.assertEqual("2.00.00", inst.uninstall_entry(session)["DisplayVersion"])

    def test_4_a_setup_ini_that_cannot_be_read_is_refused(self):
        session = self.session
        self.install(DIST1)
        before = machine.snapshot(session)
        held = un.HeldFile(session, DIST2 + "setup.ini", 120, exclusive=True)
        try:
            code, warnings = inst.silent_install(session, DIST2)
        finally:
            held.release()
        self.assertEqual(1603, code)
        self.assertEqual([f'The configuration file "{DIST2}setup.ini" cannot be read (another program may hold '
                          "it). Nothing was installed."], warnings)
        self.assertEqual([], machine.differences(before, machine.snapshot(session)))


if __name__ == "__main__":
    unittest.main()
