#!/usr/bin/env python3
"""Upgrades that converge, on Windows 7: a run killed part way is finished
by the next one; an upgrade removes what the new version no longer ships
(a picture left out, an application renamed through APPFileName) and the
uninstall then leaves nothing; a service that takes three seconds to stop
is waited for; a setup.ini that cannot be read is refused before anything
is touched."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import installation as inst  # noqa: E402
import machine  # noqa: E402
import uninstallation as un  # noqa: E402

DIST1 = r"C:\dist1" + "\\"
DIST2 = r"C:\dist2" + "\\"
FAULTS2 = r"C:\faults2" + "\\"


class ConvergenceTest(harness.SessionTestCase):
    session_options = dict(winver="win7", display=True)

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        inst.record_standins(cls.session)
        inst.version_distribution(cls.session, DIST1, "1.00.00", "v1")
        inst.version_distribution(cls.session, DIST2, "2.00.00", "v2")
        inst.version_distribution(cls.session, FAULTS2, "2.00.00", "v2", faults=True)

    def tearDown(self):
        for name in ("SETUP_FAULT_AT", "SETUP_FAULT", "STANDIN_SLOW_STOP"):
            self.session.env.pop(name, None)

    def install(self, dist):
        code, warnings = inst.silent_install(self.session, dist)
        self.assertEqual((0, []), (code, warnings))

    def test_1_a_killed_upgrade_is_finished_by_the_next_run(self):
        session = self.session
        self.install(DIST1)
        code, log = inst.logged_run(session, f'"{FAULTS2}setup.exe" s')
        self.assertEqual(0, code)
        whole = machine.snapshot(session)
        copies = inst.operation_numbers(log, r"^copy file ")
        moves = inst.operation_numbers(log, r"^move file .*\.~qvnew -> ")
        entry = inst.operation_numbers(log, r"^write value .*\\Uninstall\\ZTA470 value ")
        self.assertGreater(len(copies), 100)
        # In the copies, while files are moved into place, and in the entry.
        for number in (copies[0], copies[len(copies) // 2], moves[len(moves) // 2], entry[-1]):
            with self.subTest(operation=number):
                self.install(DIST1)
                session.env["SETUP_FAULT_AT"] = str(number)
                session.env["SETUP_FAULT"] = "kill"
                self.assertEqual(inst.KILLED_EXIT_CODE,
                                 harness.run_for_exit_code(session, f'"{FAULTS2}setup.exe" s'))
                self.assertTrue(os.path.exists(session.host_path(inst.INSTALL_DIR + ".setup-journal")))
                del session.env["SETUP_FAULT_AT"]
                code, log = inst.logged_run(session, f'"{FAULTS2}setup.exe" s')
                self.assertEqual(0, code)
                self.assertTrue(any(line.startswith("Journal of an interrupted run found") for line in log))
                self.assertEqual([], machine.differences(whole, machine.snapshot(session)))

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
