#!/usr/bin/env python3
"""An upgrade ends the earlier installation as its record made it: version 1
named "Old Name" with its application "OldApp.exe", version 2 with the
sample's names in the same folder. After the upgrade nothing of the old name
is left (its desktop link, its programs group with both links, before
Windows NT 6.x its Run value, its application), and after the uninstall that
follows nothing of either; on Windows 7 and XP."""

import os
import shutil
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import installation as inst  # noqa: E402
import uninstallation as un  # noqa: E402

OLD_NAME = "Old Name"
OLD_FILE = "OldApp.exe"


class RenamedProductTest(unittest.TestCase):
    def test_upgrade_removes_the_old_names_and_the_uninstall_all(self):
        for winver in ("win7", "xp64"):
            with self.subTest(winver=winver):
                self.run_case(winver)

    def run_case(self, winver):
        with harness.WineSession(winver=winver, display=True) as session:
            inst.record_standins(session)
            old = inst.version_distribution(session, r"C:\dist1", "1.00.00", "v1",
                                            ini_changes={"AppName": OLD_NAME, "APPFileName": OLD_FILE})
            application = session.host_path(old + "Application")
            shutil.move(os.path.join(application, "RIDoreDizor.exe"), os.path.join(application, OLD_FILE))
            new = inst.version_distribution(session, r"C:\dist2", "2.00.00", "v2")
            self.assertEqual((0, []), inst.silent_install(session, old))
            old_traces = un.product_traces(session, app_name=OLD_NAME)
            self.assertIn(inst.desktop_link(session, OLD_NAME), old_traces)
            if winver == "xp64":
                self.assertIn(f"registry {inst.RUN_KEY} value {OLD_NAME}", old_traces)

            self.assertEqual((0, []), inst.silent_install(session, new))
            # The install folder and the entry are the new version's now.
            left = [trace for trace in un.product_traces(session, app_name=OLD_NAME)
                    if not trace.startswith(inst.INSTALL_DIR) and not trace.endswith(inst.UNINSTALL_KEY)]
            self.assertEqual([], left)
            self.assertFalse(os.path.exists(session.host_path(inst.INSTALL_DIR + "\\" + OLD_FILE)))
            self.assertEqual(inst.INSTALL_DIR + r"\RIDoreDizor.exe",
                             inst.link_info(session, inst.desktop_link(session))["target"])

            code, _log = inst.logged_run(session, f'"{inst.INSTALL_DIR}\\Uninstall\\setup.exe" SilentDel')
            self.assertEqual(0, code)
            self.assertTrue(un.wait_for_script_end(session, timeout=60))
            self.assertEqual([], un.product_traces(session) + un.product_traces(session, app_name=OLD_NAME))


if __name__ == "__main__":
    unittest.main()
